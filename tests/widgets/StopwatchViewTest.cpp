/*
 * Checks the stopwatch tile and its settings page as a user meets them: readouts, buttons, lap
 * table, CSV export and the drawn ring. Most tile tests pin SnapshotClock and call grab(), so the
 * time shown is known exactly; the live dial test runs in a real host and waits for frames.
 * Settings tests bind a view to a GridStore and read the file back through a new one, with a
 * second store acting as another process. Saved pictures are for viewing and no expectation reads
 * them.
 */
#include "host/TileContentShadow.h"
#include "host/TileOverlayLayer.h"
#include "host/ViewEnvironment.h"
#include "support/LiveTile.h"
#include "support/PaintCounter.h"
#include "model/GridStore.h"
#include "support/TestEnv.h"
#include "time/SnapshotClock.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/SettingsBinding.h"
#include "widgets/stopwatch/StopwatchDialView.h"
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
#include <QPushButton>
#include <QKeyEvent>
#include <QLabel>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Holds the shared clock at one moment for as long as the object lives. Unpinning in the
// destructor also covers a failed ASSERT, which returns early, so the fixed time does not reach
// the next test. Declare it before any view that reads the clock.
struct PinnedStopwatchTime {
    QDateTime at = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    PinnedStopwatchTime() { SnapshotClock::setPinned(at); }
    ~PinnedStopwatchTime() { SnapshotClock::setPinned(std::nullopt); }
};

// The environment gets an instance with the given settings but no grid store, so engine actions
// have no file behind them.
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
        // Starting from empty settings and replacing the old ones leaves no engine keys, so the
        // laps can only come from the book.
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
    // Started 75 s before the pinned time, which must read 01:15 on a running stopwatch.
    const QString anchor = QString::number(pinned.at.toSecsSinceEpoch() - 75) + QStringLiteral(".0");
    // The hundredths are missing for two separate reasons: the small size has no place for them,
    // and the "centiseconds" setting can switch them off. The same 3725.456 s therefore reads
    // 62:05 with .46 when wide and without it when small.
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
        // grab() lays out and paints the view without a window, so the readout can be checked
        // without showing anything.
        view.grab();
        EXPECT_EQ(view.shownMain(), QString::fromUtf8(c.main));
        EXPECT_EQ(view.shownHundredths(), QString::fromUtf8(c.hundredths));
        EXPECT_EQ(view.engine().running(), c.running);
        // The frame timeline has to stand still exactly when the stopwatch does, or an idle tile
        // would keep asking for frames.
        EXPECT_EQ(view.pacedTimeline()->paused(), !c.running);
    }
}

TEST(StopwatchView, ButtonsDriveTheEngineAndAPictureWritesNothing)
{
    PinnedStopwatchTime pinned;
    StopwatchView view(WidgetSize::wide, stopwatchPicture({}));
    view.grab();
    // An empty rectangle means that the button is not offered in the present state.
    EXPECT_FALSE(view.startButton().isEmpty());
    EXPECT_TRUE(view.lapButton().isEmpty()); // not running: no lap
    EXPECT_TRUE(view.resetButton().isEmpty()); // nothing to reset
    auto* start = view.findChild<QWidget*>(QStringLiteral("start"));
    ASSERT_TRUE(start);
    // The widget that takes the click must cover the button as drawn, rounded outwards to whole
    // pixels.
    EXPECT_EQ(start->geometry(), view.startButton().toAlignedRect());
    // Sent straight to the click area. No release follows, so the press alone has to start the
    // stopwatch.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), start->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(start, &press);
    EXPECT_TRUE(view.engine().running());
    // Painted again after the change of state, before the new name and buttons are read.
    view.grab();
    EXPECT_EQ(start->accessibleName(), QStringLiteral("Pause"));
    EXPECT_FALSE(view.lapButton().isEmpty());
    EXPECT_EQ(view.statusText(), QStringLiteral("Running"));
}

