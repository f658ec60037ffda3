/*
 * Checks the camera and microphone tile from its texts up to its use of the monitor. The first
 * tests call pure functions with fixed times, then the lamp is measured and painted into images.
 * The view tests build a tile either as a picture, which shows the demo changed by a `_state`
 * seed, or live on a monitor fed by a scripted source. In the live tests a reading is put in the
 * script's `next`, and a hold or a refresh carries it through the monitor to the tile. They then
 * look at part texts and frames, layout counts, holds and the pulse.
 */
#include "widgets/sensoruse/SensorLamp.h"
#include "widgets/sensoruse/SensorUseView.h"
#include "widgets/sensoruse/SensorUseWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "parts/DateTexts.h"
#include "settings/Formatters.h"
#include "time/Cadence.h"
#include "time/PacedTimelineView.h"
#include "widgets/common/DrawnButton.h"

#include <QPainter>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using SUW = SensorUseWidget;
using Sensor = SensorEvent::Sensor;

// The third field is the moment of the call, so two calls with one name can differ in it. Where a
// test needs the same app twice, it keeps one value and uses that.
SensorApp suApp(const QString& name) { return {QStringLiteral("org.example.") + name, name, QDateTime::currentDateTimeUtc()}; }

// Readings the test sets, answered at once.
class SensorUseScript : public SensorUseSource {
public:
    SensorUseReading next;
    void startListening() override { ++starts; }
    void stopListening() override { ++stops; }
    // `done` runs before this returns, so the tests can look at the monitor and the tile right
    // after a refresh, without waiting.
    void read(std::function<void(const SensorUseReading&)> done) override { done(next); }
    int starts = 0, stops = 0;
};

// The monitor owns the source through its unique_ptr; the raw pointer is kept only to script it
// and read its counts. `source` must stay declared before `monitor`, because members are
// initialised in that order and the monitor is built from it.
struct LiveMonitor {
    SensorUseScript* source = new SensorUseScript;
    SensorUseMonitor monitor{std::unique_ptr<SensorUseSource>(source)};
};

// A monitor makes the environment live; null makes it a snapshot, which shows the demo. The
// settings are passed on in both cases, so a live tile can be given a seed as well.
ViewEnvironment suEnvironment(WidgetSize size, SensorUseMonitor* live,
                              std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.widgetInstance = test::tileInstance(QStringLiteral("sensoruse"), size, settings);
    if (live) {
        env.isLiveSurface = true;
        env.fetchesLiveData = true;
        env.services.sensorUse = live;
    } else {
        env.snapshotMode = true;
    }
    return env;
}

// A part's lines are joined by a space, so an expected text doesn't depend on where the tile
// breaks it.
QString suText(const SensorUseView& view, const char* id) { return view.partText(QString::fromLatin1(id)).join(u' '); }

} // namespace

TEST(SensorUseWidget, StatusSummaryAndDuration)
{
    const auto a = suApp(QStringLiteral("Call")), b = suApp(QStringLiteral("Notes")), c = suApp(QStringLiteral("C")),
               d = suApp(QStringLiteral("D"));
    // Being off outweighs the names that are still listed. When on, no name gives the general
    // text, two are both named, and from four apps the first is named and the other three are
    // counted.
    EXPECT_EQ(SUW::status(false, {a}), QStringLiteral("Off"));
    EXPECT_EQ(SUW::status(true, {}), QStringLiteral("In use"));
    EXPECT_EQ(SUW::status(true, {a}), QStringLiteral("Call"));
    EXPECT_EQ(SUW::status(true, {a, b}), QStringLiteral("Call and Notes"));
    EXPECT_EQ(SUW::status(true, {a, b, c, d}), QStringLiteral("Call and 3 more"));

    // An app on both sensors is named once.
    SensorUse use;
    EXPECT_EQ(SUW::summary(use), QStringLiteral("Nothing is in use"));
    // The camera lists Call, the microphone Call and Notes: three entries, two names.
    use.cameraOn = use.microphoneOn = true;
    use.cameraApps = {a};
    use.microphoneApps = {a, b};
    EXPECT_EQ(SUW::summary(use), QStringLiteral("Call and Notes"));
    // The microphone is still on but names no app, so the summary must not say that nothing is in
    // use.
    use.cameraOn = false;
    use.cameraApps.clear();
    use.microphoneApps.clear();
    EXPECT_EQ(SUW::summary(use), QStringLiteral("In use"));

    const QDateTime t(QDate(2026, 5, 4), QTime(12, 0), QTimeZone::utc());
    // Minutes are rounded down: 3599 s is 59 min 59 s and reads 59 min. 7500 s is 2 h and 300 s,
    // thus 2 h 5 min, while the 59 s left over in 7259 s make no minute and that part is dropped.
    // An end before the start reads like no time at all.
    const struct {
        qint64 seconds;
        const char* text;
    } lengths[] = {{0, "just now"}, {59, "just now"}, {-600, "just now"}, {60, "1 min"},
                   {3599, "59 min"}, {7200, "2 h"}, {7500, "2 h 5 min"}, {7259, "2 h"}};
    for (const auto& l : lengths)
        EXPECT_EQ(SUW::duration(t, t.addSecs(l.seconds)), QString::fromLatin1(l.text)) << l.seconds;
    // An invalid start gives the same text as a use that has just begun.
    EXPECT_EQ(SUW::duration(QDateTime(), t), QStringLiteral("just now"));
}

