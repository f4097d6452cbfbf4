/*
 * Creates one text-input-v3 object for the seat when the compositor offers the manager, enabling
 * it when one of our surfaces gains focus and disabling it when that surface loses it. Committed
 * text is held until the done event, then handed to the callback and cleared. Preedit and
 * delete-surrounding requests are ignored.
 */
#include "text_input.h"


namespace platform::wayland {

// Designated initializers must follow the listener struct's field order.
const zwp_text_input_v3_listener TextInput::listener = {
    .enter = TextInput::onEnter,
    .leave = TextInput::onLeave,
    .preedit_string = TextInput::onPreedit,
    .commit_string = TextInput::onCommitString,
    .delete_surrounding_text = TextInput::onDeleteSurrounding,
    .done = TextInput::onDone,
};

TextInput::TextInput(Connection& connection, std::function<void(std::string)> typedText)
    : typed_(std::move(typedText)) {
    // Without a manager or a seat, input_ stays null: no events arrive and the destructor has
    // nothing to destroy.
    if (!connection.textInputManager || !connection.seat) return;
    input_ = zwp_text_input_manager_v3_get_text_input(connection.textInputManager, connection.seat);
    zwp_text_input_v3_add_listener(input_, &listener, this);
}

TextInput::~TextInput() {
    if (input_) zwp_text_input_v3_destroy(input_);
}

// The edit boxes take any text, so the input method is asked for nothing in particular.
void TextInput::onEnter(void*, zwp_text_input_v3* input, wl_surface*) {
    zwp_text_input_v3_enable(input);
    zwp_text_input_v3_set_content_type(input, ZWP_TEXT_INPUT_V3_CONTENT_HINT_NONE,
                                       ZWP_TEXT_INPUT_V3_CONTENT_PURPOSE_NORMAL);
    // Enable and content type are pending state and take effect only at this commit.
    zwp_text_input_v3_commit(input);
}

void TextInput::onLeave(void*, zwp_text_input_v3* input, wl_surface*) {
    zwp_text_input_v3_disable(input);
    zwp_text_input_v3_commit(input);
}

void TextInput::onPreedit(void*, zwp_text_input_v3*, const char*, std::int32_t, std::int32_t) {}

void TextInput::onCommitString(void* data, zwp_text_input_v3*, const char* text) {
    // A second commit_string before done replaces the first; a null text is stored as empty.
    static_cast<TextInput*>(data)->committed_ = text ? text : "";
}

// We tell no surrounding text, so an input method has nothing of ours to delete.
void TextInput::onDeleteSurrounding(void*, zwp_text_input_v3*, std::uint32_t, std::uint32_t) {}

void TextInput::onDone(void* data, zwp_text_input_v3*, std::uint32_t) {
    auto& textInput = *static_cast<TextInput*>(data);
    if (textInput.committed_.empty()) return;
    textInput.typed_(textInput.committed_);
    // Cleared so that a done with no new commit does not deliver the same text again.
    textInput.committed_.clear();
}

} // namespace platform::wayland
