// The heart button's handler: edit box 0 holds the first name, edit box 1 the partner's,
// progress bar 0 shows the score. A negative score goes to the bar unchanged.
#include "app/compatibility_score.h"
#include "app/handlers.h"
#include "framework/app_window.h"

namespace {

// Room for 254 characters and the terminating zero.
constexpr int nameBufferSize = 255;

} // namespace

void showScore(AppWindow& window) {
    const std::string firstName = window.getText(0, nameBufferSize);
    const std::string partnerName = window.getText(1, nameBufferSize);
    window.setProgress(0, compatibilityScore(firstName, partnerName));
}
