// Selection ownership and transfer as ICCCM describes them. Text too large for one request
// would need the INCR protocol, which neither side here speaks: such a request is refused,
// and such a reply reads as no text.
#include "clipboard.h"

#include "latin1.h"
#include "text/code_page_1252.h"

#include <climits>

namespace platform::x11 {
namespace {

// A property change must fit in one request, with room for the request's own header.
std::size_t largestProperty(::Display* display) {
    const long extended = XExtendedMaxRequestSize(display);
    const long words = extended > 0 ? extended : XMaxRequestSize(display);
    return static_cast<std::size_t>(words) * 4 - 64;
}

} // namespace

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

bool Clipboard::store(const XSelectionRequestEvent& request, Atom property) const {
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
    if (data.size() > largestProperty(display)) return false;
    XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()),
                    static_cast<int>(data.size()));
    return true;
}

void Clipboard::answer(const XSelectionRequestEvent& request) const {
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

std::optional<std::string> Clipboard::receive(const XSelectionEvent& reply) const {
    if (reply.property == None) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    const int status =
        XGetWindowProperty(connection.display, connection.helper, reply.property, 0, LONG_MAX / 4,
                           True, AnyPropertyType, &type, &format, &count, &remaining, &data);
    if (status != Success || !data) return std::string();
    const std::string_view bytes(reinterpret_cast<const char*>(data), format == 8 ? count : 0);
    std::string converted;
    if (type == connection.atom(Utf8String))
        converted = codepage::fromUtf8(bytes);
    else if (type == XA_STRING)
        converted = codePageFromLatin1(bytes);
    XFree(data);
    return converted;
}

} // namespace platform::x11
