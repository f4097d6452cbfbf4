// Over our layer, the program's start-up code (platform/runtime) installs a display and hands
// the controls' classes to the core before WinMain runs. GoogleTest's main runs these tests
// instead, so this environment does the same before the first test, with the headless
// display. Linux only: Windows has its own.
#include "controls/system_classes.h"
#include "display/headless_display.h"

#include <gtest/gtest.h>

namespace {

class LayerStartUp : public testing::Environment {
public:
    void SetUp() override {
        platform::useDisplay(std::make_unique<platform::HeadlessDisplay>());
        platform::registerSystemClasses();
    }
};

[[maybe_unused]] testing::Environment* const startUp =
    testing::AddGlobalTestEnvironment(new LayerStartUp);

} // namespace
