/*
 * Checks how the stopwatch engine counts time, stores its state in a grid file and shares that
 * file with other writers. Engines run on a clock the test moves by hand, so elapsed times are
 * exact and nothing sleeps. After an action the tests mostly open the file again through a fresh
 * GridStore, which proves what was written and not merely what is in memory. A second GridStore on
 * the same path plays another process; it sees foreign writes when it is built or reloaded.
 * Commands arrive through a NoticeHub and are filtered by kind and target.
 */
#include "host/ViewEnvironment.h"
#include "model/GridStore.h"
#include "model/NoticeHub.h"
#include "model/WidgetCommand.h"
#include "support/TestEnv.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/stopwatch/StopwatchEngine.h"
#include "widgets/stopwatch/StopwatchLapTable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Names a lap the way the user does: its row, the editor, Save.
bool renameInTable(StopwatchLapTable& table, qint64 run, qint64 number, const QString& to)
{
    // The rows must match the binding's present state before one is looked up. Clicking opens the
    // editor on that lap, so the new text can only be set after the click.
    table.refresh();
    QPushButton* row = table.lapButton(run, number);
    if (!row)
        return false;
    row->click();
    table.nameEditor()->setText(to);
    return table.save();
}

// A grid.json in a temporary folder with one stopwatch, and a clock the test moves.
struct StopwatchFixture {
    // Members are built in this order and destroyed in reverse: the folder must exist before the
    // path, and the path before the store.
    test::ScopedDataHome home;
    QString path = home.path() + QStringLiteral("/grid.json");
    GridStore store{path};
    QUuid id;
    // Whole seconds keep the stored anchor easy to read: "1800000000.0".
    QDateTime now = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    NoticeHub notices;

    StopwatchFixture() { id = store.addFree(QStringLiteral("stopwatch"), WidgetSize::small)->id; }

    // The store is a parameter so that a test can run an engine on a second store over the same
    // file. The engine's clock reads this fixture, so the engine must not outlive it.
    std::unique_ptr<StopwatchEngine> engine(GridStore& on)
    {
        ViewEnvironment env;
        env.widgetInstance = *on.layout().find(id);
        env.gridStore = &on;
        env.services.notices = &notices;
        auto e = std::make_unique<StopwatchEngine>(env, true, [this] { return now; });
        e->restore();
        return e;
    }
    QString stored(const char* key) const
    {
        GridStore reread(path);
        const WidgetInstance* i = reread.layout().find(id);
        return i && i->settings ? i->settings->value(QString::fromUtf8(key), QStringLiteral("<none>"))
                                : QStringLiteral("<none>");
    }
    void advance(double seconds) { now = now.addMSecs(qint64(seconds * 1000)); }
};

// Commands pass through the hub, not through a direct call, so the engine's own filtering is part
// of what is tested.
void sendStopwatchCommand(NoticeHub& hub, WidgetCommand::Action action, const QString& kind, const QSet<QUuid>& targets)
{
    WidgetCommand c;
    c.kind = kind;
    c.action = action;
    c.targets = targets;
    hub.post(Notices::widgetCommand, {}, QVariant::fromValue(c));
}

} // namespace

TEST(StopwatchEngine, ComponentsRoundToHundredthsAndNeverGoNegative)
{
    // Rounding to hundredths comes before the split into minutes and seconds: 59.999 becomes 60.00
    // and so "01:00", never "00:60". Minutes do not roll over into hours, so 3725.5 s is 62:05.
    // Negative and NaN input read as zero, and 1e300 is capped at 1e11 seconds, which is
    // 1666666666 minutes and 40 seconds.
    const struct {
        double seconds;
        const char* main;
        const char* hundredths;
    } cases[] = {{-1, "00:00", ".00"},     {61.25, "01:01", ".25"},  {3725.5, "62:05", ".50"},
                 {59.999, "01:00", ".00"}, {3725.456, "62:05", ".46"}, {std::nan(""), "00:00", ".00"},
                 {1e300, "1666666666:40", ".00"}};
    for (const auto& c : cases) {
        const auto got = StopwatchEngine::components(c.seconds);
        EXPECT_EQ(got.main, QString::fromUtf8(c.main)) << c.seconds;
        EXPECT_EQ(got.hundredths, QString::fromUtf8(c.hundredths)) << c.seconds;
    }
}

