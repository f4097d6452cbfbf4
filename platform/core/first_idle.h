// Work that waits for the program's first idle moment: the first frame is on the screen and
// the queue is empty. Optional services (the accessibility bus) start there, so they never
// delay the first frame.
#pragma once

#include <functional>

namespace platform {

void runAtFirstIdle(std::function<void()> task);
// Called by the queue each time before it sleeps; runs the waiting tasks once. Answers
// whether any ran.
bool runFirstIdleTasks();

} // namespace platform
