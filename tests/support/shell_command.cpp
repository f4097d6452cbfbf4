// The failure is recorded and the test goes on, as after any failed assertion in a helper:
// its waits are bounded, so it ends soon with what else went wrong.
#include "shell_command.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace velmora::testing {

void runCommand(const std::string& commandLine) {
    ASSERT_EQ(std::system(commandLine.c_str()), 0) << commandLine;
}

} // namespace velmora::testing
