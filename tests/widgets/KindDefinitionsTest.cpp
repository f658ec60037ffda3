/*
 * Checks that what a widget type states about itself in its static kind, metadata() and traits()
 * is what WidgetRegistry, WidgetCategories and WidgetPrivacy answer once the built-in kinds are
 * registered. One list, builtKinds(), feeds the tests that walk the kinds: the first compares
 * facts, another inspects the option schemas, and the last builds the settings views and clicks
 * through their choices. The remaining tests install the timer kind again, whole or with a faulty
 * schema, and watch the catalogue or the logged faults. The registry is state shared by the whole
 * process, so registration comes before lookups, and a test that bends the registry puts it back
 * before it ends.
 */
#include "widgets/battery/BatteryWidget.h"
#include "widgets/energy/EnergyWidget.h"
#include "widgets/timemachine/TimeMachineWidget.h"
#include "model/WidgetRegistry.h"
#include "support/OptionFaults.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/WidgetViews.h"
#include "widgets/clock/ClockWidget.h"
#include "widgets/countdown/CountdownWidget.h"
#include "widgets/dayprogress/DayProgressWidget.h"
#include "widgets/disk/DiskWidget.h"
#include "widgets/flipclock/FlipClockWidget.h"
#include "widgets/activity/ActivityWidget.h"
#include "widgets/airquality/AirQualityWidget.h"
#include "widgets/ambientsound/AmbientSoundWidget.h"
#include "widgets/audio/AudioWidget.h"
#include "widgets/soundmixer/SoundMixerWidget.h"
#include "widgets/btdevices/BTDevicesWidget.h"
#include "widgets/calendar/CalendarWidget.h"
#include "widgets/reminders/RemindersWidget.h"
#include "widgets/appusage/AppUsageWidget.h"
#include "widgets/apps/AppsWidget.h"
#include "widgets/github/GitHubWidget.h"
#include "widgets/web/WebWidget.h"
#include "widgets/gitstatus/GitStatusWidget.h"
#include "widgets/photos/PhotosWidget.h"
#include "widgets/calculator/CalculatorWidget.h"
#include "widgets/clipboard/ClipboardWidget.h"
#include "widgets/dropzone/DropZoneWidget.h"
#include "widgets/droptools/DropToolsWidget.h"
#include "widgets/news/NewsKind.h"
#include "widgets/folder/FolderWidget.h"
#include "widgets/mirror/MirrorWidget.h"
#include "widgets/nowplaying/NowPlayingWidget.h"
#include "widgets/moon/MoonWidget.h"
#include "widgets/network/NetworkWidget.h"
#include "widgets/passwordgenerator/PasswordGeneratorWidget.h"
#include "widgets/readinglist/ReadingListWidget.h"
#include "widgets/stickynote/StickyNoteWidget.h"
#include "widgets/textdiff/TextDiffWidget.h"
#include "widgets/sensoruse/SensorUseWidget.h"
#include "widgets/rainradar/RainRadarWidget.h"
#include "widgets/sensors/SensorsWidget.h"
#include "widgets/shortcut/ShortcutsWidget.h"
#include "widgets/smarthome/SmartHomeWidget.h"
#include "widgets/revenue/RevenueWidget.h"
#include "widgets/trash/TrashWidget.h"
#include "widgets/fans/FansWidget.h"
#include "widgets/sun/SunWidget.h"
#include "widgets/system/SystemWidget.h"
#include "widgets/terminal/TerminalWidget.h"
#include "widgets/pomodoro/PomodoroWidget.h"
#include "widgets/simpleclock/SimpleClockWidget.h"
#include "widgets/speedtest/SpeedTestWidget.h"
#include "widgets/sports/SportsWidget.h"
#include "widgets/stopwatch/StopwatchWidget.h"
#include "widgets/timer/TimerWidget.h"
#include "widgets/toolbox/ToolboxWidget.h"
#include "widgets/currency/CurrencyWidget.h"
#include "widgets/crypto/CryptoWidget.h"
#include "widgets/starfield/StarfieldWidget.h"
#include "widgets/stocks/StocksWidget.h"
#include "widgets/unitconverter/UnitConverterWidget.h"
#include "widgets/weather/WeatherWidget.h"
#include "widgets/worldmap/WorldMapWidget.h"
#include "widgets/quote/QuoteWidget.h"
#include "widgets/companion/CompanionWidget.h"
#include "widgets/wordclock/WordClockWidget.h"
#include "widgets/worldclock/WorldClockWidget.h"
#include "widgets/yearprogress/YearProgressWidget.h"

#include <QAbstractButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using namespace qv;