TEST(StopwatchView, RunningDialRepaintsOnTheOverlayNotTheTile)
{
    // A live tile in a host is needed here, because the overlay and the content shadow are
    // provided around the view and not by a bare StopwatchView.
    test::LiveTile tile(QStringLiteral("stopwatch"), WidgetSize::large);
    WidgetHostView& host = *tile.host;
    auto* stopwatch = qobject_cast<StopwatchView*>(host.contentView());
    ASSERT_TRUE(stopwatch);
    auto* shadow = qobject_cast<TileContentShadow*>(stopwatch->graphicsEffect());
    ASSERT_TRUE(shadow);
    host.show();
    ASSERT_TRUE(test::waitUntil([&] { return !stopwatch->startButton().isEmpty(); }, 2000));
    // While stopped, the content draws the dial itself.
    EXPECT_FALSE(stopwatch->dialDrawnAbove());

    stopwatch->engine().toggle();
    // dialNow() holds a value while the dial is drawn on the overlay, and is empty again after the
    // pause below.
    ASSERT_TRUE(test::waitUntil([&] { return stopwatch->dialNow().has_value(); }, 2000));
    StopwatchDialView* dial = stopwatch->dialView();
    ASSERT_TRUE(dial);
    // Ring and readout sit on the layer the host lifted above the content.
    TileOverlayLayer* layer = stopwatch->existingOverlayLayer();
    ASSERT_TRUE(layer && layer->isLifted());
    EXPECT_EQ(dial->parentWidget(), layer);
    // The condition is never true, so this simply lets events run for 100 ms. Repaints caused by
    // starting are over before the counting begins.
    test::waitUntil([] { return false; }, 100);

    test::PaintCounter content, frames;
    stopwatch->installEventFilter(&content);
    dial->installEventFilter(&frames);
    // Taken after the pause above, so only blurs during the counted frames can change it.
    const int blurs = shadow->blurs();
    // Five frames, however slowly they come on a busy machine.
    EXPECT_TRUE(test::waitUntil([&] { return frames.paints >= 5; }, 5000)) << frames.paints;
    // The dial painted at least five times while the content did not paint once. A content repaint
    // would pass through its graphics effect and blur the shadow again for each frame.
    EXPECT_EQ(content.paints, 0);
    EXPECT_EQ(shadow->blurs(), blurs);
    // Pausing hands ring and readout back to the content.
    stopwatch->engine().toggle();
    ASSERT_TRUE(test::waitUntil([&] { return content.paints > 0; }, 2000));
    EXPECT_FALSE(stopwatch->dialDrawnAbove());
    EXPECT_FALSE(stopwatch->dialNow());
    // The readout must not go blank when it changes hands.
    EXPECT_NE(stopwatch->shownMain(), QString());
}

namespace {

// Delivers the key directly to the field, so the test does not depend on window focus.
void pressReturn(QWidget* field)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &press);
}

} // namespace