TEST(StopwatchEngine, StartPauseLapAndResetWriteOneConsistentState)
{
    StopwatchFixture f;
    auto e = f.engine(f.store);
    e->addLap(); // not running: nothing
    EXPECT_EQ(f.stored("swLaps"), QStringLiteral("<none>"));
    // Starting writes accumulated time, laps, dropped laps and anchor together, so a reader of the
    // file finds a complete state.
    e->toggle();
    EXPECT_EQ(f.stored("swAcc"), QStringLiteral("0.0"));
    EXPECT_EQ(f.stored("swLaps"), QString());
    EXPECT_EQ(f.stored("swDropped"), QStringLiteral("0,0.0"));
    EXPECT_EQ(f.stored("swAnchor"), QStringLiteral("1800000000.0"));

    for (int i = 0; i < 52; ++i) {
        f.advance(1.5);
        e->addLap();
    }
    // Of 52 laps the engine keeps the newest 50. swDropped records how many left and the elapsed
    // time of the last of them: 2 laps, 2 × 1.5 = 3.0 s.
    EXPECT_EQ(e->laps().size(), 50);
    EXPECT_EQ(f.stored("swDropped"), QStringLiteral("2,3.0"));
    // The lap book has its own, larger limit and still holds all 52 laps.
    const StopwatchLapBook book(GridStore(f.path).layout().find(f.id)->settings);
    ASSERT_EQ(book.laps.size(), 52);
    EXPECT_EQ(book.laps.last().id, (StopwatchLapBook::Lap::ID{1, 52}));
    EXPECT_DOUBLE_EQ(book.laps.last().split, 1.5);
    EXPECT_DOUBLE_EQ(e->lapSplits().first(), 1.5); // lap 3, measured from the dropped lap 2

    // The last lap stood at 52 × 1.5 = 78 s, so pausing 2 s later moves 80.0 into swAcc and
    // removes the anchor. Time that passes afterwards no longer counts.
    f.advance(2);
    e->toggle();
    EXPECT_EQ(f.stored("swAnchor"), QStringLiteral("<none>"));
    EXPECT_EQ(f.stored("swAcc"), QStringLiteral("80.0"));
    f.advance(100);
    EXPECT_DOUBLE_EQ(e->elapsedNow(), 80.0);

    // The second reset follows no new lap, so the run number goes from 1 to 2 and not to 3.
    e->reset();
    e->reset();
    EXPECT_EQ(f.stored("swLaps"), QString());
    EXPECT_EQ(f.stored("swDropped"), QStringLiteral("0,0.0"));
    EXPECT_EQ(StopwatchLapBook(GridStore(f.path).layout().find(f.id)->settings).run, 2);
}

TEST(StopwatchEngine, ANewEngineRunsOnFromTheStoredAnchor)
{
    StopwatchFixture f;
    // This engine is destroyed at the end of the statement, so the file alone carries the running
    // state to the next one.
    f.engine(f.store)->toggle();
    f.advance(75);
    GridStore relaunched(f.path);
    auto e = f.engine(relaunched);
    EXPECT_TRUE(e->running());
    EXPECT_DOUBLE_EQ(e->elapsedNow(), 75.0);
}

