// The "Button" class driven through the real queue: its looks under mouse press, drag and
// release and under Space, a change of kind, an icon it cannot draw, and the group box that
// the mouse and keys pass through. What its messages answer and what BM_CLICK sends are the
// platform's: tests/conformance.
#include "control_fixture.h"

#include "drawing/theme.h"

#include <commctrl.h>

namespace controls_test {
namespace {

using namespace win32testing;
namespace theme = platform::theme;

// The form's button as the input form places it: x 217..259, y 12..54.
constexpr int inside = 238;
// Together with `inside`, this names the button's middle point, half-way across x 217..259 and y
// 12..54; `outside` lies on the same row, past the button's right edge of 259, so moving there
// leaves the button but stays on the form.
constexpr int insideY = 33;
constexpr int outside = 300;
// A point of the face that neither the border nor the focus rectangle touches.
constexpr int faceX = 222;
constexpr int faceY = 20;

enum class Look { Normal, Hot, Pressed };

// Turns a look into the 0xRRGGBB colour that pixel() reports, by passing the theme colour through
// rgb(); Normal falls to the default case, the plain face.
std::uint32_t faceOf(Look look) {
    switch (look) {
    case Look::Hot: return rgb(theme::hotButtonFace);
    case Look::Pressed: return rgb(theme::pressedButtonFace);
    default: return rgb(theme::buttonFace);
    }
}

// One row of a mouse table: its input, then, once the queue is pumped, the BN_CLICKED count since
// the table began, whether the button holds the capture, and the face colour at faceX, faceY.
struct MouseStep {
    const char* name;
    std::function<void()> input;
    int clicks; // BN_CLICKED so far
    bool captured;
    Look look;
};

class Buttons : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        // The place and the 42 x 42 size make the button cover x 217..259 and y 12..54, the range
        // the point constants depend on; add() supplies WS_VISIBLE.
        button = add("Button", "", WS_TABSTOP | BS_PUSHBUTTON, 217, 12, 42, 42, 1000);
        ASSERT_NE(button, nullptr);
    }

    // The log is cleared only once per table, so each row's click count includes every earlier row
    // of the same call. Each row is pumped before it is checked, so the pixel read shows the
    // button as last painted.
    void run(const std::vector<MouseStep>& steps) {
        log.clear();
        for (const MouseStep& step : steps) {
            step.input();
            pump();
            EXPECT_EQ(count(BN_CLICKED), step.clicks) << step.name;
            EXPECT_EQ(GetCapture() == button, step.captured) << step.name;
            EXPECT_EQ(pixel(faceX, faceY), faceOf(step.look)) << step.name;
        }
    }

    HWND button = nullptr;
};

TEST_F(Buttons, MousePressDragAndReleaseFollowTheTable) {
    auto press = [this] { mouseDown(form, inside, insideY); };
    auto dragOut = [this] { mouseMove(form, outside, insideY); };
    run({
        {"press inside", press, 0, true, Look::Pressed},
        {"drag out", dragOut, 0, true, Look::Normal},
        {"drag back in", [this] { mouseMove(form, inside, insideY); }, 0, true, Look::Pressed},
        {"release inside", [this] { mouseUp(form, inside, insideY); }, 1, false, Look::Hot},
    });
    EXPECT_EQ(GetFocus(), button) << "a press gives the button the focus";
    // Releasing outside after a drag gives up the capture without a click.
    run({
        {"press inside", press, 0, true, Look::Pressed},
        {"drag out", dragOut, 0, true, Look::Normal},
        {"release outside", [this] { mouseUp(form, outside, insideY); }, 0, false, Look::Normal},
    });
    // The press lands on the form, so the button never takes the capture; a release over it alone
    // does not click.
    run({
        {"press on the form", [this] { mouseDown(form, outside, insideY); }, 0, false,
         Look::Normal},
        {"release on the button", [this] { mouseUp(form, inside, insideY); }, 0, false,
         Look::Normal},
    });
}

// A pushed state set by BM_SETSTATE keeps the pressed face while the pointer comes and goes. It
// takes no capture and gives no click.
TEST_F(Buttons, SetStateShowsThePushWithoutAClick) {
    run({
        {"pushed by message", [this] { SendMessageA(button, BM_SETSTATE, TRUE, 0); }, 0, false,
         Look::Pressed},
        {"the pointer comes", [this] { mouseMove(form, inside, insideY); }, 0, false,
         Look::Pressed},
        {"and goes", [this] { mouseMove(form, outside, insideY); }, 0, false, Look::Pressed},
        {"released by message", [this] { SendMessageA(button, BM_SETSTATE, FALSE, 0); }, 0, false,
         Look::Normal},
    });
}

