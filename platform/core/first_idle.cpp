// The tasks that wait for the first idle moment, run once and then forgotten.
#include "first_idle.h"

#include "layer_state.h"

#include <utility>
#include <vector>

namespace platform {
namespace {

std::vector<std::function<void()>>& waitingTasks() {
    return layer().firstIdleTasks;
}

} // namespace

void runAtFirstIdle(std::function<void()> task) {
    waitingTasks().push_back(std::move(task));
}

bool runFirstIdleTasks() {
    if (waitingTasks().empty()) return false;
    // A task may add another; that one waits for the next idle moment.
    const auto tasks = std::exchange(waitingTasks(), {});
    for (const auto& task : tasks)
        task();
    return true;
}

} // namespace platform
