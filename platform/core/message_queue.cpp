// The message queue. Retrieval order: posted messages, then the quit message once nothing
// posted is left, then input, then WM_PAINT for a window that needs it; only then is the
// display asked to wait, sleeping in poll(2). Sent messages never enter the queue: they call
// the window procedure at once, nested on the caller's stack.
#include "message_queue.h"

#include "first_idle.h"
#include "input.h"
#include "key_state.h"
#include "layer_state.h"
#include "paint.h"
#include "text/code_page.h"
#include "text/typed_text.h"

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// The platform refuses to post more than this many messages to one queue.
constexpr std::size_t postedLimit = 10000;

MessageQueue& queue() {
    return layer().queue;
}

bool matches(const MSG& message, HWND filter, UINT first, UINT last) {
    if (filter && !isDescendantOf(message.hwnd, filter)) return false;
    if (first == 0 && last == 0) return true;
    return message.message >= first && message.message <= last;
}

const MSG& messageOf(const MSG& message) {
    return message;
}
const MSG& messageOf(const InputMessage& input) {
    return input.message;
}

template <typename Entry>
bool takeFrom(std::deque<Entry>& entries, Entry& out, HWND filter, UINT first, UINT last,
              bool remove) {
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) {
        return matches(messageOf(entry), filter, first, last);
    });
    if (found == entries.end()) return false;
    out = *found;
    if (remove) entries.erase(found);
    return true;
}

// One pass of retrieval; answers false when nothing is there to retrieve. fromInput holds
// a message made from display input, and nothing for any other.
bool retrieveWaiting(MSG& out, HWND filter, UINT first, UINT last, bool remove,
                     std::optional<InputMessage>& fromInput) {
    fromInput.reset();
    MessageQueue& q = queue();
    if (takeFrom(q.posted, out, filter, first, last, remove)) return true;
    if (q.quitRequested) {
        out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, 0, {}};
        if (remove) q.quitRequested = false;
        return true;
    }
    // Input is taken from the display one message's worth at a time, so that each key
    // reaches the window that has the focus when its turn comes (a Tab before it moves it),
    // and WM_PAINT waits until no input does.
    DisplayEvent event;
    while (q.input.empty() && display().nextEvent(event, Wait::No))
        deliver(event);
    if (takeFrom(q.posted, out, filter, first, last, remove)) return true;
    InputMessage input;
    if (takeFrom(q.input, input, filter, first, last, remove)) {
        out = input.message;
        fromInput = std::move(input);
        return true;
    }
    if (first == 0 || (first <= WM_PAINT && WM_PAINT <= last)) {
        if (HWND window = windowNeedingPaint(filter)) {
            out = MSG{window, WM_PAINT, 0, 0, 0, {}};
            return true;
        }
    }
    return false;
}

bool retrieve(MSG& out, HWND filter, UINT first, UINT last, bool remove, Wait wait) {
    std::optional<InputMessage> fromInput;
    while (!retrieveWaiting(out, filter, first, last, remove, fromInput)) {
        presentPaintedAreas();
        if (wait == Wait::No) return false;
        // A task may have queued or invalidated something: look again before sleeping.
        if (runFirstIdleTasks()) continue;
        DisplayEvent event;
        if (display().nextEvent(event, Wait::Forever)) deliver(event);
    }
    if (remove && fromInput) {
        recordRetrievedKey(out, fromInput->modifiers);
        queue().lastRetrievedInput = std::move(*fromInput);
    }
    return true;
}

// Whether the message is the one made from input that was retrieved last, not one a program
// posted or made up alike: that one brings what came with it (a key's characters, a paste's
// text).
bool isLastRetrievedInput(const MSG& message) {
    const MSG& retrieved = queue().lastRetrievedInput.message;
    return retrieved.hwnd == message.hwnd && retrieved.message == message.message &&
           retrieved.wParam == message.wParam && retrieved.lParam == message.lParam &&
           retrieved.time == message.time;
}

