// The window tree mirrored on the page (the browser build): for each window the screen
// reader should know, a DOM element with its ARIA role, name and value, brought up to date
// whenever the layer reports a change, so that a screen reader in the browser reads the form as
// the AT-SPI tree reads on Linux; the control with the focus is the keyboard's element's
// aria-activedescendant.
#pragma once

namespace platform::a11y {

// Called once the display is chosen; the first mirror is made at the first idle moment.
void mirrorOnPage();

} // namespace platform::a11y