TEST(StopwatchSettingsView, OptionsAndLapTableWorkOnTheStoredInstance)
{
    test::ScopedDataHome home;
    const QString path = home.path() + QStringLiteral("/grid.json");
    GridStore store(path);
    StopwatchLapBook book;
    // Run 1 has laps at 2, 4 and 6 s and run 2 at 1, 2 and 3 s. In the book's list run 1 takes
    // indexes 0 to 2 and run 2 takes 3 to 5.
    for (int i = 1; i <= 3; ++i)
        book.addLap(i, i * 2.0, i * 2.0 - 2);
    book.startNewRun();
    for (int i = 1; i <= 3; ++i)
        book.addLap(i, i * 1.0, i - 1.0);
    const QUuid id = stopwatchWithBook(store, book);

    StopwatchSettingsView view(instanceBinding(store, id));
    view.selector(QStringLiteral("laps"))->button(QStringLiteral("off"))->click();
    // A new store reads the file, so this sees what the click wrote and not the state in memory.
    EXPECT_EQ(GridStore(path).layout().find(id)->settings->value(QStringLiteral("laps")), QStringLiteral("off"));

    StopwatchLapTable* table = view.lapTable();
    // The newest run comes first, and there are headings because the book holds more than one run.
    EXPECT_EQ(table->headings(), (QStringList{QStringLiteral("Run 2"), QStringLiteral("Run 1")}));
    EXPECT_EQ(table->scrollArea()->height(), StopwatchLapTable::scrollHeight);
    view.resize(420, view.sizeHint().height());
    const test::ReviewPictureDir pictures("QVX_TEST_PICTURES");
    view.grab().save(pictures.filePath(QStringLiteral("stopwatch-settings.png")));
    // Newest lap first, run 2 above run 1.
    const auto rowY = [&](qint64 run, qint64 number) { return table->lapButton(run, number)->parentWidget()->y(); };
    EXPECT_LT(rowY(2, 3), rowY(2, 1));
    EXPECT_LT(rowY(2, 1), rowY(1, 3));
    EXPECT_LT(rowY(1, 3), rowY(1, 1));

    // Each lap is a button; one editor opens below the list for the lap pressed.
    const auto face = [&](qint64 run, qint64 number) {
        QStringList out;
        QPushButton* row = table->lapButton(run, number);
        // Within this branch "number" is the label and no longer the lap number; the row has
        // already been looked up.
        if (auto* number = row ? row->findChild<QLabel*>(QStringLiteral("number")) : nullptr)
            out << number->text();
        // The name is read from the "fullText" property and not from the text the label displays.
        if (auto* name = row ? row->findChild<QLabel*>(QStringLiteral("name")) : nullptr)
            out << name->property("fullText").toString();
        return out;
    };
    // An unnamed lap shows one label only, so the list has a single entry.
    EXPECT_EQ(face(2, 3), QStringList{QStringLiteral("Lap 3")});
    ASSERT_TRUE(table->lapButton(2, 3));
    EXPECT_EQ(table->lapButton(2, 3)->accessibleName(), QStringLiteral("Rename lap 3"));
    EXPECT_TRUE(table->editorRow()->isHidden());
    table->lapButton(2, 3)->click();
    EXPECT_FALSE(table->editorRow()->isHidden());
    EXPECT_EQ(table->nameEditor()->placeholderText(), QStringLiteral("Name"));
    table->nameEditor()->setText(QStringLiteral("  Last \"one\"  "));
    // Return saves just as the Save button does. The outer spaces go, the quotes stay, and the
    // editor closes.
    pressReturn(table->nameEditor());
    EXPECT_EQ(StopwatchLapBook(GridStore(path).layout().find(id)->settings).laps.last().name,
              QStringLiteral("Last \"one\""));
    EXPECT_FALSE(table->isEditing());
    EXPECT_TRUE(table->editorRow()->isHidden());
    // A named lap shows its number in small type before the name.
    EXPECT_EQ(face(2, 3), (QStringList{QStringLiteral("3"), QStringLiteral("Last \"one\"")}));
    EXPECT_EQ(table->lapButton(2, 3)->accessibleDescription(), QStringLiteral("Last \"one\""));

    // Spaces only clear the name; Cancel closes the editor without writing.
    table->lapButton(2, 3)->click();
    // Reopening starts from the stored, trimmed name and not from what was typed.
    EXPECT_EQ(table->nameEditor()->text(), QStringLiteral("Last \"one\""));
    view.resize(420, 400); // room for the editor row
    view.grab().save(pictures.filePath(QStringLiteral("stopwatch-settings-editing.png")));
    table->nameEditor()->setText(QStringLiteral("   "));
    table->editorRow()->findChild<QPushButton*>(QStringLiteral("save"))->click();
    EXPECT_EQ(face(2, 3), QStringList{QStringLiteral("Lap 3")});
    table->lapButton(2, 2)->click();
    table->nameEditor()->setText(QStringLiteral("Unsaved"));
    table->editorRow()->findChild<QPushButton*>(QStringLiteral("cancel"))->click();
    EXPECT_FALSE(table->isEditing());
    // Index 4 is lap 2 of run 2, the one whose edit was cancelled.
    EXPECT_EQ(StopwatchLapBook(GridStore(path).layout().find(id)->settings).laps[4].name, QString());

    QString written;
    QByteArray bytes;
    StopwatchExportTarget target;
    // Choosing a path and writing the bytes are two replaceable functions, so the export runs here
    // without a dialog and without touching the disk.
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
    // The exported bytes must equal the CSV of the book as stored in the file, under the table's
    // own headings.
    EXPECT_EQ(bytes, StopwatchLapBook(GridStore(path).layout().find(id)->settings).csv(StopwatchLapTable::csvHeaders()));

    // The real writer into a folder that cannot be made (its parent is a file): a message and no file.
    const QString blocker = home.path() + QStringLiteral("/blocker");
    QFile(blocker).open(QIODevice::WriteOnly);
    const QString folder = blocker + QStringLiteral("/sub");
    // Just the path choice is replaced, so the real write function runs and meets the failure.
    StopwatchExportTarget real = StopwatchExportTarget::fileDialog();
    real.choosePath = [&](QWidget*, const QString& suggested) { return folder + QLatin1Char('/') + suggested; };
    table->setExportTarget(real);
    table->exportCsv();
    EXPECT_EQ(table->message()->text(), QStringLiteral("The lap table could not be exported."));
    // The file standing in the way must still be empty after the failed export.
    EXPECT_EQ(QFileInfo(blocker).size(), 0);

    // Cancelled: silent.
    table->message()->clear();
    // An empty path stands for a cancelled dialog. The message of the failed export was cleared
    // first, so any text found afterwards would be new.
    real.choosePath = [](QWidget*, const QString&) { return QString(); };
    table->setExportTarget(real);
    table->exportCsv();
    EXPECT_TRUE(table->message()->text().isEmpty());
}

