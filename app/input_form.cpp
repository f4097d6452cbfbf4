// The input form; see input_form.h.
#include "app/input_form.h"

#include "app/handlers.h"
#include "framework/app_window.h"
#include "resource_ids.h"

namespace {

// focusControl's kinds: 0 names an edit box, 1 a push button.
constexpr int editBox = 0;

} // namespace

void buildInputForm(AppWindow& window) {
    window.addGroupBox("Your Name", 7, 5, 200, 50);
    window.addEdit("", 16, 24, 180, 20);
    window.addGroupBox("Partner's name", 267, 5, 200, 50);
    window.addEdit("", 277, 24, 180, 20);
    window.addButton("", 217, 12, 42, 42, showScore);
    window.setButtonIcon(0, IDI_VELMORA_HEART);
    window.addProgressBar(7, 65, 461, 20);
    window.focusControl(editBox, 0);
}
