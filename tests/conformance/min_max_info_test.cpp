// WM_GETMINMAXINFO: what the platform proposes before a top-level window takes a size (where
// and how large a maximized window is, the smallest and largest it may be dragged to), which
// windows are asked, and a procedure's changes kept when the window is created and each time
// it is moved. The screen is Wine's virtual one there and the headless display's here, so each
// figure is held against the system metrics it is documented to come from.
#include "conformance_support.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace conformance {
namespace {

// Two figures, as a POINT of MINMAXINFO holds them, to compare and to print.
struct Pair {
    long x;
    long y;
    friend bool operator==(const Pair&, const Pair&) = default;
};

std::ostream& operator<<(std::ostream& out, const Pair& pair) {
    return out << "{" << pair.x << ", " << pair.y << "}";
}

Pair pairOf(POINT point) {
    return {point.x, point.y};
}

Pair metrics(int x, int y) {
    return {GetSystemMetrics(x), GetSystemMetrics(y)};
}

Pair sizeOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// The tracking sizes a procedure puts in place of the proposed ones.
struct TrackingSizes {
    POINT minimum;
    POINT maximum;
};

class MinMaxInfo : public Conformance {
protected:
    void SetUp() override {
        Conformance::SetUp();
        log.answer = [this](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
            if (message != WM_GETMINMAXINFO) return {};
            auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
            proposals.push_back(*info);
            if (change) {
                info->ptMinTrackSize = change->minimum;
                info->ptMaxTrackSize = change->maximum;
            }
            return 0;
        };
    }

    HWND window(DWORD style, Pair size) {
        return topLevel(style, static_cast<int>(size.x), static_cast<int>(size.y));
    }

    std::vector<MINMAXINFO> proposals; // as each WM_GETMINMAXINFO came, before any change
    std::optional<TrackingSizes> change;
};

constexpr DWORD programStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;

// A maximized window's frame lies just off the screen on every side: the sizing frame with its
// padding, or the fixed frame of a captioned window that cannot be sized.
TEST_F(MinMaxInfo, ProposesTheScreenOutsideTheFrameAndTheSystemsTrackingSizes) {
    const struct {
        const char* what;
        DWORD style;
        int frame;
    } cases[] = {
        {"overlapped window", WS_OVERLAPPEDWINDOW,
         GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER)},
        {"the program's window", programStyle,
         GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER)},
        {"caption without a sizing frame", WS_CAPTION | WS_SYSMENU,
         GetSystemMetrics(SM_CXFIXEDFRAME)},
    };
    const Pair screen = metrics(SM_CXSCREEN, SM_CYSCREEN);
    const Pair minimumTracking = metrics(SM_CXMINTRACK, SM_CYMINTRACK);
    const Pair maximumTracking = metrics(SM_CXMAXTRACK, SM_CYMAXTRACK);
    // Figures of 0 would make the comparisons below empty.
    EXPECT_GT(minimumTracking.x, 0);
    EXPECT_GT(minimumTracking.y, 0);
    EXPECT_LT(minimumTracking.x, screen.x);
    EXPECT_GE(maximumTracking.x, screen.x);
    EXPECT_GE(maximumTracking.y, screen.y);
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_GT(each.frame, 0);
        RECT frame{};
        AdjustWindowRectEx(&frame, each.style, FALSE, 0);
        EXPECT_EQ(-frame.left, each.frame) << "the frame the window is drawn with";
        proposals.clear();
        const HWND made = window(each.style, {300, 200});
        MoveWindow(made, 40, 40, 320, 220, FALSE);
        ASSERT_EQ(proposals.size(), 2u) << "asked at creation and again at the move";
        for (const MINMAXINFO& proposal : proposals) {
            EXPECT_EQ(pairOf(proposal.ptMaxPosition), (Pair{-each.frame, -each.frame}));
            EXPECT_EQ(pairOf(proposal.ptMaxSize),
                      (Pair{screen.x + 2 * each.frame, screen.y + 2 * each.frame}));
            EXPECT_EQ(pairOf(proposal.ptMinTrackSize), minimumTracking);
            EXPECT_EQ(pairOf(proposal.ptMaxTrackSize), maximumTracking);
        }
    }
}

