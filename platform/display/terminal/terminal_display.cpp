// The terminal display: input decoded from the terminal's bytes becomes display events here,
// and cells go out through the frame writer. Waiting is poll(2) on the terminal and on the
// signal handlers' pipe, with a timeout only while the decoder holds something back: a lone
// Escape byte to be told apart from the start of a sequence, or what has not ended.
#include "terminal_display.h"

#include "frame_writer.h"
#include "input_decoder.h"
#include "screen_layout.h"
#include "terminal_session.h"
#include "text/control_characters.h"
#include "text/utf8.h"

#include <cerrno>
#include <chrono>
#include <deque>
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
// How long an unfinished sequence, string or paste may keep the input waiting with nothing
// more arriving: a terminal writes each at once, so after this it will never end.
constexpr std::chrono::milliseconds unfinishedInputWait{500};
// Pushed once the terminal answers the kitty keyboard query: disambiguated keys, press,
// repeat and release events, every key as a sequence, and the text each key types. Then the
// terminal is asked again, and only flags it says are in force count.
constexpr std::string_view kittyKeyboardFlags = "\x1b[>31u\x1b[?u";
// The flag that makes the Escape key a sequence of its own (CSI 27 u).
constexpr int kittyDisambiguates = 1;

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

// Text for the terminal's title, with every control character left out (C1's too: a
// terminal would act on them).
std::string printable(std::string_view utf8) {
    std::string printable;
    for (const char32_t character : utf8::decode(utf8))
        if (!isControlCharacter(character) && (character < 0x80 || character >= 0xA0))
            utf8::append(printable, character);
    return printable;
}

class TerminalDisplay;

// The terminal's object for a window. The terminal shows one window at a time: the first
// shown, until it closes.
class TerminalWindow final : public DisplayWindow {
public:
    TerminalWindow(HWND handle, TerminalDisplay& display, const TopLevelWindow& description)
        : DisplayWindow(handle), display_(display), description_(description) {}
    ~TerminalWindow() override;

    const std::string& title() const { return description_.title; }

    void setTitle(const std::string& title) override;
    void setIcons(const IconImage*, const IconImage*) override {}
    void setVisible(bool visible) override;
    void present(const Frame& frame) override;

private:
    TerminalDisplay& display_;
    TopLevelWindow description_;
};

class TerminalDisplay final : public DisplayBackend {
public:
    TerminalDisplay(int input, int output, ColourMode colours, std::string_view codeset)
        : input_(input), output_(output), writer_(colours, codeset) {
        readSize();
    }
    ~TerminalDisplay() override {
        flush();
        leaveSession();
    }

    // Once the terminal is ours: the screen switched over, ahead of the first frame.
    void takeScreen() { send(enterSequence()); }

    std::unique_ptr<DisplayWindow> openWindow(HWND window,
                                              const TopLevelWindow& description) override {
        auto opened = std::make_unique<TerminalWindow>(window, *this, description);
        if (description.visible) shown(*opened);
        return opened;
    }
    // The window is shown unless another is already.
    void shown(const TerminalWindow& window) {
        if (shown_) return;
        shown_ = &window;
        showTitle();
    }
    void closed(const TerminalWindow& window) {
        if (&window != shown_) return;
        shown_ = nullptr;
        lastGrid_.reset();
        writer_.forget();
        showFrame(writer_.frame(CellGrid(0, 0)));
    }
    void titleChanged(const TerminalWindow& window) {
        if (&window == shown_) showTitle();
    }
    void present(const TerminalWindow& window, const CellGrid& grid) {
        if (&window != shown_) return;
        lastGrid_ = grid;
        showFrame(writer_.frame(screenFor(grid, columns_, rows_)));
    }

    std::unique_ptr<Medium> makeMedium() const override { return std::make_unique<CellMedium>(); }
    int scale() const override { return 1; }

    bool nextEvent(DisplayEvent& event, Wait wait) override;
    bool isKeyDown(int virtualKey) override;

