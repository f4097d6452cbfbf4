// Selection ownership and transfer as ICCCM describes them, INCR included: text larger than
// one request goes out in parts, each written when the requestor has deleted the one before,
// and comes in the same way. Every transfer is bounded in time and in what it keeps.
#include "clipboard.h"

#include "latin1.h"
#include "text/utf8.h"

#include <algorithm>
#include <climits>

namespace platform::x11 {
namespace {

// A property change must fit in one request, with room for the request's own header.
std::size_t largestProperty(::Display* display) {
    const long extended = XExtendedMaxRequestSize(display);
    const long words = extended > 0 ? extended : XMaxRequestSize(display);
    return static_cast<std::size_t>(words) * 4 - 64;
}

// The size of our INCR parts, and the size above which text goes by INCR: a few round trips
// per megabyte, and never megabytes at once in the server's memory.
std::size_t incrementalPartBytes(::Display* display) {
    return std::min<std::size_t>(256 * 1024, largestProperty(display));
}
// Requestors taking INCR parts from us at once; past this the oldest is forgotten.
constexpr std::size_t largestOutgoingCount = 8;

} // namespace

// ---- as the owner --------------------------------------------------------------------------

void Clipboard::own(const std::string& utf8, Time time) {
    text_ = utf8;
    XSetSelectionOwner(connection_.display, connection_.atom(ClipboardSelection),
                       connection_.helper, time);
    holding_ = owned();
}

bool Clipboard::owned() const {
    return XGetSelectionOwner(connection_.display, connection_.atom(ClipboardSelection)) ==
           connection_.helper;
}

void Clipboard::lose() {
    holding_ = false;
    text_.clear();
}

bool Clipboard::store(const XSelectionRequestEvent& request, Atom property) {
    ::Display* display = request.display;
    if (!holding_ || request.selection != connection_.atom(ClipboardSelection)) return false;
    if (request.target == connection_.atom(Targets)) {
        const Atom targets[] = {connection_.atom(Targets), connection_.atom(Utf8String), XA_STRING};
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), 3);
        return true;
    }
    std::string data;
    if (request.target == connection_.atom(Utf8String))
        data = text_;
    else if (request.target == XA_STRING)
        data = latin1FromUtf8(text_);
    else
        return false;
    if (data.size() > incrementalPartBytes(display)) {
        startIncremental(request, property, std::move(data));
        return true;
    }
    XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
    return true;
}

// The INCR property announces the size; the parts follow as the requestor deletes each one,
// which we hear of through PropertyNotify on its window.
void Clipboard::startIncremental(const XSelectionRequestEvent& request, Atom property,
                                 std::string data) {
    forgetAbandonedTransfers();
    if (outgoing_.size() >= largestOutgoingCount) outgoing_.erase(outgoing_.begin());
    XSelectInput(request.display, request.requestor, PropertyChangeMask);
    const long size = static_cast<long>(std::min<std::size_t>(data.size(), LONG_MAX));
    XChangeProperty(request.display, request.requestor, property, connection_.atom(Incr), 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&size), 1);
    outgoing_.push_back({request.requestor, property, request.target,
                         std::make_shared<const std::string>(std::move(data)), 0,
                         std::chrono::steady_clock::now() + abandonedTransferTimeout});
}

void Clipboard::onPropertyChange(const XPropertyEvent& change) {
    forgetAbandonedTransfers();
    if (change.state != PropertyDelete) return;
    const auto transfer = std::find_if(outgoing_.begin(), outgoing_.end(), [&](const auto& each) {
        return each.requestor == change.window && each.property == change.atom;
    });
    if (transfer == outgoing_.end()) return;
    const std::size_t part = std::min(incrementalPartBytes(connection_.display),
                                      transfer->data->size() - transfer->sent);
    // An empty part ends the transfer.
    XChangeProperty(connection_.display, transfer->requestor, transfer->property, transfer->type, 8,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char*>(transfer->data->data() + transfer->sent),
                    static_cast<int>(part));
    transfer->sent += part;
    transfer->deadline = std::chrono::steady_clock::now() + abandonedTransferTimeout;
    if (part == 0) {
        XSelectInput(connection_.display, transfer->requestor, NoEventMask);
        outgoing_.erase(transfer);
    }
    XFlush(connection_.display);
}

