// The CLIPBOARD selection, from both sides: as its owner we answer other clients' requests
// (TARGETS, UTF8_STRING, STRING) for as long as the server says we own it; as a requestor
// we ask the owner to convert it onto our hidden window and read the answer.
#pragma once

#include "connection.h"

#include <optional>
#include <string>

namespace platform::x11 {

class Clipboard {
public:
    explicit Clipboard(const Connection& server) : connection(server) {}

    void own(const std::string& codePageText, Time time);
    bool owned() const;
    const std::string& ownedText() const { return text; }
    void answer(const XSelectionRequestEvent& request) const;
    void lose();

    // Asks the owner for the text as UTF8_STRING, or STRING when that was refused.
    void request(Atom target, Time time) const;
    bool isReplyToUs(const XEvent& event) const;
    // The text of a reply in code page 1252; nothing when the owner refused the target.
    std::optional<std::string> receive(const XSelectionEvent& reply) const;

private:
    bool store(const XSelectionRequestEvent& request, Atom property) const;

    const Connection& connection;
    bool holding = false; // until the server tells us another client took the selection
    std::string text;     // code page 1252
};

} // namespace platform::x11