namespace {

// What a kind's own folder defines, and what the registry answers for it.
struct KindRow {
    // The key for the registry lookups; the first test also requires metadata.kind to equal it.
    QString kind;
    WidgetMetadata metadata;
    // Compared field by field rather than as a whole, because copyLabel and absentNote are matched
    // only by whether they are set.
    WidgetTraits traits;
};

// The pack expansion makes one row per type, in the order of the template arguments, so
// rowsOf<ClockWidget, TimerWidget>() gives two rows with the clock first. A type needs only a
// static kind, metadata() and traits() to take part.
template <typename... Widget>
QList<KindRow> rowsOf()
{
    return {KindRow{Widget::kind, Widget::metadata(), Widget::traits()}...};
}

// A new built-in kind has to be added here as well. Left out, it is found neither in this list nor
// in the model's table, and the catalogue check of the first test fails for it.
const QList<KindRow>& builtKinds()
{
    // Built on the first call and kept for the life of the process, so the returned reference
    // stays valid and the tests share one set of rows. List each type once: a repeated one would
    // be counted twice in the first test's catalogue size.
    static const QList<KindRow> rows
        = rowsOf<ClockWidget, SimpleClockWidget, FlipClockWidget, WorldClockWidget, WordClockWidget,
                 YearProgressWidget, CountdownWidget, DayProgressWidget, StarfieldWidget, TimerWidget, StopwatchWidget, PomodoroWidget,
                 MoonWidget, WeatherWidget, SunWidget, WorldMapWidget, AirQualityWidget, RainRadarWidget,
                 ActivityWidget,
                 DiskWidget,
                 SystemWidget,
                 BatteryWidget,
                 EnergyWidget,
                 TimeMachineWidget,
                 SensorsWidget,
                 FansWidget,
                 NetworkWidget,
                 SpeedTestWidget,
                 BTDevicesWidget,
                 CalendarWidget,
                 AudioWidget,
                 SoundMixerWidget,
                 RemindersWidget,
                 CalculatorWidget,
                 ClipboardWidget,
                 AppUsageWidget,
                 AppsWidget,
                 GitStatusWidget,
                 StickyNoteWidget,
                 ReadingListWidget,
                 PasswordGeneratorWidget,
                 TextDiffWidget,
                 ShortcutsWidget,
                 SmartHomeWidget,
                 TrashWidget,
                 GitHubWidget,
                 WebWidget,
                 PhotosWidget,
                 NowPlayingWidget,
                 AmbientSoundWidget,
                 SensorUseWidget,
                 MirrorWidget,
                 TerminalWidget,
                 FolderWidget,
                 DropZoneWidget,
                 DropToolsWidget,
                 NewsKind,
                 ToolboxWidget,
                 SportsWidget,
                 RevenueWidget,
                 CurrencyWidget,
                 CryptoWidget,
                 StocksWidget,
                 UnitConverterWidget,
                 QuoteWidget, CompanionWidget>();
    return rows;
}

} // namespace

TEST(KindDefinitions, EveryInstalledKindIsDefinedByItsFolderAndNotByTheModelsTables)
{
    // This has to run before the lookups: the loop expects a definition with a view factory for
    // each row.
    registerBuiltInWidgetViews();
    // Held kinds too.
    WidgetRegistry::setShowsHeldWidgetsForTesting(true);
    // The destructor clears the override even when an ASSERT leaves the test early. Otherwise
    // tests that run later in the same process would still see the held kinds.
    struct Back {
        ~Back() { WidgetRegistry::setShowsHeldWidgetsForTesting(std::nullopt); }
    } back;
    // Gathers the kinds walked, for the two catalogue checks after the loop.
    QStringList built;
    for (const KindRow& row : builtKinds()) {
        SCOPED_TRACE(row.kind.toStdString());
        built << row.kind;
        EXPECT_EQ(row.metadata.kind, row.kind);
        const auto def = WidgetRegistry::definition(row.kind);
        // An ASSERT, since the next lines dereference def. It ends the whole test, so the kinds
        // after a missing one are not looked at in that run.
        ASSERT_TRUE(def);
        EXPECT_EQ(def->metadata, row.metadata);
        EXPECT_TRUE(def->makeView);
        EXPECT_FALSE(WidgetRegistry::tableKinds().contains(row.kind));

        const WidgetTraits& answered = WidgetRegistry::traits(row.kind);
        EXPECT_EQ(answered.contentKeys, row.traits.contentKeys);
        // Only the presence of the label function is compared here. Whether it yields a label is
        // tried in the schema test below.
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
        // Dereferencing category and privacy is allowed only because the ASSERT just above has
        // established that both are set.
        EXPECT_EQ(WidgetCategories::of(row.kind), *row.traits.category);
        EXPECT_EQ(WidgetPrivacy::of(row.kind), *row.traits.privacy);
        // A kind that states no limit is expected to allow one copy: an unset maxInstances must
        // answer 1, a stated 3 must answer 3.
        EXPECT_EQ(WidgetRegistry::maxInstances(row.kind), row.traits.maxInstances.value_or(1));
        EXPECT_FALSE(WidgetPrivacy::tableKinds().contains(row.kind));
        for (const QStringList& members : WidgetCategories::members())
            EXPECT_FALSE(members.contains(row.kind));
        // A running countdown's end is one of the copy's own keys.
        if (!row.traits.runningUntilKey.isEmpty()) {
            // An empty key means the kind has no such end to keep, so only a named key is looked
            // for.
            EXPECT_TRUE(row.traits.contentKeys.contains(row.traits.runningUntilKey));
        }
    }
    // Every other kind of the catalogue is one the model's table still holds.
    for (const auto& def : WidgetRegistry::catalog())
        EXPECT_TRUE(built.contains(def->kind()) != WidgetRegistry::tableKinds().contains(def->kind()))
            << def->kind().toStdString();
    // The loop above starts from the catalogue, so it can't notice a built kind that the catalogue
    // lacks. The sum of the sizes does.
    EXPECT_EQ(WidgetRegistry::catalog().size(), built.size() + WidgetRegistry::tableKinds().size());
}