void Clipboard::forgetAbandonedTransfers() {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(outgoing_, [&](const OutgoingTransfer& transfer) {
        if (transfer.deadline > now) return false;
        XSelectInput(connection_.display, transfer.requestor, NoEventMask);
        return true;
    });
}

void Clipboard::answer(const XSelectionRequestEvent& request) {
    // Clients older than ICCCM 2 leave the property out and expect the target's name used.
    const Atom property = request.property != None ? request.property : request.target;
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = request.display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = store(request, property) ? property : None;
    XSendEvent(request.display, request.requestor, False, NoEventMask, &reply);
    XFlush(request.display);
}

// ---- as the requestor ----------------------------------------------------------------------

void Clipboard::request(Atom target, Time time) const {
    XDeleteProperty(connection_.display, connection_.helper, connection_.atom(TransferProperty));
    XConvertSelection(connection_.display, connection_.atom(ClipboardSelection), target,
                      connection_.atom(TransferProperty), connection_.helper, time);
    XFlush(connection_.display);
}

bool Clipboard::isReplyToUs(const XEvent& event) const {
    return event.type == SelectionNotify && event.xselection.requestor == connection_.helper &&
           event.xselection.selection == connection_.atom(ClipboardSelection);
}

Clipboard::TransferPart Clipboard::readTransferPart(std::string& bytes, std::size_t keep) const {
    TransferPart part;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(
        connection_.display, connection_.helper, connection_.atom(TransferProperty), 0,
        LONG_MAX / 4, True, AnyPropertyType, &part.type, &format, &count, &remaining, &data);
    if (status != Success) return part;
    part.present = part.type != None;
    part.length = static_cast<std::size_t>(count) * static_cast<std::size_t>(format / 8);
    if (data && format == 8 && bytes.size() < keep)
        bytes.append(reinterpret_cast<const char*>(data),
                     std::min<std::size_t>(count, keep - bytes.size()));
    if (data) XFree(data);
    return part;
}

std::optional<IncomingText> Clipboard::receive(const XSelectionEvent& reply,
                                               std::size_t keep) const {
    if (reply.property == None) return std::nullopt;
    IncomingText incoming;
    incoming.keep = keep;
    const TransferPart first = readTransferPart(incoming.bytes, keep);
    if (first.type == connection_.atom(Incr)) {
        // Deleting the INCR property, which the read above did, asks for the first part.
        incoming.bytes.clear();
        return incoming;
    }
    incoming.type = first.type;
    incoming.complete = true;
    return incoming;
}

bool Clipboard::isNextPart(const XEvent& event) const {
    return event.type == PropertyNotify && event.xproperty.window == connection_.helper &&
           event.xproperty.atom == connection_.atom(TransferProperty) &&
           event.xproperty.state == PropertyNewValue;
}

void Clipboard::receivePart(IncomingText& incoming) const {
    const TransferPart part = readTransferPart(incoming.bytes, incoming.keep);
    if (!part.present) return; // a notification of a part already read
    if (incoming.type == None) incoming.type = part.type;
    if (part.length == 0) incoming.complete = true;
}

std::string Clipboard::utf8Text(const IncomingText& incoming) const {
    std::string_view bytes = incoming.bytes;
    if (incoming.type == connection_.atom(Utf8String)) {
        return std::string(bytes.size() >= incoming.keep ? utf8::withoutCutCharacter(bytes) : bytes);
    }
    if (incoming.type == XA_STRING) return utf8FromLatin1(bytes);
    return {};
}

} // namespace platform::x11
