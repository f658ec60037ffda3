/*
 * Checks the world clock from parsing its stored cities up to the pixels of a hosted tile. Static
 * functions turn the stored text into entries, cities, offsets, day flags and hand angles. The
 * view combines these with a time, an hour shift and a pace, which together decide how the second
 * hands move. Time reaches it as a pinned time, as a tick from a coordinator or as a minute from
 * the shared cadence, and the tests send these themselves. The tests that count paints or compare
 * pixels first wait until motion has settled.
 */
#include "widgets/worldclock/MiniDial.h"
#include "widgets/worldclock/WorldClockBody.h"
#include "widgets/worldclock/WorldClockView.h"
#include "widgets/worldclock/WorldClockWidget.h"

#include "support/LiveTile.h"
#include "support/MinutePaints.h"
#include "support/PaintCounter.h"
#include "TileInstance.h"
#include "host/TileContentShadow.h"
#include "host/TileOverlayLayer.h"
#include "host/WidgetHostView.h"
#include "parts/RollingNumber.h"
#include "parts/ScrollStepReceiver.h"
#include "parts/SecondHandView.h"
#include "scene/Layer.h"
#include "support/TestEnv.h"
#include "time/MinuteCoordinator.h"
#include "time/SnapshotClock.h"
#include "time/TickCoordinator.h"
#include "widgets/WidgetViews.h"
#include "widgets/worldclock/DialHandsView.h"

#include <QPaintEvent>
#include <cmath>
#include "widgets/common/TileFigureArea.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

WidgetInstance worldClock(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> values)
{
    return test::tileInstance(WorldClockWidget::kind, size, values);
}

QStringList names(const QList<WorldClockBody::City>& cities)
{
    QStringList out;
    for (const auto& c : cities)
        out << c.name;
    return out;
}

// Does not check the id; an unknown one gives an invalid QTimeZone.
QTimeZone tz(const char* id) { return QTimeZone(QByteArray(id)); }

// A World Clock of an instance of its own hosted as on the desktop at a
// pace, settled after its first paint.
struct HostedClock {
    test::LiveTile tile{WorldClockWidget::kind, WidgetSize::large};
    WorldClockView* view = nullptr;
    TileContentShadow* shadow = nullptr;

    // The pace goes into the tile's environment before the host is built from it, and the host is
    // sized and shown before its first paint is awaited. view and shadow stay null if the content
    // is of another type, so callers assert on shadow before they use either.
    HostedClock(const WidgetInstance& instance, const AnimationPace& pace)
    {
        WidgetInstance i = instance;
        i.id = QUuid::createUuid();
        tile.env.animationPace = pace;
        tile.host = std::make_unique<WidgetHostView>(i, false, tile.env);
        tile.host->resize(tile.host->sizeHint());
        tile.host->show();
        view = qobject_cast<WorldClockView*>(tile.host->contentView());
        shadow = view ? qobject_cast<TileContentShadow*>(view->graphicsEffect()) : nullptr;
        test::waitUntil([&] { return shadow && shadow->renders() > 0; }, 2000);
        // The condition is never true, so this waits out the full 200 ms and lets late paints pass
        // before a test starts to count.
        test::waitUntil([] { return false; }, 200);
    }

    // Collects the texts of the rolling times named time0, time1 and so on, in dial order. A dial
    // without such a part is left out, so the list can be shorter than the number of dials.
    QStringList times() const
    {
        QStringList out;
        for (int i = 0; i < view->dialRects().size(); ++i)
            if (auto part = std::dynamic_pointer_cast<RollingNumber>(view->motion().existing(QStringLiteral("time%1").arg(i))))
                out << part->text();
        return out;
    }
};

QDateTime utc(int h, int mi) { return QDateTime(QDate(2026, 1, 15), QTime(h, mi), QTimeZone::utc()); }

} // namespace

