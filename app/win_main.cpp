// The program's main line: the window, its form, Escape, the loop. Start reading here.
#include "app/handlers.h"
#include "framework/app_window.h"
#include "resource_ids.h"

#include <windows.h>

namespace {

// focusControl's kinds: 0 names an edit box, 1 a push button.
constexpr int editBox = 0;

} // namespace

void quitApplication(AppWindow& window) {
    window.quit();
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    AppWindow window(hInstance, IDI_VELMORA_LARGE, IDI_VELMORA_SMALL, "Classname");
    window.create("Velmora 2 - Quillbrook Development", 485, 125, 0);

    // The form; the order fixes the indices the score handler reads and the Tab order.
    window.addGroupBox("Your Name", 7, 5, 200, 50);
    window.addEdit("", 16, 24, 180, 20);
    window.addGroupBox("Partner's name", 267, 5, 200, 50);
    window.addEdit("", 277, 24, 180, 20);
    window.addButton("", 217, 12, 42, 42, showScore);
    window.setButtonIcon(0, IDI_VELMORA_HEART);
    window.addProgressBar(7, 65, 461, 20);
    window.focusControl(editBox, 0);

    window.addKeyHandler(VK_ESCAPE, quitApplication);
    window.run();
    return 0;
}