TEST(StopwatchEngine, RestoreIgnoresOrClampsBadNumbersAndKeepsTheNewestFiftyLaps)
{
    QStringList many;
    // Of these 55 laps 5 are cut, and with the 3 already recorded in swDropped that makes the 8
    // expected below.
    for (int i = 1; i <= 55; ++i)
        many << QString::number(i) + QStringLiteral(".0");
    // Bad numbers count as absent: 1e308 is finite but still rejected as accumulated time, a
    // leading space spoils " 5", and 9223372036854775808 is one more than a qint64 holds. An
    // unreadable piece in a lap list is skipped while its neighbours stay, so "1.5,x,3.25" gives
    // two laps.
    const struct {
        const char* name;
        WidgetSettings settings;
        bool running;
        double accumulated;
        qsizetype laps;
        qint64 dropped;
    } cases[] = {
        {"letters", {{"swAcc", "abc"}, {"swAnchor", "x"}, {"swLaps", "1.5,x,3.25"}, {"swDropped", "2"}}, false, 0, 2, 0},
        {"negative", {{"swAcc", "-5.0"}}, false, 0, 0, 0},
        {"non-finite", {{"swAcc", "inf"}, {"swAnchor", "nan"}, {"swLaps", "1e400"}}, false, 0, 0, 0},
        {"huge", {{"swAcc", "1e308"}, {"swDropped", "9223372036854775808,1.0"}}, false, 0, 0, 0},
        {"spaces and signs", {{"swAcc", " 5"}, {"swAnchor", "+"}}, false, 0, 0, 0},
        {"long list", {{"swLaps", many.join(QLatin1Char(','))}, {"swDropped", "3,0.5"}}, false, 0, 50, 8},
    };
    for (const auto& c : cases) {
        WidgetInstance instance(QUuid::createUuid(), QStringLiteral("stopwatch"), WidgetSize::small);
        instance.settings = c.settings;
        ViewEnvironment env;
        env.widgetInstance = instance;
        StopwatchEngine e(env, false, [] { return QDateTime::fromSecsSinceEpoch(0); });
        e.restore();
        EXPECT_EQ(e.running(), c.running) << c.name;
        EXPECT_DOUBLE_EQ(e.accumulated(), c.accumulated) << c.name;
        EXPECT_EQ(e.laps().size(), c.laps) << c.name;
        EXPECT_EQ(e.droppedLaps(), c.dropped) << c.name;
        // Whatever was restored, the readout must still produce text.
        const auto shown = StopwatchEngine::components(e.elapsedNow());
        EXPECT_FALSE(shown.main.isEmpty()) << c.name;
    }
}

TEST(StopwatchEngine, CommandsReachTargetedStopwatchesOnly)
{
    StopwatchFixture f;
    auto e = f.engine(f.store);
    // First the right target with the wrong kind, then the right kind with a foreign target: both
    // must match before the engine reacts.
    sendStopwatchCommand(f.notices, WidgetCommand::Action::start, QStringLiteral("timer"), {f.id});
    sendStopwatchCommand(f.notices, WidgetCommand::Action::start, QStringLiteral("stopwatch"), {QUuid::createUuid()});
    EXPECT_FALSE(e->running());
    sendStopwatchCommand(f.notices, WidgetCommand::Action::start, QStringLiteral("stopwatch"), {f.id});
    EXPECT_TRUE(e->running());
    // A second start leaves the stopwatch running; unlike toggle(), the command does not switch
    // back.
    sendStopwatchCommand(f.notices, WidgetCommand::Action::start, QStringLiteral("stopwatch"), {f.id});
    EXPECT_TRUE(e->running());
    f.advance(3);
    e->addLap();
    sendStopwatchCommand(f.notices, WidgetCommand::Action::pause, QStringLiteral("stopwatch"), {f.id});
    EXPECT_FALSE(e->running());
    EXPECT_EQ(f.stored("swAcc"), QStringLiteral("3.0"));
    sendStopwatchCommand(f.notices, WidgetCommand::Action::reset, QStringLiteral("stopwatch"), {f.id});
    EXPECT_EQ(f.stored("swLaps"), QString());
    EXPECT_FALSE(e->hasContent());
}

