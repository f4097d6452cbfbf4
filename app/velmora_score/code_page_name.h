// A name that arrives as UTF-8 (a command-line argument or a field of an input line),
// turned into the ANSI code page bytes the window would hold had it been typed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Answers the name's code page bytes, or nothing when it is not valid UTF-8; a character the
// code page cannot hold becomes '?'. The answer views either utf8 itself or storage.
std::optional<std::string_view> codePageName(std::string_view utf8, std::string& storage);
