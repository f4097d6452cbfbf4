// The small services the framework calls once: icons from the program's resources and the
// stock icons, the physical key state, the component runtime's start-up, and the notification
// area's refusals.
#include "conformance_support.h"

#include <objbase.h>
#include <shellapi.h>

namespace conformance {
namespace {

using SystemServices = Conformance;

TEST_F(SystemServices, TheProgramsIconsLoadAndUnknownOnesDoNot) {
    for (const int id : {110, 111, 114}) {
        EXPECT_NE(LoadIconA(instance(), MAKEINTRESOURCEA(id)), nullptr) << id;
        EXPECT_NE(LoadImageA(instance(), MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR),
                  nullptr)
            << id;
    }
    EXPECT_EQ(LoadIconA(instance(), MAKEINTRESOURCEA(4242)), nullptr);
    EXPECT_EQ(LoadImageA(instance(), MAKEINTRESOURCEA(4242), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR),
              nullptr);
    EXPECT_NE(LoadImageA(instance(), MAKEINTRESOURCEA(114), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE),
              nullptr);
    EXPECT_NE(LoadImageA(instance(), MAKEINTRESOURCEA(114), IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR),
              nullptr);
}

TEST_F(SystemServices, TheStockIconsAndCursorComeWithoutAModule) {
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, IDI_APPLICATION), LoadIconA(nullptr, IDI_APPLICATION))
        << "a stock icon is shared";
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
}

TEST_F(SystemServices, NoKeyIsDownWithoutInput) {
    for (int key = 1; key < 0xFF; ++key)
        EXPECT_EQ(GetAsyncKeyState(key) & 0x8000, 0) << "key " << key;
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
}

TEST_F(SystemServices, KeyboardStateSetByTheThreadIsWhatGetKeyStateReads) {
    BYTE keys[256] = {};
    ASSERT_TRUE(GetKeyboardState(keys));
    keys[VK_SHIFT] = 0x80;
    ASSERT_TRUE(SetKeyboardState(keys));
    EXPECT_LT(GetKeyState(VK_SHIFT), 0) << "the high bit: down";
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0) << "the physical key is still up";
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(SystemServices, TheComponentRuntimeStartsOncePerThread) {
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "already initialised: counted, not refused";
}

TEST_F(SystemServices, DeletingANotificationIconThatWasNeverAddedFails) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    NOTIFYICONDATAA icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = 0;
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &icon));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &icon));
    icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &icon))
        << "the oldest layout, as the framework fills it";
    EXPECT_TRUE(IsWindow(window));
}

} // namespace
} // namespace conformance