// Today the time alone; within six days the weekday with the time, whatever
// the calendar day; after that the day and month.
TEST(SensorUseWidget, WhenAUseEnded)
{
    // Ten past midnight puts 23:50 only 20 minutes back but on another calendar day, which is
    // enough to need the weekday.
    const QDateTime now(QDate(2026, 5, 6), QTime(0, 10), Qt::LocalTime);
    // The expected texts come from the same kinds of formatter the code is compared with, so the
    // test doesn't depend on the machine's language.
    const auto time = Formatters::date(Formatters::DateStyle::none, Formatters::DateStyle::shortStyle);
    const auto weekday = DateTexts::skeleton(QStringLiteral("EEEjmm"));
    const auto day = DateTexts::skeleton(QStringLiteral("dMMM"));
    const QDateTime earlyToday(QDate(2026, 5, 6), QTime(0, 1), Qt::LocalTime);
    const QDateTime lateYesterday(QDate(2026, 5, 5), QTime(23, 50), Qt::LocalTime);
    EXPECT_EQ(SUW::when(earlyToday, now), time->format(earlyToday));
    EXPECT_EQ(SUW::when(lateYesterday, now), weekday->format(lateYesterday));
    // If both formats gave the same text, the check before this one couldn't tell them apart.
    EXPECT_NE(weekday->format(lateYesterday), time->format(lateYesterday));
    // Six days are 6 * 86400 = 518400 s. One second less still gets the weekday; the bound itself
    // already gets the day and month.
    const QDateTime justInside = now.addSecs(-518399), onTheBound = now.addSecs(-518400);
    EXPECT_EQ(SUW::when(justInside, now), weekday->format(justInside));
    EXPECT_EQ(SUW::when(onTheBound, now), day->format(onTheBound));
}

TEST(SensorUseWidget, DemoAndItsSeeds)
{
    const QDateTime now(QDate(2026, 5, 6), QTime(12, 0), QTimeZone::utc());
    const SUW::Shown demo = SUW::example(now);
    EXPECT_TRUE(demo.use.cameraOn && demo.use.microphoneOn && demo.use.hasCamera);
    EXPECT_EQ(SUW::duration(*demo.use.cameraSince, now), QStringLiteral("12 min"));
    ASSERT_EQ(demo.earlier.size(), 3);
    EXPECT_EQ(demo.earlier[0].to.secsTo(now), 3 * 3600); // the newest ended 3 h ago
    // Two examples for the same moment differ in their ids, so an id from one can't be looked up
    // in another.
    EXPECT_NE(SUW::example(now).earlier[0].id, demo.earlier[0].id);

    const auto seeded = [&](const char* state) { return SUW::seeded(demo, QString::fromLatin1(state)); };
    // Off clears the lit state, the names and the start times together, but keeps the camera
    // itself and the three earlier uses.
    const SUW::Shown off = seeded("off");
    EXPECT_FALSE(off.use.cameraOn || off.use.microphoneOn || off.use.cameraSince || off.use.microphoneSince);
    EXPECT_TRUE(off.use.hasCamera && off.use.cameraApps.isEmpty() && off.use.microphoneApps.isEmpty());
    EXPECT_EQ(off.earlier.size(), 3);
    EXPECT_TRUE(!seeded("mic").use.cameraOn && seeded("mic").use.microphoneOn);
    EXPECT_TRUE(seeded("camera").use.cameraOn && !seeded("camera").use.microphoneOn && !seeded("camera").use.microphoneSince);
    EXPECT_TRUE(seeded("unnamed").use.cameraOn && seeded("unnamed").use.cameraApps.isEmpty());
    // Without a camera the microphone is off too and the earlier list is empty, which gives the
    // barest large tile.
    const SUW::Shown none = seeded("nocamera");
    EXPECT_FALSE(none.use.hasCamera || none.use.cameraOn || none.use.microphoneOn);
    EXPECT_TRUE(none.earlier.isEmpty());
    // Seeds are matched exactly, upper and lower case included; a word that is no seed leaves the
    // demo's use as it was.
    for (const char* other : {"Camera", "", "OFF"})
        EXPECT_EQ(seeded(other).use, demo.use) << other;
    EXPECT_EQ(SUW::seeded(demo, std::nullopt).use, demo.use);
}

