// What only the layer has of a window's life: the frame its own metrics give, the desktop's
// cascade, a creation the tests make fail, handles that never find a later window, what the
// display shows of a window's title and of its end, and the defined refusal of a class
// description no program could have meant.
// The messages and their order, and the class rules, are the platform's: tests/conformance.
#include "layer_test.h"

#include <gtest/gtest.h>

namespace {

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

TEST_F(LayerTest, AFailedCreationGivesNullForThatCreationOnly) {
    win32testing::failNextWindowCreation();
    EXPECT_EQ(createTopLevel(), nullptr);
    EXPECT_NE(createTopLevel(), nullptr) << "the fault applies to one creation only";
}

TEST_F(LayerTest, TheDisplayClosesADestroyedWindow) {
    HWND window = createTopLevel();
    ASSERT_TRUE(win32testing::isShown(window));
    DestroyWindow(window);
    EXPECT_FALSE(win32testing::isShown(window));
}

// Under Wine, a destroyed window's handle still answered GetWindowTextA once a new window was
// made (7, where an invented handle gets 0), so this is no conformance case; the layer's
// stale handles never find a later window.
TEST_F(LayerTest, AStaleHandleNeverFindsTheWindowThatTookItsSlot) {
    HWND destroyed = createTopLevel();
    DestroyWindow(destroyed);
    HWND reused = createTopLevel();
    char text[8] = "x";
    EXPECT_FALSE(IsWindow(destroyed));
    EXPECT_EQ(GetWindowTextA(destroyed, text, sizeof text), 0);
    EXPECT_EQ(SendMessageA(destroyed, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(DestroyWindow(destroyed));
    EXPECT_TRUE(IsWindow(reused));
}

// Windows the desktop places cascade from the top left; a fresh layer starts the cascade
// again, so where a test's window lands does not depend on the tests before it.
TEST_F(LayerTest, AFreshLayerStartsTheDesktopsCascadeAgain) {
    auto leftOfNewWindow = [this] {
        RECT rect{};
        GetWindowRect(createTopLevel(), &rect);
        return rect.left;
    };
    EXPECT_EQ(leftOfNewWindow(), 26);
    EXPECT_EQ(leftOfNewWindow(), 52);
    win32testing::reset();
    ASSERT_NE(testsupport::MessageLog::registerClass(className, classBackground), 0);
    EXPECT_EQ(leftOfNewWindow(), 26);
}

TEST_F(LayerTest, RegistrationRejectsADescriptionWithoutAProcedureOrNone) {
    WNDCLASSEXA description{};
    description.cbSize = sizeof description;
    description.lpszClassName = "NoProcedure";
    EXPECT_EQ(RegisterClassExA(&description), 0);
    EXPECT_EQ(RegisterClassExA(nullptr), 0);
}

TEST_F(LayerTest, TheDisplayShowsTheWindowsText) {
    HWND window = createTopLevel();
    EXPECT_EQ(win32testing::shownTitle(window), "Top");
    SetWindowTextA(window, "Velmora");
    EXPECT_EQ(win32testing::shownTitle(window), "Velmora");
}

} // namespace
