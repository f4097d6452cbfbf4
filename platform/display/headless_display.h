// The headless display: a real backend without a screen, for tests. It keeps what each
// window shows, its picture included: a copy of the pixels it was presented, damaged
// rectangle by damaged rectangle, so a test sees what a screen would show. It hands out input
// from a script one event at a time whenever the program would otherwise wait, and fails
// loudly (an exception) when the script has run dry while the program waits, instead of
// hanging.
#pragma once

#include "display.h"

#include <deque>
#include <functional>
#include <set>
#include <vector>

namespace platform {

// 0xAARRGGBB pixels, row by row, as presented.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // 0 outside the picture.
    std::uint32_t at(int x, int y) const;
    // Takes the damaged rectangle of the surface; a surface of another size (the window was
    // resized) resizes the picture first, keeping what lies inside both.
    void copy(const PixelView& surface, const Rect& damage);
};

// What the headless display shows of a window.
struct ShownWindow {
    TopLevelWindow description;
    const IconImage* largeIcon = nullptr;
    const IconImage* smallIcon = nullptr;
    int presentCount = 0;
    Rect lastPresented{}; // the part of the picture the last present updated
    CursorShape cursor = CursorShape::Arrow;
    std::optional<Rect> textCaret{};
    Picture picture{}; // what has been presented; black where nothing has been yet
};

// The headless display's object for a window: it keeps what the window shows, for the tests
// to read (through the core's window, as every display's object is found).
class HeadlessWindow final : public DisplayWindow {
public:
    HeadlessWindow(HWND handle, const TopLevelWindow& description)
        : DisplayWindow(handle), shown_{description} {}

    const ShownWindow& shown() const { return shown_; }

    void setTitle(const std::string& title) override { shown_.description.title = title; }
    void setIcons(const IconImage* large, const IconImage* small) override;
    void setVisible(bool visible) override { shown_.description.visible = visible; }
    void present(const Frame& frame) override;
    void setCursor(CursorShape shape) override { shown_.cursor = shape; }
    void setTextCaret(std::optional<Rect> caret) override { shown_.textCaret = caret; }

private:
    ShownWindow shown_;
};

class HeadlessDisplay final : public DisplayBackend {
public:
    // One step of the script: an event, or an action run when its turn comes.
    struct Step {
        DisplayEvent event;
        std::function<void()> action;
    };

    std::unique_ptr<DisplayWindow> openWindow(HWND window,
                                              const TopLevelWindow& description) override {
        return std::make_unique<HeadlessWindow>(window, description);
    }
    std::unique_ptr<Medium> makeMedium() const override;
    int scale() const override { return scale_; }
    bool nextEvent(DisplayEvent& event, Wait wait) override;
    bool isKeyDown(int virtualKey) override { return keysDown_.contains(virtualKey); }
    void setClipboardText(const std::string& text) override { clipboard_ = text; }
    std::string clipboardText(std::size_t = std::string::npos) override { return clipboard_; }

    void addStep(Step step) { script_.push_back(std::move(step)); }
    std::size_t stepsLeft() const { return script_.size(); }
    void setKeyDown(int virtualKey, bool down);
    // The scale of the monitor the windows show on.
    void setScale(int scale) { scale_ = scale; }

private:
    std::deque<Step> script_;
    std::set<int> keysDown_;
    std::string clipboard_;
    int scale_ = 1;
};

} // namespace platform
