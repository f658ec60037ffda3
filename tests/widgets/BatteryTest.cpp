/*
 * Checks the battery tile from its rules for colour, text and layout, through the drawing of the
 * liquid cell, to whole views and the settings view. Snapshot views show a fixed demo battery and
 * demo accessories; the other views read a battery pinned in a static of the reader, which the
 * tests replace and then have read again to play a change. Motion is judged by a clock set by
 * hand, by filmed paints or by the state of a layer, depending on what moves. Several tables run
 * in the order in which the rules apply, so a row often shows one rule winning over the next.
 */
#include "widgets/battery/BatterySettingsView.h"
#include "widgets/battery/BatteryView.h"
#include "widgets/battery/BatteryWidget.h"
#include "widgets/battery/LiquidBattery.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "platform/BatteryReader.h"
#include "scene/Layer.h"
#include "scene/MediaClock.h"
#include "support/MotionFilm.h"
#include "support/TestEnv.h"
#include "time/PacedTimelineView.h"
#include "ui/kit/LiveAnimationCard.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsToggle.h"

#include <gtest/gtest.h>
#include <QEnterEvent>
#include <QWindow>
#include <QImage>
#include <QPainter>

using namespace qv;
using Layout = BatteryWidget::Layout;

namespace {

// Snapshot mode makes the view show the demo battery, so a test using this needs no pinned
// reading.
ViewEnvironment still(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetInstance = test::tileInstance(QStringLiteral("battery"), size, settings);
    return env;
}

// A part that is not laid out gives an empty string, which is how a test can tell that a device is
// missing.
QString shown(const BatteryView& view, const char* id)
{
    return view.bodyLayout().textLines(QString::fromLatin1(id)).join(u' ');
}

// Both times are in minutes, with -1 for unknown. The time to empty comes before the time to full,
// so a charging battery usually passes -1 first, as in (50, true, true, -1, 45).
BatterySnapshot battery(int percent, bool charging, bool plugged, int toEmpty = -1, int toFull = -1, bool has = true)
{
    BatterySnapshot s;
    s.percent = percent;
    s.isCharging = charging;
    s.isPluggedIn = plugged;
    s.hasBattery = has;
    s.timeToEmpty = toEmpty;
    s.timeToFull = toFull;
    return s;
}

// Pins the machine's battery for one test.
struct PinnedBattery {
    // The pinned reading is static and shared by every view. A guard releases it even when an
    // ASSERT leaves the test early, so it cannot leak into the next one.
    explicit PinnedBattery(const BatterySnapshot& s) { BatteryReader::pinned = s; }
    // Clears the pin rather than restoring an earlier one, so two guards must not overlap. A test
    // may assign a new reading while the guard lives; that one is cleared as well.
    ~PinnedBattery() { BatteryReader::pinned.reset(); }
};

// Differs from the level colours, so a match shows that the accent itself was chosen.
const QColor kAccent = QColor::fromRgbF(0.2f, 0.4f, 0.9f);

} // namespace

TEST(BatteryWidget, LevelColourFollowsTheFirstRuleThatApplies)
{
    const QColor red = QColor::fromRgbF(0.96f, 0.29f, 0.32f), yellow = QColor::fromRgbF(0.96f, 0.79f, 0.20f),
                 green = QColor::fromRgbF(0.24f, 0.81f, 0.43f), grey = QColor::fromRgbF(0.6f, 0.6f, 0.6f);
    using R = BatteryWidget::TintRules;
    // Each of the first rows also meets a later rule and must ignore it. Theme mode beats low
    // power and charging; low power gives yellow even at 80 % while charging or at an unknown
    // level; charging gives green even at 5 %. Without rules the level decides: red up to 10,
    // yellow from 11 to 30, green from 31, and grey for -1.
    const struct {
        int percent;
        bool charging;
        R rules;
        QColor expected;
    } cases[] = {
        {5, true, R{.themeMode = true, .lowPower = true}, kAccent},
        {5, false, R{.uniformColors = true}, kAccent},
        {80, true, R{.lowPower = true}, yellow},
        {-1, false, R{.lowPower = true}, yellow},
        {5, true, R{}, green},
        {-1, false, R{}, grey},
        {10, false, R{}, red},
        {11, false, R{}, yellow},
        {30, false, R{}, yellow},
        {31, false, R{}, green},
        {0, false, R{}, red},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatteryWidget::deviceTint(c.percent, c.charging, kAccent, c.rules), c.expected)
            << c.percent << " charging " << c.charging;
}

