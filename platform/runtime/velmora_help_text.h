// The text that velmora --help prints: help.txt, embedded at build time. The manual page
// velmora(1) is made from the same file, so the two always say the same.
#pragma once

#include <cstdint>
#include <span>

std::span<const std::uint8_t> velmoraHelpText();
