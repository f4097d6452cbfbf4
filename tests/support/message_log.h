// The one message recorder of the suite: a window class whose procedure logs every message
// it gets, in order, with the answer it gave, and lets a test answer some messages itself.
// Written against the Win32 API alone, so the conformance tests build it for Windows too;
// the layer's own tests use it the same way on the headless display.
#pragma once

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <utility>
#include <vector>
#include <windows.h>

namespace testsupport {

struct Logged {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer; // what the procedure answered
    friend bool operator==(const Logged&, const Logged&) = default;
};

// A message with its target, for comparing sequences across windows.
struct Delivery {
    HWND window;
    UINT message;
    friend bool operator==(const Delivery&, const Delivery&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Delivery& delivery) {
    return out << "{" << delivery.window << ", 0x" << std::hex << delivery.message << std::dec
               << "}";
}

using Messages = std::vector<UINT>;

// Logs while it lives; one at a time (a fixture holds it), since a window procedure has no
// other way to find it.
class MessageLog {
public:
    using Answer = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

    MessageLog() { current = this; }
    ~MessageLog() {
        if (current == this) current = nullptr;
    }
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;

    // Registers a class of this name whose windows log here.
    static ATOM registerClass(const char* name, HBRUSH background) {
        WNDCLASSEXA description{};
        description.cbSize = sizeof description;
        description.style = CS_DBLCLKS;
        description.lpfnWndProc = procedure;
        description.hInstance = GetModuleHandleA(nullptr);
        description.hbrBackground = background;
        description.lpszClassName = name;
        return RegisterClassExA(&description);
    }

    // Asked first for each message; an answer replaces default processing.
    Answer answer;

    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    std::size_t size() const { return entries_.size(); }
    const Logged& front() const { return entries_.front(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    // The messages one window got, in order, keeping only those named.
    Messages messagesTo(HWND window, const Messages& kept) const {
        Messages numbers;
        for (const Logged& entry : entries_)
            if (entry.window == window && keeps(kept, entry.message))
                numbers.push_back(entry.message);
        return numbers;
    }
    // The messages all windows got, in order, keeping only those named.
    std::vector<Delivery> deliveries(const Messages& kept) const {
        std::vector<Delivery> result;
        for (const Logged& entry : entries_)
            if (keeps(kept, entry.message)) result.push_back({entry.window, entry.message});
        return result;
    }
    // The WM_COMMAND messages: (wParam, lParam) pairs.
    std::vector<std::pair<WPARAM, LPARAM>> commands() const {
        std::vector<std::pair<WPARAM, LPARAM>> result;
        for (const Logged& entry : entries_)
            if (entry.message == WM_COMMAND) result.emplace_back(entry.wParam, entry.lParam);
        return result;
    }

private:
    static bool keeps(const Messages& kept, UINT message) {
        return std::find(kept.begin(), kept.end(), message) != kept.end();
    }

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        MessageLog* log = current;
        if (!log) return DefWindowProcA(window, message, wParam, lParam);
        const std::size_t index = log->entries_.size();
        log->entries_.push_back({window, message, wParam, lParam, 0});
        std::optional<LRESULT> given;
        if (log->answer) given = log->answer(window, message, wParam, lParam);
        const LRESULT result = given ? *given : DefWindowProcA(window, message, wParam, lParam);
        // The answer may have ended the test's log, or cleared it.
        if (current == log && index < log->entries_.size()) log->entries_[index].answer = result;
        return result;
    }

    inline static MessageLog* current = nullptr;
    std::vector<Logged> entries_;
};

} // namespace testsupport
