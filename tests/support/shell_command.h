// Runs a helper program of the tests (xdotool, xclip) through the shell; one that fails,
// fails the test that ran it.
#pragma once

#include <string>

namespace velmora::testing {

void runCommand(const std::string& commandLine);

} // namespace velmora::testing
