/*
 * Puts values into the counters, timers, choices and variables, then checks that one CustomStores
 * object copies them all into CustomAppValues and that flush leaves history and answers on disk.
 * The fixture's temporary folder holds the files and its fixed time is passed in, so the expected
 * numbers are exact.
 */
#include "CustomStoresFixture.h"
#include "support/QtPrinters.h"
#include "custom/stores/CustomAnswerCache.h"
#include "custom/stores/CustomChoices.h"
#include "custom/stores/CustomCounters.h"
#include "custom/stores/CustomHistoryStore.h"
#include "custom/stores/CustomStores.h"
#include "custom/stores/CustomTimers.h"
#include "custom/values/CustomAppValues.h"
#include "platform/DesktopNotifier.h"
#include "services/custom/CustomVariables.h"

#include <QFile>

namespace qv {
namespace {

// Stands in for the desktop's notifier and drops what is posted, so a test run shows nothing on
// screen.
struct NoNotices : platform::DesktopNotifier {
    void post(const QString&, const QString&) override {}
};

using StoresTest = test::CustomStoresFixture;

TEST_F(StoresTest, TheStoresFillTheAppValuesAndFlushAtQuit)
{
    CustomVariables variables(*prefs);
    NoNotices notices;
    // Declared after the variables and notifier it is given, so it is destroyed before them.
    CustomStores stores(*prefs, variables, notices, dir.path());
    stores.counters().add(QStringLiteral("water"), 3, std::nullopt);
    // Started 75 seconds before now, so filling at now must read 75 and still running.
    stores.timers().toggle(QStringLiteral("tea"), std::nullopt, now.addSecs(-75));
    // The value comes first and the name second; both are strings, so a swap would still compile.
    stores.choices().set(QStringLiteral("Rome"), QStringLiteral("city"));
    variables.set(QStringLiteral("good"), QStringLiteral("mood"));
    CustomAppValues values;
    stores.fillAppValues(values, now);
    EXPECT_EQ(values.counters.value(QStringLiteral("water")), 3);
    EXPECT_EQ(values.timers.value(QStringLiteral("tea")), (CustomAppValues::Timer{75, true}));
    EXPECT_EQ(values.choices.value(QStringLiteral("city")), QStringLiteral("Rome"));
    EXPECT_EQ(values.variables.value(QStringLiteral("mood")), QStringLiteral("good"));

    EXPECT_EQ(stores.history().filePath(), dir.filePath(QStringLiteral("custom-history.json")));
    EXPECT_EQ(stores.answers().folder(), dir.filePath(QStringLiteral("custom-answers")));
    stores.history().record(1, QStringLiteral("w|a"), CustomHistory::Span::day, now);
    stores.history().record(3, QStringLiteral("w|a"), CustomHistory::Span::day, now.addSecs(10));
    stores.answers().write(*CustomJSON::fromJSON("[1]"), QStringLiteral("k"));
    // Must come before the file is opened, as the second record may not be on disk until then.
    stores.flush();
    QFile history(stores.history().filePath());
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_TRUE(history.readAll().contains("\"count\":2")) << "the value after the last save is kept";
    EXPECT_TRUE(QFile::exists(stores.answers().file(QStringLiteral("k"))));
}

} // namespace
} // namespace qv
