// AppWindow's construction, registry, window creation and message loop.
#include "framework_fixture.h"

#include <cstring>
#include <functional>
#include <string>

namespace {

TEST_F(FrameworkTest, ConstructionRegistersTheClassAndEntersTheRegistryInOrder) {
    AppWindow first(module(), 0, 0, "First");
    AppWindow second(module(), 0, 0, "Second");
    EXPECT_EQ(windowRegistry, (std::vector<AppWindow*>{&first, &second}));
    WNDCLASSEXA description;
    ASSERT_TRUE(GetClassInfoExA(module(), "First", &description));
    EXPECT_EQ(description.style, static_cast<UINT>(CS_DBLCLKS));
    EXPECT_EQ(description.hbrBackground, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
    EXPECT_EQ(description.lpfnWndProc, windowProc);
}

TEST_F(FrameworkTest, SecondRegistrationOfAClassNameThrowsAndLeavesTheRegistry) {
    AppWindow first(module(), 0, 0, "Classname");
    try {
        AppWindow second(module(), 0, 0, "Classname");
        FAIL() << "the second registration succeeded";
    } catch (const char* message) {
        EXPECT_STREQ(message, "We kunnen de windowclasse niet registreren.");
    }
    EXPECT_EQ(windowRegistry, (std::vector<AppWindow*>{&first}));
}

TEST_F(FrameworkTest, DestructionUnregistersTheClassAndLeavesNoDeadEntry) {
    AppWindow kept(module(), 0, 0, "Kept");
    HWND stillThere = nullptr;
    {
        AppWindow withoutWindow(module(), 0, 0, "Gone");
        AppWindow withWindow(module(), 0, 0, "Stays");
        stillThere = withWindow.createWindow(0);
        currentWindow = &withoutWindow;
    }
    EXPECT_EQ(windowRegistry, (std::vector<AppWindow*>{&kept}));
    EXPECT_EQ(currentWindow, nullptr);
    WNDCLASSEXA description;
    EXPECT_FALSE(GetClassInfoExA(module(), "Gone", &description));
    EXPECT_TRUE(GetClassInfoExA(module(), "Stays", &description))
        << "a class with a live window cannot be unregistered";
    // Its window's messages now go to the oldest live object, never to the dead one.
    SendMessageA(stillThere, WM_USER, 0, 0);
    EXPECT_EQ(currentWindow, &kept);
}

TEST_F(FrameworkTest, CreateMakesTheVisibleDefaultStyledWindow) {
    AppWindow window(module(), 0, 0, "Classname");
    EXPECT_EQ(window.create("Velmora 2 - Quillbrook Development", 485, 125, 0), 0);
    HWND hwnd = window.handle();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_EQ(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)), 0x10CE0000U);
    RECT outer;
    GetWindowRect(hwnd, &outer);
    EXPECT_EQ(outer.right - outer.left, 485);
    EXPECT_EQ(outer.bottom - outer.top, 125);
    EXPECT_TRUE(win32testing::isShown(hwnd));
    EXPECT_EQ(win32testing::shownTitle(hwnd), "Velmora 2 - Quillbrook Development");
}

TEST_F(FrameworkTest, DefaultsAndTitlesAreKeptWithinTheirBuffers) {
    AppWindow window(module(), 0, 0, "Classname");
    window.createWindow(WS_VISIBLE); // toggles the default off: created hidden
    EXPECT_FALSE(IsWindowVisible(window.handle()));
    char caption[80];
    GetWindowTextA(window.handle(), caption, sizeof caption);
    EXPECT_STREQ(caption, "Please use setTitle(char*) to set window title");
    RECT outer;
    GetWindowRect(window.handle(), &outer);
    EXPECT_EQ(outer.right - outer.left, 500);
    EXPECT_EQ(outer.bottom - outer.top, 100);

    struct Case {
        std::size_t length;
        std::size_t kept;
    };
    for (const Case& each : {Case{63, 63}, Case{64, 63}, Case{300, 63}}) {
        const std::string text(each.length, 'x');
        window.setTitle(text.c_str());
        EXPECT_EQ(std::strlen(AppWindowTestAccess::title(window)), each.kept);
    }
    const std::string longName(100, 'n');
    AppWindow named(module(), 0, 0, longName.c_str());
    EXPECT_EQ(std::strlen(AppWindowTestAccess::className(named)), 63U);
}

