// The connection to the X server that every part of the X11 backend shares: the Xlib
// handle, the atoms we name, the screen's visual and scale, and a hidden window that owns
// our clipboard. Opening it also installs the process's X error handlers.
#pragma once

#include "xlib.h"

#include <array>
#include <memory>
#include <string>

namespace platform::x11 {

enum AtomName {
    WmProtocols,
    WmDeleteWindow,
    NetWmName,
    NetWmIcon,
    NetWmPid,
    MotifWmHints,
    Utf8String,
    ClipboardSelection,
    Targets,
    Incr,
    TransferProperty,
    AtomCount,
};

struct Connection {
    ::Display* display = nullptr;
    int screen = 0;
    Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC graphics = nullptr;
    Window helper = 0; // unmapped: owns CLIPBOARD and receives the selections we ask for
    int scale = 1;
    std::array<Atom, AtomCount> atoms{};

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection();

    Atom atom(AtomName name) const { return atoms[name]; }
};

std::unique_ptr<Connection> openConnection(std::string& error);

// Runs requests whose failure the server reports asynchronously, and answers whether they
// went through; for the few places where a protocol error is an expected answer.
void startErrorCheck();
bool finishErrorCheck(::Display* display);

template <typename Requests>
bool succeeds(::Display* display, Requests requests) {
    startErrorCheck();
    requests();
    return finishErrorCheck(display);
}

} // namespace platform::x11
