// libFuzzer target for the "Edit" control: random keys, characters, mouse events, clipboard
// contents and messages (WM_SETTEXT, EM_SETSEL, EM_LIMITTEXT, WM_PASTE, ...), sent to a live
// box on the headless display. After every step the box must agree with a model of its text
// kept here, hold its caret and selection inside that text, and keep typed text within the
// limit. The model reads the selection from the box before each change, so it holds whatever
// the mouse did to the selection. An undo is not modelled: after one the model takes the
// box's text, and only the invariants are checked.
#include "display/display.h"
#include "fuzz_input.h"
#include "text/code_page.h"

#include <cstdlib>
#include <string>
#include <win32_testing.h>
#include <windows.h>

namespace {

bool isControlCharacter(unsigned char byte) {
    return byte < 0x20 || byte == 0x7F;
}

// The box's text as the messages sent to it must make it.
struct TextModel {
    std::string text;
    std::size_t limit = 32767;
    std::string clipboard;

    // The selection goes even when nothing of the offered text fits.
    void replace(std::size_t start, std::size_t end, std::string_view offered) {
        offered = offered.substr(0, offered.find_first_of("\r\n"));
        std::string accepted;
        for (const char character : offered)
            if (character == '\t' || !isControlCharacter(static_cast<unsigned char>(character)))
                accepted += character;
        const std::size_t kept = text.size() - (end - start);
        accepted.resize(std::min(accepted.size(), limit > kept ? limit - kept : 0));
        if (!accepted.empty() || start < end) text.replace(start, end - start, accepted);
    }
    // An empty clipboard pastes nothing.
    void paste(std::size_t start, std::size_t end) {
        if (!clipboard.empty()) replace(start, end, clipboard);
    }
    void erase(std::size_t start, std::size_t end) { text.erase(start, end - start); }
    void copy(std::size_t start, std::size_t end) {
        if (start < end) clipboard = text.substr(start, end - start);
    }
};

class EditUnderTest {
public:
    EditUnderTest() {
        win32testing::reset();
        WNDCLASSEXA parentClass{};
        parentClass.cbSize = sizeof parentClass;
        parentClass.lpfnWndProc = DefWindowProcA;
        parentClass.lpszClassName = "EditFuzzParent";
        RegisterClassExA(&parentClass);
        parent = CreateWindowExA(0, "EditFuzzParent", "Edit fuzz", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                                 0, 0, 300, 100, nullptr, nullptr, nullptr, nullptr);
        edit =
            CreateWindowExA(0, "Edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10,
                            10, 180, 20, parent, reinterpret_cast<HMENU>(1), nullptr, nullptr);
        if (!edit) std::abort();
        SetFocus(edit);
    }

    void step(FuzzInput& input) {
        const std::size_t lengthBefore = model.text.size();
        bool programSetText = false;
        switch (input.choose(13)) {
        case 0: typeCharacter(input.choose(8) ? input.byte() : input.number()); break;
        case 1: pressKey(input); break;
        case 2: mouse(input); break;
        case 3:
            model.clipboard = input.text(64);
            platform::display().setClipboardText(platform::codepage::toUtf8(model.clipboard));
            break;
        case 4:
            setText(input);
            programSetText = true;
            break;
        case 5: setSelection(input); break;
        case 6: limitText(input); break;
        case 7: clipboardMessage(input); break;
        case 8: resize(input); break;
        case 9: moveFocus(input); break;
        case 10: dispatchQueued(); break;
        case 11: undoOrReplace(input); break;
        default: EnableWindow(edit, input.choose(2)); break;
        }
        check(programSetText ? std::string::npos : std::max(lengthBefore, model.limit));
    }

private:
    std::pair<std::size_t, std::size_t> selection() {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return {start, end};
    }

    void typeCharacter(std::uint32_t character) {
        const auto [start, end] = selection();
        switch (character) {
        case 0x01: break; // Ctrl+A
        case 0x03: model.copy(start, end); break;
        case 0x08:
            if (start < end)
                model.erase(start, end);
            else if (start > 0)
                model.erase(start - 1, start);
            break;
        case 0x16: model.paste(start, end); break;
        case 0x18:
            model.copy(start, end);
            model.erase(start, end);
            break;
        case 0x1A: // Ctrl+Z
            SendMessageA(edit, WM_CHAR, character, 1);
            model.text = boxText();
            return;
        default: {
            const char byte = static_cast<char>(character & 0xFF);
            if (!isControlCharacter(static_cast<unsigned char>(byte)))
                model.replace(start, end, std::string_view(&byte, 1));
        }
        }
        SendMessageA(edit, WM_CHAR, character, 1);
    }

    void pressKey(FuzzInput& input) {
        const int keys[] = {VK_LEFT,   VK_RIGHT, VK_UP,  VK_DOWN,   VK_HOME, VK_END,  VK_DELETE,
                            VK_INSERT, VK_BACK,  VK_TAB, VK_RETURN, 'A',     VK_SPACE};
        const int key = input.choose(4) ? input.pick(keys) : input.byte();
        const bool shift = input.choose(2) != 0;
        BYTE keyState[256] = {};
        keyState[VK_SHIFT] = shift ? 0x80 : 0;
        keyState[VK_CONTROL] = input.choose(4) == 0 ? 0x80 : 0;
        SetKeyboardState(keyState);
        const auto [start, end] = selection();
        if (key == VK_DELETE && shift) { // cut
            model.copy(start, end);
            model.erase(start, end);
        } else if (key == VK_DELETE) {
            if (start < end)
                model.erase(start, end);
            else if (start < model.text.size())
                model.erase(start, start + 1);
        } else if (key == VK_INSERT && shift) {
            model.paste(start, end);
        } else if (key == VK_INSERT && keyState[VK_CONTROL]) {
            model.copy(start, end);
        }
        SendMessageA(edit, WM_KEYDOWN, static_cast<WPARAM>(key), 1);
        SendMessageA(edit, WM_KEYUP, static_cast<WPARAM>(key), 0xC0000001);
        BYTE released[256] = {};
        SetKeyboardState(released);
    }