TEST(SensorLamp, Geometry)
{
    // The numbers fit a ring of 0.045 and a light of 0.24 of the square's side, with least values
    // of 1 and 5. Side 36 gives 1.62 and 8.64; side 20 would give 0.9 and 4.8, so the least values
    // apply. In the 60 by 30 room the side is 30 and the left edge (60 - 30) / 2 = 15.
    const struct {
        QRectF room;
        double ring, light;
        QRectF square;
    } cases[] = {
        {{0, 0, 20, 20}, 1, 5, {0, 0, 20, 20}},
        {{0, 0, 36, 36}, 1.62, 8.64, {0, 0, 36, 36}},
        {{0, 0, 60, 30}, 1.35, 7.2, {15, 0, 30, 30}}, // wider than tall: the room's height, centred
    };
    for (const auto& c : cases) {
        const auto g = SensorLamp::geometry(c.room);
        EXPECT_NEAR(g.ring, c.ring, 1e-9);
        EXPECT_NEAR(g.light, c.light, 1e-9);
        EXPECT_EQ(g.square, c.square);
        // The light sits towards the top-right and reaches past the square.
        EXPECT_GT(g.lightCentre.x(), g.square.center().x());
        EXPECT_LT(g.lightCentre.y(), g.square.center().y());
        EXPECT_GT(g.lightBounds.right(), g.square.right());
    }
    // The three points fit a wave of two seconds around 0.525 that swings by 0.175: the middle at
    // 0 ms, the top of 0.70 at 500 ms and the bottom of 0.35 at 1500 ms.
    const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_NEAR(SensorLamp::glowAt(epoch), 0.525, 1e-9);
    EXPECT_NEAR(SensorLamp::glowAt(epoch.addMSecs(500)), 0.70, 1e-9);
    EXPECT_NEAR(SensorLamp::glowAt(epoch.addMSecs(1500)), 0.35, 1e-9);

    // An unlit lamp has no light at all, whatever it would pulse.
    QImage lit(40, 40, QImage::Format_ARGB32_Premultiplied), unlit = lit;
    // A new QImage holds undefined pixels, so both are cleared before anything is painted or
    // measured.
    lit.fill(Qt::transparent);
    unlit.fill(Qt::transparent);
    {
        QPainter p(&lit);
        SensorLamp{QStringLiteral("mic.fill"), Qt::red, true, Qt::gray, true}.paint(p, QRectF(4, 8, 28, 28), 0.7);
    }
    {
        QPainter p(&unlit);
        // Only the third value differs from the lit lamp; the glow of 0.7 is passed here as well
        // and must have no effect.
        SensorLamp{QStringLiteral("mic.fill"), Qt::red, false, Qt::gray, true}.paint(p, QRectF(4, 8, 28, 28), 0.7);
    }
    // Both images are sampled at the light's centre. The unlit bound is not zero, which leaves
    // room for what else the lamp paints there.
    const QPoint light = SensorLamp::geometry(QRectF(4, 8, 28, 28)).lightCentre.toPoint();
    EXPECT_GT(qRed(lit.pixel(light)), 200);
    EXPECT_LT(qAlpha(unlit.pixel(light)), 80);
}

