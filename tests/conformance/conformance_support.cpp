// The fixture's start, and the Wine check: Wine's ntdll exports wine_get_version, which no
// version of the platform has.
#include "conformance_support.h"

#include <commctrl.h>

namespace conformance {

bool runningUnderWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

void Conformance::SetUp() {
    InitCommonControls();
    RecordingTest::SetUp();
}

void ControlTest::SetUp() {
    Conformance::SetUp();
    form = topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(form, nullptr);
    pump();
    log.clear();
}

std::vector<WORD> ControlTest::notifications() const {
    std::vector<WORD> codes;
    for (const auto& [wParam, lParam] : log.commands())
        codes.push_back(HIWORD(wParam));
    return codes;
}

} // namespace conformance
