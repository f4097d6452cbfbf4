// Selection ownership and transfer as ICCCM describes them, INCR included: text larger than
// one request goes out in parts, each written when the requestor has deleted the one before,
// and comes in the same way. Every transfer is bounded in time and in what it keeps.
#include "clipboard.h"

#include "latin1.h"
#include "text/code_page.h"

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

// UTF-8 kept up to a byte count may end inside a character: that part is dropped rather than
// read as a bad sequence.
std::string_view withoutCutCharacter(std::string_view utf8) {
    std::size_t lead = utf8.size();
    while (lead > 0 && utf8.size() - lead < 4 &&
           (static_cast<unsigned char>(utf8[lead - 1]) & 0xC0) == 0x80)
        --lead;
    if (lead == 0) return utf8;
    const auto first = static_cast<unsigned char>(utf8[lead - 1]);
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
    return utf8.size() - (lead - 1) < length ? utf8.substr(0, lead - 1) : utf8;
}

} // namespace

// ---- as the owner --------------------------------------------------------------------------

void Clipboard::own(const std::string& codePageText, Time time) {
    text = codePageText;
    XSetSelectionOwner(connection.display, connection.atom(ClipboardSelection), connection.helper,
                       time);
    holding = owned();
}

bool Clipboard::owned() const {
    return XGetSelectionOwner(connection.display, connection.atom(ClipboardSelection)) ==
           connection.helper;
}

void Clipboard::lose() {
    holding = false;
    text.clear();
}

bool Clipboard::store(const XSelectionRequestEvent& request, Atom property) {
    ::Display* display = request.display;
    if (!holding || request.selection != connection.atom(ClipboardSelection)) return false;
    if (request.target == connection.atom(Targets)) {
        const Atom targets[] = {connection.atom(Targets), connection.atom(Utf8String), XA_STRING};
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), 3);
        return true;
    }
    std::string data;
    if (request.target == connection.atom(Utf8String))
        data = codepage::toUtf8(text);
    else if (request.target == XA_STRING)
        data = latin1FromCodePage(text);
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
    if (outgoing.size() >= largestOutgoingCount) outgoing.erase(outgoing.begin());
    XSelectInput(request.display, request.requestor, PropertyChangeMask);
    const long size = static_cast<long>(std::min<std::size_t>(data.size(), LONG_MAX));
    XChangeProperty(request.display, request.requestor, property, connection.atom(Incr), 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&size), 1);
    outgoing.push_back({request.requestor, property, request.target,
                        std::make_shared<const std::string>(std::move(data)), 0,
                        std::chrono::steady_clock::now() + abandonedTransferTimeout});
}

void Clipboard::onPropertyChange(const XPropertyEvent& change) {
    forgetAbandonedTransfers();
    if (change.state != PropertyDelete) return;
    const auto transfer = std::find_if(outgoing.begin(), outgoing.end(), [&](const auto& each) {
        return each.requestor == change.window && each.property == change.atom;
    });
    if (transfer == outgoing.end()) return;
    const std::size_t part =
        std::min(incrementalPartBytes(connection.display), transfer->data->size() - transfer->sent);
    // An empty part ends the transfer.
    XChangeProperty(connection.display, transfer->requestor, transfer->property, transfer->type, 8,
                    PropModeReplace,
                    reinterpret_cast<const unsigned char*>(transfer->data->data() + transfer->sent),
                    static_cast<int>(part));
    transfer->sent += part;
    transfer->deadline = std::chrono::steady_clock::now() + abandonedTransferTimeout;
    if (part == 0) {
        XSelectInput(connection.display, transfer->requestor, NoEventMask);
        outgoing.erase(transfer);
    }
    XFlush(connection.display);
}

void Clipboard::forgetAbandonedTransfers() {
    const auto now = std::chrono::steady_clock::now();
    std::erase_if(outgoing, [&](const OutgoingTransfer& transfer) {
        if (transfer.deadline > now) return false;
        XSelectInput(connection.display, transfer.requestor, NoEventMask);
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
    XDeleteProperty(connection.display, connection.helper, connection.atom(TransferProperty));
    XConvertSelection(connection.display, connection.atom(ClipboardSelection), target,
                      connection.atom(TransferProperty), connection.helper, time);
    XFlush(connection.display);
}

bool Clipboard::isReplyToUs(const XEvent& event) const {
    return event.type == SelectionNotify && event.xselection.requestor == connection.helper &&
           event.xselection.selection == connection.atom(ClipboardSelection);
}

Clipboard::TransferPart Clipboard::readTransferPart(std::string& bytes, std::size_t keep) const {
    TransferPart part;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(
        connection.display, connection.helper, connection.atom(TransferProperty), 0, LONG_MAX / 4,
        True, AnyPropertyType, &part.type, &format, &count, &remaining, &data);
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
    if (first.type == connection.atom(Incr)) {
        // Deleting the INCR property, which the read above did, asks for the first part.
        incoming.bytes.clear();
        return incoming;
    }
    incoming.type = first.type;
    incoming.complete = true;
    return incoming;
}

bool Clipboard::isNextPart(const XEvent& event) const {
    return event.type == PropertyNotify && event.xproperty.window == connection.helper &&
           event.xproperty.atom == connection.atom(TransferProperty) &&
           event.xproperty.state == PropertyNewValue;
}

void Clipboard::receivePart(IncomingText& incoming) const {
    const TransferPart part = readTransferPart(incoming.bytes, incoming.keep);
    if (!part.present) return; // a notification of a part already read
    if (incoming.type == None) incoming.type = part.type;
    if (part.length == 0) incoming.complete = true;
}

std::string Clipboard::codePageText(const IncomingText& incoming) const {
    std::string_view bytes = incoming.bytes;
    if (incoming.type == connection.atom(Utf8String)) {
        if (bytes.size() >= incoming.keep) bytes = withoutCutCharacter(bytes);
        return codepage::fromUtf8(bytes);
    }
    if (incoming.type == XA_STRING) return codePageFromLatin1(bytes);
    return {};
}

} // namespace platform::x11
