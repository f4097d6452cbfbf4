// The runtime's end for an uncaught exception; see termination.h.
#include "termination.h"

#include <exception>
#include <unistd.h>

namespace platform {
namespace {

void (*beforeAbnormalEnd)() = nullptr;

[[noreturn]] void abnormalTermination() {
    if (beforeAbnormalEnd) beforeAbnormalEnd();
    static const char message[] = "\nabnormal program termination\n";
    [[maybe_unused]] const auto written = write(STDERR_FILENO, message, sizeof message - 1);
    _exit(3);
}

} // namespace

void setBeforeAbnormalEnd(void (*giveBack)()) {
    beforeAbnormalEnd = giveBack;
}

void installAbnormalTermination() {
    std::set_terminate(abnormalTermination);
}

} // namespace platform