TEST(StopwatchView, APictureOpensTheExampleReportAndADemoFollowsItsSeeds)
{
    PinnedStopwatchTime pinned;
    // ASSERT_TRUE needs a function returning void, and on failure it leaves this lambda only, not
    // the test.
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
        // Offsets count from the starting time, not from the lap before: 1250, 2500, 3750 and 5500
        // ms. Laps 2 and 3 thus have splits of 1.25 s and lap 4 has 5.50 - 3.75 = 1.75 s. Lap 1
        // also includes the 30 s before the pinned time.
        SnapshotClock::setPinned(pinned.at.addMSecs(i * 1250 + (i == 4 ? 500 : 0)));
        view.engine().addLap();
    }
    view.grab();
    // The table button is offered once there are laps to show.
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
    // While the report is open the stopwatch's own buttons are withdrawn; going back brings them
    // back.
    EXPECT_TRUE(view.startButton().isEmpty());
    click(view.findChild<QWidget*>(QStringLiteral("back")));
    view.grab();
    EXPECT_FALSE(view.showsExampleReport());
    EXPECT_FALSE(view.startButton().isEmpty());

    // A demo shows the seeded time standing still, running or not as "_run" says.
    ViewEnvironment demo = stopwatchPicture({{QStringLiteral("_run"), QStringLiteral("1")},
                                             {QStringLiteral("_elapsed"), QStringLiteral("61.25")}});
    // This is the demo route and not the snapshot route, so the "_run" and "_elapsed" seeds decide
    // what is shown.
    demo.snapshotMode = false;
    demo.showsDemoContent = true;
    demo.interactionDemo = true;
    StopwatchView film(WidgetSize::wide, demo);
    film.grab();
    EXPECT_TRUE(film.engine().running());
    EXPECT_EQ(film.shownMain() + film.shownHundredths(), QStringLiteral("01:01.25"));
    // Five seconds pass on the clock while the engine counts as running, and the seeded 61.25 s
    // must still read 01:01.25.
    SnapshotClock::setPinned(pinned.at.addSecs(5));
    film.grab();
    EXPECT_EQ(film.shownMain() + film.shownHundredths(), QStringLiteral("01:01.25"));
    // Changing the environment of an existing view has to apply the seeds again: without "_run" it
    // stops.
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
    // Two stores on one file, each with its own copy in memory. This one is opened after the lap
    // was stored, so its table has a row for it.
    GridStore settings(path); // the settings process, opened before the race
    StopwatchSettingsView view(instanceBinding(settings, id));
    EXPECT_TRUE(view.lapTable()->headings().isEmpty()); // one run: no headings
    ASSERT_TRUE(view.lapTable()->lapButton(1, 1));
    // The editor opens on an empty name, and that is the name the save will expect to find.
    view.lapTable()->lapButton(1, 1)->click();
    QLineEdit* name = view.lapTable()->nameEditor();

    // The desktop process names the lap and records another before the settings process saves.
    desktop.updateInstance(id, [&](WidgetInstance& w) {
        // Works on the settings inside the store's update, so the name and the second lap are
        // written together.
        StopwatchLapBook b(w.settings);
        b.rename({1, 1}, QString(), QStringLiteral("Desk"));
        b.addLap(2, 5.0, 2.0);
        b.store(*w.settings);
    });
    name->setText(QStringLiteral("Mine"));
    // Saving expects the empty name but finds "Desk", so it is refused. The typed text and the
    // open editor stay, and the user loses nothing.
    pressReturn(name);
    EXPECT_EQ(view.lapTable()->message()->text(), QStringLiteral("This lap changed. Open it again to edit its name."));
    EXPECT_FALSE(view.lapTable()->message()->isHidden());
    EXPECT_EQ(name->text(), QStringLiteral("Mine"));
    EXPECT_TRUE(view.lapTable()->isEditing());
    const StopwatchLapBook stored(GridStore(path).layout().find(id)->settings);
    // Both changes of the other process survive: the second lap is still there and the name was
    // not overwritten.
    ASSERT_EQ(stored.laps.size(), 2);
    EXPECT_EQ(stored.laps[0].name, QStringLiteral("Desk"));
}

