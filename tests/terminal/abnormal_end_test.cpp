// The abnormal end (an exception nothing catches, exit 3) gives back what the process
// borrowed first: the terminal display registers its restore there.
#include "runtime/termination.h"

#include <gtest/gtest.h>

#include <exception>
#include <unistd.h>

namespace platform {
namespace {

void announceGivenBack() {
    static const char message[] = "terminal given back\n";
    [[maybe_unused]] const auto written = write(STDERR_FILENO, message, sizeof message - 1);
}

// What an exception escaping main comes to: std::terminate (the test framework would catch
// a thrown one before it got there).
[[noreturn]] void endUncaught() {
    std::terminate();
}

TEST(AbnormalEnd, GivesTheTerminalBackBeforeTheMessageAndExit3) {
    EXPECT_EXIT(
        {
            installAbnormalTermination();
            setBeforeAbnormalEnd(announceGivenBack);
            endUncaught();
        },
        testing::ExitedWithCode(3), "terminal given back\n\nabnormal program termination\n");
}

} // namespace
} // namespace platform
