// The small services the framework calls once: icons from the program's resources and the
// stock icons, the physical key state, the component runtime's start-up, and the notification
// area's refusals.
#include "conformance_support.h"
#include "resource_ids.h"

#include <objbase.h>
#include <shellapi.h>

namespace conformance {
namespace {

using SystemServices = Conformance;

// Each of the program's three icons loads through both LoadIconA and LoadImageA. An id absent from
// the resources gives null from both. The heart icon also loads at the system default size and at
// an explicit 16x16.
TEST_F(SystemServices, TheProgramsIconsLoadAndUnknownOnesDoNot) {
    for (const int id : {IDI_VELMORA_LARGE, IDI_VELMORA_SMALL, IDI_VELMORA_HEART}) {
        EXPECT_NE(LoadIconA(instance(), MAKEINTRESOURCEA(id)), nullptr) << id;
        EXPECT_NE(LoadImageA(instance(), MAKEINTRESOURCEA(id), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR),
                  nullptr)
            << id;
    }
    EXPECT_EQ(LoadIconA(instance(), MAKEINTRESOURCEA(4242)), nullptr);
    EXPECT_EQ(LoadImageA(instance(), MAKEINTRESOURCEA(4242), IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR),
              nullptr);
    EXPECT_NE(LoadImageA(instance(), MAKEINTRESOURCEA(IDI_VELMORA_HEART), IMAGE_ICON, 0, 0,
                         LR_DEFAULTSIZE),
              nullptr);
    EXPECT_NE(LoadImageA(instance(), MAKEINTRESOURCEA(IDI_VELMORA_HEART), IMAGE_ICON, 16, 16,
                         LR_DEFAULTCOLOR),
              nullptr);
}

// The width and height of an icon, from its colour bitmap.
std::pair<LONG, LONG> sizeOf(HANDLE icon) {
    // GetIconInfo hands back colour and mask bitmaps that the caller must delete, hence both
    // DeleteObject calls. A handle it rejects, such as null from a failed load, gives {0, 0}, so
    // the comparison fails instead of reading an empty structure.
    ICONINFO information{};
    if (!GetIconInfo(static_cast<HICON>(icon), &information)) return {0, 0};
    BITMAP colour{};
    GetObjectA(information.hbmColor, sizeof colour, &colour);
    DeleteObject(information.hbmColor);
    DeleteObject(information.hbmMask);
    return {colour.bmWidth, colour.bmHeight};
}

// LoadImageA with no size and no flag keeps the resource image's own size; LR_DEFAULTSIZE
// asks for the system's icon size; an explicit size is honoured.
TEST_F(SystemServices, LoadImageGivesTheSizeAskedFor) {
    struct Case {
        int id;
        int width;
        int height;
        UINT flags;
        std::pair<LONG, LONG> size;
    };
    // The LR_DEFAULTSIZE row uses SM_CXICON for both width and height, so it expects a square
    // system icon.
    const LONG large = GetSystemMetrics(SM_CXICON);
    // Rows with 0x0 and LR_DEFAULTCOLOR expect each resource image's own size. Rows with a size
    // expect exactly that size; for example, the large icon, 48 by its own image, comes back at 24
    // when 24x24 is asked for.
    const Case cases[] = {
        {IDI_VELMORA_HEART, 0, 0, LR_DEFAULTCOLOR, {32, 32}},
        {IDI_VELMORA_LARGE, 0, 0, LR_DEFAULTCOLOR, {48, 48}},
        {IDI_VELMORA_SMALL, 0, 0, LR_DEFAULTCOLOR, {16, 16}},
        {IDI_VELMORA_LARGE, 0, 0, LR_DEFAULTSIZE, {large, large}},
        {IDI_VELMORA_HEART, 16, 16, LR_DEFAULTCOLOR, {16, 16}},
        {IDI_VELMORA_LARGE, 24, 24, LR_DEFAULTCOLOR, {24, 24}},
    };
    for (const Case& row : cases)
        EXPECT_EQ(sizeOf(LoadImageA(instance(), MAKEINTRESOURCEA(row.id), IMAGE_ICON, row.width,
                                    row.height, row.flags)),
                  row.size)
            << row.id << " at " << row.width << "x" << row.height << " flags " << row.flags;
}

TEST_F(SystemServices, TheStockIconsAndCursorComeWithoutAModule) {
    // With a null module the stock icon comes from the system. Two loads must answer the very same
    // handle.
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
    EXPECT_EQ(LoadIconA(nullptr, IDI_APPLICATION), LoadIconA(nullptr, IDI_APPLICATION))
        << "a stock icon is shared";
    EXPECT_NE(LoadCursorA(nullptr, IDC_ARROW), nullptr);
    const std::pair<LONG, LONG> large{GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON)};
    EXPECT_EQ(sizeOf(LoadIconA(nullptr, IDI_APPLICATION)), large);
}

TEST_F(SystemServices, NoKeyIsDownWithoutInput) {
    // The loop covers key codes 1 to 254 and checks only the high bit, which means down now. The
    // low bit means pressed since the last call. For Escape the whole value must be 0, so both
    // bits are clear.
    for (int key = 1; key < 0xFF; ++key)
        EXPECT_EQ(GetAsyncKeyState(key) & 0x8000, 0) << "key " << key;
    EXPECT_EQ(GetAsyncKeyState(VK_ESCAPE), 0);
}

TEST_F(SystemServices, KeyboardStateSetByTheThreadIsWhatGetKeyStateReads) {
    BYTE keys[256] = {};
    ASSERT_TRUE(GetKeyboardState(keys));
    // 0x80 sets the high bit, which marks Shift down in this thread's key state table. GetKeyState
    // reads that as a negative SHORT, while GetAsyncKeyState reports the physical key, which no
    // state table moves.
    keys[VK_SHIFT] = 0x80;
    ASSERT_TRUE(SetKeyboardState(keys));
    EXPECT_LT(GetKeyState(VK_SHIFT), 0) << "the high bit: down";
    EXPECT_EQ(GetAsyncKeyState(VK_SHIFT) & 0x8000, 0) << "the physical key is still up";
    keys[VK_SHIFT] = 0;
    // Shift is put back up so that later checks on this thread do not read it as down.
    SetKeyboardState(keys);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(SystemServices, TheComponentRuntimeStartsOncePerThread) {
    // A second start on the same thread is counted and answers S_FALSE rather than an error.
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "already initialised: counted, not refused";
}

TEST_F(SystemServices, DeletingANotificationIconThatWasNeverAddedFails) {
    const HWND window = topLevel(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    NOTIFYICONDATAA icon{};
    icon.cbSize = sizeof icon;
    icon.hWnd = window;
    icon.uID = 0;
    // Neither NIM_DELETE nor NIM_MODIFY finds an icon that was never added. With cbSize cut to the
    // oldest layout, the delete still fails, and the window survives every refusal.
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &icon));
    EXPECT_FALSE(Shell_NotifyIconA(NIM_MODIFY, &icon));
    icon.cbSize = NOTIFYICONDATAA_V1_SIZE;
    EXPECT_FALSE(Shell_NotifyIconA(NIM_DELETE, &icon))
        << "the oldest layout, as the framework fills it";
    EXPECT_TRUE(IsWindow(window));
}

} // namespace
} // namespace conformance
