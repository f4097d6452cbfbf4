// What the C++ display and the page's script (page_bridge.js) say to each other. The script
// owns the <canvas>, the DOM events and the clipboard; the display calls these functions,
// which the script provides, and reads each input event from a PageEvent it fills.
#pragma once

#include <cstdint>
#include <type_traits>

namespace platform::web {

// The kinds of input the page hands over.
enum class PageEventKind : std::int32_t {
    KeyDown = 1,
    KeyUp = 2,
    MouseMove = 3,
    ButtonDown = 4,
    ButtonUp = 5,
    FocusGained = 6,
    FocusLost = 7,
    ScaleChanged = 8, // devicePixelRatio changed: the window is painted anew at the new scale
};

// Filled by the script, at the offsets tellPageEventNumbers gives it.
struct PageEvent {
    std::int32_t kind = 0;
    std::int32_t virtualKey = 0;
    std::int32_t x = 0; // CSS pixels from the canvas's top left corner: logical pixels
    std::int32_t y = 0;
    std::int32_t button = 0; // DOM numbering: 0 left, 1 middle, 2 right
    std::int32_t flags = 0;  // pageAlt | pageControl | pageRepeat
    char text[32] = {};      // the key's characters, UTF-8, NUL-terminated
};
constexpr std::int32_t pageAlt = 1;
constexpr std::int32_t pageControl = 2;
constexpr std::int32_t pageRepeat = 4;

// The script writes each number as one 32-bit word (HEAP32) at the offset of its field, which
// offsetof gives only for a standard-layout struct, and the text into the bytes it is told.
static_assert(std::is_standard_layout_v<PageEvent>);
static_assert(sizeof(PageEvent::kind) == 4 && sizeof(PageEvent::virtualKey) == 4 &&
              sizeof(PageEvent::x) == 4 && sizeof(PageEvent::y) == 4 &&
              sizeof(PageEvent::button) == 4 && sizeof(PageEvent::flags) == 4);
static_assert(alignof(PageEvent) == 4, "a PageEvent's fields are 32-bit words at word offsets");

// Tells the script the kinds' and flags' numbers and PageEvent's offsets, by name, before the
// first event is read: they are written here only, and a name the script asks for that it was
// never told stops the program (page_bridge.js, VelmoraPage.number).
void tellPageEventNumbers();

} // namespace platform::web

extern "C" {
// Sizes the canvas for a client area of width x height logical pixels and shows it.
void velmora_page_show(int width, int height);
// The page's title (UTF-8).
void velmora_page_set_title(const char* title);
// The page's language as a POSIX locale name ("pl_PL" for navigator.language "pl-PL"), into
// a buffer of `size` bytes.
void velmora_page_language(char* buffer, int size);
// The scale the page would have the window painted at, in 120ths of a device pixel per logical
// pixel (DeviceScale): devicePixelRatio, times the zoom that fits the window to the page.
int velmora_page_paint_scale();
// Copies the damaged rectangle of 0xAARRGGBB pixels onto the canvas.
void velmora_page_present(const std::uint32_t* pixels, int width, int height, int stride, int left,
                          int top, int right, int bottom);
// One of the numbers the script writes PageEvents with, by its name.
void velmora_page_event_number(const char* name, int number);
// Takes the oldest queued input event into *event: 1, or 0 when there is none.
int velmora_page_next_event(platform::web::PageEvent* event);
// Returns once an input event is queued; the page runs meanwhile (an Asyncify import).
void velmora_page_wait_event();
int velmora_page_key_down(int virtualKey);
// The pointer over the canvas: the I-beam (1) or the arrow (0).
void velmora_page_set_cursor(int textBeam);
// The caret stands at left, top (logical pixels of the canvas), `height` high: the page's
// input-method field goes there and takes the keyboard from the canvas.
void velmora_page_show_caret(int left, int top, int height);
// No caret: the canvas takes the keyboard back.
void velmora_page_hide_caret();
// Writes text (UTF-8) to the system clipboard.
void velmora_page_write_clipboard(const char* text);
// The clipboard's first maximumCharacters characters (UTF-8), read through navigator.clipboard,
// which the page waits for (an Asyncify import): a malloc'd string the caller frees, or null
// when it cannot be read.
char* velmora_page_read_clipboard(int maximumCharacters);
// The program has ended with this exit code: the page says so and offers to start it again.
void velmora_page_ended(int exitCode);
}