    void setClipboardText(const std::string& text) override {
        clipboard_ = text;
        // OSC 52: the terminal puts the text on the system clipboard, where it lets us.
        send("\x1b]52;c;" + base64(text) + "\a");
    }
    std::string clipboardText(std::size_t = std::string::npos) override { return clipboard_; }

private:
    // Output waits for the next frame, or until the program waits for input: what one turn
    // of the program shows (the screen switched over, a title, a frame) reaches the terminal
    // in one write.
    void send(std::string_view bytes) { pending_ += bytes; }
    void showFrame(std::string_view frame) {
        send(frame);
        flush();
    }
    void flush();
    void showTitle();
    // The window the events are for: the one shown, or none.
    HWND shownHandle() const { return shown_ ? shown_->handle() : nullptr; }
    void readSize();
    void redraw();
    // Waits up to `timeout` ms (-1: forever) for the terminal or a signal, then reads and
    // decodes what the terminal sent.
    void readInput(int timeout);
    void handleWake();
    void translate(const InputEvent& input);
    void answerKittyQuery(const InputEvent& answer);
    void queueKey(EventKind kind, const InputEvent& input, std::string text, bool repeat);
    // Milliseconds until what the decoder holds back is given up; -1 when nothing is.
    int waitTimeout() const;

    int input_;
    int output_;
    int columns_ = 0;
    int rows_ = 0;
    FrameWriter writer_;
    InputDecoder decoder_;
    const TerminalWindow* shown_ = nullptr;
    std::optional<CellGrid> lastGrid_;
    std::deque<DisplayEvent> events_;
    std::string clipboard_;
    std::string pending_;         // sent, not yet written
    Clock::time_point lastInput_; // when the terminal last sent something
    // The kitty keyboard protocol: not known, our flags pushed (and asked about again), or
    // its flags confirmed in force.
    enum class Kitty { Unknown, Pushed, InForce } kitty_ = Kitty::Unknown;
    std::set<int> keysDown_; // with the kitty protocol: what its press and release events say
    Modifiers modifiers_;    // without it: the modifiers of the latest key or mouse event
};

void TerminalDisplay::flush() {
    std::string_view bytes = pending_;
    while (!bytes.empty()) {
        const ssize_t written = write(output_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    pending_.clear();
}

void TerminalDisplay::showTitle() {
    send("\x1b]2;" + writer_.charset().fromUtf8(printable(shown_->title())) + "\a");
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
    showFrame(writer_.frame(lastGrid_ ? screenFor(*lastGrid_, columns_, rows_) : CellGrid(0, 0)));
}

// ---- input ---------------------------------------------------------------------------------

// Input is handed out one event at a time, and the queue asks for the next only when no
// input message waits: a terminal sends a burst of typing in one read, and each key must
// reach the window that has the focus when its turn comes (a Tab in the burst moves it).
// Asked not to wait, it hands out what the terminal has sent already, so the program takes
// a burst key by key before it paints again.
bool TerminalDisplay::nextEvent(DisplayEvent& event, Wait wait) {
    if (events_.empty()) readInput(0);
    while (events_.empty() && wait == Wait::Forever)
        readInput(waitTimeout());
    if (events_.empty()) return false;
    event = std::move(events_.front());
    events_.pop_front();
    return true;
}

int TerminalDisplay::waitTimeout() const {
    std::chrono::milliseconds wait = unfinishedInputWait;
    switch (decoder_.waiting()) {
    case Waiting::Nothing: return -1;
    case Waiting::Escape:
        // With the kitty flags in force the Escape key is a sequence of its own, and a lone
        // byte the start of something.
        if (kitty_ != Kitty::InForce) wait = loneEscapeWait;
        break;
    case Waiting::Unfinished: break;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(lastInput_ + wait - Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

void TerminalDisplay::readInput(int timeout) {
    if (timeout != 0) flush();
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
            lastInput_ = Clock::now();
        } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
            // The terminal is gone: nobody can answer any more, so the window is closed.
            DisplayEvent close;
            close.kind = EventKind::CloseRequest;
            close.window = shownHandle();
            events_.push_back(close);
        }
    }
    if (waitTimeout() == 0) decoder_.finishWaiting(decoded);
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
            takeScreen();
            kitty_ = Kitty::Unknown;
            keysDown_.clear();
        }
        readSize();
    }
    if (count > 0) redraw();
}

