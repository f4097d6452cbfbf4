// The kinds of "Button" this layer knows, read from the BS_ type bits of a button's style:
// the one place that tells a group box from a push button, for the button's own procedure
// and for whoever describes the button to others.
#pragma once

#include <windows.h>

namespace platform {

enum class ButtonKind { PushButton, GroupBox };

// Every type but BS_GROUPBOX is drawn and pressed as a push button.
inline ButtonKind buttonKindOf(LONG style) {
    return (style & BS_TYPEMASK) == BS_GROUPBOX ? ButtonKind::GroupBox : ButtonKind::PushButton;
}

} // namespace platform
