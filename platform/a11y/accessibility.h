// The window tree on the desktop's accessibility bus (AT-SPI 2), for screen readers such as
// Orca. Nothing happens at start-up: once the first frame is on the screen, the layer asks the
// session bus whether the desktop's accessibility is on, and only then connects.
#pragma once

namespace platform::a11y {

// Called once the display is chosen.
void offerAccessibility();

} // namespace platform::a11y