// The key's modifiers travel with it: the program reads them when it handles the key, which
// may be long after the rest of the read was decoded.
void TerminalDisplay::queueKey(EventKind kind, const InputEvent& input, std::string text,
                               bool repeat) {
    DisplayEvent event;
    event.kind = kind;
    event.window = shownHandle();
    event.virtualKey = input.virtualKey;
    event.text = std::move(text);
    event.alt = input.modifiers.alt;
    event.repeat = repeat;
    event.modifiers =
        ModifierKeys{input.modifiers.shift, input.modifiers.control, input.modifiers.alt};
    events_.push_back(std::move(event));
}

// The first answer says the terminal knows the protocol: our flags are pushed and the
// terminal asked again. Only an answer to that with the flags set proves them in force; a
// terminal, or something between, may answer and still send legacy keys.
void TerminalDisplay::answerKittyQuery(const InputEvent& answer) {
    switch (kitty_) {
    case Kitty::Unknown:
        send(kittyKeyboardFlags);
        notePushedKeyboardFlags();
        kitty_ = Kitty::Pushed;
        return;
    case Kitty::Pushed:
        if (answer.kittyFlags & kittyDisambiguates) kitty_ = Kitty::InForce;
        return;
    case Kitty::InForce: return;
    }
}

void TerminalDisplay::translate(const InputEvent& input) {
    switch (input.kind) {
    case InputKind::KittyAnswer: answerKittyQuery(input); return;
    case InputKind::Paste: {
        // The focused box takes it by its own paste rules; the program's clipboard is the
        // program's and stays as it was.
        DisplayEvent paste;
        paste.kind = EventKind::Paste;
        paste.window = shownHandle();
        paste.text = input.text;
        events_.push_back(std::move(paste));
        return;
    }
    case InputKind::Mouse: {
        modifiers_ = input.modifiers;
        DisplayEvent event;
        event.window = shownHandle();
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
    if (input.action == KeyAction::Release) {
        keysDown_.erase(input.virtualKey);
        queueKey(EventKind::KeyUp, input, "", false);
        return;
    }
    // Ctrl+C interrupts, as it does any program in a shell; the core decides what that means.
    const bool interrupt =
        input.virtualKey == 'C' && input.modifiers.control && !input.modifiers.alt;
    const EventKind press = interrupt ? EventKind::Interrupt : EventKind::KeyDown;
    if (kitty_ == Kitty::InForce) {
        keysDown_.insert(input.virtualKey);
        queueKey(press, input, input.text, input.action == KeyAction::Repeat);
        return;
    }
    // Legacy encodings report presses only: the key goes down and comes straight back up.
    queueKey(press, input, input.text, false);
    queueKey(EventKind::KeyUp, input, "", false);
}

TerminalWindow::~TerminalWindow() {
    display_.closed(*this);
}

void TerminalWindow::setTitle(const std::string& title) {
    description_.title = title;
    display_.titleChanged(*this);
}

void TerminalWindow::setVisible(bool visible) {
    description_.visible = visible;
    if (visible) display_.shown(*this);
}

void TerminalWindow::present(const Frame& frame) {
    if (frame.cells) display_.present(*this, *frame.cells);
}

bool TerminalDisplay::isKeyDown(int virtualKey) {
    if (kitty_ == Kitty::InForce) return keysDown_.contains(virtualKey);
    // Without releases, a modifier counts as held while the latest event says it is; any
    // other key is never seen held, since its press and release arrive as one.
    switch (virtualKey) {
    case VK_SHIFT: return modifiers_.shift;
    case VK_CONTROL: return modifiers_.control;
    case VK_MENU: return modifiers_.alt;
    default: return false;
    }
}

} // namespace

std::unique_ptr<DisplayBackend> openTerminalDisplay(std::string& error) {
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
    // Made before the terminal is taken, so nothing it allocates can fail in between.
    auto display =
        std::make_unique<TerminalDisplay>(STDIN_FILENO, STDOUT_FILENO, colours, localeCodeset());
    if (!enterSession(STDIN_FILENO, STDOUT_FILENO, error)) return nullptr;
    display->takeScreen();
    return display;
}

} // namespace platform
