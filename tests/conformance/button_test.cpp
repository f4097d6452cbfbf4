// The "Button" class as the form uses it: push buttons, group boxes and an icon button. What
// BM_SETIMAGE and WM_GETDLGCODE answer, and BM_CLICK's BN_CLICKED reaching the parent.
#include "conformance_support.h"
#include "resource_ids.h"

namespace conformance {
namespace {

// Shared by every push button the tests create.
constexpr DWORD pushStyle = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

class Button : public ControlTest {
protected:
    // Loads the heart icon resource at its default size; yields null if the resource cannot be
    // loaded, which SetImageAnswersThePreviousImage asserts against.
    HICON heart() const {
        return static_cast<HICON>(LoadImageA(instance(), MAKEINTRESOURCEA(IDI_VELMORA_HEART),
                                             IMAGE_ICON, 0, 0, LR_DEFAULTCOLOR));
    }
};

TEST_F(Button, DialogCodesSayWhatKindOfButtonItIs) {
    struct Case {
        const char* name;
        DWORD style;
        LRESULT code;
    };
    // BS_ICON leaves the answer of a push button unchanged. The group box answers DLGC_STATIC and
    // not DLGC_BUTTON.
    const Case cases[] = {
        {"push button", pushStyle, DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON},
        {"default push button", WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
         DLGC_DEFPUSHBUTTON | DLGC_BUTTON},
        {"icon button", pushStyle | BS_ICON, DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON},
        {"group box", WS_VISIBLE | BS_GROUPBOX, DLGC_STATIC},
    };
    for (const Case& row : cases) {
        // Each row reuses id 1000, so every button is destroyed before the next one is created.
        const HWND button = control(form, "Button", "Caption", row.style, 10, 10, 80, 30, 1000);
        ASSERT_NE(button, nullptr) << row.name;
        EXPECT_EQ(SendMessageA(button, WM_GETDLGCODE, 0, 0), row.code) << row.name;
        DestroyWindow(button);
    }
}

TEST_F(Button, ClickNotifiesTheParentWithTheIdAndTheButton) {
    const HWND button = control(form, "Button", "", pushStyle, 217, 12, 42, 42, 1000);
    const HWND second = control(form, "Button", "Two", pushStyle, 300, 12, 42, 42, 1001);
    // Clearing the log drops whatever creating the buttons sent, so only the clicks' notifications
    // remain.
    log.clear();
    SendMessageA(button, BM_CLICK, 0, 0);
    SendMessageA(second, BM_CLICK, 0, 0);
    // In each WM_COMMAND, the low word of wParam carries the id, the high word BN_CLICKED and
    // lParam the button's handle; two buttons show that each notification carries its own.
    EXPECT_EQ(log.commands(),
              (std::vector<std::pair<WPARAM, LPARAM>>{
                  {MAKEWPARAM(1000, BN_CLICKED), reinterpret_cast<LPARAM>(button)},
                  {MAKEWPARAM(1001, BN_CLICKED), reinterpret_cast<LPARAM>(second)}}));
}

TEST_F(Button, ADisabledButtonSendsNoClick) {
    WINE_DIFFERENCE("Wine's BM_CLICK notifies BN_CLICKED for a disabled button; BN_CLICKED's "
                    "documentation: a disabled button does not send BN_CLICKED to its parent");
    // The button is disabled from creation, so the log must stay empty.
    const HWND button = control(form, "Button", "", pushStyle | WS_DISABLED, 217, 12, 42, 42, 1000);
    log.clear();
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(log.commands().empty());
}

TEST_F(Button, SetImageAnswersThePreviousImage) {
    const HWND button = control(form, "Button", "", pushStyle, 217, 12, 42, 42, 1000);
    // As the framework does it: the style replaced whole, then the icon given.
    SetWindowLongA(button, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_ICON);
    // Masking with BS_TYPEMASK checks that the type bits hold BS_PUSHBUTTON, which is zero, with
    // BS_ICON set.
    EXPECT_EQ(GetWindowLongA(button, GWL_STYLE) & (BS_ICON | BS_TYPEMASK), BS_ICON);
    const HICON icon = heart();
    ASSERT_NE(icon, nullptr);
    // BM_SETIMAGE answers the image it replaces; the icon, then the stock icon, are returned in
    // turn as they are replaced, and setting 0 leaves no image at all.
    EXPECT_EQ(SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)), 0)
        << "no image before";
    EXPECT_EQ(SendMessageA(button, BM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(icon));
    const HICON stock = LoadIconA(nullptr, IDI_APPLICATION);
    EXPECT_EQ(SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(stock)),
              reinterpret_cast<LRESULT>(icon));
    EXPECT_EQ(SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(stock));
    EXPECT_EQ(SendMessageA(button, BM_GETIMAGE, IMAGE_ICON, 0), 0);
}