TEST(BatteryWidget, DetailAndStatusTexts)
{
    // Minutes become hours and two-digit minutes, and the hours are not capped: 61 gives 1:01 and
    // 100000 gives 1666:40, as 1666 times 60 is 99960. A time of 0 counts as unknown, like -1. A
    // plugged battery that is not charging reads as full at 100 but not at 99.
    const struct {
        BatterySnapshot s;
        const char* detail;
        const char* status;
    } cases[] = {
        {battery(-1, false, true, -1, -1, false), "No battery", "Plugged in"},
        {battery(100, false, true), "Fully charged", "Plugged in"},
        {battery(99, false, true), "Not charging", "Plugged in"},
        {battery(50, true, true, -1, -1), "Calculating\u2026", "Charging"},
        {battery(50, true, true, -1, 45), "0:45 to full", "Charging"},
        {battery(50, false, false, 61), "1:01 left", "On battery"},
        {battery(50, false, false, 600), "10:00 left", "On battery"},
        {battery(50, false, false, 0), "Calculating\u2026", "On battery"},
        {battery(50, false, false, 100000), "1666:40 left", "On battery"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BatteryWidget::detail(c.s), QString::fromUtf8(c.detail)) << c.detail;
        EXPECT_EQ(BatteryWidget::status(c.s), QString::fromUtf8(c.status)) << c.detail;
    }
    // An unknown level is written as a dash, not as a number, and a reading above the range is cut
    // to 100.
    EXPECT_EQ(BatteryWidget::levelText(-1), QStringLiteral("\u2014"));
    EXPECT_EQ(BatteryWidget::levelText(150), QStringLiteral("100"));
    EXPECT_EQ(BatteryWidget::fraction(150), 1.0);
    // The fraction has no unknown value: -1 becomes 0, so a bar or ring gets a length between 0
    // and 1 in either case.
    EXPECT_EQ(BatteryWidget::fraction(-1), 0.0);
}

TEST(BatteryWidget, StyleAndSizeChooseTheLayout)
{
    using S = WidgetSize;
    // A style matching none of the known words, be it empty, capitalised or markup, is laid out as
    // a ring. Combo needs room: in the small and wide sizes it falls back to the ring layouts,
    // while devices keeps one layout in small and large alike.
    const struct {
        const char* style;
        S size;
        Layout expected;
    } cases[] = {
        {"liquid", S::small, Layout::liquidSmall}, {"liquid", S::wide, Layout::liquidWide},
        {"liquid", S::wideTall, Layout::liquidLarge}, {"devices", S::small, Layout::devices},
        {"devices", S::large, Layout::devices}, {"combo", S::small, Layout::ringSmall},
        {"combo", S::wide, Layout::ringWide}, {"combo", S::large, Layout::combo},
        {"combo", S::panorama, Layout::combo}, {"ring", S::large, Layout::ringLarge},
        {"Ring", S::small, Layout::ringSmall}, {"", S::wide, Layout::ringWide},
        {"<b>x</b>", S::large, Layout::ringLarge},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatteryWidget::layout(QString::fromUtf8(c.style), c.size), c.expected) << c.style;
}

