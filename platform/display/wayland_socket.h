// Where a Wayland compositor would answer, worked out as libwayland does: WAYLAND_DISPLAY (or
// "wayland-0") in XDG_RUNTIME_DIR, unless it is a path itself. Known without libwayland, so
// that a program with no compositor to talk to never loads it.
#pragma once

#include <string>

namespace platform {

std::string waylandSocketName();
// Whether a socket is there to connect to (a compositor may still not answer on it); a name
// relative to no runtime directory never is.
bool waylandSocketPresent();

} // namespace platform
