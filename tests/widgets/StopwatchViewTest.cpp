#include "host/ViewEnvironment.h"
#include "model/GridStore.h"
#include "support/TestEnv.h"
#include "time/SnapshotClock.h"
#include "widgets/common/SegmentedSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/stopwatch/StopwatchEngine.h"
#include "widgets/stopwatch/StopwatchLapTable.h"
#include "widgets/stopwatch/StopwatchSettingsView.h"
#include "widgets/stopwatch/StopwatchView.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QScrollArea>
#include <QDir>
#include <QMouseEvent>
#include <QPixmap>
#include <QLabel>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;

namespace {

struct PinnedStopwatchTime {
    QDateTime at = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    PinnedStopwatchTime() { SnapshotClock::setPinned(at); }
    ~PinnedStopwatchTime() { SnapshotClock::setPinned(std::nullopt); }
};

ViewEnvironment stopwatchPicture(const WidgetSettings& settings)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    WidgetInstance instance(QUuid::createUuid(), QStringLiteral("stopwatch"), WidgetSize::wide);
    instance.settings = settings;
    env.widgetInstance = instance;
    return env;
}

// A stopwatch in `store` whose settings hold `book` alone.
QUuid stopwatchWithBook(GridStore& store, const StopwatchLapBook& book)
{
    const QUuid id = store.addFree(QStringLiteral("stopwatch"), WidgetSize::large)->id;
    store.updateInstance(id, [&](WidgetInstance& w) {
        WidgetSettings s;
        book.store(s);
        w.settings = s;
    });
    return id;
}

} // namespace

TEST(StopwatchView, ReadoutFollowsTheStoredStateAndTheSize)
{
    PinnedStopwatchTime pinned;
    const QString anchor = QString::number(pinned.at.toSecsSinceEpoch() - 75) + QStringLiteral(".0");
    const struct {
        WidgetSize size;
        WidgetSettings settings;
        const char* main;
        const char* hundredths;
        bool running;
    } cases[] = {
        {WidgetSize::small, {}, "00:00", "", false},
        {WidgetSize::wide, {}, "00:00", ".00", false},
        {WidgetSize::wide, {{"swAcc", "3725.456"}}, "62:05", ".46", false},
        {WidgetSize::small, {{"swAcc", "3725.456"}}, "62:05", "", false},
        {WidgetSize::large, {{"swAnchor", anchor}}, "01:15", ".00", true},
        {WidgetSize::large, {{"swAcc", "1.0"}, {"centiseconds", "off"}}, "00:01", "", false},
    };
    for (const auto& c : cases) {
        StopwatchView view(c.size, stopwatchPicture(c.settings));
        view.grab();
        EXPECT_EQ(view.shownMain(), QString::fromUtf8(c.main));
        EXPECT_EQ(view.shownHundredths(), QString::fromUtf8(c.hundredths));
        EXPECT_EQ(view.engine().running(), c.running);
        EXPECT_EQ(view.pacedTimeline()->paused(), !c.running);
    }
}

TEST(StopwatchView, ButtonsDriveTheEngineAndAPictureWritesNothing)
{
    PinnedStopwatchTime pinned;
    StopwatchView view(WidgetSize::wide, stopwatchPicture({}));
    view.grab();
    EXPECT_FALSE(view.startButton().isEmpty());
    EXPECT_TRUE(view.lapButton().isEmpty()); // not running: no lap
    EXPECT_TRUE(view.resetButton().isEmpty()); // nothing to reset
    auto* start = view.findChild<QWidget*>(QStringLiteral("start"));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->geometry(), view.startButton().toAlignedRect());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), start->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(start, &press);
    EXPECT_TRUE(view.engine().running());
    view.grab();
    EXPECT_EQ(start->accessibleName(), QStringLiteral("Pause"));
    EXPECT_FALSE(view.lapButton().isEmpty());
    EXPECT_EQ(view.statusText(), QStringLiteral("Running"));
}