TEST(BatteryWidget, BluetoothIsAskedOnlyWhereItMayBe)
{
    // The style must show devices and the picture must not be a snapshot; after that a live
    // surface or the permission is enough. The last row has neither.
    const struct {
        const char* style;
        bool snapshot, live, allowed, expected;
    } cases[] = {
        {"ring", false, true, true, false},      {"devices", true, true, true, false},
        {"devices", false, true, false, true},   {"combo", false, false, true, true},
        {"devices", false, false, false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatteryWidget::mayScanBluetooth(QString::fromLatin1(c.style), c.snapshot, c.live, c.allowed),
                  c.expected)
            << c.style << c.snapshot << c.live << c.allowed;
}

TEST(BatteryWidget, DeviceItemsKeepConnectedAccessoriesWithALevel)
{
    const QString longName(300, QLatin1Char('k'));
    // Each entry tests one rule: A1 has markup and a trailing newline, A2 is not connected, A3 has
    // no level, and A4 has an overlong name and a level above 100.
    const QVector<AccessoryBattery> devices = {
        {QStringLiteral("A1"), QStringLiteral("<b>Keys</b>\n"), QStringLiteral("keyboard"), true, 55},
        {QStringLiteral("A2"), QStringLiteral("Mouse"), QStringLiteral("computermouse"), false, 30},
        {QStringLiteral("A3"), QStringLiteral("Pen"), QStringLiteral("pencil"), true, -1},
        {QStringLiteral("A4"), longName, QStringLiteral("headphones"), true, 120},
    };
    const auto items = BatteryWidget::deviceItems(battery(40, true, true), devices);
    // The computer comes first, followed by A1 and A4. The count is asserted because the lines
    // below index into the list.
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].id, QStringLiteral("mac"));
    EXPECT_EQ(items[0].name, QStringLiteral("This computer"));
    EXPECT_TRUE(items[0].isCharging);
    EXPECT_EQ(items[1].name, QStringLiteral("<b>Keys</b>")); // shown as plain text
    EXPECT_EQ(items[1].percent, 55);
    // Names are cut to 40 characters, here from 300.
    EXPECT_EQ(items[2].name.size(), 40);
    EXPECT_EQ(items[2].percent, 100);
    // A desktop without a battery lists only the accessories.
    EXPECT_EQ(BatteryWidget::deviceItems(battery(-1, false, true, -1, -1, false), devices).first().id, QStringLiteral("A1"));

    // The flag picks the smaller of two ring sets; the 52-point ring is the one that the one-row
    // tiles are measured against further down.
    const auto m = BatteryWidget::deviceRingSize(false), d = BatteryWidget::deviceRingSize(true);
    EXPECT_EQ(std::tuple(m.dim, m.lineWidth, m.inner), std::tuple(52.0, 5.5, 16.0));
    EXPECT_EQ(std::tuple(d.dim, d.lineWidth, d.inner), std::tuple(38.0, 4.5, 13.0));
    // The size caps the number of devices: large shows 4 of 5, and wideTall 6 of 9.
    EXPECT_EQ(BatteryWidget::devicesShown(WidgetSize::large, 5), 4);
    EXPECT_EQ(BatteryWidget::devicesShown(WidgetSize::wideTall, 9), 6);
    EXPECT_EQ(BatteryWidget::dashboardLimit(WidgetSize::large), 3);
}

TEST(LiquidBattery, GeometryLevelAndBubbles)
{
    LiquidBattery c;
    c.orientation = LiquidBattery::Orientation::horizontal;
    EXPECT_FALSE(c.geometry({12, 9}));  // body 8 pt high or less: no cell
    EXPECT_TRUE(c.geometry({92, 46}));
    EXPECT_FALSE(c.geometry({0, 0}));
    // The drawn level has a floor of 0.035, so an empty, unknown or 2 % battery still shows a
    // little liquid. The cell already counts as full at 99 %, while its level is still 0.99.
    const struct {
        int percent;
        double level;
        bool full;
    } levels[] = {{-1, 0.035, false}, {0, 0.035, false}, {2, 0.035, false}, {40, 0.4, false}, {99, 0.99, true}, {150, 1, true}};
    for (const auto& l : levels) {
        c.percent = l.percent;
        EXPECT_DOUBLE_EQ(c.level(), l.level) << l.percent;
        EXPECT_EQ(c.full(), l.full) << l.percent;
    }
    c.percent = 40;
    const QRectF inner(0, 0, 120, 30);
    // The bubbles keep to the liquid: 40 % of a width of 120 is 48.
    EXPECT_DOUBLE_EQ(c.bubbleSpan(inner), 48);
    EXPECT_EQ(c.bubbleCount(inner), 5);
    // Bubbles need charging and full motion together; the checks switch one condition at a time.
    EXPECT_FALSE(c.bubbles());
    c.isCharging = true;
    EXPECT_TRUE(c.bubbles());
    c.reduceMotion = true;
    EXPECT_FALSE(c.bubbles());

    // Charging bubbles move the picture; at rest the same time draws the same.
    c.reduceMotion = false;
    // The cell is captured by reference, so each call draws it as it stands at that moment, and
    // two calls in one comparison differ in time alone.
    auto draw = [&](double t) {
        QImage img(92, 46, QImage::Format_ARGB32_Premultiplied);
        // A new image holds undefined pixels; without this fill two equal drawings could still
        // compare as different.
        img.fill(Qt::transparent);
        QPainter p(&img);
        c.tint = Qt::green;
        c.paint(p, QRectF(0, 0, 92, 46), t);
        return img;
    };
    EXPECT_NE(draw(137), draw(138));
    // With no bubbles and reduced motion, time must not enter the picture at all, so even three
    // seconds apart the pixels agree.
    c.isCharging = false;
    c.reduceMotion = true;
    EXPECT_EQ(draw(137), draw(140));
}

