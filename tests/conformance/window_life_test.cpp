// Creation and destruction: the messages CreateWindowExA delivers before it returns, in order,
// what a procedure's refusal does, and DestroyWindow's order for a window with children. The
// log keeps the messages the framework and the controls rely on; the platform sends others
// (activation and position-changing messages) that nothing of ours looks at.
#include "conformance_support.h"

#include <vector>

namespace conformance {
namespace {

const Messages lifeMessages = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
                               WM_SHOWWINDOW,    WM_ACTIVATE, WM_SETFOCUS,   WM_SIZE,
                               WM_MOVE,          WM_DESTROY,  WM_NCDESTROY};

using WindowLife = Conformance;

TEST_F(WindowLife, AVisibleTopLevelWindowGetsItsCreationMessagesBeforeTheHandleReturns) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().window, window) << "the procedure saw the handle it returned";
    EXPECT_EQ(log.messagesTo(window, lifeMessages),
              (Messages{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SHOWWINDOW,
                        WM_ACTIVATE, WM_SETFOCUS, WM_SIZE, WM_MOVE}));
    EXPECT_EQ(GetFocus(), window);
}

// A hidden top-level window hears of its size only when it is first shown, and only then.
TEST_F(WindowLife, AHiddenTopLevelWindowGetsItsGeometryWhenShown) {
    const HWND hidden = topLevel(WS_OVERLAPPEDWINDOW);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(log.messagesTo(hidden, lifeMessages),
              (Messages{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE}));
    log.clear();
    ShowWindow(hidden, SW_SHOW);
    EXPECT_EQ(log.messagesTo(hidden, lifeMessages),
              (Messages{WM_SHOWWINDOW, WM_ACTIVATE, WM_SETFOCUS, WM_SIZE, WM_MOVE}));
    EXPECT_EQ(GetFocus(), hidden);
    log.clear();
    ShowWindow(hidden, SW_HIDE);
    ShowWindow(hidden, SW_SHOW);
    EXPECT_EQ(log.messagesTo(hidden, {WM_SHOWWINDOW, WM_SIZE, WM_MOVE}),
              (Messages{WM_SHOWWINDOW, WM_SHOWWINDOW}))
        << "the geometry is told once";
}

// A child hears of its geometry at once, and of being shown after that.
TEST_F(WindowLife, AVisibleChildGetsItsGeometryThenShowButNoActivation) {
    const HWND parent = topLevel(WS_OVERLAPPEDWINDOW);
    const HWND inner = child(parent, WS_VISIBLE, 1, 2, 30, 40);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(log.messagesTo(inner, lifeMessages),
              (Messages{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
    const HWND hidden = child(parent, 0, 1, 2, 30, 40);
    EXPECT_EQ(log.messagesTo(hidden, lifeMessages),
              (Messages{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
}

TEST_F(WindowLife, CreationCarriesTheTitleAndItsGeometry) {
    const HWND window =
        topLevel(WS_OVERLAPPEDWINDOW, 485, 125, "Velmora 2 - Quillbrook Development");
    char title[64] = {};
    EXPECT_EQ(GetWindowTextA(window, title, sizeof title), 34);
    EXPECT_STREQ(title, "Velmora 2 - Quillbrook Development");

    RECT outer{}, client{};
    GetWindowRect(window, &outer);
    GetClientRect(window, &client);
    EXPECT_EQ(outer.right - outer.left, 485);
    EXPECT_EQ(outer.bottom - outer.top, 125);
    // The frame is whatever the platform's metrics make it, but AdjustWindowRectEx agrees.
    RECT adjusted{0, 0, client.right, client.bottom};
    AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, 0);
    EXPECT_EQ(adjusted.right - adjusted.left, 485);
    EXPECT_EQ(adjusted.bottom - adjusted.top, 125);

    const HWND inner = child(window, WS_VISIBLE, 7, 5, 200, 50, 1000);
    RECT innerRect{};
    GetClientRect(inner, &innerRect);
    EXPECT_EQ(innerRect.right, 200) << "a child without border has no frame";
    EXPECT_EQ(innerRect.bottom, 50);
    EXPECT_EQ(GetDlgCtrlID(inner), 1000);
    EXPECT_EQ(GetParent(inner), window);
}

TEST_F(WindowLife, SizeAndMoveReportTheClientArea) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW);
    const HWND inner = child(window, WS_VISIBLE, 16, 24, 180, 20);
    RECT client{};
    GetClientRect(window, &client);
    // What each window was told of its size and place, in order.
    auto told = [&](HWND target, UINT message) {
        std::vector<LPARAM> values;
        for (const Logged& entry : log)
            if (entry.window == target && entry.message == message) values.push_back(entry.lParam);
        return values;
    };
    EXPECT_EQ(told(inner, WM_SIZE), std::vector<LPARAM>{MAKELPARAM(180, 20)});
    EXPECT_EQ(told(inner, WM_MOVE), std::vector<LPARAM>{MAKELPARAM(16, 24)})
        << "a child's move is in its parent's client area";
    // The hidden top-level window hears of its size when it is first shown.
    ShowWindow(window, SW_SHOW);
    const std::vector<LPARAM> sizes = told(window, WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), MAKELPARAM(client.right, client.bottom));
}

TEST_F(WindowLife, RefusingNonClientCreationGivesNullWithoutDestroyMessages) {
    log.answer = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_NCCREATE) return FALSE;
        return std::nullopt;
    };
    EXPECT_EQ(topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE), nullptr);
    EXPECT_EQ(log.messagesTo(log.front().window, lifeMessages),
              (Messages{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(log.front().window));
}

// The window never lived, so it gets only its last message, no WM_DESTROY.
TEST_F(WindowLife, RefusingCreationDestroysTheWindowAndGivesNull) {
    log.answer = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CREATE) return -1;
        return std::nullopt;
    };
    EXPECT_EQ(topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE), nullptr);
    EXPECT_EQ(log.messagesTo(log.front().window, lifeMessages),
              (Messages{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(log.front().window));
}

TEST_F(WindowLife, AChildNeedsALiveParent) {
    EXPECT_EQ(child(nullptr, WS_VISIBLE, 0, 0, 10, 10), nullptr);
}

// WM_DESTROY reaches the whole tree first, parent before children; then WM_NCDESTROY, each
// window's children before the window itself.
TEST_F(WindowLife, DestroyingGoesParentFirstThenChildrenThenTheParentsLastMessage) {
    const HWND parent = topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const HWND first = child(parent, WS_VISIBLE, 0, 0, 10, 10);
    const HWND second = child(parent, WS_VISIBLE, 20, 0, 10, 10);
    const HWND grandchild = child(first, WS_VISIBLE, 0, 0, 5, 5);
    SetFocus(second);
    log.clear();
    ASSERT_TRUE(DestroyWindow(parent));
    EXPECT_EQ(log.deliveries({WM_DESTROY, WM_NCDESTROY}),
              (std::vector<Delivery>{{parent, WM_DESTROY},
                                     {first, WM_DESTROY},
                                     {grandchild, WM_DESTROY},
                                     {second, WM_DESTROY},
                                     {grandchild, WM_NCDESTROY},
                                     {first, WM_NCDESTROY},
                                     {second, WM_NCDESTROY},
                                     {parent, WM_NCDESTROY}}));
    for (HWND window : {parent, first, second, grandchild})
        EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetFocus(), nullptr);
    EXPECT_FALSE(DestroyWindow(parent)) << "a second destruction fails";
}

