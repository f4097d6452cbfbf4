// Creation and destruction: the messages and their order, the outer size and client area,
// class registration rules, and handles that go stale.
#include "recording.h"

#include <gtest/gtest.h>

namespace {

using Messages = std::vector<UINT>;

TEST_F(LayerTest, CreationDeliversItsMessagesBeforeTheHandleIsReturned) {
    HWND window = createTopLevel();
    ASSERT_NE(window, nullptr);
    // The procedure saw the window under the handle CreateWindowExA then returned.
    EXPECT_EQ(recorded.front().window, window);
    EXPECT_EQ(messagesTo(window),
              (Messages{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SHOWWINDOW,
                        WM_ACTIVATE, WM_SETFOCUS, WM_SIZE, WM_MOVE}));
}

// A hidden top-level window hears of its geometry when first shown; a child at once, and of
// being shown after that.
TEST_F(LayerTest, HiddenAndChildWindowsGetNoActivation) {
    HWND hidden = createTopLevel(WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(messagesTo(hidden),
              (Messages{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE}));
    HWND child = createChild(hidden, 1, 2, 30, 40);
    EXPECT_EQ(messagesTo(child),
              (Messages{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    recorded.clear();
    ShowWindow(hidden, SW_SHOW);
    EXPECT_EQ(messagesTo(hidden),
              (Messages{WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS, WM_SIZE, WM_MOVE}));
    recorded.clear();
    ShowWindow(hidden, SW_HIDE);
    ShowWindow(hidden, SW_SHOW);
    EXPECT_EQ(messagesTo(hidden), (Messages{WM_SHOWWINDOW, WM_SHOWWINDOW}))
        << "the geometry is told once";
}

TEST_F(LayerTest, OuterSizeIncludesCaptionAndFrame) {
    struct Case {
        DWORD style;
        int clientWidth;
        int clientHeight;
    };
    const Case cases[] = {
        {WS_OVERLAPPEDWINDOW | WS_VISIBLE, 469, 86},     // sizing frame 8, caption 23
        {WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 479, 96}, // fixed frame 3
        {WS_POPUP | WS_VISIBLE, 485, 125},               // no frame at all
    };
    for (const Case& each : cases) {
        HWND window = createTopLevel(each.style);
        RECT outer, client;
        GetWindowRect(window, &outer);
        GetClientRect(window, &client);
        EXPECT_EQ(outer.right - outer.left, 485);
        EXPECT_EQ(outer.bottom - outer.top, 125);
        EXPECT_EQ(client.right, each.clientWidth);
        EXPECT_EQ(client.bottom, each.clientHeight);
        EXPECT_EQ(win32testing::shownClientWidth(window), each.clientWidth);
    }
}

TEST_F(LayerTest, CreationRefusedByTheProcedureOrWithoutAParentGivesNull) {
    EXPECT_EQ(createChild(nullptr, 0, 0, 10, 10), nullptr);
    EXPECT_EQ(
        CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    win32testing::failNextWindowCreation();
    EXPECT_EQ(createTopLevel(), nullptr);
    EXPECT_NE(createTopLevel(), nullptr) << "the fault applies to one creation only";
}

TEST_F(LayerTest, DestroyingGoesParentFirstChildrenThenParentsFinalMessage) {
    HWND parent = createTopLevel();
    HWND first = createChild(parent, 0, 0, 10, 10);
    HWND second = createChild(parent, 20, 0, 10, 10);
    SetFocus(first);
    recorded.clear();
    ASSERT_TRUE(DestroyWindow(parent));

    std::vector<std::pair<HWND, UINT>> order;
    for (const Recorded& entry : recorded)
        if (entry.message == WM_DESTROY || entry.message == WM_NCDESTROY)
            order.emplace_back(entry.window, entry.message);
    // WM_DESTROY to the whole tree first, then WM_NCDESTROY, each window after its children.
    const std::vector<std::pair<HWND, UINT>> expected = {
        {parent, WM_DESTROY},  {first, WM_DESTROY},    {second, WM_DESTROY},
        {first, WM_NCDESTROY}, {second, WM_NCDESTROY}, {parent, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(IsWindow(parent));
    EXPECT_FALSE(IsWindow(second));
    EXPECT_FALSE(win32testing::isShown(parent));
}

// Windows the desktop places cascade from the top left; a fresh layer starts the cascade
// again, so where a test's window lands does not depend on the tests before it.
TEST_F(LayerTest, AFreshLayerStartsTheDesktopsCascadeAgain) {
    auto leftOfNewWindow = [] {
        RECT rect{};
        GetWindowRect(createTopLevel(), &rect);
        return rect.left;
    };
    EXPECT_EQ(leftOfNewWindow(), 26);
    EXPECT_EQ(leftOfNewWindow(), 52);
    win32testing::reset();
    ASSERT_NE(registerRecordingClass(), 0);
    EXPECT_EQ(leftOfNewWindow(), 26);
}

TEST_F(LayerTest, ClassesAreUniquePerModuleAndStayWhileTheirWindowsLive) {
    EXPECT_EQ(registerRecordingClass("RECORDING"), 0) << "names compare without case";
    HWND window = createTopLevel();
    EXPECT_FALSE(UnregisterClassA("Recording", GetModuleHandleA(nullptr)));
    DestroyWindow(window);
    EXPECT_TRUE(UnregisterClassA("Recording", GetModuleHandleA(nullptr)));
    EXPECT_NE(registerRecordingClass(), 0);
}

TEST_F(LayerTest, RegistrationRejectsIncompleteDescriptions) {
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.lpszClassName = "NoProcedure";
    EXPECT_EQ(RegisterClassExA(&description), 0);
    description.lpfnWndProc = recordingProc;
    description.cbSize = 0;
    EXPECT_EQ(RegisterClassExA(&description), 0);
    EXPECT_EQ(RegisterClassExA(nullptr), 0);
}

TEST_F(LayerTest, StaleAndMadeUpHandlesFailEverywhere) {
    HWND destroyed = createTopLevel();
    DestroyWindow(destroyed);
    HWND reused = createTopLevel(); // may take the freed slot; the old handle must not find it
    HWND madeUp = reinterpret_cast<HWND>(std::uintptr_t{0xDEADBEEF});
    for (HWND bad : {destroyed, madeUp}) {
        RECT rect{};
        char text[8] = "x";
        PAINTSTRUCT paint{};
        EXPECT_FALSE(IsWindow(bad));
        EXPECT_EQ(SendMessageA(bad, WM_GETTEXTLENGTH, 0, 0), 0);
        EXPECT_FALSE(PostMessageA(bad, WM_USER, 0, 0));
        EXPECT_FALSE(DestroyWindow(bad));
        EXPECT_FALSE(GetWindowRect(bad, &rect));
        EXPECT_FALSE(SetWindowTextA(bad, "new"));
        EXPECT_EQ(GetWindowTextA(bad, text, sizeof text), 0);
        EXPECT_EQ(GetWindowLongA(bad, GWL_STYLE), 0);
        EXPECT_EQ(SetWindowLongA(bad, GWL_STYLE, 0), 0);
        EXPECT_EQ(SetFocus(bad), nullptr);
        EXPECT_EQ(GetParent(bad), nullptr);
        EXPECT_FALSE(InvalidateRect(bad, nullptr, TRUE));
        EXPECT_EQ(BeginPaint(bad, &paint), nullptr);
        EXPECT_EQ(createChild(bad, 0, 0, 1, 1), nullptr);
        MSG message;
        EXPECT_EQ(GetMessageA(&message, bad, 0, 0), -1);
    }
    EXPECT_TRUE(IsWindow(reused));
}

TEST_F(LayerTest, WindowTextTravelsThroughMessagesAndIsCutToTheBuffer) {
    HWND window = createTopLevel();
    EXPECT_EQ(win32testing::shownTitle(window), "Top");
    SetWindowTextA(window, "Velmora");
    EXPECT_EQ(win32testing::shownTitle(window), "Velmora");
    struct Case {
        int bufferSize;
        int copied;
        std::string text;
    };
    for (const Case& each : {Case{100, 7, "Velmora"}, Case{4, 3, "Vel"}, Case{1, 0, ""}}) {
        char buffer[100];
        std::fill(std::begin(buffer), std::end(buffer), '#');
        EXPECT_EQ(GetWindowTextA(window, buffer, each.bufferSize), each.copied);
        EXPECT_EQ(std::string(buffer), each.text);
    }
    EXPECT_EQ(GetWindowTextLengthA(window), 7);
}

} // namespace
