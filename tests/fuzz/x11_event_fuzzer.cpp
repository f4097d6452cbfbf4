// libFuzzer target for the X11 event translation: synthetic X events (keys with any keycode
// and modifiers, buttons, motion, focus changes, exposures and configure notifications of any
// size up to X's 32767, close requests, destruction, selection traffic, keyboard mapping
// changes, and event types nobody handles) pushed into the backend's own Xlib queue, then
// taken by the layer as a program takes its messages: translated, delivered, dispatched to a
// window with an edit box, painted and presented. Runs against a private Xvfb it starts.
#include "controls/system_classes.h"
#include "display/x11/x11_backend.h"
#include "fuzz_input.h"
#include "xvfb_server.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <windows.h>

namespace {

::Display* backend = nullptr;  // the backend's own connection, whose queue we feed
::Display* observer = nullptr; // ours, for finding the X window of a top-level window

void startDisplay() {
    static velmora::testing::XvfbServer server;
    std::string error;
    auto connection = platform::x11::openConnection(error);
    if (!connection) std::abort();
    backend = connection->display;
    platform::useDisplay(std::make_unique<platform::x11::X11Display>(std::move(connection)));
    platform::registerSystemClasses();
    observer = XOpenDisplay(server.name().c_str());
    if (!observer) std::abort();
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "X11Fuzz";
    RegisterClassExA(&windowClass);
}

// The X window the backend made for a top-level window: the one with its title.
Window xWindowTitled(const char* title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    XSync(backend, False);
    XQueryTree(observer, DefaultRootWindow(observer), &root, &parent, &children, &count);
    Window found = 0;
    for (unsigned int i = 0; i < count; ++i) {
        char* name = nullptr;
        if (XFetchName(observer, children[i], &name) && name) {
            if (std::string(name) == title) found = children[i];
            XFree(name);
        }
    }
    if (children) XFree(children);
    return found;
}

Atom anAtom(FuzzInput& input) {
    const char* names[] = {"CLIPBOARD", "TARGETS",      "UTF8_STRING",      "STRING",
                           "INCR",      "WM_PROTOCOLS", "WM_DELETE_WINDOW", "VELMORA_CLIPBOARD"};
    if (input.choose(4) == 0) return input.word();
    return XInternAtom(backend, input.pick(names), False);
}

int aSide(FuzzInput& input) {
    const int sides[] = {0, 1, 2, 86, 469, 4000, 23171, 32767};
    return input.choose(4) ? input.pick(sides) : input.word() & 0x7FFF;
}

XEvent syntheticEvent(FuzzInput& input, Window ours) {
    const int types[] = {KeyPress,        KeyRelease,     ButtonPress,   ButtonRelease,
                         MotionNotify,    FocusIn,        FocusOut,      Expose,
                         ConfigureNotify, ClientMessage,  DestroyNotify, SelectionRequest,
                         SelectionClear,  PropertyNotify, MappingNotify, input.byte() % LASTEvent};
    XEvent event{};
    event.type = input.pick(types);
    event.xany.display = backend;
    event.xany.window = input.choose(8) ? ours : input.number();
    switch (event.type) {
    case KeyPress:
    case KeyRelease:
        event.xkey.keycode = input.byte();
        event.xkey.state = input.word();
        event.xkey.time = input.number();
        event.xkey.same_screen = True;
        break;
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
        event.xbutton.button = input.byte() % 8;
        event.xbutton.x = static_cast<short>(input.word());
        event.xbutton.y = static_cast<short>(input.word());
        event.xbutton.state = input.word();
        event.xbutton.time = input.number();
        break;
    case FocusIn:
    case FocusOut:
        event.xfocus.mode = input.byte() % 4;
        event.xfocus.detail = input.byte() % 8;
        break;
    case Expose:
        event.xexpose.x = static_cast<short>(input.word());
        event.xexpose.y = static_cast<short>(input.word());
        event.xexpose.width = aSide(input);
        event.xexpose.height = aSide(input);
        event.xexpose.count = input.byte() % 3;
        break;
    case ConfigureNotify:
        event.xconfigure.window = event.xany.window;
        event.xconfigure.width = aSide(input);
        event.xconfigure.height = aSide(input);
        break;
    case ClientMessage:
        event.xclient.message_type = anAtom(input);
        event.xclient.format = input.choose(2) ? 32 : 8;
        event.xclient.data.l[0] = static_cast<long>(anAtom(input));
        break;
    case DestroyNotify: event.xdestroywindow.window = event.xany.window; break;
    case SelectionRequest:
        event.xselectionrequest.owner = input.number();
        event.xselectionrequest.requestor =
            input.choose(2) ? DefaultRootWindow(observer) : input.number();
        event.xselectionrequest.selection = anAtom(input);
        event.xselectionrequest.target = anAtom(input);
        event.xselectionrequest.property = input.choose(4) ? anAtom(input) : None;
        break;
    case SelectionClear: event.xselectionclear.selection = anAtom(input); break;
    case PropertyNotify:
        event.xproperty.atom = anAtom(input);
        event.xproperty.state = input.byte() % 2;
        break;
    case MappingNotify:
        event.xmapping.request = input.byte() % 3;
        event.xmapping.first_keycode = 8 + input.byte() % 248;
        event.xmapping.count = input.byte() % (256 - event.xmapping.first_keycode);
        break;
    default:
        for (long& word : event.xclient.data.l)
            word = static_cast<long>(input.number());
    }
    return event;
}

void takeMessages() {
    MSG message;
    for (int i = 0; i < 200 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    startDisplay();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const HWND window = CreateWindowExA(0, "X11Fuzz", "X11 fuzz", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                        0, 0, 300, 120, nullptr, nullptr, nullptr, nullptr);
    const HWND edit = CreateWindowExA(0, "Edit", "Zo\xEB", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL,
                                      10, 10, 180, 20, window, nullptr, nullptr, nullptr);
    SetFocus(edit);
    const Window ours = xWindowTitled("X11 fuzz");
    if (input.choose(2))
        platform::display().setClipboardText(input.text(input.choose(2) ? 16 : 4096));
    for (int events = 0; events < 32 && !input.empty(); ++events) {
        XEvent event = syntheticEvent(input, ours);
        XPutBackEvent(backend, &event);
        takeMessages();
    }
    DestroyWindow(window);
    takeMessages();
    return 0;
}