// Pictures show the demo as seeded; the layouts by size.
TEST(SensorUseView, PicturesBySeedAndSize)
{
    SensorUseView none(WidgetSize::large, suEnvironment(WidgetSize::large, nullptr, {{"_state", QStringLiteral("nocamera")}}));
    EXPECT_EQ(suText(none, "status.camera"), QStringLiteral("No camera"));
    EXPECT_EQ(suText(none, "earlier.none"), QStringLiteral("Neither has been used since this widget started."));
    EXPECT_FALSE(none.partFrame(QStringLiteral("length.camera")));

    SensorUseView off(WidgetSize::large, suEnvironment(WidgetSize::large, nullptr, {{"_state", QStringLiteral("off")}}));
    EXPECT_EQ(suText(off, "header"), QStringLiteral("Nothing is in use"));
    // The three earlier uses are numbered from 0, so row 2 is the last and row 3 must not exist.
    EXPECT_TRUE(off.partFrame(QStringLiteral("earlier.2")));
    EXPECT_FALSE(off.partFrame(QStringLiteral("earlier.3")));
    EXPECT_EQ(suText(off, "earlier.app.0"), QStringLiteral("Voice Notes"));

    // Wide: the length ends the row; wide-tall (a stored size the kind does
    // not offer): it stands under the status, with the "Earlier" column.
    SensorUseView wide(WidgetSize::wide, suEnvironment(WidgetSize::wide, nullptr));
    // `partFrame` gives an optional. Reading it straight away relies on the unseeded demo having
    // its camera on, as a part that isn't laid out has no frame.
    const QRectF wideStatus = *wide.partFrame(QStringLiteral("status.camera")), wideLength = *wide.partFrame(QStringLiteral("length.camera"));
    EXPECT_GT(wideLength.left(), wideStatus.right());
    EXPECT_EQ(suText(wide, "length.camera"), QStringLiteral("12 min"));
    SensorUseView tall(WidgetSize::wideTall, suEnvironment(WidgetSize::wideTall, nullptr));
    // The 1 allows the two frames to overlap by less than a pixel.
    EXPECT_GT(tall.partFrame(QStringLiteral("length.camera"))->top(), tall.partFrame(QStringLiteral("status.camera"))->bottom() - 1);
    EXPECT_EQ(suText(tall, "earlier.heading"), QStringLiteral("Earlier"));

    // Only the camera is on in this seed, yet both lamps are laid out; each control's accessible
    // description tells which one is in use.
    SensorUseView small(WidgetSize::small, suEnvironment(WidgetSize::small, nullptr, {{"_state", QStringLiteral("camera")}}));
    EXPECT_EQ(suText(small, "summary"), QStringLiteral("Call"));
    EXPECT_TRUE(small.partFrame(QStringLiteral("lamp.camera")) && small.partFrame(QStringLiteral("lamp.microphone")));
    EXPECT_EQ(small.control(Sensor::camera)->accessibleDescription(), QStringLiteral("In use"));
    EXPECT_EQ(small.control(Sensor::microphone)->accessibleDescription(), QStringLiteral("Off"));
    // Silenced here: nothing can be opened, so no row says it would.
    EXPECT_TRUE(wide.control(Sensor::camera)->toolTip().isEmpty());
}

// A live tile shows the monitor's state (a seed changes nothing); it lists
// four or five of twelve earlier uses; names from programs are plain text on one line.
TEST(SensorUseView, LiveTilesShowTheMonitor)
{
    LiveMonitor live;
    // Markup, an emoji and 300 letters in one name: the tags must appear as typed, and the text
    // must be cut with an ellipsis rather than wrapped.
    const QString odd = QStringLiteral("<b>Rec</b> 🎙️ ") + QString(300, QLatin1Char('x'));
    live.source->next.microphoneApps = {{QStringLiteral("pid:7"), odd}};
    live.source->next.cameras = {{QStringLiteral("/dev/video0"), QStringLiteral("Cam"), false}};
    // Taken after `next` is filled and before the tile is built: the hold brings in the first
    // reading, so the tile has a state without being shown.
    const SensorUseMonitor::Hold hold = live.monitor.hold();

    SensorUseView large(WidgetSize::large, suEnvironment(WidgetSize::large, &live.monitor, {{"_state", QStringLiteral("nocamera")}}));
    large.resize(large.sizeHint());
    EXPECT_TRUE(large.isLive());
    EXPECT_TRUE(large.shown().use.microphoneOn);
    EXPECT_TRUE(large.shown().use.hasCamera);
    const QString status = suText(large, "status.microphone");
    EXPECT_TRUE(status.startsWith(QStringLiteral("<b>Rec</b>"))) << status.toStdString();
    EXPECT_TRUE(status.endsWith(QChar(0x2026)));
    EXPECT_EQ(large.partText(QStringLiteral("status.microphone")).size(), 1);

    // Fourteen uses of 5 s each: twelve kept; large lists four, wide-tall five, the newest first.
    QDateTime clock = QDateTime::currentDateTimeUtc().addSecs(-4000);
    live.monitor.setClock([&clock] { return clock; });
    for (int i = 0; i < 14; ++i) {
        // Each pass needs two refreshes, one that finds the app and one that finds it gone 5 s
        // later. Only the second turns the use into an earlier one.
        live.source->next.microphoneApps = {{QStringLiteral("pid:1"), QStringLiteral("app%1").arg(i)}};
        live.monitor.refresh();
        clock = clock.addSecs(5);
        live.source->next.microphoneApps.clear();
        live.monitor.refresh();
        clock = clock.addSecs(100);
    }
    // The list is full at twelve, and the last use added, app13, stands first.
    ASSERT_EQ(live.monitor.earlier().size(), 12);
    EXPECT_EQ(suText(large, "earlier.app.0"), QStringLiteral("app13"));
    EXPECT_TRUE(large.partFrame(QStringLiteral("earlier.3")));
    EXPECT_FALSE(large.partFrame(QStringLiteral("earlier.4")));
    SensorUseView tall(WidgetSize::wideTall, suEnvironment(WidgetSize::wideTall, &live.monitor));
    tall.resize(tall.sizeHint());
    EXPECT_TRUE(tall.partFrame(QStringLiteral("earlier.4")));
    EXPECT_FALSE(tall.partFrame(QStringLiteral("earlier.5")));
}