TEST(StopwatchSettingsView, OptionsAndLapTableWorkOnTheStoredInstance)
{
    test::ScopedDataHome home;
    const QString path = home.path() + QStringLiteral("/grid.json");
    GridStore store(path);
    StopwatchLapBook book;
    for (int i = 1; i <= 3; ++i)
        book.addLap(i, i * 2.0, i * 2.0 - 2);
    book.startNewRun();
    for (int i = 1; i <= 3; ++i)
        book.addLap(i, i * 1.0, i - 1.0);
    const QUuid id = stopwatchWithBook(store, book);

    StopwatchSettingsView view(instanceBinding(store, id));
    view.selector(QStringLiteral("laps"))->button(QStringLiteral("off"))->click();
    EXPECT_EQ(GridStore(path).layout().find(id)->settings->value(QStringLiteral("laps")), QStringLiteral("off"));

    StopwatchLapTable* table = view.lapTable();
    EXPECT_EQ(table->headings(), (QStringList{QStringLiteral("Run 2"), QStringLiteral("Run 1")}));
    EXPECT_EQ(table->scrollArea()->height(), StopwatchLapTable::scrollHeight);
    view.resize(420, view.sizeHint().height());
    const test::ReviewPictureDir pictures("QVX_TEST_PICTURES");
    view.grab().save(pictures.filePath(QStringLiteral("stopwatch-settings.png")));

    QLineEdit* name = table->nameEditor(2, 3);
    ASSERT_TRUE(name);
    name->setText(QStringLiteral("  Last \"one\"  "));
    emit name->editingFinished();
    EXPECT_EQ(StopwatchLapBook(GridStore(path).layout().find(id)->settings).laps.last().name,
              QStringLiteral("Last \"one\""));

    QString written;
    QByteArray bytes;
    StopwatchExportTarget target;
    target.choosePath = [](QWidget*, const QString& suggested) {
        EXPECT_EQ(suggested, QStringLiteral("Quorvane-Stopwatch.csv"));
        return QStringLiteral("/chosen.csv");
    };
    target.write = [&](const QString& p, const QByteArray& b) {
        written = p;
        bytes = b;
        return QString();
    };
    table->setExportTarget(target);
    table->exportCsv();
    EXPECT_EQ(written, QStringLiteral("/chosen.csv"));
    EXPECT_EQ(bytes, StopwatchLapBook(GridStore(path).layout().find(id)->settings).csv(StopwatchLapTable::csvHeaders()));

    // The real writer into a folder that cannot be made (its parent is a file): a message and no file.
    const QString blocker = home.path() + QStringLiteral("/blocker");
    QFile(blocker).open(QIODevice::WriteOnly);
    const QString folder = blocker + QStringLiteral("/sub");
    StopwatchExportTarget real = StopwatchExportTarget::fileDialog();
    real.choosePath = [&](QWidget*, const QString& suggested) { return folder + QLatin1Char('/') + suggested; };
    table->setExportTarget(real);
    table->exportCsv();
    EXPECT_EQ(table->message()->text(), QStringLiteral("The lap table could not be exported."));
    EXPECT_EQ(QFileInfo(blocker).size(), 0);

    // Cancelled: silent.
    table->message()->clear();
    real.choosePath = [](QWidget*, const QString&) { return QString(); };
    table->setExportTarget(real);
    table->exportCsv();
    EXPECT_TRUE(table->message()->text().isEmpty());
}