TEST(WorldClock, StoredCitiesAreTrimmedCheckedCutAndNeverEmpty)
{
    const QStringList defaults = WorldClockWidget::defaultZones();
    QStringList fifteen;
    for (const char* z : {"Europe/Paris", "Europe/Rome", "Europe/Madrid", "Europe/Oslo", "Europe/Vienna",
                          "Europe/Prague", "Europe/Warsaw", "Europe/Lisbon", "Europe/Dublin", "Europe/Athens",
                          "Europe/Helsinki", "Europe/Zurich", "Europe/Kyiv", "Europe/Riga", "Europe/Sofia"})
        fifteen << QString::fromUtf8(z);
    // Thirteen entries with an unknown zone in second place must give twelve. The check therefore
    // comes before the cut: cutting to twelve first would leave eleven.
    QStringList thirteen = fifteen.mid(0, 13);
    thirteen[1] = QStringLiteral("Mars/Olympus");
    QStringList expectedThirteen = thirteen;
    expectedThirteen.removeAt(1);

    // Trimming covers the ends of an entry, including no-break and em spaces, but not the space
    // before a bar: "Asia/Tokyo |Home" names no valid zone and is dropped. Equal entries are both
    // kept. When nothing valid is left the defaults step in, so a tile has a city to show.
    const struct {
        QString stored;
        QStringList expected;
    } cases[] = {
        {QString(), defaults},
        {QStringLiteral("  Asia/Tokyo\t, \u00A0Europe/Paris\u2003 "), {"Asia/Tokyo", "Europe/Paris"}},
        {QStringLiteral("Mars/Olympus,Nowhere"), defaults},
        {QStringLiteral(",,,|,"), defaults},
        {fifteen.join(u','), fifteen.mid(0, 12)},
        {thirteen.join(u','), expectedThirteen},
        {QStringLiteral("Asia/Tokyo,Asia/Tokyo"), {"Asia/Tokyo", "Asia/Tokyo"}},
        {QStringLiteral("Asia/Kolkata|Mumbai,Asia/Tokyo |Home"), {"Asia/Kolkata|Mumbai"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WorldClockWidget::zoneIDs(c.stored), c.expected) << c.stored.toStdString();

    // A huge text is read in one pass and still gives at most twelve.
    const QString commas(100000, u',');
    EXPECT_EQ(WorldClockWidget::zoneIDs(commas + QStringLiteral("Asia/Tokyo") + commas),
              QStringList{"Asia/Tokyo"});
    const QString many = QStringList(20000, QStringLiteral("Asia/Tokyo")).join(u',');
    // Repeats are not merged, so 20000 equal entries still fill the twelve places.
    EXPECT_EQ(WorldClockWidget::zoneIDs(many).size(), 12);
}

TEST(WorldClock, EntriesNameTheirZoneAndCity)
{
    // The first bar splits zone from name, so a second bar belongs to the name "A|B". Empty parts
    // do not count: "|Asia/Tokyo" still finds its zone, and "Asia/Tokyo|" takes its name from the
    // zone. That name is the last part of the path with underscores as spaces.
    const struct {
        const char* entry;
        const char* zone;
        const char* label;
    } cases[] = {
        {"Asia/Kolkata|Mumbai", "Asia/Kolkata", "Mumbai"},
        {"America/New_York", "America/New_York", "New York"},
        {"America/Argentina/Buenos_Aires", "America/Argentina/Buenos_Aires", "Buenos Aires"},
        {"Asia/Tokyo|", "Asia/Tokyo", "Tokyo"},
        {"Europe/Paris|A|B", "Europe/Paris", "A|B"},
        {"|Asia/Tokyo", "Asia/Tokyo", "Tokyo"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WorldClockWidget::zoneID(QString::fromUtf8(c.entry)), QString::fromUtf8(c.zone)) << c.entry;
        EXPECT_EQ(WorldClockWidget::label(QString::fromUtf8(c.entry)), QString::fromUtf8(c.label)) << c.entry;
    }
    EXPECT_TRUE(WorldClockWidget::metadata().hasSettings);
    const auto hide = worldClock(WidgetSize::wide, {{"seconds", "hide"}, {"format", "12h"}});
    // The stored values are case-sensitive. HIDE and 12H are not recognised, so the tile shows
    // seconds and the 24-hour format as if nothing were stored.
    const auto upper = worldClock(WidgetSize::wide, {{"seconds", "HIDE"}, {"format", "12H"}});
    EXPECT_FALSE(WorldClockWidget::showsSeconds(&hide));
    EXPECT_FALSE(WorldClockWidget::is24h(&hide));
    EXPECT_TRUE(WorldClockWidget::showsSeconds(&upper));
    EXPECT_TRUE(WorldClockWidget::is24h(&upper));
    EXPECT_TRUE(WorldClockWidget::showsSeconds(nullptr));

    using S = WidgetSize;
    const std::pair<S, int> capacities[] = {{S::small, 1},    {S::tall, 2},  {S::wide, 2},     {S::large, 4},
                                            {S::banner, 2},   {S::wideTall, 6}, {S::huge, 8}, {S::panorama, 8},
                                            {S::grand, 12},   {S::extraLarge, 12}};
    for (const auto& [size, n] : capacities)
        EXPECT_EQ(WorldClockWidget::capacity(size), n);
}

TEST(WorldClock, ZoneCatalogueSortsByCityAndLeavesOutBareAndEtcZones)
{
    const QStringList all = WorldClockWidget::allZones();
    EXPECT_TRUE(all.contains(QStringLiteral("America/Argentina/Buenos_Aires")));
    EXPECT_TRUE(all.contains(QStringLiteral("Asia/Kolkata")));
    for (const QString& z : all) {
        // A zone without a slash, such as UTC, has no city part to show or to sort by.
        EXPECT_TRUE(z.contains(u'/')) << z.toStdString();
        EXPECT_FALSE(z.startsWith(QLatin1String("Etc/"))) << z.toStdString();
    }
    // Sorting goes by city and not by the whole id: Amsterdam comes before Chicago although
    // America sorts before Europe.
    EXPECT_LT(all.indexOf(QStringLiteral("Europe/Amsterdam")), all.indexOf(QStringLiteral("America/Chicago")));
}

TEST(WorldClock, RosterFillsUpWithDefaultsToTheSizesCapacity)
{
    // The size passed to roster() decides the count and not the size in the instance: small gives
    // one city here though the instance is large. When filling up, a default that is already
    // listed is skipped, so Tokyo does not appear twice.
    const auto tokyo = worldClock(WidgetSize::large, {{"zones", "Asia/Tokyo"}});
    EXPECT_EQ(names(WorldClockBody::roster(&tokyo, WidgetSize::small)), QStringList{"Tokyo"});
    EXPECT_EQ(names(WorldClockBody::roster(&tokyo, WidgetSize::large)),
              (QStringList{"Tokyo", "New York", "London", "Sydney"}));
    const auto home = worldClock(WidgetSize::large, {{"zones", "Asia/Tokyo|Home"}});
    // An entry with a name of its own does not count as the default Tokyo, so that zone appears
    // twice, as Home and as Tokyo.
    EXPECT_EQ(names(WorldClockBody::roster(&home, WidgetSize::large)),
              (QStringList{"Home", "New York", "London", "Tokyo"}));
    const auto grand = WorldClockBody::roster(nullptr, WidgetSize::grand);
    ASSERT_EQ(grand.size(), 12);
    EXPECT_EQ(names(grand.mid(0, 3)), (QStringList{"New York", "London", "Tokyo"}));
}

TEST(WorldClock, OffsetsDayFlagsAndHands)
{
    // A winter date, because the labels depend on summer time: New York is then five hours behind
    // UTC and Berlin one ahead, which gives six hours behind. The label uses the minus sign U+2212
    // and not a hyphen.
    const QDateTime january(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc());
    const struct {
        const char* zone;
        const char* local;
        const char* label;
    } offsets[] = {
        {"Europe/Berlin", "Europe/Berlin", "local"},
        {"Asia/Kolkata", "UTC", "+5.5h"},
        {"America/New_York", "Europe/Berlin", "\u22126h"},
        {"Asia/Tokyo", "UTC", "+9h"},
    };
    for (const auto& o : offsets)
        EXPECT_EQ(WorldClockBody::offsetLabel(tz(o.zone), january, tz(o.local)), QString::fromUtf8(o.label))
            << o.zone;

    // Day runs from 6:00 up to but not including 19:00, in the city's own time.
    const struct {
        int h, m;
        bool day;
    } flags[] = {{5, 59, false}, {6, 0, true}, {18, 59, true}, {19, 0, false}};
    for (const auto& f : flags)
        EXPECT_EQ(WorldClockBody::isDay(tz("Asia/Tokyo"), QDateTime(QDate(2026, 1, 15), QTime(f.h, f.m), tz("Asia/Tokyo"))),
                  f.day)
            << f.h << ":" << f.m;

    // The second argument is the zone's offset from UTC in seconds. At 15:30 the hour hand stands
    // at 3.5 * 30 = 105 degrees and the minute hand at 30 * 6 = 180.
    const auto a = MiniDial::angles(QDateTime(QDate(2026, 1, 15), QTime(15, 30), QTimeZone::utc()), 0);
    EXPECT_DOUBLE_EQ(a.hour, 105);
    EXPECT_DOUBLE_EQ(a.minute, 180);
    EXPECT_DOUBLE_EQ(a.second, 0);
    // Kolkata's hands stand 5 h 30 min ahead of London's in winter.
    const auto k = MiniDial::angles(january, tz("Asia/Kolkata").offsetFromUtc(january));
    // The hour hand stands at 5.5 * 30 = 165 degrees.
    EXPECT_DOUBLE_EQ(k.hour, 165); // 17:30
}

TEST(WorldClock, SecondHandModeFollowsSurfaceShiftAndPace)
{
    using H = WorldClockHands;
    const auto smooth = AnimationPace::smooth();
    const auto efficient = AnimationPace::efficient();
    // A snapshot, a shifted clock or hidden seconds give still hands even on a live surface. After
    // that, live or anyPace gives renderServer, even at the efficient pace. Without either, reduce
    // or the efficient pace gives ticks, and the plain smooth pace is left with paced.
    const struct {
        bool snapshot, shifted, seconds, live, anyPace, reduce;
        AnimationPace pace;
        H mode;
    } cases[] = {
        {true, false, true, true, false, false, smooth, H::still},
        {false, true, true, true, false, false, smooth, H::still},
        {false, false, false, true, false, false, smooth, H::still},
        {false, false, true, true, false, false, smooth, H::renderServer},
        {false, false, true, false, true, false, efficient, H::renderServer},
        {false, false, true, false, false, true, smooth, H::ticks},
        {false, false, true, false, false, false, efficient, H::ticks},
        {false, false, true, false, false, false, smooth, H::paced},
    };
    int row = 0;
    for (const auto& c : cases)
        EXPECT_EQ(WorldClockBody::handMode(c.snapshot, c.shifted, c.seconds, c.live, c.anyPace, c.reduce, c.pace),
                  c.mode)
            << "row " << row++;
}

TEST(WorldClock, ScrollStepsShiftAllClocksWithinADayAndLeavingResets)
{
    ViewEnvironment env;
    env.pinnedTime = QDateTime(QDate(2026, 1, 15), QTime(9, 41), QTimeZone::utc());
    env.isLiveSurface = true;
    WorldClockView view(WidgetSize::wide, env);
    EXPECT_EQ(view.handMode(), WorldClockHands::renderServer);
    EXPECT_EQ(view.secondHands().size(), 2);
    // The desktop's wheel handling reaches the tile through its receiver.
    auto* receiver = ScrollStepReceiver::onScrollSteps(&view, nullptr);
    ASSERT_TRUE(receiver);
    receiver->onStep = [&](int n) { view.step(n); };
    for (int i = 0; i < 30; ++i)
        view.step(1);
    // Thirty steps stop at 24, and the surplus is not remembered: 27 steps back then give -3,
    // where a stored 30 would give +3.
    EXPECT_EQ(view.hours(), 24);
    EXPECT_EQ(WorldClockView::chipText(view.hours()), QStringLiteral("+24 h"));
    EXPECT_EQ(view.handMode(), WorldClockHands::still);
    // Shifted clocks have no separate second hands; resetting the shift brings back the mode that
    // the live surface had before.
    EXPECT_TRUE(view.secondHands().isEmpty());
    EXPECT_TRUE(view.bodyLayout().frame(QStringLiteral("shiftChip")));
    view.step(-27);
    EXPECT_EQ(WorldClockView::chipText(view.hours()), QStringLiteral("\u22123 h"));
    view.resetShift();
    EXPECT_EQ(view.hours(), 0);
    EXPECT_FALSE(view.bodyLayout().frame(QStringLiteral("shiftChip")));
    EXPECT_EQ(view.handMode(), WorldClockHands::renderServer);
}

TEST(WorldClock, ShiftSeedIsAPlainIntegerClampedAsTheWheelIs)
{
    // The whole text must be a signed 64-bit integer: a leading space, a trailing letter or a
    // value past the range gives no seed. 9223372036854775807 still fits and is clamped to 24,
    // while one more overflows and is rejected.
    const struct {
        const char* seed;
        std::optional<qint64> hours;
    } cases[] = {{"5", 5},           {"+5", 5},
                 {"-3", -3},         {"5h", std::nullopt},
                 {" 5", std::nullopt}, {"9223372036854775808", std::nullopt},
                 {"", std::nullopt}, {"+", std::nullopt},
                 {"nan", std::nullopt}, {"25", 24},
                 {"-9223372036854775808", -24}, {"9223372036854775807", 24}};
    for (const auto& c : cases) {
        const auto i = worldClock(WidgetSize::wide, {{"_shift", QString::fromUtf8(c.seed)}});
        EXPECT_EQ(WorldClockWidget::shiftSeed(&i), c.hours) << c.seed;
    }
    const auto digits = worldClock(WidgetSize::wide, {{"_shift", QString(10000, u'9')}});
    EXPECT_EQ(WorldClockWidget::shiftSeed(&digits), std::nullopt);
    // The least 64-bit seed reads as the wheel's furthest step back, never its negation.
    ViewEnvironment env;
    env.pinnedTime = QDateTime(QDate(2026, 1, 15), QTime(9, 41), QTimeZone::utc());
    env.widgetInstance = worldClock(WidgetSize::wide, {{"_shift", "-9223372036854775808"}});
    WorldClockView view(WidgetSize::wide, env);
    EXPECT_TRUE(view.bodyLayout().frame(QStringLiteral("dial0")));
    // This seed has no positive counterpart in 64 bits, so the magnitude for the chip may be taken
    // only after the clamp to -24.
    EXPECT_EQ(view.bodyLayout().textLines(QStringLiteral("shiftChip")).value(0), QStringLiteral("\u221224 h"));
    const auto* chip = view.findChild<TileFigureArea*>(QStringLiteral("shiftChip"));
    ASSERT_TRUE(chip);
    // The spoken name writes the number with a plain hyphen, while the visible chip uses the minus
    // sign.
    EXPECT_EQ(chip->accessibleName(), QStringLiteral("Clocks moved by -24 hours"));
}

TEST(WorldClock, MovingHandsRepaintOnTheOverlayNotTheTile)
{
    SnapshotClock::setPinned(std::nullopt);
    // The views are registered before the host is built, because the host has to find the world
    // clock's view by its kind.
    registerBuiltInWidgetViews();
    // A coordinator of the test's own lets it send a tick by hand. It is declared before the host
    // and so outlives it.
    TickCoordinator ticker;
    WidgetInstance instance = worldClock(WidgetSize::grand, {});
    instance.id = QUuid::createUuid();
    ViewEnvironment live;
    live.isLiveSurface = true;
    live.animationPace = AnimationPace::smooth();
    live.tickerReference = &ticker;
    WidgetHostView host(instance, false, live);
    host.resize(host.sizeHint());
    auto* clock = qobject_cast<WorldClockView*>(host.contentView());
    ASSERT_TRUE(clock);
    ASSERT_EQ(clock->handMode(), WorldClockHands::renderServer);
    auto* shadow = qobject_cast<TileContentShadow*>(clock->graphicsEffect());
    ASSERT_TRUE(shadow);

    // Per dial, bottom to top: hour and minute hands, the sweeping second
    // hand, the cap; all on the layer the host lifted above the content.
    TileOverlayLayer* layer = clock->existingOverlayLayer();
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->parentWidget(), &host);
    EXPECT_TRUE(layer->shadow());
    const auto hands = clock->handViews();
    const auto seconds = clock->secondHands();
    const auto caps = clock->capViews();
    ASSERT_EQ(hands.size(), 12);
    ASSERT_EQ(seconds.size(), 12);
    ASSERT_EQ(caps.size(), 12);
    // Qt paints sibling widgets in the order of the children list, so a higher index lies on top.
    const QObjectList order = layer->children();
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(seconds[i]->parentWidget(), layer);
        EXPECT_LT(order.indexOf(hands[i]), order.indexOf(seconds[i])) << i;
        EXPECT_LT(order.indexOf(seconds[i]), order.indexOf(caps[i])) << i;
        // toAlignedRect rounds outwards, so a hand's view has to cover its dial even where the
        // dial's edge falls between pixels.
        EXPECT_TRUE(hands[i]->geometry().contains(clock->dialRects()[i].toAlignedRect()));
        EXPECT_TRUE(seconds[i]->isSweeping());
        // A small hand sweeps at a few frames a second, not at sixty.
        EXPECT_GT(seconds[i]->handFrameRate(), 0);
        EXPECT_LE(seconds[i]->handFrameRate(), 10);
    }

    host.show();
    // The counters go in after the hands are driven and the tile's own motion has ended; otherwise
    // paints from appearing would be counted as paints from the tick.
    ASSERT_TRUE(test::waitUntil([&] { return seconds[0]->isDriving(); }, 2000));
    ASSERT_TRUE(test::waitUntil([&] { return !clock->motion().isMoving(); }, 2000));
    test::waitUntil([] { return false; }, 50);
    test::PaintCounter content, moved;
    clock->installEventFilter(&content);
    hands[5]->installEventFilter(&moved);
    const int renders = shadow->renders();
    const int blurs = shadow->blurs();
    // Ten seconds on, the hour and minute hands take their next step; with
    // the sweeping hands that is all that is drawn again.
    emit ticker.nowChanged(QDateTime::currentDateTime().addSecs(10));
    // One dial's hands stand for the rest here. Waiting for their paint proves that the tick
    // arrived, without which the zero counts below would mean nothing.
    EXPECT_TRUE(test::waitUntil([&] { return moved.paints >= 1; }, 3000));
    test::waitUntil([] { return false; }, 300); // time for a paint below to show
    EXPECT_EQ(content.paints, 0);
    EXPECT_EQ(shadow->renders(), renders);
    EXPECT_EQ(shadow->blurs(), blurs);

    // Where no separate hand may run, each dial's one view carries all its hands.
    ViewEnvironment preview = live;
    preview.isLiveSurface = false;
    preview.animationPace = AnimationPace::efficient();
    // Off the live surface at the efficient pace the mode falls to ticks. The view must drop its
    // separate second hands and caps and keep one view per dial.
    clock->setEnvironment(preview);
    EXPECT_EQ(clock->handMode(), WorldClockHands::ticks);
    EXPECT_EQ(clock->handViews().size(), 12);
    EXPECT_TRUE(clock->secondHands().isEmpty());
    EXPECT_TRUE(clock->capViews().isEmpty());
}