TEST(BatteryView, StillsShowTheChargingDemoBattery)
{
    BatteryView small(WidgetSize::small, still(WidgetSize::small, {{"style", "ring"}}));
    small.resize(170, 170);
    // The number is a part of its own and carries no percent sign, unlike the levels of the
    // devices.
    EXPECT_EQ(shown(small, "percent"), QStringLiteral("62"));
    // The demo battery is charging, which is why the bolt is laid out.
    EXPECT_TRUE(small.bodyLayout().frame(QStringLiteral("bolt")));

    BatteryView large(WidgetSize::large, still(WidgetSize::large, {{"style", "ring"}}));
    large.resize(360, 360);
    EXPECT_EQ(shown(large, "detail"), QStringLiteral("0:48 to full"));
    EXPECT_EQ(shown(large, "status"), QStringLiteral("Charging"));
    EXPECT_TRUE(large.bodyLayout().frame(QStringLiteral("levelBar")));
}

TEST(BatteryView, DefaultStyleIsDevicesWithTheDemoAccessories)
{
    BatteryView view(WidgetSize::wide, still(WidgetSize::wide));
    view.resize(360, 170);
    // No style was stored, so this is the tile's own default.
    EXPECT_EQ(view.style(), QStringLiteral("devices"));
    // The computer takes index 0, so the accessories start at 1.
    EXPECT_EQ(shown(view, "device0.name"), QStringLiteral("This computer"));
    EXPECT_EQ(shown(view, "device1.level"), QStringLiteral("82%"));
    EXPECT_EQ(shown(view, "device2.level"), QStringLiteral("64%"));
    EXPECT_EQ(shown(view, "device3.level"), QString()); // the third demo device is not connected
    // The style does show devices, so it is the snapshot that forbids the scan.
    EXPECT_FALSE(view.mayScanBluetooth());
}

TEST(BatteryView, BigTilesGrowTheirRingsIntoTheirRoom)
{
    struct Case {
        WidgetSize size;
        int w, h;
    };
    for (const Case c : {Case{WidgetSize::huge, 344, 344}, Case{WidgetSize::panorama, 528, 170}}) {
        BatteryView view(c.size, still(c.size));
        view.resize(c.w, c.h);
        view.show();
        const auto ring = view.bodyLayout().frame(QStringLiteral("device0.ring"));
        // This is the last of the three demo devices, so its name is the one to watch for running
        // out of the tile as the rings grow.
        const auto name = view.bodyLayout().frame(QStringLiteral("device2.name"));
        ASSERT_TRUE(ring && name) << int(c.size);
        // The rings must grow by more than 30 %, that is beyond 67.6 points.
        EXPECT_GT(ring->width(), 52 * 1.3) << int(c.size);
        // Grown, the rings and their names still keep inside the tile.
        EXPECT_LE(name->bottom(), c.h + 0.01) << int(c.size);
        EXPECT_LE(name->right(), c.w + 0.01) << int(c.size);
    }
    // A one-row tile keeps the 52-point ring where it has the room, and shrinks
    // it in a short tile so that every ring keeps its name inside.
    for (const QSize tile : {QSize(360, 170), QSize(184, 76)}) {
        for (const WidgetSize size : {WidgetSize::wide, WidgetSize::small}) {
            BatteryView view(size, still(size));
            // The small size is square and takes the height of the tile for both sides, 170 or 76;
            // the wide size takes the whole tile.
            view.resize(size == WidgetSize::small ? QSize(tile.height(), tile.height()) : tile);
            view.show();
            const auto ring = view.bodyLayout().frame(QStringLiteral("device0.ring"));
            const auto name = view.bodyLayout().frame(QStringLiteral("device0.name"));
            ASSERT_TRUE(ring && name) << int(size) << " " << tile.height();
            // The exact width is asked for at 170 points. In the 76-point tile the ring may take
            // whatever width it needs, as long as the checks below hold.
            if (tile.height() >= 170)
                EXPECT_NEAR(ring->width(), 52, 0.01) << int(size);
            EXPECT_GE(ring->top(), -0.01) << int(size) << " " << tile.height();
            EXPECT_LE(name->bottom(), view.height() + 0.01) << int(size) << " " << tile.height();
        }
    }
}