TEST(StopwatchView, APictureOpensTheExampleReportAndADemoFollowsItsSeeds)
{
    PinnedStopwatchTime pinned;
    const auto click = [](QWidget* area) {
        ASSERT_TRUE(area);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), area->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &press);
    };
    const QString anchor = QString::number(pinned.at.toSecsSinceEpoch() - 30) + QStringLiteral(".0");
    StopwatchView view(WidgetSize::wide, stopwatchPicture({{QStringLiteral("swAnchor"), anchor}}));
    view.grab();
    for (int i = 1; i <= 4; ++i) {
        SnapshotClock::setPinned(pinned.at.addMSecs(i * 1250 + (i == 4 ? 500 : 0)));
        view.engine().addLap();
    }
    view.grab();
    ASSERT_FALSE(view.tableButton().isEmpty());
    click(view.findChild<QWidget*>(QStringLiteral("table")));
    const test::ReviewPictureDir pictures("QVX_TEST_PICTURES");
    QPixmap report(view.size());
    report.fill(QColor(40, 44, 60)); // the host's tile backdrop
    view.render(&report);
    report.save(pictures.filePath(QStringLiteral("stopwatch-example-report.png")));
    EXPECT_TRUE(view.showsExampleReport());
    // The three newest laps, newest first, with their splits.
    EXPECT_EQ(view.exampleReportLines(),
              (QStringList{QStringLiteral("4 · 00:01.75"), QStringLiteral("3 · 00:01.25"),
                           QStringLiteral("2 · 00:01.25")}));
    EXPECT_TRUE(view.startButton().isEmpty());
    click(view.findChild<QWidget*>(QStringLiteral("back")));
    view.grab();
    EXPECT_FALSE(view.showsExampleReport());
    EXPECT_FALSE(view.startButton().isEmpty());

    // A demo shows the seeded time standing still, running or not as "_run" says.
    ViewEnvironment demo = stopwatchPicture({{QStringLiteral("_run"), QStringLiteral("1")},
                                             {QStringLiteral("_elapsed"), QStringLiteral("61.25")}});
    demo.snapshotMode = false;
    demo.showsDemoContent = true;
    demo.interactionDemo = true;
    StopwatchView film(WidgetSize::wide, demo);
    film.grab();
    EXPECT_TRUE(film.engine().running());
    EXPECT_EQ(film.shownMain() + film.shownHundredths(), QStringLiteral("01:01.25"));
    SnapshotClock::setPinned(pinned.at.addSecs(5));
    film.grab();
    EXPECT_EQ(film.shownMain() + film.shownHundredths(), QStringLiteral("01:01.25"));
    demo.widgetInstance->settings->remove(QStringLiteral("_run"));
    film.setEnvironment(demo);
    EXPECT_FALSE(film.engine().running());
}

TEST(StopwatchSettingsView, ARenameRacingTheOtherProcessIsRefusedAndKeepsTheTypedName)
{
    test::ScopedDataHome home;
    const QString path = home.path() + QStringLiteral("/grid.json");
    GridStore desktop(path);
    StopwatchLapBook book;
    book.addLap(1, 2.0, 0);
    const QUuid id = stopwatchWithBook(desktop, book);
    GridStore settings(path); // the settings process, opened before the race
    StopwatchSettingsView view(instanceBinding(settings, id));
    EXPECT_TRUE(view.lapTable()->headings().isEmpty()); // one run: no headings
    QLineEdit* name = view.lapTable()->nameEditor(1, 1);
    ASSERT_TRUE(name);

    // The desktop process names the lap and records another before the settings process saves.
    desktop.updateInstance(id, [&](WidgetInstance& w) {
        StopwatchLapBook b(w.settings);
        b.rename({1, 1}, QString(), QStringLiteral("Desk"));
        b.addLap(2, 5.0, 2.0);
        b.store(*w.settings);
    });
    name->setText(QStringLiteral("Mine"));
    emit name->editingFinished();
    EXPECT_EQ(view.lapTable()->message()->text(), QStringLiteral("This lap changed. Open it again to edit its name."));
    EXPECT_EQ(name->text(), QStringLiteral("Mine"));
    const StopwatchLapBook stored(GridStore(path).layout().find(id)->settings);
    ASSERT_EQ(stored.laps.size(), 2);
    EXPECT_EQ(stored.laps[0].name, QStringLiteral("Desk"));
}
