// The numbers the page's script writes PageEvents with; see page_bridge.h.
#include "page_bridge.h"

#include <cstddef>

namespace platform::web {
namespace {

struct NamedNumber {
    const char* name;
    std::int32_t number;
};

constexpr std::int32_t numberOf(PageEventKind kind) {
    return static_cast<std::int32_t>(kind);
}

constexpr std::int32_t numberOf(std::size_t bytes) {
    return static_cast<std::int32_t>(bytes);
}

constexpr NamedNumber pageEventNumbers[] = {
    {"KeyDown", numberOf(PageEventKind::KeyDown)},
    {"KeyUp", numberOf(PageEventKind::KeyUp)},
    {"MouseMove", numberOf(PageEventKind::MouseMove)},
    {"ButtonDown", numberOf(PageEventKind::ButtonDown)},
    {"ButtonUp", numberOf(PageEventKind::ButtonUp)},
    {"FocusGained", numberOf(PageEventKind::FocusGained)},
    {"FocusLost", numberOf(PageEventKind::FocusLost)},
    {"ScaleChanged", numberOf(PageEventKind::ScaleChanged)},
    {"alt", pageAlt},
    {"control", pageControl},
    {"repeat", pageRepeat},
    {"kindOffset", numberOf(offsetof(PageEvent, kind))},
    {"virtualKeyOffset", numberOf(offsetof(PageEvent, virtualKey))},
    {"xOffset", numberOf(offsetof(PageEvent, x))},
    {"yOffset", numberOf(offsetof(PageEvent, y))},
    {"buttonOffset", numberOf(offsetof(PageEvent, button))},
    {"flagsOffset", numberOf(offsetof(PageEvent, flags))},
    {"textOffset", numberOf(offsetof(PageEvent, text))},
    {"textSize", numberOf(sizeof PageEvent::text)},
};

} // namespace

void tellPageEventNumbers() {
    for (const NamedNumber& each : pageEventNumbers)
        velmora_page_event_number(each.name, each.number);
}

} // namespace platform::web