// A minute that changes only the times' digits gives the rolling times their
// new digits in the tree laid before; one that changes anything else (a
// city's day or night, a time's length, its meridiem) lays the tile out
// anew. Either way the tile then holds what a tile laid out fresh at that
// minute holds: the same times, frames and pixels, rolled or shown at once.
TEST(WorldClock, AMinuteDrawsInPlaceWhatAFreshTileDraws)
{
    SnapshotClock::setPinned(std::nullopt);
    struct Case {
        const char* name;
        const char* format;
        QDateTime before, after;
        // Whether the step from before to after may keep the layout. At 19:00 UTC London turns to
        // night, and in the 12-hour format 9:59 becoming 10:00 makes a time longer; both need a
        // new layout.
        bool inPlace;
    };
    // New York, London, Tokyo and Sydney, five hours behind to eleven ahead.
    const Case cases[] = {
        {"one digit", "24h", utc(10, 4), utc(10, 5), true},
        {"two digits of each time", "24h", utc(10, 9), utc(10, 10), true},
        {"every digit of each time", "24h", utc(13, 59), utc(14, 0), true},
        {"night falls in London", "24h", utc(18, 59), utc(19, 0), false},
        {"a time gains a digit", "12h", utc(9, 59), utc(10, 0), false},
        {"noon in London", "12h", utc(11, 59), utc(12, 0), false},
        {"12-hour digits alone", "12h", utc(10, 4), utc(10, 5), true},
    };
    for (const AnimationPace& pace : {AnimationPace::smooth(), AnimationPace::paused()}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pace.kind() == AnimationPace::Kind::smooth ? ", rolled" : ", at once"));
            const WidgetInstance instance = worldClock(WidgetSize::large, {{"format", QString::fromLatin1(c.format)}});
            const QDateTime system = c.before.addSecs(-3600);
            // Captured by value because the source stays installed after this round, until the
            // next one or the cleanup replaces it; a reference would dangle by then.
            SnapshotClock::setSystemSource([system] { return system; });
            // The result is dropped: the call makes sure that the shared coordinator exists before
            // the minute below is sent.
            MinuteCoordinator::shared();
            // Starts two minutes early, so that the case's first minute arrives as a change as
            // well.
            emit Cadence::shared().minutes(c.before.addSecs(-120));
            HostedClock shown(instance, pace);
            ASSERT_TRUE(shown.shadow);
            ASSERT_NE(shown.view->handMode(), WorldClockHands::still);
            // Brings the tile to the starting minute, so that the times and the counter read next
            // belong to it and the second call measures a single step.
            test::paintsAfterMinute(shown.view, c.before);
            const QStringList was = shown.times();
            const int inPlace = shown.view->minutesInPlace();
            test::paintsAfterMinute(shown.view, c.after);
            // Compares the counter before and after the step, since earlier minutes may already
            // have raised it.
            EXPECT_EQ(shown.view->minutesInPlace() > inPlace, c.inPlace);
            EXPECT_NE(shown.times(), was);
            // Digits still rolling would differ from the fresh tile's, so the comparison waits for
            // the motion to end.
            ASSERT_TRUE(test::waitUntil([&] { return !shown.view->motion().isMoving(); }, 2000));
            test::waitUntil([] { return false; }, 100);

            HostedClock fresh(instance, pace);
            ASSERT_TRUE(fresh.shadow);
            EXPECT_EQ(shown.times(), fresh.times());
            // Takes ids together with rectangles in their order, so a frame that is missing,
            // renamed or moved makes the lists differ.
            const auto framesOf = [](const WorldClockView* v) {
                QList<std::pair<QString, QRectF>> out;
                for (const auto& f : v->bodyLayout().frames())
                    out << std::pair(f.id, f.rect);
                return out;
            };
            EXPECT_EQ(framesOf(shown.view), framesOf(fresh.view));
            const QImage drawn = shown.shadow->keptContent();
            ASSERT_FALSE(drawn.isNull());
            EXPECT_EQ(drawn, fresh.shadow->keptContent());
            // The dials' faces are there, not left out of both alike.
            const double dpr = drawn.devicePixelRatio();
            for (const QRectF& dial : shown.view->dialRects()) {
                // pixel() counts device pixels while the dial rectangles are in logical ones,
                // hence the factor. The second point lies two logical pixels above the dial,
                // outside its face.
                const QPointF centre = dial.center() * dpr;
                const QPointF beside = QPointF(dial.center().x(), dial.top() - 2) * dpr;
                EXPECT_NE(drawn.pixel(centre.toPoint()), drawn.pixel(beside.toPoint()));
            }
        }
    }
    // The source and the cadence are shared by the whole process. Both go back to the present, so
    // that later tests do not run at the last case's minute.
    SnapshotClock::setSystemSource({});
    emit Cadence::shared().minutes(test::wholeMinute(QDateTime::currentDateTime()));
}