TEST(BatteryView, ReadsTheMachineOutsideStillsAndHandlesBadInput)
{
    ViewEnvironment env;
    // All three values differ from the known words by a capital letter, so each has to fall back:
    // to the ring, to no live animation and to colours by level.
    env.widgetInstance = test::tileInstance(QStringLiteral("battery"), WidgetSize::wide,
                                            {{"style", "Ring"}, {"animate", "On"}, {"colorMode", "Theme"}});
    {
        // The guard is made before the view, so the first reading is already the pinned one, and
        // its block ends before the next guard begins. The 95 minutes become 1:35.
        PinnedBattery pin(battery(64, false, false, 95));
        BatteryView view(WidgetSize::wide, env);
        view.resize(360, 170);
        EXPECT_EQ(shown(view, "percent"), QStringLiteral("64"));
        EXPECT_EQ(shown(view, "detail"), QStringLiteral("1:35 left"));
        EXPECT_EQ(shown(view, "status"), QStringLiteral("On battery"));
        EXPECT_FALSE(view.liveAnimation());
        EXPECT_EQ(view.deviceTint(64, false), QColor::fromRgbF(0.24f, 0.81f, 0.43f)); // "Theme" is not "theme"
    }
    {
        PinnedBattery pin(battery(-1, false, true, -1, -1, false));
        BatteryView view(WidgetSize::wide, env);
        view.resize(360, 170);
        // Without a battery the number turns into a dash, though the computer is plugged in.
        EXPECT_EQ(shown(view, "percent"), QStringLiteral("\u2014"));
        EXPECT_EQ(shown(view, "detail"), QStringLiteral("No battery"));
        // A zero-sized tile lays out nothing.
        view.resize(0, 0);
        view.setEnvironment(env);
        EXPECT_FALSE(view.bodyLayout().frame(QStringLiteral("percent")));
    }
}

TEST(BatteryView, LiquidPacesItsFramesAndStandsStillWhenItMay)
{
    PinnedBattery pin(battery(50, true, true, -1, 30));
    // Smooth asks for 20 frames a second and efficient for 8. A paused pace, reduced motion or the
    // animation switched off each suffice to pause the timeline, and its interval is then 1.
    const struct {
        AnimationPace pace;
        bool reduceMotion;
        const char* animate;
        double interval;
        bool paused;
    } cases[] = {
        {AnimationPace::smooth(), false, "on", 1.0 / 20, false},
        {AnimationPace::efficient(), false, "on", 1.0 / 8, false},
        {AnimationPace::paused(), false, "on", 1, true},
        {AnimationPace::smooth(), true, "on", 1, true},
        {AnimationPace::smooth(), false, "off", 1, true},
    };
    for (const auto& c : cases) {
        ViewEnvironment env;
        env.animationPace = c.pace;
        env.reduceMotion = c.reduceMotion;
        env.widgetInstance = test::tileInstance(QStringLiteral("battery"), WidgetSize::small,
                                                {{"style", "liquid"}, {"animate", QString::fromLatin1(c.animate)}});
        BatteryView view(WidgetSize::small, env);
        view.resize(170, 170);
        // Liquid views have a timeline; it is asserted because the next lines read through it.
        ASSERT_TRUE(view.pacedTimeline());
        EXPECT_DOUBLE_EQ(view.pacedTimeline()->interval(), c.interval) << c.animate;
        EXPECT_EQ(view.pacedTimeline()->paused(), c.paused) << c.animate;
    }
}

TEST(BatterySettingsView, DefaultsAndTheLiveSwitch)
{
    WidgetInstance stored = test::tileInstance(QStringLiteral("battery"), WidgetSize::small, {{"animate", "On"}});
    int writes = 0;
    // Counts the writes besides storing them, so a view that saves something merely by being
    // opened is caught.
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; ++writes; }, {}, {}};
    BatterySettingsView view(binding);
    EXPECT_EQ(view.styleSelector()->selectedValue(), QStringLiteral("devices"));
    EXPECT_EQ(view.colorSelector()->selectedValue(), QStringLiteral("dynamic"));
    ASSERT_TRUE(view.card());
    // The stored "On" is not "on", so the switch starts unchecked.
    EXPECT_FALSE(view.card()->toggle()->isChecked());
    EXPECT_EQ(writes, 0);
    view.card()->toggle()->click();
    // The click replaces the odd spelling with the exact word that the tile understands.
    EXPECT_EQ(stored.setting(QStringLiteral("animate")), QStringLiteral("on"));
    // With the last argument true the settings come without the animation card.
    EXPECT_FALSE(BatterySettingsView(binding, Theme::appChrome(), true).card());
}