TEST(KindDefinitions, InstallingAgainKeepsTheViewsAndTheCatalogueOrder)
{
    registerBuiltInWidgetViews();
    // A copy of the list, compared element by element and in order below, so an entry that moved
    // or was replaced shows up as well as one added or lost.
    const QList<WidgetDefinitionPtr> before = WidgetRegistry::catalog();
    // install() is given metadata and traits but no view, so the factory checked two lines down
    // must have been carried over from the registration above.
    ASSERT_TRUE(WidgetRegistry::install(TimerWidget::metadata(), TimerWidget::traits()));
    EXPECT_EQ(WidgetRegistry::catalog(), before);
    EXPECT_TRUE(WidgetRegistry::definition(TimerWidget::kind)->makeView);

    // A kind the model never heard of joins too: the catalogue place is its own.
    WidgetMetadata stranger = TimerWidget::metadata();
    // Only the kind differs from the timer's metadata, which makes this a new entry rather than
    // another install of the timer.
    stranger.kind = QStringLiteral("nosuchkind");
    WidgetTraits placed;
    // The index 1 expected below depends on exactly one catalogue entry having a place before 15.
    // Moving the first built kinds means choosing this number again.
    placed.catalogPlace = 15; // between the first two built kinds
    // An empty option list still counts as a schema, while no schema at all is reported as a
    // fault. It carries the stranger's own kind because a schema of another kind is reported too.
    placed.options = WidgetSchema(stranger.kind, {});
    EXPECT_TRUE(WidgetRegistry::install(stranger, placed));
    ASSERT_TRUE(WidgetRegistry::definition(stranger.kind));
    EXPECT_EQ(WidgetRegistry::catalog().indexOf(WidgetRegistry::definition(stranger.kind)), 1);
    // Takes the extra kind out again, since other tests compare the catalogue's size and contents
    // with the built kinds. The last line confirms the catalogue is as it was at the start.
    WidgetRegistry::unregisterForTesting(stranger.kind);
    EXPECT_FALSE(WidgetRegistry::definition(stranger.kind));
    EXPECT_EQ(WidgetRegistry::catalog(), before);
}

