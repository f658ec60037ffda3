#include "widgets/WidgetViews.h"

#include <gtest/gtest.h>

namespace {

// The built kinds' metadata and traits, installed as the running program
// installs them, before the first test.
class BuiltInKindsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { qv::registerBuiltInKinds(); }
};

const ::testing::Environment* const builtInKinds = ::testing::AddGlobalTestEnvironment(new BuiltInKindsEnvironment);

} // namespace
