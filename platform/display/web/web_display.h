// The page's display: Velmora's one top-level window drawn into a <canvas> at the page's
// device-pixel scale, its input taken from the DOM events the page's script queues. While the
// program waits for input, it is suspended (Asyncify) and the page runs on.
#pragma once

#include "display/display.h"
#include "drawing/pixels/pixel_medium.h"

#include <memory>

namespace platform {

class WebDisplay;

// The page's object for a window. The page shows one window: the first top-level window
// opened, until it closes; any other is shown nowhere.
class WebWindow final : public DisplayWindow {
public:
    WebWindow(HWND handle, WebDisplay& display, const TopLevelWindow& description);
    ~WebWindow() override;

    void setTitle(const std::string& title) override;
    void setIcons(const IconImage*, const IconImage*) override {}
    void setVisible(bool visible) override;
    void present(const Frame& frame) override;
    void setCursor(CursorShape shape) override;
    void setTextCaret(std::optional<Rect> caret) override;

    const TopLevelWindow& description() const { return description_; }

private:
    bool onPage() const;

    WebDisplay& display_;
    TopLevelWindow description_;
};

class WebDisplay final : public DisplayBackend {
public:
    std::unique_ptr<DisplayWindow> openWindow(HWND window,
                                              const TopLevelWindow& description) override;
    std::unique_ptr<Medium> makeMedium() const override {
        return std::make_unique<PixelMedium>();
    }
    int scale() const override;
    DeviceScale paintScale() const override;
    bool nextEvent(DisplayEvent& event, Wait wait) override;
    bool isKeyDown(int virtualKey) override;
    void setClipboardText(const std::string& text) override;
    std::string clipboardText(std::size_t maximumCharacters = std::string::npos) override;

    // The window on the page, or null.
    const WebWindow* shown() const { return shown_; }
    void closed(const WebWindow& window);

private:
    const WebWindow* shown_ = nullptr;
};

std::unique_ptr<DisplayBackend> openWebDisplay();

} // namespace platform