TEST(WorldClock, HandsShowTheHandedTimeNotTheWallClock)
{
    // A capture pins the time on a live surface at a resting pace.
    TickCoordinator ticker;
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.animationPace = AnimationPace::paused();
    env.tickerReference = &ticker;
    env.pinnedTime = QDateTime(QDate(2026, 1, 15), QTime(9, 41, 37), QTimeZone::utc());
    WorldClockView view(WidgetSize::wide, env);
    ASSERT_EQ(view.secondHands().size(), 2);
    for (SecondHandView* hand : view.secondHands()) {
        EXPECT_FALSE(hand->isSweeping());
        // 37 seconds are 37/60 of a turn, 222 degrees, here in radians.
        EXPECT_NEAR(hand->hand()->model.rotation, 37.0 / 60 * 2 * M_PI, 1e-9);
    }
    ASSERT_EQ(view.handViews().size(), 2);
    for (DialHandsView* hands : view.handViews())
        EXPECT_EQ(hands->handTime(), *env.pinnedTime);
    // Later ticks of the clock leave the pinned hands where they are.
    emit ticker.nowChanged(QDateTime::currentDateTime().addSecs(20));
    // The tick carries a time unrelated to the pinned one, so a hand that followed it would leave
    // 222 degrees.
    EXPECT_NEAR(view.secondHands()[0]->hand()->model.rotation, 37.0 / 60 * 2 * M_PI, 1e-9);
    EXPECT_EQ(view.handViews()[0]->handTime(), *env.pinnedTime);
}

