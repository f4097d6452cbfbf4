// The page's start-up code: the page's display and the window tree's mirror on it, the system
// classes, then WinMain as the platform's runtime calls it. When WinMain returns, the page says the
// program has ended.
#include "a11y/page/page_mirror.h"
#include "controls/system_classes.h"
#include "display/display.h"
#include "display/web/page_bridge.h"
#include "display/web/web_display.h"
#include "resources/module.h"
#include "runtime/termination.h"
#include "text/code_page.h"
#include "text/locale_code_page.h"

#include <windows.h>

int main() {
    platform::installAbnormalTermination();
    // The page's language stands for the system locale: it chooses the ANSI code page.
    char language[64] = "";
    velmora_page_language(language, sizeof language);
    platform::codepage::useCodePage(platform::codepage::codePageOfLocale(language));
    platform::useDisplay(platform::openWebDisplay());
    platform::a11y::mirrorOnPage();
    platform::registerSystemClasses();
    char commandLine[] = "";
    const int exitCode = WinMain(platform::mainModule(), nullptr, commandLine, SW_SHOWDEFAULT);
    velmora_page_ended(exitCode);
    return exitCode;
}
