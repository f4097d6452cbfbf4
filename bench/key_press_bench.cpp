// The cost of one key press in an edit box: from the display's key event through
// GetMessageA, TranslateMessage and the edit box's procedure to its repainted pixels on the
// window's surface, on the headless display. And the cost of a burst of typing (or a paste
// without bracketing): N characters handed to the box one after another while more wait,
// then one repaint; linear, the time per character stays flat from 1k to 64k characters.
#include <benchmark/benchmark.h>
#include <win32_testing.h>
#include <windows.h>

namespace {

HWND createFormWithOneBox() {
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.lpfnWndProc = DefWindowProcA;
    description.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    description.lpszClassName = "KeyPressBench";
    RegisterClassExA(&description);
    HWND window =
        CreateWindowExA(0, "KeyPressBench", "Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                        CW_USEDEFAULT, CW_USEDEFAULT, 485, 125, nullptr, nullptr, nullptr, nullptr);
    HWND edit = CreateWindowExA(0, "Edit", "",
                                WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 16,
                                24, 180, 20, window, nullptr, nullptr, nullptr);
    SendMessageA(edit, EM_LIMITTEXT, 0, 0);
    SetFocus(edit);
    win32testing::pump(window);
    return window;
}

// Each iteration types a character and takes it back, so the box never grows.
void keyPressToRepaintedEditBox(benchmark::State& state) {
    win32testing::reset();
    HWND window = createFormWithOneBox();
    for (auto _ : state) {
        win32testing::typeText("a");
        win32testing::pressKey(VK_BACK);
        win32testing::pump(window);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    state.counters["per key press"] =
        benchmark::Counter(static_cast<double>(state.iterations() * 2),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(keyPressToRepaintedEditBox);

void burstOfTypingIntoAnEditBox(benchmark::State& state) {
    win32testing::reset();
    HWND window = createFormWithOneBox();
    HWND edit = GetFocus();
    const auto characters = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        SetWindowTextA(edit, "");
        win32testing::pump(window);
        state.ResumeTiming();
        for (std::size_t i = 0; i < characters; ++i)
            SendMessageA(edit, WM_CHAR, 'a' + i % 26, 0);
        win32testing::pump(window);
    }
    state.SetComplexityN(state.range(0));
    state.counters["per character"] =
        benchmark::Counter(static_cast<double>(state.iterations() * characters),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(burstOfTypingIntoAnEditBox)->RangeMultiplier(2)->Range(1 << 10, 1 << 16)->Complexity();

} // namespace
