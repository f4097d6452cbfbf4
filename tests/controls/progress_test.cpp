// The "msctls_progress32" class: each message's answer and the position it leaves, and the
// painted fill, which covers exactly its share of the bar's inner width.
#include "control_fixture.h"

#include "drawing/theme.h"

#include <commctrl.h>
#include <vector>

namespace controls_test {
namespace {

namespace theme = platform::theme;

// The input form's bar: x 7..468, y 65..85; inside its border, 459 pixels wide.
constexpr int barLeft = 7;
constexpr int innerLeft = barLeft + 1;
constexpr int innerWidth = 461 - 2;
constexpr int barRow = 75;

class ProgressBars : public ControlFixture {
protected:
    void SetUp() override {
        ControlFixture::SetUp();
        bar = add(PROGRESS_CLASSA, nullptr, 0, barLeft, 65, 461, 20);
        ASSERT_NE(bar, nullptr);
    }
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageA(bar, message, wParam, lParam);
    }
    HWND bar = nullptr;
};

TEST_F(ProgressBars, MessagesAnswerThePreviousValueAndClampThePosition) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        LRESULT answer;
        LRESULT position;
    };
    // The rows run in order on one bar.
    const std::vector<Case> cases = {
        {"starts at 0", PBM_GETPOS, 0, 0, 0, 0},
        {"default range 0-100", PBM_SETRANGE, 0, MAKELPARAM(0, 100), MAKELONG(0, 100), 0},
        {"default step 10", PBM_SETSTEP, 1, 0, 10, 0},
        {"set", PBM_SETPOS, 40, 0, 0, 40},
        {"above the range", PBM_SETPOS, 250, 0, 40, 100},
        {"below the range", PBM_SETPOS, static_cast<WPARAM>(-5), 0, 100, 0},
        {"delta", PBM_DELTAPOS, 30, 0, 0, 30},
        {"negative delta", PBM_DELTAPOS, static_cast<WPARAM>(-45), 0, 30, 0},
        {"step it", PBM_STEPIT, 0, 0, 0, 1},
        {"new step answers the old", PBM_SETSTEP, 50, 0, 1, 1},
        {"to 99", PBM_SETPOS, 99, 0, 1, 99},
        {"step past the end wraps", PBM_STEPIT, 0, 0, 99, 49},
        {"narrower range clamps", PBM_SETRANGE, 0, MAKELPARAM(60, 80), MAKELONG(0, 100), 60},
        {"16-bit range", PBM_SETRANGE, 0, MAKELPARAM(0, 65535), MAKELONG(60, 80), 60},
        {"range 32", PBM_SETRANGE32, static_cast<WPARAM>(-1000), 70000, MAKELONG(0, 65535), 60},
        {"range 32 answers low words", PBM_SETRANGE32, 0, 100, MAKELONG(-1000, 70000), 60},
        {"low end", PBM_GETRANGE, TRUE, 0, 0, 60},
        {"high end", PBM_GETRANGE, FALSE, 0, 100, 60},
    };
    for (const Case& row : cases) {
        EXPECT_EQ(send(row.message, row.wParam, row.lParam), row.answer) << row.name;
        EXPECT_EQ(send(PBM_GETPOS), row.position) << row.name;
    }
}

TEST_F(ProgressBars, FillCoversExactlyItsShareOfTheInnerWidth) {
    for (const int position : {0, 1, 50, 99, 100}) {
        send(PBM_SETPOS, static_cast<WPARAM>(position));
        pump();
        // floor(position * 459 / 100)
        const int filled = position * innerWidth / 100;
        EXPECT_EQ(pixel(barLeft, barRow), rgb(theme::progressBorder)) << position;
        for (int x = innerLeft; x < innerLeft + innerWidth; ++x)
            ASSERT_EQ(pixel(x, barRow),
                      rgb(x < innerLeft + filled ? theme::progressFill : theme::progressTrack))
                << "position " << position << ", x " << x;
        EXPECT_EQ(pixel(innerLeft + innerWidth, barRow), rgb(theme::progressBorder)) << position;
        EXPECT_EQ(pixel(barLeft - 1, barRow), rgb(GetSysColor(COLOR_BTNFACE))) << position;
    }
}

} // namespace
} // namespace controls_test
