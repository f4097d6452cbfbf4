// The CLIPBOARD selection, from both sides: as its owner we answer other clients' requests
// (TARGETS, UTF8_STRING, STRING) for as long as the server says we own it, text too large
// for one request by INCR; as a requestor we ask the owner to convert it onto our hidden
// window and read the answer, in one piece or INCR's parts, keeping only what is needed.
#pragma once

#include "connection.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::x11 {

// A requestor that stops taking the parts of our INCR answer is forgotten after this long.
constexpr std::chrono::seconds abandonedTransferTimeout{10};

// Text arriving from another owner: what has been kept of it, and whether it is all there.
struct IncomingText {
    Atom type = None;
    std::string bytes;     // as the owner sent them, at most `keep` of them
    std::size_t keep = 0;  // the rest is read, so the owner can finish, and dropped
    bool complete = false; // INCR: false until the owner's closing empty part
};

class Clipboard {
public:
    explicit Clipboard(const Connection& server) : connection_(server) {}

    void own(const std::string& utf8, Time time);
    bool owned() const;
    const std::string& ownedText() const { return text_; }
    void answer(const XSelectionRequestEvent& request);
    void lose();
    // A requestor deleted an INCR part of ours: the next part goes to it.
    void onPropertyChange(const XPropertyEvent& change);

    // Asks the owner for the text as UTF8_STRING, or STRING when that was refused.
    void request(Atom target, Time time) const;
    bool isReplyToUs(const XEvent& event) const;
    // The start of the text from a reply; nothing when the owner refused the target. An INCR
    // reply begins the transfer: receivePart takes each part as isNextPart announces it.
    std::optional<IncomingText> receive(const XSelectionEvent& reply, std::size_t keep) const;
    bool isNextPart(const XEvent& event) const;
    void receivePart(IncomingText& incoming) const;
    // The text as UTF-8; a character cut in two where the kept bytes end is left out.
    std::string utf8Text(const IncomingText& incoming) const;

private:
    struct OutgoingTransfer {
        Window requestor = 0;
        Atom property = None;
        Atom type = None;
        std::shared_ptr<const std::string> data;
        std::size_t sent = 0;
        std::chrono::steady_clock::time_point deadline;
    };

    bool store(const XSelectionRequestEvent& request, Atom property);
    void startIncremental(const XSelectionRequestEvent& request, Atom property, std::string data);
    void forgetAbandonedTransfers();
    struct TransferPart {
        bool present = false;
        Atom type = None;
        std::size_t length = 0; // in bytes, all of it, kept or not
    };
    // Reads the transfer property of our hidden window and deletes it, the owner's signal to
    // go on; appends to bytes what fits under keep.
    TransferPart readTransferPart(std::string& bytes, std::size_t keep) const;

    const Connection& connection_;
    bool holding_ = false; // until the server tells us another client took the selection
    std::string text_;     // UTF-8
    std::vector<OutgoingTransfer> outgoing_;
};

} // namespace platform::x11
