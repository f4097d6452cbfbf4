// windowProc's routing: commands, check boxes, general slots then default processing, the
// tray callback, notifications, the destroy sequence and the currentWindow rule.
#include "framework_fixture.h"

#include <commctrl.h>
#include <shellapi.h>

namespace {

WPARAM command(int id, int code = 0) {
    return MAKEWPARAM(id, code);
}

TEST_F(FrameworkTest, CommandsReachTheFirstButtonSlotWithAHandlerThenFlipCheckBoxes) {
    struct Case {
        const char* name;
        WPARAM wParam;
        std::size_t handlerCalls;
        unsigned char checkState;
    };
    const Case cases[] = {
        {"button slot 1 id", command(1001), 1, 0},
        {"shared by button slot 2 and check slot 0", command(1002), 1, 1},
        {"check box only", command(7), 0, 1},
        {"notification code not 0", command(1001, EN_CHANGE), 0, 0},
        {"id nobody holds", command(4242), 0, 0},
    };
    for (const Case& each : cases) {
        SetUp();
        AppWindow window(module(), 0, 0, "Classname");
        window.create("Routing", 300, 200, 0);
        AppWindowTestAccess::setButton(window, 0, 1001,
                                       nullptr); // same id, no handler: passed over
        AppWindowTestAccess::setButton(window, 1, 1001, countingHandler);
        AppWindowTestAccess::setButton(window, 2, 1002, countingHandler);
        AppWindowTestAccess::setButton(window, 3, 1002, otherCountingHandler);
        AppWindowTestAccess::setCheckId(window, 0, 1002);
        AppWindowTestAccess::setCheckId(window, 1, 7);
        EXPECT_EQ(SendMessageA(window.handle(), WM_COMMAND, each.wParam, 0), 0) << each.name;
        EXPECT_EQ(calls.size(), each.handlerCalls) << each.name;
        const int slot = LOWORD(each.wParam) == 7 ? 1 : 0;
        EXPECT_EQ(AppWindowTestAccess::checkState(window, slot), each.checkState) << each.name;
    }
}

TEST_F(FrameworkTest, CheckStatesToggleZeroAndOneAndSettleOthersAtZero) {
    AppWindow window(module(), 0, 0, "Classname");
    window.create("Checks", 300, 200, 0);
    AppWindowTestAccess::setCheckId(window, 0, 9);
    for (const auto& [before, after] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{5, 0}}) {
        AppWindowTestAccess::checkState(window, 0) = static_cast<unsigned char>(before);
        SendMessageA(window.handle(), WM_COMMAND, command(9), 0);
        EXPECT_EQ(AppWindowTestAccess::checkState(window, 0), after);
    }
}

TEST_F(FrameworkTest, GeneralSlotsAllRunInOrderThenDefaultProcessingAnswers) {
    AppWindow window(module(), 0, 0, "Classname");
    window.create("General", 300, 200, 0);
    static std::vector<int> order;
    order.clear();
    AppWindowTestAccess::setMessageHandler(window, 1, WM_GETTEXTLENGTH,
                                           [](AppWindow&) { order.push_back(1); });
    AppWindowTestAccess::setMessageHandler(window, 3, WM_GETTEXTLENGTH,
                                           [](AppWindow&) { order.push_back(3); });
    AppWindowTestAccess::setMessageHandler(window, 4, WM_GETTEXTLENGTH, nullptr);
    EXPECT_EQ(SendMessageA(window.handle(), WM_GETTEXTLENGTH, 0, 0), 7) << "\"General\"";
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    order.clear();
    SendMessageA(window.handle(), WM_NULL, 0, 0);
    EXPECT_TRUE(order.empty()) << "message 0 does not call the empty slots";
}

TEST_F(FrameworkTest, TrayCallbackCallsTheHandlerForItsButtonOnly) {
    AppWindow window(module(), 0, 0, "Classname");
    window.create("Tray", 300, 200, 0);
    static std::vector<char> seen;
    seen.clear();
    AppWindowTestAccess::setTrayHandlers(
        window, [](AppWindow&) { seen.push_back('L'); }, [](AppWindow&) { seen.push_back('R'); });
    for (LPARAM mouse : {LPARAM{WM_LBUTTONDOWN}, LPARAM{WM_RBUTTONDOWN}, LPARAM{WM_LBUTTONUP},
                         LPARAM{WM_MOUSEMOVE}})
        EXPECT_EQ(SendMessageA(window.handle(), WM_USER + 5, 0, mouse), 0);
    EXPECT_EQ(seen, (std::vector<char>{'L', 'R'}));
}