// A live tile lays out at a new minute only when a length or an earlier
// use's time it shows reads otherwise.
TEST(SensorUseView, AMinuteLaysOutOnlyWhatTheClockChanged)
{
    LiveMonitor live;
    // Yesterday's noon: the minutes below stay inside one local day whenever the test runs.
    QDateTime clock = QDateTime(QDate::currentDate().addDays(-1), QTime(12, 0)).toUTC();
    live.monitor.setClock([&clock] { return clock; });
    const SensorUseMonitor::Hold hold = live.monitor.hold();
    SensorUseView view(WidgetSize::large, suEnvironment(WidgetSize::large, &live.monitor));
    view.resize(view.sizeHint());
    // Sends the shared minute signal by hand and returns how many layouts it caused. The time goes
    // only to the signal's receivers; `clock`, which the monitor reads, stays where it is.
    const auto minute = [&](const QDateTime& at) {
        const int before = view.layouts();
        emit Cadence::shared().minutes(at);
        return view.layouts() - before;
    };
    EXPECT_EQ(minute(clock.addSecs(60)), 0) << "nothing in use, nothing earlier";

    live.source->next.microphoneApps = {{QStringLiteral("pid:1"), QStringLiteral("Call")}};
    live.monitor.refresh(); // on since `clock`
    ASSERT_TRUE(view.shown().use.microphoneOn);
    // 5 min 10 s reads 5 min, a new text and so one layout. At 5 min 40 s the text is the same and
    // nothing is laid out; at 6 min it changes again.
    EXPECT_EQ(minute(clock.addSecs(5 * 60 + 10)), 1);
    EXPECT_EQ(suText(view, "length.microphone"), QStringLiteral("5 min"));
    EXPECT_EQ(minute(clock.addSecs(5 * 60 + 40)), 0) << "still 5 min";
    EXPECT_EQ(minute(clock.addSecs(6 * 60)), 1);
    EXPECT_EQ(suText(view, "length.microphone"), QStringLiteral("6 min"));

    // Ended: the earlier list shows when, which stays within the day.
    clock = clock.addSecs(7 * 60);
    live.source->next.microphoneApps.clear();
    live.monitor.refresh();
    ASSERT_EQ(live.monitor.earlier().size(), 1);
    const QString ended = suText(view, "earlier.when.0");
    EXPECT_EQ(minute(clock.addSecs(60)), 0) << ended.toStdString();
    EXPECT_EQ(suText(view, "earlier.when.0"), ended);
}