    void mouse(FuzzInput& input) {
        const UINT messages[] = {WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
        const UINT message = input.pick(messages);
        const auto x = static_cast<short>(input.choose(4) ? input.byte() : input.word());
        const auto y = static_cast<short>(input.choose(4) ? input.byte() % 20 : input.word());
        const WPARAM keys = input.choose(2) ? MK_SHIFT : 0;
        SendMessageA(edit, message, keys, MAKELPARAM(x, y));
    }

    void setText(FuzzInput& input) {
        std::string text = input.text(80);
        text = text.substr(0, text.find('\0'));
        const bool none = input.choose(8) == 0;
        model.text = none ? "" : text;
        SendMessageA(edit, WM_SETTEXT, 0, none ? 0 : reinterpret_cast<LPARAM>(text.c_str()));
    }

    void setSelection(FuzzInput& input) {
        const WPARAM starts[] = {0, 1, 3, static_cast<WPARAM>(-1), 1000};
        const LPARAM ends[] = {0, 2, 5, -1, 1000};
        const WPARAM start = input.choose(4) ? input.pick(starts) : input.number();
        const LPARAM end = input.choose(4) ? input.pick(ends) : static_cast<int>(input.number());
        SendMessageA(edit, EM_SETSEL, start, end);
    }

    void limitText(FuzzInput& input) {
        const std::size_t limits[] = {0, 1, 2, 5, 10, 32767};
        const std::size_t limit = input.choose(4) ? input.pick(limits) : input.word();
        model.limit = limit == 0 ? 0x7FFFFFFE : limit;
        SendMessageA(edit, EM_LIMITTEXT, limit, 0);
    }

    void clipboardMessage(FuzzInput& input) {
        const auto [start, end] = selection();
        switch (input.choose(4)) {
        case 0:
            model.copy(start, end);
            SendMessageA(edit, WM_COPY, 0, 0);
            break;
        case 1:
            model.copy(start, end);
            model.erase(start, end);
            SendMessageA(edit, WM_CUT, 0, 0);
            break;
        case 2:
            model.erase(start, end);
            SendMessageA(edit, WM_CLEAR, 0, 0);
            break;
        default: model.paste(start, end); SendMessageA(edit, WM_PASTE, 0, 0);
        }
    }

    // An undo (which the model does not follow) or a replacement of the selection.
    void undoOrReplace(FuzzInput& input) {
        if (input.choose(2)) {
            SendMessageA(edit, input.choose(2) ? EM_UNDO : WM_UNDO, 0, 0);
            model.text = boxText();
            return;
        }
        const auto [start, end] = selection();
        const std::string offered = input.text(16);
        model.replace(start, end, offered.substr(0, offered.find('\0')));
        SendMessageA(edit, EM_REPLACESEL, input.choose(2),
                     reinterpret_cast<LPARAM>(offered.c_str()));
    }

    std::string boxText() {
        std::string text(static_cast<std::size_t>(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0)),
                         '\0');
        SendMessageA(edit, WM_GETTEXT, text.size() + 1, reinterpret_cast<LPARAM>(text.data()));
        return text;
    }

    void resize(FuzzInput& input) {
        const int sides[] = {0, 1, 5, 20, 180, 4000};
        MoveWindow(edit, input.byte() % 50, input.byte() % 50, input.pick(sides), input.pick(sides),
                   TRUE);
    }

    void moveFocus(FuzzInput& input) {
        const HWND targets[] = {edit, parent, nullptr};
        SetFocus(input.pick(targets));
    }

    void dispatchQueued() {
        MSG message;
        for (int i = 0; i < 100 && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++i)
            DispatchMessageA(&message);
    }

    void check(std::size_t longestAllowed) {
        const auto length = static_cast<std::size_t>(SendMessageA(edit, WM_GETTEXTLENGTH, 0, 0));
        std::string text(length + 1, '\x7F');
        const auto copied = static_cast<std::size_t>(
            SendMessageA(edit, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
        if (copied != length || text[length] != '\0') std::abort();
        text.resize(length);
        if (text != model.text) std::abort();
        if (longestAllowed != std::string::npos && length > longestAllowed) std::abort();
        const auto [start, end] = selection();
        if (start > end || end > length) std::abort();
        if (static_cast<std::size_t>(SendMessageA(edit, EM_GETLIMITTEXT, 0, 0)) != model.limit)
            std::abort();
        // A short buffer gets the beginning of the text and its terminating zero.
        char shortBuffer[4];
        const auto shortCopied = SendMessageA(edit, WM_GETTEXT, sizeof shortBuffer,
                                              reinterpret_cast<LPARAM>(shortBuffer));
        if (static_cast<std::size_t>(shortCopied) != std::min<std::size_t>(length, 3) ||
            shortBuffer[shortCopied] != '\0')
            std::abort();
    }

    HWND parent = nullptr;
    HWND edit = nullptr;
    TextModel model;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    EditUnderTest box;
    for (int steps = 0; steps < 64 && !input.empty(); ++steps)
        box.step(input);
    return 0;
}
