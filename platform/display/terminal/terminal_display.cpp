// The terminal display: input decoded from the terminal's bytes becomes display events here,
// and cells go out through the frame writer. Waiting is poll(2) on the terminal and on the
// signal handlers' pipe, with a timeout only while a lone Escape byte waits to be told apart
// from the start of a sequence.
#include "terminal_display.h"

#include "drawing/control_font.h"
#include "frame_writer.h"
#include "input_decoder.h"
#include "screen_layout.h"
#include "terminal_session.h"
#include "text/code_page.h"

#include <cerrno>
#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <poll.h>
#include <set>
#include <sys/ioctl.h>
#include <unistd.h>

namespace platform {
namespace {

using namespace terminal;
using Clock = std::chrono::steady_clock;

// How long an Escape byte waits for the rest of a sequence before it counts as the Escape
// key. Terminals send a sequence in one write, so its bytes arrive together; a person cannot
// type Escape and then '[' this fast.
constexpr std::chrono::milliseconds loneEscapeWait{30};
// Pushed once the terminal answers the kitty keyboard query: disambiguated keys, press,
// repeat and release events, every key as a sequence, and the text each key types.
constexpr std::string_view kittyKeyboardFlags = "\x1b[>31u";

std::string base64(std::string_view bytes) {
    static constexpr char digits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t left = bytes.size() - i;
        std::uint32_t chunk = static_cast<unsigned char>(bytes[i]) << 16;
        if (left > 1) chunk |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (left > 2) chunk |= static_cast<unsigned char>(bytes[i + 2]);
        out += digits[chunk >> 18 & 63];
        out += digits[chunk >> 12 & 63];
        out += left > 1 ? digits[chunk >> 6 & 63] : '=';
        out += left > 2 ? digits[chunk & 63] : '=';
    }
    return out;
}

// Text for the terminal's title: UTF-8, with every control character left out.
std::string printableUtf8(std::string_view codePageText) {
    std::string printable;
    for (const char character : codePageText) {
        const auto byte = static_cast<unsigned char>(character);
        const char32_t unicode = codepage::toUnicode(byte);
        if (unicode >= 0x20 && unicode != 0x7F && (unicode < 0x80 || unicode >= 0xA0))
            printable += character;
    }
    return codepage::toUtf8(printable);
}

class TerminalDisplay final : public Display {
public:
    TerminalDisplay(int input, int output, ColourMode colours, std::string_view codeset)
        : input_(input), output_(output), writer_(colours, codeset) {
        readSize();
    }
    ~TerminalDisplay() override { leaveSession(); }

    void openWindow(HWND window, const TopLevelWindow& description) override {
        windows_[window] = description;
        if (description.visible) setVisible(window, true);
    }
    void closeWindow(HWND window) override {
        windows_.erase(window);
        if (window == shown_) {
            shown_ = nullptr;
            lastGrid_.reset();
            writer_.forget();
            send(writer_.frame(CellGrid(0, 0)));
        }
    }
    void setTitle(HWND window, const std::string& title) override {
        if (auto found = windows_.find(window); found != windows_.end())
            found->second.title = title;
        if (window == shown_) showTitle();
    }
    void setIcons(HWND, const IconImage*, const IconImage*) override {}
    void setVisible(HWND window, bool visible) override {
        auto found = windows_.find(window);
        if (found == windows_.end()) return;
        found->second.visible = visible;
        if (visible && !shown_) {
            shown_ = window;
            showTitle();
        }
    }

    Medium medium() const override { return Medium::Cells; }
    int scale() const override { return 1; }
    void present(HWND, const PixelView&, const Rect&) override {}
    void present(HWND window, const CellGrid& grid) override {
        if (window != shown_) return;
        lastGrid_ = grid;
        send(writer_.frame(screenFor(grid, columns_, rows_)));
    }

    bool nextEvent(DisplayEvent& event, Wait wait) override;
    bool isKeyDown(int virtualKey) override;

    void setClipboardText(const std::string& text) override {
        clipboard_ = text;
        // OSC 52: the terminal puts the text on the system clipboard, where it lets us.
        send("\x1b]52;c;" + base64(codepage::toUtf8(text)) + "\a");
    }
    std::string clipboardText(std::size_t = std::string::npos) override { return clipboard_; }

private:
    void send(std::string_view bytes);
    void showTitle();
    void readSize();
    void redraw();
    // Waits up to `timeout` ms (-1: forever) for the terminal or a signal, then reads and
    // decodes what the terminal sent.
    void readInput(int timeout);
    void handleWake();
    void translate(const InputEvent& input);
    void queueKey(EventKind kind, int virtualKey, std::string text, bool alt, bool repeat);
    int escapeTimeout() const;