// On the light solid tile the unlit ticks of the ring are drawn dark, so the
// ring shows on the white plate instead of vanishing into it.
TEST(StopwatchView, TheRingShowsOnAWhiteTile)
{
    PinnedStopwatchTime pinned;
    // Both grounds are tested, because ticks that show on one could disappear on the other.
    for (const bool white : {false, true}) {
        ViewEnvironment env = stopwatchPicture({});
        env.solidWhiteTile = white;
        StopwatchView view(WidgetSize::large, env);
        view.resize(204, 204);
        view.grab();
        // The view is rendered over a plain plate of known colour, so a pixel that differs from
        // the plate was marked by the view.
        QImage plate(view.size(), QImage::Format_ARGB32_Premultiplied);
        plate.fill(white ? Qt::white : QColor(40, 40, 48));
        view.render(&plate);
        const QRectF ring = view.ringRect();
        // An empty ring would give an empty band to measure, so the test stops here with a clear
        // failure.
        ASSERT_FALSE(ring.isEmpty());
        // The ring's band along its top edge, above the readout.
        int marked = 0, band = 0;
        // Covers the middle half of the ring's width and the top tenth of its height.
        for (int x = int(ring.center().x() - ring.width() / 4); x < int(ring.center().x() + ring.width() / 4); ++x)
            for (int y = int(ring.top()); y < int(ring.top() + ring.height() / 10); ++y) {
                ++band;
                const QColor c = plate.pixelColor(x, y);
                const QColor ground = white ? QColor(Qt::white) : QColor(40, 40, 48);
                // Lightness runs from 0 to 255. The absolute difference counts dark marks on white
                // as well as light marks on dark, and 40 leaves out faint edges.
                marked += std::abs(c.lightness() - ground.lightness()) > 40 ? 1 : 0;
            }
        // More than a twentieth of the band must stand out: of 1000 pixels, at least 51. The ticks
        // leave gaps, so a much larger share cannot be expected.
        EXPECT_GT(marked, band / 20) << (white ? "white tile" : "dark tile");
    }
}
