// Over our layer, the program's start-up code (platform/runtime) hands the controls' classes
// to the core before WinMain runs. GoogleTest's main runs these tests instead, so this
// environment does the same before the first test. Linux only: Windows has its own.
#include "controls/system_classes.h"

#include <gtest/gtest.h>

namespace {

class LayerStartUp : public testing::Environment {
public:
    void SetUp() override { platform::registerSystemClasses(); }
};

[[maybe_unused]] testing::Environment* const startUp =
    testing::AddGlobalTestEnvironment(new LayerStartUp);

} // namespace