    int input_;
    int output_;
    int columns_ = 0;
    int rows_ = 0;
    FrameWriter writer_;
    InputDecoder decoder_;
    std::map<HWND, TopLevelWindow> windows_;
    HWND shown_ = nullptr;
    std::optional<CellGrid> lastGrid_;
    std::deque<DisplayEvent> events_;
    std::string clipboard_;
    Clock::time_point escapeSince_;
    bool kittyKeyboard_ = false;
    std::set<int> keysDown_; // with the kitty protocol: what its press and release events say
    Modifiers modifiers_;    // without it: the modifiers of the latest key or mouse event
};

void TerminalDisplay::send(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(output_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void TerminalDisplay::showTitle() {
    send("\x1b]2;" + writer_.charset().fromUtf8(printableUtf8(windows_[shown_].title)) + "\a");
}

void TerminalDisplay::readSize() {
    winsize size{};
    if (ioctl(output_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) size = {24, 80, 0, 0};
    columns_ = size.ws_col;
    rows_ = size.ws_row;
    writer_.resize(columns_, rows_);
}

void TerminalDisplay::redraw() {
    writer_.forget();
    send(writer_.frame(lastGrid_ ? screenFor(*lastGrid_, columns_, rows_) : CellGrid(0, 0)));
}

// ---- input ---------------------------------------------------------------------------------

// Input is handed out one event at a time, and only when the program would otherwise wait,
// as the headless display does: a terminal sends a burst of typing in one read, and each key
// must reach the window that has the focus when its turn comes (a Tab in the burst moves it).
bool TerminalDisplay::nextEvent(DisplayEvent& event, Wait wait) {
    if (wait == Wait::No) return false;
    while (events_.empty())
        readInput(escapeTimeout());
    event = std::move(events_.front());
    events_.pop_front();
    return true;
}

int TerminalDisplay::escapeTimeout() const {
    // With the kitty protocol the Escape key is a sequence of its own: a lone byte is always
    // the start of something, so nothing needs a timer.
    if (!decoder_.escapeWaits() || kittyKeyboard_) return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        escapeSince_ + loneEscapeWait - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

void TerminalDisplay::readInput(int timeout) {
    pollfd watched[] = {{input_, POLLIN, 0}, {wakeFd(), POLLIN, 0}};
    const int ready = poll(watched, 2, timeout);
    if (ready < 0) return; // EINTR: a signal's wake byte is read on the next round
    if (watched[1].revents & POLLIN) handleWake();
    std::vector<InputEvent> decoded;
    if (watched[0].revents & (POLLIN | POLLHUP | POLLERR)) {
        char buffer[4096];
        const ssize_t count = read(input_, buffer, sizeof buffer);
        if (count > 0) {
            decoder_.feed(writer_.charset().toUtf8({buffer, static_cast<std::size_t>(count)}),
                          decoded);
            if (decoder_.escapeWaits()) escapeSince_ = Clock::now();
        } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
            // The terminal is gone: nobody can answer any more, so the window is closed.
            DisplayEvent close;
            close.kind = EventKind::CloseRequest;
            close.window = shown_;
            events_.push_back(close);
        }
    }
    if (decoder_.escapeWaits() && !kittyKeyboard_ && escapeTimeout() == 0)
        decoder_.finishEscape(decoded);
    for (const InputEvent& input : decoded)
        translate(input);
}

void TerminalDisplay::handleWake() {
    char wakes[64];
    const ssize_t count = read(wakeFd(), wakes, sizeof wakes);
    for (ssize_t i = 0; i < count; ++i) {
        if (wakes[i] == static_cast<char>(Wake::Continued)) {
            // The terminal is asked again whether it speaks the kitty protocol; whatever was
            // held when the program stopped has long been let go.
            reenterSession();
            kittyKeyboard_ = false;
            keysDown_.clear();
        }
        readSize();
    }
    if (count > 0) redraw();
}

void TerminalDisplay::queueKey(EventKind kind, int virtualKey, std::string text, bool alt,
                               bool repeat) {
    DisplayEvent event;
    event.kind = kind;
    event.window = shown_;
    event.virtualKey = virtualKey;
    event.text = std::move(text);
    event.alt = alt;
    event.repeat = repeat;
    events_.push_back(std::move(event));
}

void TerminalDisplay::translate(const InputEvent& input) {
    switch (input.kind) {
    case InputKind::KittyAnswer:
        if (!kittyKeyboard_) {
            send(kittyKeyboardFlags);
            notePushedKeyboardFlags();
            kittyKeyboard_ = true;
        }
        return;
    case InputKind::Paste:
        // Into the focused box by the edit box's own paste rules: the pasted text is what
        // the terminal's clipboard holds, and Ctrl+V pastes it.
        clipboard_ = input.text;
        queueKey(EventKind::KeyDown, 'V', "\x16", false, false);
        queueKey(EventKind::KeyUp, 'V', "", false, false);
        return;
    case InputKind::Mouse: {
        modifiers_ = input.modifiers;
        DisplayEvent event;
        event.window = shown_;
        event.position = pointOfCell(input.column, input.row);
        event.time = static_cast<std::uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
                .count());
        event.kind = input.mouseAction == MouseAction::Move      ? EventKind::MouseMove
                     : input.mouseAction == MouseAction::Release ? EventKind::ButtonUp
                                                                 : EventKind::ButtonDown;
        if (input.button == Button::None && event.kind != EventKind::MouseMove) return;
        event.button = input.button == Button::Right    ? MouseButton::Right
                       : input.button == Button::Middle ? MouseButton::Middle
                                                        : MouseButton::Left;
        events_.push_back(event);
        return;
    }
    case InputKind::Key: break;
    }
    // Ctrl+Z suspends, as it does for any program in a shell.
    if (input.virtualKey == 'Z' && input.modifiers.control && !input.modifiers.alt &&
        input.action == KeyAction::Press) {
        suspendSession();
        return;
    }
    modifiers_ = input.modifiers;
    if (kittyKeyboard_) {
        if (input.action == KeyAction::Release) {
            keysDown_.erase(input.virtualKey);
            queueKey(EventKind::KeyUp, input.virtualKey, "", input.modifiers.alt, false);
        } else {
            keysDown_.insert(input.virtualKey);
            queueKey(EventKind::KeyDown, input.virtualKey, input.text, input.modifiers.alt,
                     input.action == KeyAction::Repeat);
        }
        return;
    }
    // Legacy encodings report presses only: the key goes down and comes straight back up.
    queueKey(EventKind::KeyDown, input.virtualKey, input.text, input.modifiers.alt, false);
    queueKey(EventKind::KeyUp, input.virtualKey, "", input.modifiers.alt, false);
}

bool TerminalDisplay::isKeyDown(int virtualKey) {
    if (kittyKeyboard_) return keysDown_.contains(virtualKey);
    // Without releases, a modifier counts as held while the latest event says it is; any
    // other key is down from its arrival until its key-up message has been retrieved, which
    // the layer's key-state latch follows.
    switch (virtualKey) {
    case VK_SHIFT: return modifiers_.shift;
    case VK_CONTROL: return modifiers_.control;
    case VK_MENU: return modifiers_.alt;
    default: return false;
    }
}

} // namespace

std::unique_ptr<Display> openTerminalDisplay(std::string& error) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        error = "standard input and output are not a terminal";
        return nullptr;
    }
    // A terminal that cannot place its cursor (TERM=dumb: an editor's shell buffer, a serial
    // log) would show the form as a heap of escape sequences; a line-by-line form would be a
    // different program, which velmora-score already is for scripts.
    const char* term = std::getenv("TERM");
    if (!term || !*term || std::string_view(term) == "dumb") {
        error = std::string("the terminal (TERM=") + (term ? term : "") +
                ") cannot move its cursor, so it cannot show the form";
        return nullptr;
    }
    const ColourMode colours =
        colourModeFrom(std::getenv("NO_COLOR"), std::getenv("COLORTERM"), std::getenv("TERM"));
    if (!enterSession(STDIN_FILENO, STDOUT_FILENO, error)) return nullptr;
    setTextLayout(TextLayout::Cells);
    return std::make_unique<TerminalDisplay>(STDIN_FILENO, STDOUT_FILENO, colours, localeCodeset());
}

} // namespace platform
