// The input method through text-input-v3, where the compositor offers it: while one of our
// windows has the keyboard, the text input is enabled, and what the input method commits
// arrives as typed text. Its preedit (the composition under way) is not drawn in the box: the
// input method's own popup shows it.
#pragma once

#include "connection.h"

#include <functional>
#include <string>

namespace platform::wayland {

class TextInput {
public:
    // `typed` receives each committed text, in the code page.
    TextInput(Connection& connection, std::function<void(std::string)> typed);
    ~TextInput();
    TextInput(const TextInput&) = delete;
    TextInput& operator=(const TextInput&) = delete;

private:
    static void onEnter(void* data, zwp_text_input_v3* input, wl_surface* surface);
    static void onLeave(void* data, zwp_text_input_v3* input, wl_surface* surface);
    static void onPreedit(void* data, zwp_text_input_v3* input, const char* text,
                          std::int32_t cursorBegin, std::int32_t cursorEnd);
    static void onCommitString(void* data, zwp_text_input_v3* input, const char* text);
    static void onDeleteSurrounding(void* data, zwp_text_input_v3* input, std::uint32_t before,
                                    std::uint32_t after);
    static void onDone(void* data, zwp_text_input_v3* input, std::uint32_t serial);
    static const zwp_text_input_v3_listener listener;

    std::function<void(std::string)> typed_;
    zwp_text_input_v3* input_ = nullptr;
    std::string committed_; // UTF-8, applied at done
};

} // namespace platform::wayland
