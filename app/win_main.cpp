// The program's main line: the window, its form, Escape, the loop. Start reading here.
#include "app/handlers.h"
#include "app/input_form.h"
#include "framework/app_window.h"
#include "resource_ids.h"

#include <windows.h>

void quitApplication(AppWindow& window) {
    window.quit();
}

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
    AppWindow window(hInstance, IDI_VELMORA_LARGE, IDI_VELMORA_SMALL, "Classname");
    window.create("Velmora 2 - Quillbrook Development", 485, 125, 0);
    buildInputForm(window);

    window.addKeyHandler(VK_ESCAPE, quitApplication);
    window.run();
    return 0;
}
