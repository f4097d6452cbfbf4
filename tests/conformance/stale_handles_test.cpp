// Every call the framework makes, given a window that has been destroyed or a handle nobody
// ever made: each fails the platform's way (0, FALSE, null, -1) and changes nothing.
#include "conformance_support.h"

#include <commctrl.h>
#include <shellapi.h>

namespace conformance {
namespace {

// The fixture runs once with a window that really existed and was destroyed, and once with a
// handle value no creation returned. The visible window and its focused child give focus a known
// place, so tests can check it did not move.
class StaleHandles : public Conformance, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        Conformance::SetUp();
        live = topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        focused = child(live, WS_VISIBLE, 0, 0, 10, 10);
        SetFocus(focused);
        // GetParam is compared through std::string because == on two const char* would compare
        // pointers, not text.
        if (std::string(GetParam()) == "destroyed") {
            bad = topLevel(WS_OVERLAPPEDWINDOW);
            DestroyWindow(bad);
        } else {
            bad = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7FF0DEA0));
        }
        // Every test starts with a handle that is not a window. Pumping and then clearing the log
        // drops the messages from creation, focus and destruction, so only messages caused by the
        // test itself are seen.
        ASSERT_FALSE(IsWindow(bad));
        pump();
        log.clear();
    }
    HWND live = nullptr;
    HWND focused = nullptr;
    HWND bad = nullptr;
};

TEST_P(StaleHandles, WindowCallsFail) {
    EXPECT_FALSE(DestroyWindow(bad));
    EXPECT_EQ(SendMessageA(bad, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")), 0);
    EXPECT_EQ(SendMessageA(bad, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_EQ(SendMessageA(bad, PBM_SETPOS, 5, 0), 0);
    EXPECT_FALSE(PostMessageA(bad, WM_CLOSE, 0, 0));
    EXPECT_EQ(DefWindowProcA(bad, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("x")), 0);
    EXPECT_EQ(GetWindowLongA(bad, GWL_STYLE), 0);
    EXPECT_EQ(SetWindowLongA(bad, GWL_STYLE, WS_CHILD | WS_VISIBLE), 0);
    EXPECT_FALSE(ShowWindow(bad, SW_SHOW));
    EXPECT_FALSE(IsWindowVisible(bad));
    EXPECT_FALSE(SetWindowTextA(bad, "x"));
    char text[8] = "x";
    EXPECT_EQ(GetWindowTextA(bad, text, sizeof text), 0);
    EXPECT_EQ(GetWindowTextLengthA(bad), 0);
    RECT rect{1, 2, 3, 4};
    EXPECT_FALSE(GetClientRect(bad, &rect));
    EXPECT_FALSE(GetWindowRect(bad, &rect));
    EXPECT_EQ(GetParent(bad), nullptr);
    EXPECT_EQ(GetDlgCtrlID(bad), 0);
    EXPECT_FALSE(InvalidateRect(bad, nullptr, TRUE));
    PAINTSTRUCT paint{};
    EXPECT_EQ(BeginPaint(bad, &paint), nullptr);
    // The log was emptied in SetUp, so an empty log here means none of the calls above reached any
    // window procedure.
    EXPECT_TRUE(log.empty()) << "no procedure ran";
}

TEST_P(StaleHandles, FocusStaysWhereItWas) {
    EXPECT_EQ(SetFocus(bad), nullptr);
    EXPECT_EQ(GetFocus(), focused);
}

TEST_P(StaleHandles, CreationUnderABadParentGivesNull) {
    EXPECT_EQ(CreateWindowExA(0, "Button", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, bad, nullptr,
                              nullptr, nullptr),
              nullptr);
    EXPECT_EQ(CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 0, 10, 10, bad,
                              nullptr, nullptr, nullptr),
              nullptr);
    EXPECT_EQ(CreateWindowExA(0, PROGRESS_CLASSA, nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, bad,
                              nullptr, nullptr, nullptr),
              nullptr);
}

TEST_P(StaleHandles, QueueCallsFail) {
    MSG message{};
    // GetMessageA answers -1 for a filter window that does not exist, not 0. A 0 would mean
    // WM_QUIT, so the two outcomes stay apart for a loop that checks the answer.
    EXPECT_EQ(GetMessageA(&message, bad, 0, 0), -1);
    EXPECT_FALSE(PeekMessageA(&message, bad, 0, 0, PM_REMOVE));
    message = MSG{bad, WM_KEYDOWN, VK_TAB, 0, 0, {}};
    // The Tab is offered twice: first addressed to the bad handle, then to the live focused child.
    // Both times the bad dialog handle must refuse it and leave focus alone.
    EXPECT_FALSE(IsDialogMessageA(bad, &message));
    message.hwnd = focused;
    EXPECT_FALSE(IsDialogMessageA(bad, &message));
    EXPECT_EQ(GetFocus(), focused) << "the Tab went nowhere";
    message.hwnd = bad;
    // Dispatching a message addressed to the bad handle reaches no procedure and answers 0.
    EXPECT_EQ(DispatchMessageA(&message), 0);
}

TEST_P(StaleHandles, TheNotificationAreaRefusesIt) {
    NOTIFYICONDATAA icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = bad;
    icon.uID = 0;
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &icon));
}

// Each TEST_P above runs twice, once with "destroyed" and once with "invented".
INSTANTIATE_TEST_SUITE_P(Handles, StaleHandles, testing::Values("destroyed", "invented"));

} // namespace
} // namespace conformance