TEST_F(FrameworkTest, SelectionChangeIsRecordedOtherNotificationsAreNot) {
    AppWindow window(module(), 0, 0, "Classname");
    window.create("Calendar", 300, 200, 0);
    NMSELCHANGE change{};
    change.nmhdr.code = MCN_SELCHANGE;
    change.stSelStart = {2026, 12, 0, 13, 1, 2, 3, 4};
    change.stSelEnd = {2027, 1, 5, 1, 0, 0, 0, 0};
    EXPECT_EQ(SendMessageA(window.handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change)), 0);
    const SYSTEMTIME& date = AppWindowTestAccess::selectedDate(window);
    EXPECT_EQ(date.wYear, 2026);
    EXPECT_EQ(date.wDay, 13);
    EXPECT_EQ(date.wMilliseconds, 4);
    change.nmhdr.code = MCN_SELECT;
    change.stSelStart.wYear = 1999;
    SendMessageA(window.handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&change));
    EXPECT_EQ(AppWindowTestAccess::selectedDate(window).wYear, 2026);
}

TEST_F(FrameworkTest, DestroyingTheOnlyWindowPostsQuitAndEmptiesTheRegistry) {
    AppWindow window(module(), 0, 0, "Classname");
    window.create("Only", 300, 200, 0);
    static bool registeredDuringQuitHandler = false;
    AppWindowTestAccess::setMessageHandler(window, 0, WM_QUIT, [](AppWindow&) {
        registeredDuringQuitHandler = windowRegistry.size() == 1;
    });
    AppWindowTestAccess::showTrayIcon(window);
    const HWND handle = window.handle();
    DestroyWindow(window.handle());
    // The icon the window shows is taken out of the notification area, by its window and id.
    EXPECT_EQ(win32testing::notificationIconRequests(),
              (std::vector<win32testing::NotificationIconRequest>{
                  {NIM_DELETE, handle, 0, static_cast<DWORD>(NOTIFYICONDATAA_V1_SIZE)}}));
    EXPECT_TRUE(registeredDuringQuitHandler);
    EXPECT_TRUE(windowRegistry.empty());
    EXPECT_EQ(currentWindow, &window) << "the final WM_NCDESTROY was served by the same object";
    EXPECT_EQ(window.run(), 0);
}

TEST_F(FrameworkTest, DestroyingOneOfTwoWindowsPostsNoQuit) {
    AppWindow first(module(), 0, 0, "First");
    AppWindow second(module(), 0, 0, "Second");
    first.create("First", 300, 200, WS_VISIBLE);
    second.create("Second", 300, 200, WS_VISIBLE);
    DestroyWindow(first.handle());
    EXPECT_TRUE(win32testing::notificationIconRequests().empty()) << "it showed no icon";
    EXPECT_EQ(windowRegistry, (std::vector<AppWindow*>{&second}));
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    SendMessageA(second.handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(windowRegistry.empty());
    EXPECT_EQ(second.run(), 0);
}

TEST_F(FrameworkTest, CreationMessagesAreServedByTheOldestObject) {
    AppWindow first(module(), 0, 0, "First");
    first.create("First", 300, 200, 0);
    AppWindow second(module(), 0, 0, "Second");
    AppWindowTestAccess::setMessageHandler(first, 0, WM_CREATE, countingHandler);
    AppWindowTestAccess::setMessageHandler(second, 0, WM_CREATE, otherCountingHandler);
    second.create("Second", 300, 200, 0);
    EXPECT_EQ(calls, (std::vector<AppWindow*>{&first}));
}

TEST_F(FrameworkTest, AfterANestedSendTheOuterCallGoesOnWithTheObjectLeftInCurrentWindow) {
    static AppWindow* target = nullptr;
    AppWindow first(module(), 0, 0, "First");
    AppWindow second(module(), 0, 0, "Second");
    first.create("A", 300, 200, 0);
    second.create("B", 300, 200, 0);
    target = &second;
    AppWindowTestAccess::setButton(
        first, 0, 1000, [](AppWindow&) { SendMessageA(target->handle(), WM_NULL, 0, 0); });
    AppWindowTestAccess::setCheckId(first, 0, 1000);
    AppWindowTestAccess::setCheckId(second, 0, 1000);
    SendMessageA(first.handle(), WM_COMMAND, command(1000), 0);
    EXPECT_EQ(AppWindowTestAccess::checkState(first, 0), 0);
    EXPECT_EQ(AppWindowTestAccess::checkState(second, 0), 1);
}

} // namespace