TEST_F(Button, AnIconButtonStillClicksAndKeepsItsText) {
    const HWND button = control(form, "Button", "", pushStyle, 217, 12, 42, 42, 1000);
    SetWindowLongA(button, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_ICON);
    SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(heart()));
    log.clear();
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_EQ(log.commands(),
              (std::vector<std::pair<WPARAM, LPARAM>>{
                  {MAKEWPARAM(1000, BN_CLICKED), reinterpret_cast<LPARAM>(button)}}));
    // Replacing the style changes neither the empty text nor the id.
    EXPECT_EQ(GetWindowTextLengthA(button), 0);
    EXPECT_EQ(GetDlgCtrlID(button), 1000);
}

TEST_F(Button, AGroupBoxKeepsItsCaptionAndLetsThePointerThrough) {
    const HWND box = control(form, "Button", "Your Name", WS_VISIBLE | BS_GROUPBOX, 7, 5, 200, 50);
    char caption[32] = {};
    // The 9 characters of "Your Name".
    EXPECT_EQ(GetWindowTextA(box, caption, sizeof caption), 9);
    EXPECT_STREQ(caption, "Your Name");
    // HTTRANSPARENT passes the pointer on to whatever lies beneath the box.
    EXPECT_EQ(SendMessageA(box, WM_NCHITTEST, 0, MAKELPARAM(60, 60)), HTTRANSPARENT);
    char boxClass[16] = {};
    GetClassNameA(box, boxClass, sizeof boxClass);
    EXPECT_STREQ(boxClass, "Button");
}

TEST_F(Button, ClickingFromTheParentsHandlerMayDestroyTheButton) {
    const HWND button = control(form, "Button", "", pushStyle, 217, 12, 42, 42, 1000);
    // Answering std::nullopt lets default handling go on after the button is destroyed, from
    // inside its own click notification.
    log.answer = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_COMMAND) DestroyWindow(reinterpret_cast<HWND>(lParam));
        return std::nullopt;
    };
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_FALSE(IsWindow(button));
    EXPECT_TRUE(IsWindow(form));
}

// BM_GETSTATE reports the focus and the pushed state; BM_SETSTATE pushes and releases
// without a click.
TEST_F(Button, StateReportsTheFocusAndThePush) {
    const HWND button = control(form, "Button", "", pushStyle, 217, 12, 42, 42, 1000);
    // No focus and no push to begin with.
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), 0);
    SetFocus(button);
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), BST_FOCUS);
    log.clear();
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), BST_FOCUS | BST_PUSHED);
    SendMessageA(button, BM_SETSTATE, FALSE, 0);
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), BST_FOCUS);
    EXPECT_TRUE(log.commands().empty()) << "pushing and releasing by message clicks nothing";
    SetFocus(form);
    // With the focus moved to the form, only BST_PUSHED remains.
    SendMessageA(button, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), BST_PUSHED);
}

TEST_F(Button, AClickByMessageTakesTheFocus) {
    const HWND box = control(form, "Edit", "", WS_VISIBLE | WS_TABSTOP, 16, 24, 180, 20);
    const HWND button = control(form, "Button", "", pushStyle, 217, 12, 42, 42, 1000);
    SetFocus(box);
    // The click moves the focus from the edit box to the button, and afterwards its pushed state
    // is cleared again.
    SendMessageA(button, BM_CLICK, 0, 0);
    EXPECT_EQ(GetFocus(), button);
    EXPECT_EQ(SendMessageA(button, BM_GETSTATE, 0, 0), BST_FOCUS) << "released again";
}

} // namespace
} // namespace conformance
