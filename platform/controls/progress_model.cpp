// The progress bar's arithmetic, done in 64 bits so that no range or step can overflow.
#include "controls/progress_model.h"

#include <algorithm>

namespace platform {

int ProgressModel::clamped(long long position) const {
    const long long lowest = std::min(range_.low, range_.high);
    const long long highest = std::max(range_.low, range_.high);
    return static_cast<int>(std::clamp(position, lowest, highest));
}

ProgressRange ProgressModel::setRange(ProgressRange range) {
    const ProgressRange previous = range_;
    range_ = range;
    position_ = clamped(position_);
    return previous;
}

int ProgressModel::setPosition(int position) {
    const int previous = position_;
    position_ = clamped(position);
    return previous;
}

int ProgressModel::advanceBy(int delta) {
    return setPosition(clamped(static_cast<long long>(position_) + delta));
}

int ProgressModel::setStep(int step) {
    const int previous = step_;
    step_ = step;
    return previous;
}

int ProgressModel::stepIt() {
    const int previous = position_;
    const long long lowest = std::min(range_.low, range_.high);
    const long long span = static_cast<long long>(std::max(range_.low, range_.high)) - lowest;
    long long next = static_cast<long long>(position_) + step_;
    if (span == 0)
        next = lowest;
    else if (next > lowest + span)
        next = lowest + (next - lowest) % span;
    else if (next < lowest)
        next = lowest + span - (lowest - next) % span;
    position_ = clamped(next);
    return previous;
}

Fraction ProgressModel::filled() const {
    return {static_cast<long long>(position_) - range_.low,
            static_cast<long long>(range_.high) - range_.low};
}

} // namespace platform
