// What a progress bar knows, without any window: its range, position and step, and how much
// of its inner width the position fills. The "msctls_progress32" window procedure answers
// its messages from here.
#pragma once

#include "drawing/geometry.h"

namespace platform {

struct ProgressRange {
    int low = 0;
    int high = 100;
};

class ProgressModel {
public:
    ProgressRange range() const { return range_; }
    int position() const { return position_; }
    int step() const { return step_; }

    // Each setter answers the previous value. Positions are kept inside the range: a value
    // beyond an end becomes that end. A range given high-to-low still clamps between its two
    // ends and fills from low towards high.
    ProgressRange setRange(ProgressRange range);
    int setPosition(int position);
    int advanceBy(int delta);
    int setStep(int step);
    // Moves on by the step; past either end it wraps round, so the overshoot counts from the
    // other end: in 0..100, 95 stepped by 10 gives 5, and 100 stepped by 10 gives 10.
    int stepIt();

    // The filled share, exact: (position - low) of (high - low). A display covers
    // floor(share * its units) with it (Fraction::of), so the fill reaches the whole width only
    // at the high end, and each pixel is earned in full.
    Fraction filled() const;

private:
    int clamped(long long position) const;

    ProgressRange range_;
    int position_ = 0;
    int step_ = 10;
};

} // namespace platform