TEST(WorldClock, StillSecondHandsJumpToEveryTick)
{
    // The desktop's resting pace: the hands do not sweep, yet show every second.
    TickCoordinator ticker;
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.animationPace = AnimationPace::paused();
    env.tickerReference = &ticker;
    WorldClockView view(WidgetSize::wide, env);
    view.resize(view.sizeHint());
    ASSERT_EQ(view.secondHands().size(), 2);
    view.show();
    SecondHandView* hand = view.secondHands()[0];
    EXPECT_FALSE(hand->isSweeping());
    // The tick is sent once the hand is on screen, because this test is about a hand that can be
    // seen.
    ASSERT_TRUE(test::waitUntil([&] { return hand->isOnScreen(); }, 2000));
    const QDateTime later = QDateTime::currentDateTime().addSecs(3);
    emit ticker.nowChanged(later);
    // The expected angle comes from the tick's own time, three seconds ahead, so a hand that read
    // the wall clock would stand about 18 degrees behind.
    EXPECT_NEAR(hand->hand()->model.rotation, SecondHandView::angle(later), 1e-9);
}

TEST(WorldClock, HourShiftEasesItsHandsAndFadesItsChip)
{
    ViewEnvironment env;
    env.animationPace = AnimationPace::smooth();
    env.pinnedTime = QDateTime(QDate(2026, 1, 15), QTime(12, 0), QTimeZone::utc());
    WorldClockView view(WidgetSize::large, env);
    const QDateTime present = *env.pinnedTime;

    // London turns from day to night eight hours on: its face and glyph fade.
    view.step(8);
    EXPECT_TRUE(view.isEasingShift());
    // Read straight after the step: the handed time is on its way from 12:00 to 20:00 and the chip
    // is not yet opaque, though it is already laid out.
    EXPECT_LT(view.handedTime(), present.addSecs(8 * 3600));
    EXPECT_GE(view.handedTime(), present);
    EXPECT_LT(view.chipOpacity(), 1);
    EXPECT_TRUE(view.bodyLayout().frame(QStringLiteral("shiftChip")));
    EXPECT_TRUE(view.motion().isMoving());
    ASSERT_TRUE(test::waitUntil([&] { return !view.isEasingShift(); }, 2000));
    EXPECT_EQ(view.handedTime(), present.addSecs(8 * 3600));
    EXPECT_EQ(view.chipOpacity(), 1);

    // Back to the present: the chip fades out, then leaves the layout.
    view.resetShift();
    EXPECT_TRUE(view.isEasingShift());
    // The chip has to stay in the layout while it fades, so its frame goes when the easing ends
    // and not when the shift is reset.
    EXPECT_TRUE(view.bodyLayout().frame(QStringLiteral("shiftChip")));
    EXPECT_GT(view.handedTime(), present);
    ASSERT_TRUE(test::waitUntil([&] { return !view.isEasingShift(); }, 2000));
    EXPECT_EQ(view.chipOpacity(), 0);
    EXPECT_FALSE(view.bodyLayout().frame(QStringLiteral("shiftChip")));
    EXPECT_EQ(view.handedTime(), present);
    // The faces' fades may outlast the shift's easing, so they are awaited separately; motion left
    // over here would spoil the check under reduce motion.
    ASSERT_TRUE(test::waitUntil([&] { return !view.motion().isMoving(); }, 2000));

    // With reduce motion everything takes its place at once.
    env.reduceMotion = true;
    view.setEnvironment(env);
    view.step(8);
    EXPECT_FALSE(view.isEasingShift());
    EXPECT_FALSE(view.motion().isMoving());
    EXPECT_EQ(view.chipOpacity(), 1);
    EXPECT_EQ(view.handedTime(), present.addSecs(8 * 3600));
}