TEST(BatteryView, ANewReadingRollsTheNumberThenPaintsNothingUnlessMotionIsReduced)
{
    // A paused pace still rolls the number, since the roll ends by itself, whereas efficient and
    // reduced motion change it at once.
    const struct {
        const char* what;
        AnimationPace pace;
        bool reduceMotion;
        bool rolls;
    } cases[] = {
        {"smooth", AnimationPace::smooth(), false, true},
        {"a still desktop, pointer away", AnimationPace::paused(), false, true},
        {"efficient", AnimationPace::efficient(), false, false},
        {"reduce motion", AnimationPace::smooth(), true, false},
    };
    for (const auto& c : cases) {
        // The remaining time is the same in both readings, so the percentage is what changes
        // between the pictures.
        PinnedBattery pin(battery(37, false, false, 5700));
        ViewEnvironment env;
        env.animationPace = c.pace;
        env.reduceMotion = c.reduceMotion;
        env.widgetInstance = test::tileInstance(QStringLiteral("battery"), WidgetSize::large, {{"style", "ring"}});
        BatteryView view(WidgetSize::large, env);
        view.resize(340, 340);
        // Films the area of the number while the change runs; if that part were not laid out, the
        // area would be an empty rectangle.
        const test::MotionFilm film = test::filmChange(
            view, view.motion(),
            [&] {
                BatteryReader::pinned = battery(38, false, false, 5700);
                view.readAgain();
            },
            [&] { return view.bodyLayout().frame(QStringLiteral("percent")).value_or(QRectF()).toAlignedRect(); });
        EXPECT_EQ(shown(view, "percent"), QStringLiteral("38")) << c.what;
        // A roll has to pass through at least three different pictures, a direct change through
        // exactly one.
        if (c.rolls)
            EXPECT_GE(film.pictures, 3) << c.what;
        else
            EXPECT_EQ(film.pictures, 1) << c.what;
        EXPECT_TRUE(film.rested) << c.what;
        // At rest the tile must not paint any more. The check after it shows that paints are
        // counted at all, so this zero cannot pass by accident.
        EXPECT_EQ(film.paintsAtRest, 0) << c.what;
        EXPECT_GT(film.paintsWhenAsked, 0);
    }
    // A tile removed mid-roll takes its frames with it.
    PinnedBattery pin(battery(37, false, false, 5700));
    ViewEnvironment env;
    env.widgetInstance = test::tileInstance(QStringLiteral("battery"), WidgetSize::large, {{"style", "ring"}});
    // Held by pointer so that the test can destroy the view in the middle of the roll.
    auto view = std::make_unique<BatteryView>(WidgetSize::large, env);
    view->resize(340, 340);
    view->show();
    BatteryReader::pinned = battery(38, false, false, 5700);
    view->readAgain();
    // The removal proves something only while frames are still being driven, so the test stops if
    // the roll has not begun.
    ASSERT_TRUE(view->motion().isDriving());
    view.reset();
    // Delivers what is still queued: a frame that had outlived the view would run here.
    QCoreApplication::processEvents();
}