// What a US keyboard types for a key of a message no display event produced (one a program
// posted): letters and digits.
std::string keyboardTextForKey(WPARAM virtualKey, bool shift) {
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return std::string(1, static_cast<char>(shift ? virtualKey : virtualKey + 32));
    if (virtualKey >= '0' && virtualKey <= '9')
        return std::string(1, static_cast<char>(virtualKey));
    return {};
}

std::string charactersForKey(WPARAM virtualKey) {
    const TypingKeys held{GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0};
    const std::string typed = typedText(static_cast<int>(virtualKey), held,
                                        keyboardTextForKey(virtualKey, GetKeyState(VK_SHIFT) < 0));
    return codepage::fromUtf8(typed);
}

} // namespace

void queueInput(const MSG& message, ModifierKeys modifiers, std::string text) {
    auto& input = queue().input;
    // Pointer motion coalesces, as on the platform: only the latest position matters.
    if (message.message == WM_MOUSEMOVE && !input.empty() &&
        input.back().message.message == WM_MOUSEMOVE && input.back().message.hwnd == message.hwnd) {
        input.back() = {message, modifiers, std::move(text)};
        return;
    }
    input.push_back({message, modifiers, std::move(text)});
}

void discardMessagesFor(HWND window) {
    auto& q = queue();
    auto addressedTo = [window](const auto& entry) { return messageOf(entry).hwnd == window; };
    std::erase_if(q.posted, addressedTo);
    std::erase_if(q.input, addressedTo);
}

} // namespace platform

using namespace platform;

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !IsWindow(window)) return FALSE;
    auto& posted = queue().posted;
    if (posted.size() >= postedLimit) return FALSE;
    posted.push_back(MSG{window, message, wParam, lParam, 0, {}});
    return TRUE;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* target = findWindow(window);
    if (!target) return 0;
    return target->procedure(window, message, wParam, lParam);
}

BOOL WINAPI GetMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax) {
    if (!message || (window && !IsWindow(window))) return -1;
    retrieve(*message, window, filterMin, filterMax, true, Wait::Forever);
    return message->message != WM_QUIT;
}

BOOL WINAPI PeekMessageA(LPMSG message, HWND window, UINT filterMin, UINT filterMax,
                         UINT removeMessage) {
    if (!message || (window && !IsWindow(window))) return FALSE;
    return retrieve(*message, window, filterMin, filterMax, (removeMessage & PM_REMOVE) != 0,
                    Wait::No);
}

void WINAPI PostQuitMessage(int exitCode) {
    queue().quitRequested = true;
    queue().quitCode = exitCode;
}

// A display's paste, while its WM_PASTE is handled, is what pastedText gives that window.
LRESULT WINAPI DispatchMessageA(const MSG* message) {
    if (!message || !message->hwnd) return 0;
    const bool displayPaste = message->message == WM_PASTE && isLastRetrievedInput(*message);
    if (!displayPaste)
        return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
    auto& paste = queue().pasteBeingHandled;
    const auto outer =
        std::exchange(paste, PasteBeingHandled{message->hwnd, queue().lastRetrievedInput.text});
    const LRESULT result = SendMessageA(message->hwnd, WM_PASTE, 0, 0);
    paste = outer;
    return result;
}

// Every key message counts as translated; a key press that makes characters posts them, behind
// whatever waits already, as any posted message.
BOOL WINAPI TranslateMessage(const MSG* message) {
    if (!message) return FALSE;
    switch (message->message) {
    case WM_KEYUP:
    case WM_SYSKEYUP: return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: break;
    default: return FALSE;
    }
    // The key message just retrieved brings the characters its press made; any other (one a
    // program posted or made up) gets those of its virtual key.
    const bool isRetrieved = isLastRetrievedInput(*message);
    const std::string& text = queue().lastRetrievedInput.text;
    const std::string characters =
        isRetrieved && !text.empty() ? text : charactersForKey(message->wParam);
    const UINT characterMessage = message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    for (const char character : characters)
        queue().posted.push_back(MSG{message->hwnd, characterMessage,
                                     static_cast<unsigned char>(character), message->lParam,
                                     message->time, message->pt});
    return TRUE;
}