// Each live tile holds the monitor while it is shown and gives back what it
// took, also when it turns into a demo and back in between; a demo tile
// never touches the count.
TEST(SensorUseView, HoldsTheMonitorOnlyWhileLiveAndShown)
{
    // Declared before the tiles, so it is destroyed after them and they can still give back their
    // holds.
    LiveMonitor live;
    // On the heap, so that the test can destroy a tile at a chosen moment while it is still shown.
    auto first = std::make_unique<SensorUseView>(WidgetSize::wide, suEnvironment(WidgetSize::wide, &live.monitor));
    auto second = std::make_unique<SensorUseView>(WidgetSize::wide, suEnvironment(WidgetSize::wide, &live.monitor));
    SensorUseView demo(WidgetSize::wide, suEnvironment(WidgetSize::wide, nullptr));
    // Building a live tile takes no hold; showing it does.
    EXPECT_EQ(live.monitor.users(), 0);
    first->show();
    second->show();
    demo.show();
    EXPECT_EQ(live.monitor.users(), 2);
    // Two holds share one start of the source: only the first user starts it.
    EXPECT_EQ(live.source->starts, 1);
    demo.hide();
    EXPECT_EQ(live.monitor.users(), 2);

    // Live, then a demo, then live again, while shown: one hold at a time.
    ViewEnvironment asDemo = suEnvironment(WidgetSize::wide, &live.monitor);
    asDemo.showsDemoContent = true;
    first->setEnvironment(asDemo);
    EXPECT_EQ(live.monitor.users(), 1);
    EXPECT_FALSE(first->holdsMonitor());
    first->setEnvironment(suEnvironment(WidgetSize::wide, &live.monitor));
    EXPECT_EQ(live.monitor.users(), 2);
    // Turning into a demo has already given the hold back, so hiding must not do so again. The
    // count stays at 1, for the second tile, and the source goes on listening.
    first->setEnvironment(asDemo);
    first->hide();
    EXPECT_EQ(live.monitor.users(), 1);
    EXPECT_TRUE(live.monitor.isListening());

    // Destroyed while shown: its hold goes back; the last one stops the listeners.
    second.reset();
    EXPECT_EQ(live.monitor.users(), 0);
    EXPECT_FALSE(live.monitor.isListening());
    EXPECT_EQ(live.source->stops, 1);
    // This tile was a hidden demo and held nothing, so destroying it must leave the count at 0.
    first.reset();
    EXPECT_EQ(live.monitor.users(), 0);
}

// Only a lit lamp at the smooth pace pulses, at most 12 times a second; a
// paused pace, reduced motion or pictures keep the light steady.
TEST(SensorUseView, OnlyLitLampsPulseAtTheSmoothPace)
{
    LiveMonitor live;
    live.source->next.microphoneApps = {{QStringLiteral("pid:7"), QStringLiteral("rec")}};
    // Brings in the reading with the microphone on before the tile is built, and keeps the monitor
    // running whether or not the tile is shown.
    const SensorUseMonitor::Hold hold = live.monitor.hold();
    SensorUseView view(WidgetSize::wide, suEnvironment(WidgetSize::wide, &live.monitor));
    view.show();
    EXPECT_TRUE(view.pulses(Sensor::microphone));
    EXPECT_FALSE(view.pulses(Sensor::camera));
    ASSERT_TRUE(view.pulseTimeline());
    EXPECT_FALSE(view.pulseTimeline()->paused());
    EXPECT_NEAR(view.pulseTimeline()->interval(), 1.0 / 12, 1e-9);

    // The plus turns each lambda into a plain function pointer, which gives both the one type the
    // list needs. Every pass starts from a new live environment, so the paused pace isn't carried
    // into the pass for reduced motion.
    for (const auto change : {+[](ViewEnvironment& e) { e.animationPace = AnimationPace::paused(); },
                              +[](ViewEnvironment& e) { e.reduceMotion = true; }}) {
        ViewEnvironment e = suEnvironment(WidgetSize::wide, &live.monitor);
        change(e);
        view.setEnvironment(e);
        EXPECT_FALSE(view.pulses(Sensor::microphone));
        // The timeline is kept and only paused, so it can run again once the environment allows
        // it.
        EXPECT_TRUE(view.pulseTimeline()->paused());
    }
    // Running again here shows that the pause below comes from the empty reading and not from the
    // loop.
    view.setEnvironment(suEnvironment(WidgetSize::wide, &live.monitor));
    EXPECT_FALSE(view.pulseTimeline()->paused());
    live.source->next = {};
    live.monitor.refresh();
    EXPECT_TRUE(view.pulseTimeline()->paused()); // nothing on: nothing moves
    view.hide();

    SensorUseView picture(WidgetSize::wide, suEnvironment(WidgetSize::wide, nullptr));
    picture.show();
    // The demo's camera is on, so it is the picture that keeps the light steady; it has no
    // timeline at all.
    EXPECT_FALSE(picture.pulses(Sensor::camera));
    EXPECT_FALSE(picture.pulseTimeline());
}
