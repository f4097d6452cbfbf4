// The headless display: a real backend without a screen, for tests. It keeps what each
// window shows, hands out input from a script one event at a time whenever the program would
// otherwise wait, and fails loudly (an exception) when the script has run dry while the
// program waits, instead of hanging.
#pragma once

#include "display.h"

#include <deque>
#include <functional>
#include <map>
#include <set>

namespace platform {

class HeadlessDisplay final : public Display {
public:
    struct ShownWindow {
        TopLevelWindow description;
        const IconImage* largeIcon = nullptr;
        const IconImage* smallIcon = nullptr;
        int presentCount = 0;
    };

    // One step of the script: an event, or an action run when its turn comes.
    struct Step {
        DisplayEvent event;
        std::function<void()> action;
    };

    void openWindow(HWND window, const TopLevelWindow& description) override;
    void closeWindow(HWND window) override;
    void setTitle(HWND window, const std::string& title) override;
    void setIcons(HWND window, const IconImage* large, const IconImage* small) override;
    void setVisible(HWND window, bool visible) override;
    int scale() const override { return 1; }
    void present(HWND window, const PixelView& surface, const Rect& damage) override;
    bool nextEvent(DisplayEvent& event, Wait wait) override;
    bool isKeyDown(int virtualKey) override { return keysDown.contains(virtualKey); }
    void setClipboardText(const std::string& text) override { clipboard = text; }
    std::string clipboardText(std::size_t = std::string::npos) override { return clipboard; }

    void addStep(Step step) { script.push_back(std::move(step)); }
    std::size_t stepsLeft() const { return script.size(); }
    void setKeyDown(int virtualKey, bool down);
    // Null for a window that is not (or no longer) open.
    const ShownWindow* shown(HWND window) const;

private:
    std::map<HWND, ShownWindow> windows;
    std::deque<Step> script;
    std::set<int> keysDown;
    std::string clipboard;
};

} // namespace platform
