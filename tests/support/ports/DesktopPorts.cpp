#include "desktop/DesktopPorts.h"

#include <gtest/gtest.h>

namespace {

// The window and its pictures meet the desktop through ports the application
// installs at start-up; their tests install the same ones.
class DesktopPortsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { qv::installDesktopPorts(); }
};

[[maybe_unused]] const auto* const desktopPorts = ::testing::AddGlobalTestEnvironment(new DesktopPortsEnvironment);

} // namespace