TEST(WorldClock, DayAndNightFadeOverEightTenthsOfASecond)
{
    double t = 0;
    kit::Motion motion;
    // The motion reads its time from t, so the test moves time by setting it. t is declared first
    // and outlives the motion that refers to it.
    motion.setClockForTesting([&] { return t; });
    const auto part = motion.part<DayNightFade>(QStringLiteral("face"));
    part->setDay(true, {});
    EXPECT_EQ(part->dayAt(0), 1); // the first state shows at once
    part->setDay(false, {});
    EXPECT_TRUE(part->movingAt(0.4));
    EXPECT_NEAR(part->dayAt(0.4), 0.5, 1e-9); // eased in and out: half way at half time
    // A linear fade would stand at 1 - 0.1 / 0.8 = 0.875 here; above 0.9 shows the slow start of
    // the easing.
    EXPECT_GT(part->dayAt(0.1), 0.9);
    EXPECT_EQ(part->dayAt(DayNightFade::duration), 0);
    EXPECT_FALSE(part->movingAt(DayNightFade::duration));
    // Turned back half way, it starts from where it stands.
    t = 0.4;
    part->setDay(true, {});
    // At 0.4 the fade to night stands at 0.5. The new fade has to start from there, since starting
    // from 0 or 1 would show as a jump.
    EXPECT_NEAR(part->dayAt(0.4), 0.5, 1e-9);
    // Held motion (reduce motion, pictures) changes at once.
    motion.setHeld(true);
    part->setDay(false, {});
    // Read at the very moment of the change, so there is no time in which a fade could have run.
    EXPECT_EQ(part->dayAt(t), 0);
    EXPECT_FALSE(part->movingAt(t));
}

