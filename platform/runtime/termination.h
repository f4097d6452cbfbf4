// How the process ends when an exception escapes: as the platform's runtime does it.
#pragma once

namespace platform {

// From now on an uncaught exception writes "abnormal program termination" to standard error
// and ends the process with exit code 3, unwinding nothing and running no destructor.
void installAbnormalTermination();

// A function that gives back what the process borrowed (the terminal) before such an end. It
// runs where no destructor will, so it must be async-signal-safe.
void setBeforeAbnormalEnd(void (*giveBack)());

} // namespace platform
