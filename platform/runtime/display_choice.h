// Choosing the display to show on: a table of the displays the program can show on, tried in
// its order unless VELMORA_DISPLAY names one. main() holds the table.
#pragma once

#include "display/display.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// A display the program can show on: its name for VELMORA_DISPLAY; whether it is there to be
// tried when none is named; how it opens (null, with a one-line reason in error, when it does
// not; tryNext set when nothing answered, so that the next display is tried when none was
// named); and, for one that cannot open while it is not there, even when named, why not.
struct DisplayChoice {
    std::string_view name;
    bool (*present)();
    std::unique_ptr<DisplayBackend> (*open)(std::string& error, bool& tryNext);
    const char* absentWhenNamed = nullptr;
};

// The display `named` names (VELMORA_DISPLAY; null or empty: none), opened whether it is there
// or not; when none is named, the first of `displays` that is there and answers. Null, with a
// one-line reason in error, when that one does not open; noneThere is the reason when no
// display is there at all.
std::unique_ptr<DisplayBackend> chooseDisplay(std::span<const DisplayChoice> displays,
                                              const char* named, std::string_view noneThere,
                                              std::string& error);

} // namespace platform