// A dial's hour and minute hands over the lifted layer are turned into place
// from kept upright pictures and kept blurs, for any time: they look like the
// hands and shadow drawn and blurred whole at that time: the hands the same,
// the shadow resampled (a few levels, more where two hands' shadows overlap).
// A new colour draws them anew.
TEST(DialHandsView, HandsTurnedFromKeptPicturesLookLikeTheHandsDrawnAndBlurredWhole)
{
    const GlassTileModifier::Shadow shadow{QColor(0, 0, 0, 90), 4, QPointF(0, 2)};
    QWidget content;
    content.resize(200, 200);
    TileOverlayLayer layer(&content);
    layer.setShadow(shadow);
    const MiniDial::Colors white{QColor(200, 200, 200), Qt::white, QColor(255, 120, 0)};
    const MiniDial::Colors red{QColor(200, 200, 200), QColor(220, 40, 40), QColor(255, 120, 0)};
    // The view and the test share this object, so a new hand time can be set through it.
    auto time = std::make_shared<WorldClockHandTime>();
    // The fractional position makes the hands fall between pixels, where turning a kept picture is
    // hardest to match.
    const QRectF dial(20.4, 30.7, 44, 44);
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        // One view serves the five times and both colours at a scale, so its kept pictures are
        // reused; a new scale starts with a new view.
        DialHandsView hands(DialHandsView::Piece::hands, &layer);
        const auto shown = [&](const MiniDial::Colors& colors) {
            hands.setSpec({dial, QTimeZone::utc(), false, colors, time, QDateTime()});
            QImage out((QSizeF(hands.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            out.setDevicePixelRatio(scale);
            out.fill(Qt::transparent);
            // With just DrawChildren the window background is left out, so the image stays
            // transparent around the hands and can be compared by alpha.
            hands.render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
            return out;
        };
        const auto whole = [&](const MiniDial::Colors& colors) {
            QImage out = TileOverlayLayer::withShadow(hands.size(), scale, shadow, [&](QPainter& p) {
                // The dial is given in the layer's coordinates, so it is moved by the view's
                // position to fall on the same pixels as in the view's own picture.
                MiniDial::paintHandsOnly(p, dial.translated(-QPointF(hands.pos())), time->time, 0, false, colors);
            });
            return out;
        };
        int far = 0, covered = 0, worst = 0;
        for (const QTime& at : {QTime(10, 9), QTime(3, 47, 10), QTime(12, 0), QTime(7, 31, 40), QTime(18, 22, 30)}) {
            time->time = QDateTime(QDate(2026, 3, 16), at, QTimeZone::utc());
            const QImage a = shown(white), b = whole(white);
            ASSERT_EQ(a.size(), b.size());
            for (int y = 0; y < a.height(); ++y)
                for (int x = 0; x < a.width(); ++x) {
                    const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
                    // Pixels that are empty in both pictures do not count as covered; the large
                    // blank area would otherwise push the share of differing pixels towards zero.
                    if (!qAlpha(pa) && !qAlpha(pb))
                        continue;
                    // The largest difference among red, green, blue and alpha stands for the
                    // pixel, so an error in one channel is not averaged away.
                    const int d = std::max({std::abs(qRed(pa) - qRed(pb)), std::abs(qGreen(pa) - qGreen(pb)),
                                            std::abs(qBlue(pa) - qBlue(pb)), std::abs(qAlpha(pa) - qAlpha(pb))});
                    ++covered;
                    far += d > 32;
                    worst = std::max(worst, d);
                }
        }
        // Qt's blur is not round, so a blur turned with its hand differs from
        // the hand blurred where it points: up to about 40 levels of the
        // shadow's alpha, on a few pixels beside the hands.
        EXPECT_GT(covered, 0);
        // Two bounds work together: fewer than 3 % of the covered pixels may be off by more than
        // 32 levels, and none by more than 48.
        EXPECT_LT(double(far) / covered, 0.03);
        EXPECT_LE(worst, 48);
        // Another colour is drawn anew, not turned from the last look.
        const QImage a = shown(red), b = whole(red);
        int redOff = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                redOff += std::abs(qRed(a.pixel(x, y)) - qRed(b.pixel(x, y))) > 32
                    || std::abs(qGreen(a.pixel(x, y)) - qGreen(b.pixel(x, y))) > 32;
        // covered was added up over five times but red is drawn at one, so a fifth of it is the
        // average for one picture.
        EXPECT_LT(redOff, 0.03 * covered / 5);
    }
}

// The zone's offset is kept between hand times: across a change of the
// city's offset (and back before it) a kept view draws what a new one does.
TEST(DialHandsView, KeptOffsetFollowsTheZonesTransitions)
{
    QWidget content;
    content.resize(120, 120);
    const MiniDial::Colors colors{QColor(200, 200, 200), Qt::white, QColor(255, 120, 0)};
    const QTimeZone berlin = tz("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    const QRectF dial(20, 20, 60, 60);
    const auto spec = [&](const std::shared_ptr<WorldClockHandTime>& time) {
        return DialHandsView::Spec{dial, berlin, true, colors, time, QDateTime()};
    };
    const auto grab = [](DialHandsView& view) {
        QImage out(view.size() * 2, QImage::Format_ARGB32_Premultiplied);
        out.setDevicePixelRatio(2);
        out.fill(Qt::transparent);
        view.render(&out, QPoint(), QRegion(), QWidget::DrawChildren);
        return out;
    };
    auto kept = std::make_shared<WorldClockHandTime>();
    DialHandsView keptView(DialHandsView::Piece::hands, &content);
    // The spec is set once, and later times reach the view through the shared object and
    // refresh(). Setting it again in the loop could renew the kept offset and hide a stale one.
    keptView.setSpec(spec(kept));
    // 2026-03-29 01:00 UTC: Berlin goes from +1 h to +2 h.
    const QDateTime change(QDate(2026, 3, 29), QTime(1, 0), QTimeZone::utc());
    // The steps approach the change, land on it, pass it and return. At -10 s Berlin reads
    // 01:59:50 and at 0 it reads 03:00, so an offset kept too long puts the hour hand a whole hour
    // off.
    for (const qint64 s : {-600, -10, 0, 10, 3600, -20}) {
        SCOPED_TRACE(testing::Message() << s << " s from the change");
        kept->time = change.addSecs(s);
        keptView.refresh();
        const QImage shown = grab(keptView);
        auto fresh = std::make_shared<WorldClockHandTime>();
        fresh->time = kept->time;
        DialHandsView freshView(DialHandsView::Piece::hands, &content);
        freshView.setSpec(spec(fresh));
        // Both views paint the same pieces at the same scale, so the pictures have to be equal to
        // the pixel, with no tolerance.
        EXPECT_EQ(shown, grab(freshView));
    }
}

TEST(WorldClock, EveryCityNameHasOneSizeWithinATile)
{
    ViewEnvironment env;
    env.pinnedTime = QDateTime(QDate(2026, 1, 15), QTime(9, 41), QTimeZone::utc());
    env.snapshotMode = true;
    // A long name beside short ones: all of them take the size the long one can have.
    const QString cities = QStringLiteral("America/Port_of_Spain,Europe/London,Asia/Tokyo,America/Santo_Domingo");
    for (const WidgetSize size : {WidgetSize::huge, WidgetSize::grand, WidgetSize::extraLarge}) {
        for (const bool custom : {false, true}) {
            env.widgetInstance = custom ? worldClock(size, {{"zones", cities}}) : worldClock(size, {});
            WorldClockView view(size, env);
            view.resize(size == WidgetSize::huge ? QSize(344, 344) : QSize(452, 344));
            view.show();
            std::optional<qreal> first;
            int names = 0;
            for (int i = 0; i < 12; ++i) {
                const auto scale = view.bodyLayout().textScale(QStringLiteral("city%1").arg(i));
                // Twelve is the largest capacity. A size that shows fewer cities has no text for
                // the higher indices, and those are skipped.
                if (!scale)
                    continue;
                ++names;
                if (!first)
                    first = scale;
                // The first scale found is the measure for the rest, so a single name shrunk on
                // its own fails, whichever it is.
                EXPECT_NEAR(*scale, *first, 1e-6) << int(size) << " city" << i;
            }
            // Guards the loop above: with no names found, or just one, the comparison would pass
            // without having compared anything.
            EXPECT_GE(names, 3) << int(size);
        }
    }
}
