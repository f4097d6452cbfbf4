// The "msctls_progress32" class: its defaults, and what each message answers, with clamping
// to the range and the step's wrap-around.
#include "conformance_support.h"

#include <commctrl.h>

namespace conformance {
namespace {

// Each test gets a fresh progress bar, created under the fixture's form at a fixed place and size.
// The ASSERT_NE stops the test in SetUp if creation failed, so no later message goes to a null
// handle.
class Progress : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        bar = control(form, PROGRESS_CLASSA, nullptr, WS_VISIBLE, 7, 65, 461, 20);
        ASSERT_NE(bar, nullptr);
    }
    // The raw LRESULT comes back unchanged, so each test compares what the control answers for a
    // message directly with the expected figure.
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
        return SendMessageA(bar, message, wParam, lParam);
    }
    LRESULT position() { return send(PBM_GETPOS); }
    HWND bar = nullptr;
};

TEST_F(Progress, StartsAtZeroOfZeroToHundredWithStepTen) {
    EXPECT_EQ(send(PBM_GETRANGE, TRUE), 0);
    EXPECT_EQ(send(PBM_GETRANGE, FALSE), 100);
    EXPECT_EQ(position(), 0);
    // PBM_SETSTEP answers the step it replaces. Setting 1 twice therefore reads the default of 10
    // first, then the 1 just set.
    EXPECT_EQ(send(PBM_SETSTEP, 1), 10) << "the previous step";
    EXPECT_EQ(send(PBM_SETSTEP, 1), 1);
    EXPECT_EQ(GetWindowTextLengthA(bar), 0);
}

TEST_F(Progress, SetRangeAnswersThePreviousRange) {
    EXPECT_EQ(send(PBM_SETRANGE, 0, MAKELPARAM(0, 100)), MAKELONG(0, 100));
    EXPECT_EQ(send(PBM_SETRANGE, 0, MAKELPARAM(10, 50)), MAKELONG(0, 100));
    // PBM_SETRANGE32 also answers the previous range packed with MAKELONG. Here that is 10 and 50,
    // from the PBM_SETRANGE just before.
    EXPECT_EQ(send(PBM_SETRANGE32, 20, 70000), MAKELONG(10, 50));
    EXPECT_EQ(send(PBM_GETRANGE, TRUE), 20);
    EXPECT_EQ(send(PBM_GETRANGE, FALSE), 70000);
    // 70000 is 0x11170, which does not fit in a word. The packed answer can only carry its low 16
    // bits, 0x1170 (4464), in the high half.
    EXPECT_EQ(send(PBM_SETRANGE, 0, MAKELPARAM(0, 100)), MAKELONG(20, 70000 & 0xFFFF))
        << "each limit's low 16 bits";
}

TEST_F(Progress, SetRangeAnswersEachLimitInItsOwnHalf) {
    // The cast carries the signed low limit through WPARAM. In the expected answer MAKELONG cuts
    // -1000 to 0xFC18 in the low word and 70000 to 0x1170 in the high word, so the sign bits never
    // spill into the high half.
    send(PBM_SETRANGE32, static_cast<WPARAM>(-1000), 70000);
    EXPECT_EQ(send(PBM_SETRANGE, 0, MAKELPARAM(0, 100)), MAKELONG(-1000, 70000))
        << "a negative low limit keeps out of the high half";
}

TEST_F(Progress, SetRangeTakesUnsignedSixteenBitLimits) {
    // 65535 sits in the high word of MAKELPARAM, where a signed read would give -1. Reading back
    // 65535 shows the limit is taken as unsigned.
    send(PBM_SETRANGE, 0, MAKELPARAM(0, 65535));
    EXPECT_EQ(send(PBM_GETRANGE, FALSE), 65535);
}

TEST_F(Progress, SetPosAnswersThePreviousPositionAndClamps) {
    struct Case {
        int asked;
        int previous;
        int now;
    };
    // The rows run in order, and each row's previous is the row before's now. 150 is clamped to
    // the maximum of 100, -5 to the minimum of 0, and 100 is set again from 0.
    const Case cases[] = {{1, 0, 1}, {99, 1, 99}, {150, 99, 100}, {-5, 100, 0}, {100, 0, 100}};
    for (const Case& row : cases) {
        EXPECT_EQ(send(PBM_SETPOS, static_cast<WPARAM>(row.asked)), row.previous) << row.asked;
        EXPECT_EQ(position(), row.now) << row.asked;
    }
}

TEST_F(Progress, ANewRangeClampsThePosition) {
    // A position of 80 under the new range 0..50 drops to 50. The range 60..90 then raises that 50
    // to 60, so clamping works in both directions.
    send(PBM_SETPOS, 80);
    send(PBM_SETRANGE, 0, MAKELPARAM(0, 50));
    EXPECT_EQ(position(), 50);
    send(PBM_SETRANGE32, 60, 90);
    EXPECT_EQ(position(), 60);
}

TEST_F(Progress, StepItAnswersThePreviousPositionAndWrapsPastTheEnd) {
    send(PBM_SETSTEP, 30);
    struct Case {
        LRESULT previous;
        LRESULT now;
    };
    // With step 30 from 0 the position goes 30, 60, 90. The next step would reach 120, past the
    // end of 100, and the expected 20 is 120 less the span of 100.
    const Case cases[] = {{0, 30}, {30, 60}, {60, 90}, {90, 20}};
    for (const Case& row : cases) {
        EXPECT_EQ(send(PBM_STEPIT), row.previous);
        EXPECT_EQ(position(), row.now) << "after " << row.previous;
    }
}

TEST_F(Progress, DeltaPosAnswersThePreviousPositionAndClamps) {
    EXPECT_EQ(send(PBM_DELTAPOS, 40), 0);
    // Each delta is added to the current position. 0 + 40 = 40, then 40 + 100 = 140 is clamped to
    // 100, then 100 - 130 = -30 is clamped to 0.
    EXPECT_EQ(send(PBM_DELTAPOS, 100), 40);
    EXPECT_EQ(position(), 100);
    EXPECT_EQ(send(PBM_DELTAPOS, static_cast<WPARAM>(-130)), 100);
    EXPECT_EQ(position(), 0) << "clamped at the low end too";
}

TEST_F(Progress, TheFrameworksSetUpGivesRangeHundredAndStepOne) {
    // What addProgressBar sends, then the score of Alice and Bob.
    send(PBM_SETRANGE, 0, MAKELPARAM(0, 100));
    send(PBM_SETSTEP, 1);
    // PBM_SETPOS answers the previous 0 and PBM_STEPIT answers the previous 1. With step 1 the
    // position then reads 2.
    EXPECT_EQ(send(PBM_SETPOS, 1), 0);
    EXPECT_EQ(send(PBM_STEPIT), 1);
    EXPECT_EQ(position(), 2);
}

TEST_F(Progress, GetRangeFillsItsStructureAndAnswersOneEnd) {
    send(PBM_SETRANGE32, 5, 250);
    PBRANGE range{-1, -1};
    // Given a PBRANGE pointer, the control fills both ends, while the answer is the one end that
    // wParam picks: TRUE for the low end, FALSE for the high. Starting both fields at -1 shows
    // each one was written.
    EXPECT_EQ(send(PBM_GETRANGE, TRUE, reinterpret_cast<LPARAM>(&range)), 5);
    EXPECT_EQ(range.iLow, 5);
    EXPECT_EQ(range.iHigh, 250);
    EXPECT_EQ(send(PBM_GETRANGE, FALSE, 0), 250) << "no structure is needed";
}

} // namespace
} // namespace conformance
