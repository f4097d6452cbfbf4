// The "msctls_progress32" class: a themed bar whose smooth fill shows the position within
// the range. Each message is answered from a ProgressModel; the 16-bit packing of the
// answers is the platform's.
#include "controls/control_support.h"
#include "controls/progress_model.h"
#include "controls/system_classes.h"
#include "core/accessibility_events.h"
#include "core/control_state.h"
#include "drawing/theme.h"

#include <commctrl.h>
#include <memory>

namespace platform {

namespace {

struct ProgressState : ControlState {
    ProgressModel model;
};

LRESULT packed(ProgressRange range) {
    return MAKELONG(range.low, range.high);
}

// Runs one change and repaints only when the bar's picture can have changed.
template <typename Change>
LRESULT change(HWND window, ProgressState& state, Change&& operation) {
    const ProgressModel before = state.model;
    const LRESULT answer = operation(state.model);
    const bool moved = before.position() != state.model.position();
    if (moved || before.range().low != state.model.range().low ||
        before.range().high != state.model.range().high)
        InvalidateRect(window, nullptr, FALSE);
    if (moved) notifyAccessibility(AccessibleChange::Value, window);
    return answer;
}

// wParam chooses the end answered; lParam, if not null, receives both.
LRESULT onGetRange(const ProgressState& state, WPARAM lowWanted, LPARAM lParam) {
    const ProgressRange range = state.model.range();
    if (auto* both = reinterpret_cast<PBRANGE*>(lParam)) *both = PBRANGE{range.low, range.high};
    return lowWanted ? range.low : range.high;
}

LRESULT onPaint(HWND window, const ProgressState& state) {
    paintWith(window, [&](Canvas& canvas, const Rect& bounds) {
        paintProgressBar(canvas, bounds, state.model.filled());
    });
    return 0;
}

} // namespace

LRESULT CALLBACK progressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        setControlState(window, std::make_unique<ProgressState>());
        return DefWindowProcA(window, message, wParam, lParam);
    }
    auto* state = controlStateAs<ProgressState>(window);
    if (!state) return DefWindowProcA(window, message, wParam, lParam);

    // The signed 32-bit values of wParam and lParam, as the platform reads them.
    const int first = static_cast<int>(wParam);
    const int second = static_cast<int>(lParam);
    switch (message) {
    case PBM_SETRANGE:
        return change(window, *state, [&](ProgressModel& m) {
            return packed(m.setRange({LOWORD(lParam), HIWORD(lParam)}));
        });
    case PBM_SETRANGE32:
        return change(window, *state, [&](ProgressModel& m) {
            return packed(m.setRange({first, second}));
        });
    case PBM_GETRANGE: return onGetRange(*state, wParam, lParam);
    case PBM_SETPOS:
        return change(window, *state, [&](ProgressModel& m) { return m.setPosition(first); });
    case PBM_DELTAPOS:
        return change(window, *state, [&](ProgressModel& m) { return m.advanceBy(first); });
    case PBM_SETSTEP: return state->model.setStep(first);
    case PBM_GETSTEP: return state->model.step();
    case PBM_STEPIT: return change(window, *state, [](ProgressModel& m) { return m.stepIt(); });
    case PBM_GETPOS: return state->model.position();
    case WM_ERASEBKGND: return 1; // WM_PAINT covers every pixel it owns
    case WM_PAINT: return onPaint(window, *state);
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

} // namespace platform
