// The page's display: Velmora's one top-level window drawn into a <canvas> at the page's
// device-pixel scale, its input taken from the DOM events the page's script queues. While the
// program waits for input, it is suspended (Asyncify) and the page runs on.
#pragma once

#include "display/display.h"
#include "drawing/pixels/pixel_measure.h"

#include <memory>

namespace platform {

class WebDisplay final : public DisplayBackend {
public:
    void openWindow(HWND window, const TopLevelWindow& description) override;
    void closeWindow(HWND window) override;
    void setTitle(HWND window, const std::string& title) override;
    void setIcons(HWND, const IconImage*, const IconImage*) override {}
    void setVisible(HWND window, bool visible) override;
    std::unique_ptr<TextMeasure> makeTextMeasure() const override {
        return std::make_unique<PixelMeasure>();
    }
    int scale() const override;
    void present(HWND window, const PixelView& surface, const Rect& damage) override;
    bool nextEvent(DisplayEvent& event, Wait wait) override;
    bool isKeyDown(int virtualKey) override;
    void setCursor(HWND window, CursorShape shape) override;
    void setTextCaret(HWND window, std::optional<Rect> caret) override;
    void setClipboardText(const std::string& text) override;
    std::string clipboardText(std::size_t maximumCharacters = std::string::npos) override;

private:
    // The page shows one window: the first top-level window opened, until it closes.
    HWND shownWindow_ = nullptr;
    TopLevelWindow shownDescription_;
};

std::unique_ptr<DisplayBackend> openWebDisplay();

} // namespace platform