TEST_F(WindowLife, ChildrenStillExistWhileTheParentHandlesItsDestroy) {
    const HWND parent = topLevel(WS_OVERLAPPEDWINDOW);
    const HWND inner = child(parent, WS_VISIBLE, 0, 0, 10, 10);
    bool childAlive = false;
    log.answer = [&](HWND window, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (window == parent && message == WM_DESTROY) childAlive = IsWindow(inner) != FALSE;
        return std::nullopt;
    };
    DestroyWindow(parent);
    EXPECT_TRUE(childAlive);
}

BOOL CALLBACK noteWindow(HWND window, LPARAM found) {
    reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
    return TRUE;
}

// Looking at the form from outside relies on both: the controls in creation order, and their
// rectangles carried into the main window's client area.
TEST_F(WindowLife, ChildrenAreEnumeratedDepthFirstInCreationOrder) {
    const HWND parent = topLevel(WS_OVERLAPPEDWINDOW);
    const HWND first = child(parent, WS_VISIBLE, 1, 2, 100, 40);
    const HWND second = child(parent, WS_VISIBLE, 120, 2, 30, 40);
    const HWND inner = child(first, WS_VISIBLE, 5, 6, 20, 10);
    std::vector<HWND> found;
    EXPECT_TRUE(EnumChildWindows(parent, noteWindow, reinterpret_cast<LPARAM>(&found)));
    EXPECT_EQ(found, (std::vector<HWND>{first, inner, second}));
}

TEST_F(WindowLife, PointsAreCarriedBetweenClientAreasAndTheScreen) {
    const HWND parent = topLevel(WS_OVERLAPPEDWINDOW);
    const HWND first = child(parent, WS_VISIBLE, 1, 2, 100, 40);
    const HWND inner = child(first, WS_VISIBLE, 5, 6, 20, 10);
    POINT point{3, 4};
    EXPECT_EQ(MapWindowPoints(inner, parent, &point, 1), MAKELONG(6, 8));
    EXPECT_EQ(point.x, 9);
    EXPECT_EQ(point.y, 12);
    MapWindowPoints(parent, inner, &point, 1);
    EXPECT_EQ(point.x, 3);
    EXPECT_EQ(point.y, 4);

    RECT onScreen{};
    GetWindowRect(inner, &onScreen);
    POINT corner{onScreen.left, onScreen.top};
    MapWindowPoints(nullptr, parent, &corner, 1);
    EXPECT_EQ(corner.x, 6);
    EXPECT_EQ(corner.y, 8);
}

} // namespace
} // namespace conformance
