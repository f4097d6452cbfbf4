// What the conformance tests share, written against the Win32 API alone: a window class whose
// procedure logs every message it gets (and lets a test answer some of them itself), a fixture
// that leaves no window, class or queued message behind, and the mark for an expectation on
// which Wine differs from the platform's documentation.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <windows.h>

namespace conformance {

struct Logged {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer; // what the procedure answered
    friend bool operator==(const Logged&, const Logged&) = default;
};

// A message with its target, for comparing sequences across windows.
struct Delivery {
    HWND window;
    UINT message;
    friend bool operator==(const Delivery&, const Delivery&) = default;
};
std::ostream& operator<<(std::ostream& out, const Delivery& delivery);

using Messages = std::vector<UINT>;

// True when the test runs under Wine rather than on the platform itself.
bool runningUnderWine();

// Marks a test that holds one documented expectation Wine does not meet: under Wine the test
// is skipped with the reason and the documentation the expectation rests on.
#define WINE_DIFFERENCE(reason)                                                                    \
    if (::conformance::runningUnderWine()) GTEST_SKIP() << "Wine differs: " << (reason)

class Conformance : public testing::Test {
protected:
    static constexpr const char* className = "ConformanceLog";

    void SetUp() override;
    void TearDown() override;

    HINSTANCE instance() const { return GetModuleHandleA(nullptr); }
    // A window of the logging class; the fixture destroys it at the end.
    HWND topLevel(DWORD style, int width = 485, int height = 125, const char* title = "Top");
    HWND child(HWND parent, DWORD style, int x, int y, int width, int height, int id = 0);
    // A control of a system class, child of parent.
    HWND control(HWND parent, const char* controlClass, const char* text, DWORD style, int x, int y,
                 int width, int height, int id = 0);

    // The messages one window got, in order, keeping only those named.
    Messages messagesTo(HWND window, const Messages& kept) const;
    // The messages all windows got, in order, keeping only those named.
    std::vector<Delivery> deliveries(const Messages& kept) const;
    // The WM_COMMAND messages the logging windows got: (wParam, lParam) pairs.
    std::vector<std::pair<WPARAM, LPARAM>> commands() const;

    // Dispatches every queued message there is (painting included), without waiting.
    void pump();

    std::vector<Logged> log;
    // Asked first for each message to a logging window; an answer replaces default processing.
    std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)> answer;

private:
    static LRESULT CALLBACK loggingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static Conformance* current;
    std::vector<HWND> created;
};

// For the controls: a visible top-level window, the form, to put them on.
class ControlTest : public Conformance {
protected:
    void SetUp() override;
    HWND form = nullptr;
};

} // namespace conformance
