#include "model/WidgetRegistry.h"
#include "widgets/WidgetViews.h"
#include "widgets/clock/ClockWidget.h"
#include "widgets/countdown/CountdownWidget.h"
#include "widgets/dayprogress/DayProgressWidget.h"
#include "widgets/flipclock/FlipClockWidget.h"
#include "widgets/airquality/AirQualityWidget.h"
#include "widgets/moon/MoonWidget.h"
#include "widgets/rainradar/RainRadarWidget.h"
#include "widgets/sun/SunWidget.h"
#include "widgets/pomodoro/PomodoroWidget.h"
#include "widgets/simpleclock/SimpleClockWidget.h"
#include "widgets/stopwatch/StopwatchWidget.h"
#include "widgets/timer/TimerWidget.h"
#include "widgets/weather/WeatherWidget.h"
#include "widgets/worldmap/WorldMapWidget.h"
#include "widgets/wordclock/WordClockWidget.h"
#include "widgets/worldclock/WorldClockWidget.h"
#include "widgets/yearprogress/YearProgressWidget.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// What a kind's own folder defines, and what the registry answers for it.
struct KindRow {
    QString kind;
    WidgetMetadata metadata;
    WidgetTraits traits;
};

template <typename... Widget>
QList<KindRow> rowsOf()
{
    return {KindRow{Widget::kind, Widget::metadata(), Widget::traits()}...};
}

const QList<KindRow>& builtKinds()
{
    static const QList<KindRow> rows
        = rowsOf<ClockWidget, SimpleClockWidget, FlipClockWidget, WorldClockWidget, WordClockWidget,
                 YearProgressWidget, CountdownWidget, DayProgressWidget, TimerWidget, StopwatchWidget, PomodoroWidget,
                 MoonWidget, WeatherWidget, SunWidget, WorldMapWidget, AirQualityWidget, RainRadarWidget>();
    return rows;
}

} // namespace

TEST(KindDefinitions, EveryInstalledKindIsDefinedByItsFolderAndNotByTheModelsTables)
{
    registerBuiltInWidgetViews();
    QStringList built;
    for (const KindRow& row : builtKinds()) {
        SCOPED_TRACE(row.kind.toStdString());
        built << row.kind;
        EXPECT_EQ(row.metadata.kind, row.kind);
        const auto def = WidgetRegistry::definition(row.kind);
        ASSERT_TRUE(def);
        EXPECT_EQ(def->metadata, row.metadata);
        EXPECT_TRUE(def->makeView);
        EXPECT_FALSE(WidgetRegistry::tableKinds().contains(row.kind));
        EXPECT_EQ(WidgetTraits::fallback(row.kind), nullptr);

        const WidgetTraits& answered = WidgetRegistry::traits(row.kind);
        EXPECT_EQ(answered.contentKeys, row.traits.contentKeys);
        EXPECT_EQ(bool(answered.copyLabel), bool(row.traits.copyLabel));
        EXPECT_EQ(answered.showsOnLockScreen, row.traits.showsOnLockScreen);
        EXPECT_EQ(answered.stackCue, row.traits.stackCue);
        EXPECT_EQ(answered.runningUntilKey, row.traits.runningUntilKey);
        EXPECT_EQ(answered.takesRunCommands, row.traits.takesRunCommands);
        EXPECT_EQ(answered.startsWithMinutes, row.traits.startsWithMinutes);
        EXPECT_EQ(answered.absentNote.has_value(), row.traits.absentNote.has_value());
        // The catalogue group, the privacy facts and the copy limit come from
        // the folder too, and the model's tables hold no row of the kind.
        ASSERT_TRUE(row.traits.category && row.traits.privacy);
        EXPECT_EQ(WidgetCategories::of(row.kind), *row.traits.category);
        EXPECT_EQ(WidgetPrivacy::of(row.kind), *row.traits.privacy);
        EXPECT_EQ(WidgetRegistry::maxInstances(row.kind), row.traits.maxInstances.value_or(1));
        EXPECT_FALSE(WidgetPrivacy::tableKinds().contains(row.kind));
        for (const QStringList& members : WidgetCategories::members())
            EXPECT_FALSE(members.contains(row.kind));
        // A running countdown's end is one of the copy's own keys.
        if (!row.traits.runningUntilKey.isEmpty())
            EXPECT_TRUE(row.traits.contentKeys.contains(row.traits.runningUntilKey));
    }
    // Every other kind of the catalogue is one the model's table still holds.
    for (const auto& def : WidgetRegistry::catalog())
        EXPECT_TRUE(built.contains(def->kind()) != WidgetRegistry::tableKinds().contains(def->kind()))
            << def->kind().toStdString();
    EXPECT_EQ(WidgetRegistry::catalog().size(), built.size() + WidgetRegistry::tableKinds().size());
}

TEST(KindDefinitions, InstallingAgainKeepsTheViewsAndTheCatalogueOrder)
{
    registerBuiltInWidgetViews();
    const QList<WidgetDefinitionPtr> before = WidgetRegistry::catalog();
    ASSERT_TRUE(WidgetRegistry::install(TimerWidget::metadata(), TimerWidget::traits()));
    EXPECT_EQ(WidgetRegistry::catalog(), before);
    EXPECT_TRUE(WidgetRegistry::definition(TimerWidget::kind)->makeView);

    // A kind the model never heard of joins too: the catalogue place is its own.
    WidgetMetadata stranger = TimerWidget::metadata();
    stranger.kind = QStringLiteral("nosuchkind");
    WidgetTraits placed;
    placed.catalogPlace = 15; // between the first two built kinds
    EXPECT_TRUE(WidgetRegistry::install(stranger, placed));
    ASSERT_TRUE(WidgetRegistry::definition(stranger.kind));
    EXPECT_EQ(WidgetRegistry::catalog().indexOf(WidgetRegistry::definition(stranger.kind)), 1);
    WidgetRegistry::unregisterForTesting(stranger.kind);
    EXPECT_FALSE(WidgetRegistry::definition(stranger.kind));
    EXPECT_EQ(WidgetRegistry::catalog(), before);
}
