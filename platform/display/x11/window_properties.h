// What the window manager reads from a top-level window: its title, its icons, its class,
// the buttons and resizing it offers, where it goes, and the close protocol it speaks.
#pragma once

#include "connection.h"

#include <string_view>

namespace platform::x11 {

// description's size and position are in device pixels already.
void setWindowManagerHints(const Connection& connection, Window window,
                           const TopLevelWindow& description);
void setTitleProperties(const Connection& connection, Window window, std::string_view title);
void setIconProperty(const Connection& connection, Window window, const IconImage* large,
                     const IconImage* small);

} // namespace platform::x11
