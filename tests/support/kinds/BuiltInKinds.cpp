#include "time/Cadence.h"
#include "widgets/WidgetViews.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// The built kinds' metadata and traits, installed as the running program
// installs them, before the first test.
class BuiltInKindsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { qv::registerBuiltInKinds(); }
};

const ::testing::Environment* const builtInKinds = ::testing::AddGlobalTestEnvironment(new BuiltInKindsEnvironment);

// Tests hand the process's minute clock minutes ahead of the wall clock; the
// next test's views start on the wall clock's minute again, whatever ran before.
class WallMinuteAfterEachTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestEnd(const ::testing::TestInfo&) override { emit qv::Cadence::shared().minutes(QDateTime::currentDateTime()); }
};

const bool wallMinute = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new WallMinuteAfterEachTest);
    return true;
}();

} // namespace