// Once for each key-down message of the key the loop retrieves, whether IsDialogMessageA
// processed it (a key for the focused box) or not: an auto-repeat counts, a tap released
// before its message is retrieved counts, and a key held in another program, which this
// program gets no message for, never does, whatever other messages arrive meanwhile.
TEST_F(FrameworkTest, AKeysHandlerRunsForEachOfItsKeyDownMessages) {
    struct Case {
        const char* name;
        std::function<void(HWND)> input;
        std::size_t calls;
    };
    const std::vector<Case> cases = {
        {"a press", [](HWND) { win32testing::pressKey('K'); }, 1},
        {"a press held and repeated twice",
         [](HWND) {
             for (int i = 0; i < 3; ++i)
                 win32testing::keyDown('K');
             win32testing::keyUp('K');
         },
         3},
        {"a tap over before its message", [](HWND) { win32testing::keyTap('K'); }, 1},
        {"with Alt held", [](HWND) { win32testing::altKey('K'); }, 1},
        {"another key", [](HWND) { win32testing::pressKey('L'); }, 0},
        {"held in another program",
         [](HWND window) {
             win32testing::setKeyDown('K', true);
             PostMessageA(window, WM_USER, 0, 0);
             PostMessageA(nullptr, WM_USER, 0, 0); // a thread message no procedure sees
             win32testing::mouseMove(window, 30, 30);
             win32testing::then([] { win32testing::setKeyDown('K', false); });
         },
         0},
    };
    for (const Case& row : cases) {
        win32testing::reset();
        windowRegistry.clear();
        calls.clear();
        AppWindow window(module(), 0, 0, "Classname");
        window.create("Keys", 300, 200, 0);
        window.addEdit("", 10, 10, 100, 20);
        window.focusControl(0, 0);
        window.addKeyHandler('K', countingHandler);
        row.input(window.handle());
        win32testing::then([] { PostQuitMessage(7); });
        EXPECT_EQ(window.run(), 7) << row.name;
        EXPECT_EQ(calls.size(), row.calls) << row.name;
    }
}

TEST_F(FrameworkTest, KeyTableIsBoundedAndKeysRegisteredTwiceArePolledTwice) {
    AppWindow window(module(), 0, 0, "Classname");
    for (int i = 0; i < 40; ++i)
        window.addKeyHandler('A', countingHandler);
    EXPECT_EQ(AppWindowTestAccess::keyCount(window), 32U);
    window.create("Keys", 300, 200, WS_VISIBLE);
    win32testing::pressKey('A');
    win32testing::then([] { PostQuitMessage(0); });
    window.run();
    EXPECT_EQ(calls.size(), 32U);
}

TEST_F(FrameworkTest, AKeyAddedByAHandlerIsPolledForTheSameMessage) {
    AppWindow window(module(), 0, 0, "Classname");
    window.create("Keys", 300, 200, WS_VISIBLE);
    window.addKeyHandler('A', [](AppWindow& served) {
        if (AppWindowTestAccess::keyCount(served) == 1) served.addKeyHandler('A', countingHandler);
    });
    win32testing::pressKey('A');
    win32testing::then([] { PostQuitMessage(0); });
    window.run();
    EXPECT_EQ(calls.size(), 1U);
}

TEST_F(FrameworkTest, PostedCloseEndsTheLoopWithZero) {
    AppWindow window(module(), 0, 0, "Classname");
    window.create("Close", 300, 200, 0);
    window.addKeyHandler('Q', [](AppWindow& served) {
        countingHandler(served);
        PostMessageA(served.handle(), WM_CLOSE, 0, 0);
    });
    win32testing::pressKey('Q');
    EXPECT_EQ(window.run(), 0);
    EXPECT_EQ(calls.size(), 1U);
    EXPECT_FALSE(IsWindow(window.handle())) << "the dispatched WM_CLOSE destroyed it";
}

TEST_F(FrameworkTest, QuitEndsTheLoopWithZero) {
    AppWindow window(module(), 0, 0, "Classname");
    window.create("Quit", 300, 200, 0);
    window.addKeyHandler(VK_ESCAPE, [](AppWindow& served) { served.quit(); });
    win32testing::keyDown(VK_ESCAPE);
    EXPECT_EQ(window.run(), 0);
    EXPECT_TRUE(IsWindow(window.handle()));
}

} // namespace