// Asked: a window with a sizing frame, and an overlapped window (always captioned). Not: a
// popup without a sizing frame, whatever its border, nor a child; their sizes are as given.
TEST_F(MinMaxInfo, OverlappedWindowsAndSizingFramesAreAskedAndOnlyThey) {
    const HWND parent = window(WS_OVERLAPPEDWINDOW, {400, 300});
    const struct {
        const char* what;
        DWORD style;
        bool asked;
    } cases[] = {
        {"overlapped window", WS_OVERLAPPEDWINDOW, true},
        {"overlapped, no other style", WS_OVERLAPPED, true},
        {"caption without a sizing frame", WS_CAPTION | WS_SYSMENU, true},
        {"popup with a sizing frame", WS_POPUP | WS_THICKFRAME, true},
        {"popup", WS_POPUP, false},
        {"popup with a caption", WS_POPUP | WS_CAPTION, false},
        {"popup with a border", WS_POPUP | WS_BORDER, false},
        {"popup with a dialog frame", WS_POPUP | WS_DLGFRAME, false},
    };
    const Pair tiny{5, 5};
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        proposals.clear();
        const HWND made = window(each.style, tiny);
        EXPECT_EQ(proposals.size(), each.asked ? 1u : 0u);
        MoveWindow(made, 40, 40, 5, 6, FALSE);
        EXPECT_EQ(proposals.size(), each.asked ? 2u : 0u);
        if (!each.asked) {
            EXPECT_EQ(sizeOf(made), (Pair{5, 6}));
        }
    }
    proposals.clear();
    const HWND inner = child(parent, 0, 1, 2, 5, 5);
    MoveWindow(inner, 1, 2, 6, 6, FALSE);
    EXPECT_TRUE(proposals.empty()) << "a child";
    EXPECT_EQ(sizeOf(inner), (Pair{6, 6}));
}

// The size given to CreateWindowExA or MoveWindow, kept within the tracking sizes the
// procedure leaves: the proposed ones, or its own; with its minimum above its maximum, the
// minimum wins.
TEST_F(MinMaxInfo, TheTrackingSizesLeftHoldAtCreationAndAtEveryMove) {
    const Pair minimumTracking = metrics(SM_CXMINTRACK, SM_CYMINTRACK);
    const Pair maximumTracking = metrics(SM_CXMAXTRACK, SM_CYMAXTRACK);
    const TrackingSizes own{{300, 200}, {400, 250}};
    const TrackingSizes crossed{{300, 300}, {200, 200}};
    const struct {
        const char* what;
        std::optional<TrackingSizes> change;
        Pair asked;
        Pair expected;
    } cases[] = {
        {"as proposed, smaller than the least", {}, {5, 5}, minimumTracking},
        {"as proposed, larger than the most",
         {},
         {maximumTracking.x + 50, maximumTracking.y + 50},
         maximumTracking},
        {"as proposed, in between", {}, {300, 200}, {300, 200}},
        {"the procedure's, smaller", own, {100, 100}, {300, 200}},
        {"the procedure's, in between", own, {350, 220}, {350, 220}},
        {"the procedure's, larger", own, {1000, 1000}, {400, 250}},
        {"the procedure's, narrower and taller", own, {100, 1000}, {300, 250}},
        {"minimum above maximum, in between", crossed, {250, 250}, {300, 300}},
        {"minimum above maximum, smaller", crossed, {100, 100}, {300, 300}},
        {"minimum above maximum, larger", crossed, {500, 500}, {300, 300}},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.what);
        change = each.change;
        const HWND made = window(programStyle, each.asked);
        EXPECT_EQ(sizeOf(made), each.expected) << "created";
        const HWND moved = window(programStyle, {360, 230});
        log.clear();
        MoveWindow(moved, 40, 40, static_cast<int>(each.asked.x), static_cast<int>(each.asked.y),
                   FALSE);
        EXPECT_EQ(sizeOf(moved), each.expected) << "moved";
        // Asked once, before the client area is worked out (which a move that leaves the
        // size as it was may skip).
        const Messages asked = log.messagesTo(moved, {WM_GETMINMAXINFO, WM_NCCALCSIZE});
        ASSERT_FALSE(asked.empty());
        EXPECT_EQ(asked.front(), static_cast<UINT>(WM_GETMINMAXINFO));
        EXPECT_EQ(std::count(asked.begin(), asked.end(), WM_GETMINMAXINFO), 1);
    }
}

} // namespace
} // namespace conformance