TEST(KindDefinitions, EveryBuiltKindInstallsASoundSchemaOfTheKeysItKeeps)
{
    // Schemas come with the kinds themselves, so this test doesn't register the views.
    registerBuiltInKinds();
    for (const KindRow& row : builtKinds()) {
        SCOPED_TRACE(row.kind.toStdString());
        const WidgetSchema* schema = WidgetRegistry::schema(row.kind);
        ASSERT_TRUE(schema);
        EXPECT_EQ(schema->kind(), row.kind);
        EXPECT_EQ(schema->problems(), QStringList());
        // What a copy keeps and the end of its run are options it declares.
        const QStringList keys = schema->keys();
        for (const QString& key : row.traits.contentKeys)
            EXPECT_TRUE(keys.contains(key)) << key.toStdString();
        if (!row.traits.runningUntilKey.isEmpty()) {
            EXPECT_TRUE(keys.contains(row.traits.runningUntilKey));
        }
        // A copy label is read from a declared key: a copy holding only
        // declared keys still gets its label.
        if (row.traits.copyLabel) {
            // A plain text, or a value of the shape a structured key holds (a queue of links).
            bool labelled = false;
            // Each sample is put under every declared key, so the test needn't know which key the
            // label is read from. One labelled sample is enough: a function that expects a list of
            // links may give nothing for the plain text and still pass on the second value.
            for (const QString& value : {QStringLiteral("Europe/Berlin"), QStringLiteral(R"([{"address":"https://example.org/"}])")}) {
                WidgetInstance copy;
                copy.kind = row.kind;
                WidgetSettings settings;
                for (const QString& key : keys)
                    settings.insert(key, value);
                copy.settings = settings;
                // Once a sample has given a label, the short circuit keeps the result and doesn't
                // call the function again.
                labelled = labelled || row.traits.copyLabel(copy).has_value();
            }
            EXPECT_TRUE(labelled);
        }
        for (const WidgetOption& option : schema->options())
            EXPECT_EQ(&WidgetRegistry::option(row.kind, option.key), schema->find(option.key));
    }
    // Kinds not built yet declare none.
    for (const QString& kind : WidgetRegistry::tableKinds())
        EXPECT_EQ(WidgetRegistry::schema(kind), nullptr) << kind.toStdString();
}

TEST(KindDefinitions, AMissingOrFaultySchemaIsNamedWhenTheKindIsInstalled)
{
    registerBuiltInKinds();
    // Gives the timer's own traits with nothing but the schema exchanged, so a logged fault can
    // only stem from the schema.
    const auto with = [](std::optional<WidgetSchema> options) {
        WidgetTraits t = TimerWidget::traits();
        t.options = std::move(options);
        return t;
    };
    // The repeated-key case below calls first() on this list, so the timer has to declare at least
    // one option.
    const QList<WidgetOption> declared = TimerWidget::traits().options->options();
    // Each case must log exactly one message containing `says`. For the repeated key, declared
    // keys a and b become a, b, a, and the single message names a.
    const struct {
        const char* what;
        WidgetTraits traits;
        QString says;
    } cases[] = {
        {"no schema", with(std::nullopt), QStringLiteral("\"timer\" declares no option schema")},
        {"another kind's schema", with(WidgetSchema(StopwatchWidget::kind, declared)),
         QStringLiteral("\"timer\" installs the option schema of \"stopwatch\"")},
        {"a key twice", with(WidgetSchema(TimerWidget::kind, declared + QList<WidgetOption>{declared.first()})),
         QStringLiteral("\"timer\", option \"%1\": the key is declared more than once").arg(declared.first().key)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A faulty schema is logged, yet install() still returns true while the faults are being
        // collected. Outside this helper the same call without a schema ends the process, as the
        // death test below shows.
        const QStringList logged =
            test::loggedOptionFaults([&] { EXPECT_TRUE(WidgetRegistry::install(TimerWidget::metadata(), c.traits)); });
        // Guards logged[0] on the next line, and prints whatever was logged when the count is
        // wrong.
        ASSERT_EQ(logged.size(), 1) << logged.join(u'\n').toStdString();
        EXPECT_TRUE(logged[0].contains(c.says)) << logged[0].toStdString();
    }
    // An option read by key that the kind does not declare, and one of a kind
    // with no schema at all.
    const QStringList undeclared = test::loggedOptionFaults([] {
        // Reading an undeclared key logs the fault and still returns an option, here with an empty
        // fallback, so the caller gets something it can read.
        EXPECT_EQ(WidgetRegistry::option(QStringLiteral("timer"), QStringLiteral("colour")).fallback, QString());
    });
    ASSERT_EQ(undeclared.size(), 1);
    EXPECT_TRUE(undeclared[0].contains(QStringLiteral("\"timer\" reads option \"colour\""))) << undeclared[0].toStdString();
    // The cases above installed faulty traits under the timer's real kind. Registering again
    // installs the built-in ones, so later tests don't meet the altered timer.
    registerBuiltInKinds();
    // Every kind is built now: the model's table holds none, and a kind
    // nothing installed has no schema.
    EXPECT_TRUE(WidgetRegistry::tableKinds().isEmpty());
    // The same name the catalogue test installs for a while; that test unregisters it, so it is
    // unknown here whichever of the two runs first.
    const QString unbuilt = QStringLiteral("nosuchkind");
    const QStringList unknownKind = test::loggedOptionFaults(
        [&] { WidgetRegistry::option(unbuilt, QStringLiteral("style")); });
    ASSERT_EQ(unknownKind.size(), 1);
    EXPECT_TRUE(unknownKind[0].contains(u'"' + unbuilt + QStringLiteral("\" reads option \"style\" but declares no option schema")))
        << unknownKind[0].toStdString();
    EXPECT_TRUE(WidgetRegistry::schema(TimerWidget::kind));
}

TEST(KindDefinitionsDeathTest, AKindWithoutASchemaStopsTheStartInTests)
{
    // In this style googletest starts the test binary afresh for the child process instead of only
    // forking, which matters when the parent may already have other threads running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WidgetTraits bare = TimerWidget::traits();
    bare.options.reset();
    // The install runs in the child process, so the parent's registry keeps its timer. The text is
    // a pattern searched for in what the child writes to stderr.
    EXPECT_DEATH(WidgetRegistry::install(TimerWidget::metadata(), bare), "\"timer\" declares no option schema");
}

TEST(KindDefinitions, EverySettingsViewWritesOnlyTheOptionsItsKindDeclares)
{
    registerBuiltInWidgetViews();
    WidgetRegistry::setShowsHeldWidgetsForTesting(true);
    struct Back {
        ~Back() { WidgetRegistry::setShowsHeldWidgetsForTesting(std::nullopt); }
    } back;
    QStringList offering; // the kinds whose views offer a choice
    for (const KindRow& row : builtKinds()) {
        SCOPED_TRACE(row.kind.toStdString());
        const auto def = WidgetRegistry::definition(row.kind);
        ASSERT_TRUE(def);
        if (!def->makeSettingsView)
            continue;
        const WidgetSchema* schema = WidgetRegistry::schema(row.kind);
        ASSERT_TRUE(schema);
        // Shared between the test and both functions of the binding, so what one click stores is
        // what the view reads back at the next.
        auto instance = std::make_shared<WidgetInstance>();
        instance->kind = row.kind;
        instance->size = row.metadata.defaultSize;
        auto written = std::make_shared<QSet<QString>>();
        // The first function reads the instance and the second stores a changed one. Before
        // storing, it notes the keys whose values differ: going from style=a to style=a, size=b
        // notes only size. The comparison has to precede the assignment, or old and new would be
        // equal and nothing would be noted.
        WidgetInstanceBinding binding{[instance] { return *instance; },
                                      [instance, written](const WidgetInstance& changed) {
                                          if (changed.settings)
                                              for (auto it = changed.settings->cbegin(); it != changed.settings->cend(); ++it)
                                                  if (!instance->settings || instance->settings->value(it.key()) != it.value())
                                                      written->insert(it.key());
                                          *instance = changed;
                                      },
                                      {}, {}};
        // The view has no parent, so the unique_ptr owns it and deletes it before the next kind's
        // turn.
        std::unique_ptr<QWidget> view(def->makeSettingsView(binding, Theme::appChrome()));
        ASSERT_TRUE(view);
        // Every choice the view offers is a declared option, and choosing
        // each of its values writes only declared keys.
        for (SegmentedSelector* selector : view->findChildren<SegmentedSelector*>()) {
            // Selectors carrying this property are passed over, so their object names needn't be
            // option keys of the kind.
            if (selector->property(SegmentedSelector::sharedChoiceProperty).toBool())
                continue;
            // Ties a selector to its option: a settings view has to name each selector that isn't
            // shared after the key it writes.
            const WidgetOption* option = schema->find(selector->objectName());
            ASSERT_TRUE(option) << selector->objectName().toStdString();
            offering << row.kind;
            for (const QString& value : selector->options()) {
                // Only an option of the choice type has a fixed set of values to check against.
                // For other types the values are still clicked, and just the written keys are
                // checked.
                if (option->kind() == WidgetOptionType::choice) {
                    EXPECT_TRUE(option->offers(value)) << option->key.toStdString() << " " << value.toStdString();
                }
                // click() acts at once, so the binding has noted the write before the next value
                // is tried. A value without a button is skipped.
                if (QAbstractButton* button = selector->button(value))
                    button->click();
            }
        }
        // Checked after the clicks, so it also covers keys written while the view was being built
        // and keys a choice changes besides its own.
        for (const QString& key : *written)
            EXPECT_TRUE(schema->find(key)) << key.toStdString();
    }
    // The walk reached the choices of the views (not a view found empty).
    for (const QString& kind : {QStringLiteral("clock"), QStringLiteral("weather"), QStringLiteral("worldclock"),
                                QStringLiteral("airquality"), QStringLiteral("rainradar"),
                                QStringLiteral("activity"), QStringLiteral("disk")})
        EXPECT_TRUE(offering.contains(kind)) << kind.toStdString();
}