TEST(BatteryView, TheBoltPulsesAsChargingStartsAndTheCaptionFadesUnlessMotionIsReduced)
{
    for (const bool reduce : {false, true}) {
        // Plugged in but not charging, so the tile starts without a bolt and the next reading
        // makes charging begin.
        PinnedBattery pin(battery(37, false, true, 5700));
        ViewEnvironment env;
        env.isLiveSurface = true;
        env.reduceMotion = reduce;
        env.widgetInstance = test::tileInstance(QStringLiteral("battery"), WidgetSize::small, {{"style", "ring"}, {"animate", "on"}});
        BatteryView view(WidgetSize::small, env);
        double t = 0;
        view.motion().setClockForTesting([&] { return t; });
        view.resize(170, 170);
        view.show();
        // The window is shown by the platform in its own time, and it has no handle at first, so
        // the test waits up to two seconds for it to be exposed.
        ASSERT_TRUE(test::waitUntil([&] { return view.windowHandle() && view.windowHandle()->isExposed(); }, 2000));
        EXPECT_FALSE(view.bodyLayout().frame(QStringLiteral("bolt")));
        BatteryReader::pinned = battery(37, true, true, -1, 40);
        view.readAgain();
        ASSERT_TRUE(view.bodyLayout().frame(QStringLiteral("bolt")));
        // The bolt beats twice on its own layer, from full and back, then rests: under reduce motion it is the plain glyph.
        PulseView* bolt = view.boltPulse();
        // Under reduce motion the pulse may be absent or merely hidden; both pass.
        EXPECT_EQ(bolt && bolt->isVisible(), !reduce);
        if (!reduce) {
            const LayerAnimation* beats = bolt->pulseLayer()->animation(QStringLiteral("pulse"));
            ASSERT_TRUE(beats);
            EXPECT_EQ(beats->repeatCount, BatteryView::boltBeats);
            EXPECT_TRUE(beats->autoreverses);
            const double begin = beats->beginTime;
            EXPECT_TRUE(bolt->pulseLayer()->isAnimating());
            // Each beat takes 0.9 seconds out and 0.9 back, so two beats end after 3.6. The end is
            // passed in as a time instead of being waited for, and it is counted on the media
            // clock, which the hand-set t does not move.
            bolt->pulseLayer()->removeFinishedAnimations(MediaClock::now() + 2 * 0.9 * BatteryView::boltBeats + 0.01);
            EXPECT_FALSE(bolt->pulseLayer()->isAnimating()) << begin;
            // What remains after the beats are the layer's own values: fully opaque, slightly
            // enlarged and with its glow.
            EXPECT_DOUBLE_EQ(bolt->pulseLayer()->model.opacity, 1);
            EXPECT_DOUBLE_EQ(bolt->pulseLayer()->model.scaleX, 1.06);
            EXPECT_DOUBLE_EQ(bolt->pulseLayer()->model.shadowOpacity, 0.7);
            // No longer charging, the bolt goes; charging again, it beats again.
            BatteryReader::pinned = battery(37, false, true, 5700);
            view.readAgain();
            EXPECT_FALSE(bolt->isVisible());
            // Charging must go off and on again for a new beat; the finished animation was removed
            // above, so the one found next is new.
            BatteryReader::pinned = battery(38, true, true, -1, 40);
            view.readAgain();
            EXPECT_TRUE(bolt->pulseLayer()->animation(QStringLiteral("pulse")));
        }

        // The hover caption fades in and out (a shown window may have met the pointer).
        QEvent away(QEvent::Leave);
        // A leave event sets a known start, and the jump to 10 gives any fade it caused time to
        // end.
        QCoreApplication::sendEvent(&view, &away);
        t = 10;
        const auto caption = view.motion().existing(QStringLiteral("captionFade"));
        ASSERT_TRUE(caption);
        EXPECT_EQ(*caption->layerOpacityAt(t), 0);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&view, &enter);
        t = 10.1;
        // A tenth of a second into the fade the caption is between 0 and 1; under reduce motion it
        // is already at 1. The same holds in reverse when the pointer leaves.
        EXPECT_EQ(*caption->layerOpacityAt(t) == 1, reduce);
        EXPECT_GT(*caption->layerOpacityAt(t), 0);
        t = 11;
        EXPECT_EQ(*caption->layerOpacityAt(t), 1);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&view, &leave);
        t = 11.1;
        EXPECT_EQ(*caption->layerOpacityAt(t) == 0, reduce);
        t = 12;
        EXPECT_EQ(*caption->layerOpacityAt(t), 0);
    }
    // With the live animation off the bolt is a still glyph: nothing moves when charging starts.
    PinnedBattery pin(battery(37, false, true, 5700));
    ViewEnvironment env;
    env.widgetInstance = test::tileInstance(QStringLiteral("battery"), WidgetSize::small, {{"style", "ring"}, {"animate", "off"}});
    BatteryView view(WidgetSize::small, env);
    view.resize(170, 170);
    // The percentage stays at 37, so no number rolls, and the last check can demand that nothing
    // moves.
    BatteryReader::pinned = battery(37, true, true, -1, 40);
    view.readAgain();
    EXPECT_TRUE(view.bodyLayout().frame(QStringLiteral("bolt")));
    // The bolt is part of the layout but has no pulse view of its own, since the live animation is
    // off.
    EXPECT_FALSE(view.boltPulse());
    EXPECT_FALSE(view.motion().isMoving());
}