TEST(StopwatchEngine, ALapFromOneProcessAndARenameFromTheOtherBothSurvive)
{
    StopwatchFixture f;
    auto e = f.engine(f.store);
    e->toggle();
    f.advance(2);
    e->addLap();

    // Opened after the first lap was stored, so the table on this store has a row to rename.
    GridStore other(f.path); // the settings process
    StopwatchLapTable table(instanceBinding(other, f.id), Theme::appChrome());
    ASSERT_TRUE(renameInTable(table, 1, 1, QStringLiteral("Warm-up")));

    f.advance(3);
    e->addLap(); // reloads the other process's write first
    const StopwatchLapBook book(GridStore(f.path).layout().find(f.id)->settings);
    ASSERT_EQ(book.laps.size(), 2);
    EXPECT_EQ(book.laps[0].name, QStringLiteral("Warm-up"));
    EXPECT_EQ(e->lapTitle(1), QStringLiteral("Warm-up"));
    EXPECT_EQ(e->lapTitle(2), QStringLiteral("Lap 2"));

    // A rename elsewhere reaches a shown tile through its host's new copy.
    other.reloadFromOtherProcess();
    ASSERT_TRUE(renameInTable(table, 1, 2, QStringLiteral("Cool-down")));
    // The rename went through the other store, so this engine learns of it from the instance
    // handed over here.
    e->instanceChanged(*other.layout().find(f.id));
    EXPECT_EQ(e->lapTitle(2), QStringLiteral("Cool-down"));

    // The editor of the settings process still shows the old name: refused, nothing lost.
    f.store.reloadFromOtherProcess();
    StopwatchLapTable stale(instanceBinding(f.store, f.id), Theme::appChrome());
    stale.lapButton(1, 1)->click(); // opened on "Warm-up"
    other.reloadFromOtherProcess();
    ASSERT_TRUE(renameInTable(table, 1, 1, QStringLiteral("Sprint")));
    stale.nameEditor()->setText(QStringLiteral("Jog"));
    // The editor was opened on "Warm-up" but the file now says "Sprint". Saving compares the two
    // and refuses, leaving the editor open with a message.
    EXPECT_FALSE(stale.save());
    EXPECT_FALSE(stale.message()->text().isEmpty());
    EXPECT_TRUE(stale.isEditing());
    EXPECT_EQ(StopwatchLapBook(GridStore(f.path).layout().find(f.id)->settings).laps[0].name, QStringLiteral("Sprint"));
}

TEST(StopwatchEngine, ALapKeepsABookTooLargeToReadAndStartsOneThatReadsBack)
{
    // What an earlier writer stored: 7,700 laps with long names, over the read limit.
    QString legacy = QStringLiteral("{\"run\":3,\"laps\":[");
    // The names alone make 7,700 × 500 = 3,850,000 characters, and the JSON around them takes the
    // text over the limit. It is all ASCII, so characters and bytes are the same count.
    const QString name = QString(500, QChar(u'n'));
    for (int i = 1; i <= 7700; ++i)
        legacy += QStringLiteral("%1{\"id\":{\"run\":3,\"number\":%2},\"split\":1.0,\"elapsed\":%2.0,\"name\":\"%3\"}")
                      .arg(i == 1 ? QString() : QStringLiteral(","))
                      .arg(i)
                      .arg(name);
    legacy += QStringLiteral("]}");
    ASSERT_GT(legacy.size(), StopwatchLapBook::maximumBytes);

    StopwatchFixture f;
    f.store.updateInstance(f.id, [&](WidgetInstance& i) {
        i.settings = WidgetSettings{{StopwatchLapBook::key, legacy}};
    });
    auto e = f.engine(f.store);
    e->toggle();
    f.advance(2);
    e->addLap();
    // The old text is kept unchanged under a second key before a new book takes its place.
    EXPECT_EQ(f.stored("swLapBookUnreadable"), legacy);
    const StopwatchLapBook book(GridStore(f.path).layout().find(f.id)->settings);
    // There were no earlier laps in the engine's own keys, so the new book starts at run 1, lap 1;
    // the run number 3 of the unreadable text is not carried over.
    EXPECT_EQ(book.laps, (QList<StopwatchLapBook::Lap>{{{1, 1}, 2.0, 2.0, {}}}));
    EXPECT_TRUE(StopwatchLapBook::decode(f.stored("swLapBook").toUtf8()));
}