TEST_F(Buttons, SpaceShowsThePushAndClicksOnRelease) {
    struct Case {
        const char* name;
        std::function<void()> input;
        int clicksBeforeRelease;
        int clicks;
    };
    const std::vector<Case> cases = {
        {"Space", [] { pressKey(VK_SPACE); }, 0, 1},
        {"Space held shows pressed, release clicks", [] { keyDown(VK_SPACE, " "); }, 0, 1},
        {"another key", [] { typeText("b"); }, 0, 0},
    };
    for (const Case& row : cases) {
        log.clear();
        SetFocus(button);
        row.input();
        pump();
        // A negative value means the high bit is set, so Space is still down. Only the keyDown row
        // leaves it held, so only that row checks the pushed look before the key is released here.
        if (GetAsyncKeyState(VK_SPACE) < 0) {
            EXPECT_EQ(pixel(faceX, faceY), faceOf(Look::Pressed)) << row.name;
            EXPECT_EQ(count(BN_CLICKED), row.clicksBeforeRelease) << row.name;
            keyUp(VK_SPACE);
            pump();
        }
        EXPECT_EQ(count(BN_CLICKED), row.clicks) << row.name;
        EXPECT_EQ(pixel(faceX, faceY), faceOf(Look::Normal)) << row.name;
    }

    log.clear();
    keyDown(VK_SPACE, " ");
    pump();
    // The focus leaves the button while Space is down, so the release that follows must not click.
    SetFocus(form); // losing the focus while pushed cancels the click
    keyUp(VK_SPACE);
    pump();
    EXPECT_EQ(count(BN_CLICKED), 0);
}

// The point 100, 50 lies inside the group box. Neither Space, nor BM_CLICK, nor Space with the
// focus on the box gives BN_CLICKED.
TEST_F(Buttons, GroupBoxIsNeverClickedAndLetsTheMouseThrough) {
    const HWND groupBox = add("Button", "Your Name", BS_GROUPBOX, 7, 5, 200, 50);
    ASSERT_NE(groupBox, nullptr);
    click(form, 100, 50);
    keyDown(VK_SPACE, " ");
    keyUp(VK_SPACE);
    pump();
    SendMessageA(groupBox, BM_CLICK, 0, 0);
    SetFocus(groupBox);
    pressKey(VK_SPACE);
    pump();
    EXPECT_EQ(count(BN_CLICKED), 0);
    EXPECT_EQ(log.messagesTo(form, {WM_LBUTTONDOWN}).size(), 1u)
        << "the click fell through to the form";
}

// The kind follows the type bits from the next message on, however they were set: BM_SETSTYLE
// (as the dialog keys use it) or SetWindowLongA.
TEST_F(Buttons, ANewTypeMakesItThatKindAtOnce) {
    struct Step {
        const char* name;
        std::function<void()> setType;
        LRESULT hitTest;
        LRESULT dialogCode;
        int clicks; // BN_CLICKED after BM_CLICK
    };
    const auto setStyle = [this](LONG type) { SendMessageA(button, BM_SETSTYLE, type, TRUE); };
    // SetWindowLongA replaces the whole style, so the child, visible and tab-stop bits are given
    // again beside the new type.
    const auto setLong = [this](LONG type) {
        SetWindowLongA(button, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | type);
    };
    const Step steps[] = {
        {"BM_SETSTYLE to a group box", [&] { setStyle(BS_GROUPBOX); }, HTTRANSPARENT, DLGC_STATIC,
         0},
        {"BM_SETSTYLE back to a default push button", [&] { setStyle(BS_DEFPUSHBUTTON); }, HTCLIENT,
         DLGC_DEFPUSHBUTTON | DLGC_BUTTON, 1},
        {"SetWindowLongA to a group box", [&] { setLong(BS_GROUPBOX); }, HTTRANSPARENT, DLGC_STATIC,
         0},
        {"SetWindowLongA back to a push button", [&] { setLong(BS_PUSHBUTTON); }, HTCLIENT,
         DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON, 1},
    };
    // Each step checks at once, with no pump: the hit test at the button's middle, the dialog
    // code, and, with the log cleared, whether BM_CLICK now gives BN_CLICKED.
    for (const Step& step : steps) {
        log.clear();
        step.setType();
        EXPECT_EQ(SendMessageA(button, WM_NCHITTEST, 0, MAKELPARAM(inside, insideY)), step.hitTest)
            << step.name;
        EXPECT_EQ(SendMessageA(button, WM_GETDLGCODE, 0, 0), step.dialogCode) << step.name;
        SendMessageA(button, BM_CLICK, 0, 0);
        EXPECT_EQ(count(BN_CLICKED), step.clicks) << step.name;
    }
}

// The icon handle is a value that no icon was created from. Setting a bitmap answers 0, and after
// painting the button's middle still shows the plain face.
TEST_F(Buttons, AnIconItCannotFindDrawsNothingAndABitmapIsNotKept) {
    SetWindowLongA(button, GWL_STYLE, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_ICON);
    const auto unknown = reinterpret_cast<HICON>(std::uintptr_t{0x1234});
    SendMessageA(button, BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(unknown));
    EXPECT_EQ(SendMessageA(button, BM_SETIMAGE, IMAGE_BITMAP, 0x99), 0) << "bitmaps are not kept";
    pump();
    EXPECT_EQ(pixel(inside, insideY), rgb(theme::buttonFace));
}

// The handler destroys the button while the form is handling that button's WM_COMMAND. Afterwards
// the button is gone and no window holds the capture.
TEST_F(Buttons, AHandlerMayDestroyTheButtonItWasToldAbout) {
    onCommand = [](const Command& command) { DestroyWindow(command.control); };
    click(form, inside, insideY);
    pump();
    EXPECT_FALSE(IsWindow(button));
    EXPECT_EQ(GetCapture(), nullptr);
}

} // namespace
} // namespace controls_test
