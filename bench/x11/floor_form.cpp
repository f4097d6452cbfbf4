// The floor for the X11 benchmarks: the same form as Velmora's (two captioned frames with name
// boxes, a heart button, an empty bar), painted by the least code that can do it: Xlib for the
// window, Cairo drawing straight onto it on Expose. Printable ASCII typed goes into the first
// name box, which alone is painted again; Backspace takes it out. No layer, no controls.
#include <cairo-xlib.h>
#include <cairo.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstddef>
#include <unistd.h>

namespace {

constexpr int width = 469;
constexpr int height = 86;

struct Box {
    int x, y, w, h;
};
constexpr Box firstNameBox{16, 24, 180, 20};

// A plain array rather than std::string keeps the C++ runtime, a megabyte of it, out of the floor.
struct Text {
    char characters[64] = {};
    std::size_t length = 0;
};

void colour(cairo_t* cairo, int red, int green, int blue) {
    cairo_set_source_rgb(cairo, red / 255.0, green / 255.0, blue / 255.0);
}

void frame(cairo_t* cairo, double x, double y, double w, double h) {
    cairo_rectangle(cairo, x + 0.5, y + 0.5, w - 1, h - 1);
    cairo_stroke(cairo);
}

void groupBox(cairo_t* cairo, int x, int y, int w, int h, const char* caption) {
    colour(cairo, 160, 160, 160);
    frame(cairo, x, y + 7, w - 1, h - 8);
    colour(cairo, 255, 255, 255);
    frame(cairo, x + 1, y + 8, w - 1, h - 8);
    cairo_text_extents_t extents;
    cairo_text_extents(cairo, caption, &extents);
    colour(cairo, 240, 240, 240);
    cairo_rectangle(cairo, x + 6, y, extents.x_advance + 4, 14);
    cairo_fill(cairo);
    colour(cairo, 0, 0, 0);
    cairo_move_to(cairo, x + 8, y + 12);
    cairo_show_text(cairo, caption);
}

void nameBox(cairo_t* cairo, const Box& box, const char* text) {
    colour(cairo, 255, 255, 255);
    cairo_rectangle(cairo, box.x, box.y, box.w, box.h);
    cairo_fill(cairo);
    colour(cairo, 122, 122, 122);
    frame(cairo, box.x, box.y, box.w, box.h);
    colour(cairo, 0, 0, 0);
    cairo_move_to(cairo, box.x + 3, box.y + 14);
    cairo_show_text(cairo, text);
}

void heartButton(cairo_t* cairo, int x, int y, int size) {
    colour(cairo, 225, 225, 225);
    cairo_rectangle(cairo, x, y, size, size);
    cairo_fill(cairo);
    colour(cairo, 173, 173, 173);
    frame(cairo, x, y, size, size);
    const double middle = x + size / 2.0;
    const double top = y + 13;
    cairo_move_to(cairo, middle, top + 4);
    cairo_curve_to(cairo, middle - 4, top - 6, middle - 16, top, middle, top + 18);
    cairo_move_to(cairo, middle, top + 4);
    cairo_curve_to(cairo, middle + 4, top - 6, middle + 16, top, middle, top + 18);
    colour(cairo, 220, 30, 60);
    cairo_fill(cairo);
}

void paint(cairo_t* cairo, const Text& typed) {
    colour(cairo, 240, 240, 240);
    cairo_paint(cairo);
    cairo_select_font_face(cairo, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cairo, 12);
    cairo_set_line_width(cairo, 1);
    groupBox(cairo, 7, 5, 200, 50, "Your Name");
    nameBox(cairo, firstNameBox, typed.characters);
    groupBox(cairo, 267, 5, 200, 50, "Partner's name");
    nameBox(cairo, {277, 24, 180, 20}, "");
    heartButton(cairo, 217, 12, 42);
    colour(cairo, 230, 230, 230);
    cairo_rectangle(cairo, 7, 65, 461, 20);
    cairo_fill(cairo);
    colour(cairo, 188, 188, 188);
    frame(cairo, 7, 65, 461, 20);
}

// Answers whether the key changed the typed text.
bool type(XKeyEvent& key, Text& typed) {
    char character = 0;
    KeySym keysym = NoSymbol;
    const int length = XLookupString(&key, &character, 1, &keysym, nullptr);
    if (keysym == XK_BackSpace && typed.length > 0) {
        typed.characters[--typed.length] = '\0';
        return true;
    }
    if (length != 1 || character < ' ' || character > '~') return false;
    if (typed.length + 1 >= sizeof typed.characters) return false;
    typed.characters[typed.length++] = character;
    return true;
}

} // namespace

int main() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, width,
                                              height, 0, 0, 0xF0F0F0);
    XStoreName(display, window, "Velmora floor");
    const unsigned long processId = static_cast<unsigned long>(getpid());
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&processId), 1);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(display, window, ExposureMask | KeyPressMask);
    XMapWindow(display, window);
    cairo_surface_t* surface =
        cairo_xlib_surface_create(display, window, DefaultVisual(display, screen), width, height);
    cairo_t* cairo = cairo_create(surface);
    Text typed;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ClientMessage ||
            (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Escape))
            break;
        if (event.type == Expose && event.xexpose.count == 0)
            paint(cairo, typed);
        else if (event.type == KeyPress && type(event.xkey, typed))
            nameBox(cairo, firstNameBox, typed.characters);
        else
            continue;
        cairo_surface_flush(surface);
        XFlush(display);
    }
    cairo_destroy(cairo);
    cairo_surface_destroy(surface);
    XCloseDisplay(display);
    return 0;
}
