/*
 * Tests the companion widget from its stored settings to its painted pixels, together with the
 * thermal reading and the settings view. Helpers build a widget instance, wrap it in a still or a
 * live environment and render a view into an image whose pixels are then measured. Pure functions
 * are checked against tables of worked numbers, while views are driven by direct calls or by
 * synthetic mouse events. Pet counts and feeding times go through Preferences::standard(), which
 * the tests share, so they keep apart by instance id. A live view has to be shown before its
 * buttons can count as visible, and the event loop has to run before a fade can end.
 */
#include "widgets/companion/CompanionButtons.h"
#include "widgets/companion/CompanionOptions.h"
#include "widgets/companion/CompanionRenderer.h"
#include "widgets/companion/CompanionScene.h"
#include "widgets/companion/CompanionSettingsView.h"
#include "widgets/companion/CompanionStore.h"
#include "widgets/companion/CompanionView.h"
#include "widgets/companion/CompanionWidget.h"

#include "TileInstance.h"
#include "model/GridStore.h"
#include "model/WidgetAction.h"
#include "model/WidgetRegistry.h"
#include "platform/ThermalState.h"
#include "settings/Preferences.h"
#include "time/PacedTimelineView.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsToggle.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv;
using Sp = CompanionWidget::Species;
using Acc = CompanionWidget::Accessory;

namespace {

WidgetInstance companionWith(std::initializer_list<std::pair<const char*, QString>> values,
                             WidgetSize size = WidgetSize::large)
{
    WidgetInstance i = test::tileInstance(QStringLiteral("companion"), size, values);
    // The store's keys are built from the id, so a fresh one for each call keeps pets and feedings
    // of one test out of the next.
    i.id = QUuid::createUuid();
    return i;
}

// Environment of a picture: with snapshotMode set, the view is expected to stand still, stay awake
// and leave the store alone.
ViewEnvironment stillEnvironment(const WidgetInstance& instance)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetInstance = instance;
    return env;
}

// Environment of a tile in use, where petting, treats, hovering and the frame timer all take
// effect.
ViewEnvironment liveEnvironment(const WidgetInstance& instance)
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.fetchesLiveData = true;
    env.hardwareSamplingAllowed = false; // the machine's own battery stays out of these tests
    env.widgetInstance = instance;
    return env;
}

// Renders the view into a transparent image of the same size, so a point in the tile is the same
// point in the image.
QImage rendered(CompanionView& view, QSize size)
{
    view.resize(size);
    // A QImage of 0 by 0 is null and cannot be painted on, so an empty tile still gets an image of
    // one pixel.
    QImage img(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without the fill, paintedPixels would count
    // leftover bytes as drawing.
    img.fill(Qt::transparent);
    view.render(&img);
    return img;
}

// Counts every pixel that is not fully transparent, so soft edges and faint shadows count as much
// as solid colour.
int paintedPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qAlpha(img.pixel(x, y)) > 0;
    return n;
}

// Replaces the file's whole content, creating its folders first. WriteOnly truncates, so a shorter
// value leaves no tail of the old one, and the QFile closes on return, which flushes the bytes
// before the next read. The function returns void because ASSERT_TRUE needs that.
void write(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(CompanionSettings, UnknownAndUnreadableValuesFallBack)
{
    // One row: the stored strings, then what settings() must make of them.
    struct Case {
        std::initializer_list<std::pair<const char*, QString>> values;
        Sp species;
        Acc accessory;
        bool night, hunger, growth;
    };
    // Names match by exact case, so "Frog" falls back to the cat. Switches go by "0" and "1"
    // alone: "no" and "false" leave night and hunger at their default of on, and "yes" leaves
    // growth at its default of off.
    const Case cases[] = {
        {{}, Sp::cat, Acc::none, true, true, false},
        {{{"species", "dragon"}, {"acc", "crown"}}, Sp::cat, Acc::none, true, true, false},
        {{{"species", ""}, {"acc", ""}}, Sp::cat, Acc::none, true, true, false},
        {{{"species", "frog"}, {"acc", "hat"}}, Sp::frog, Acc::hat, true, true, false},
        {{{"species", "Frog"}, {"night", "no"}, {"hunger", "false"}, {"growth", "yes"}}, Sp::cat, Acc::none, true, true, false},
        {{{"night", "0"}, {"hunger", "0"}, {"growth", "1"}}, Sp::cat, Acc::none, false, false, true},
    };
    for (const Case& c : cases) {
        const WidgetInstance i = companionWith(c.values);
        const auto s = CompanionWidget::settings(&i);
        EXPECT_EQ(s.species, c.species);
        EXPECT_EQ(s.accessory, c.accessory);
        EXPECT_EQ(s.sleepsAtNight, c.night);
        EXPECT_EQ(s.getsHungry, c.hunger);
        EXPECT_EQ(s.evolves, c.growth);
    }
    // No instance: every key absent and the all-zero id.
    EXPECT_TRUE(CompanionWidget::settings(nullptr).id.isNull());
    EXPECT_FALSE(CompanionWidget::settings(nullptr).evolves);
}

TEST(CompanionSettings, NamesAreTrimmedPlainAndCut)
{
    // Tabs count as blank just as spaces do, so a name made only of them is the same as no name.
    const WidgetInstance blank = companionWith({{"name", " \t \t"}});
    EXPECT_TRUE(CompanionWidget::settings(&blank).name.isEmpty());
    const WidgetInstance spaced = companionWith({{"name", "  Momo\t"}});
    EXPECT_EQ(CompanionWidget::settings(&spaced).name, QStringLiteral("Momo"));
    // Markup stays text; breaks and controls become spaces; a long name is cut.
    EXPECT_EQ(CompanionWidget::shownName(QStringLiteral("<b>Mo</b>\nmo\u202E")), QStringLiteral("<b>Mo</b> mo"));
    // 300 letters come out as maxNameLength letters plus one ellipsis (U+2026), hence the + 1 on
    // the next line.
    const QString shown = CompanionWidget::shownName(QString(300, u'x'));
    EXPECT_EQ(shown.size(), CompanionWidget::maxNameLength + 1);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
}

TEST(CompanionStore, FeedingAndPetsPerInstance)
{
    Preferences& prefs = Preferences::standard();
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);
    // The id appears in upper case without braces. Spelling the key out here pins the format under
    // which existing values are found.
    EXPECT_EQ(CompanionStore::key(a, "fed"),
              QStringLiteral("companion.") + a.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".fed"));
    // The first question about a feeding time also answers it: with no key stored, fedAt writes
    // the given now and returns it. A new companion therefore starts out fed at that moment.
    EXPECT_EQ(CompanionStore::fedAt(prefs, a, now), now);
    EXPECT_TRUE(prefs.contains(CompanionStore::key(a, "fed")));
    EXPECT_EQ(CompanionStore::fedAt(prefs, a, now.addSecs(50)), now); // kept

    // A value that is not a finite number counts as absent and is replaced.
    for (const QVariant& bad : {QVariant(QStringLiteral("soon")), QVariant(std::numeric_limits<double>::infinity()),
                                QVariant(std::nan("")), QVariant(true)}) {
        // QVariant would convert true to 1, so the bool row shows that the stored type matters and
        // not just whether a conversion succeeds.
        prefs.setValue(CompanionStore::key(b, "fed"), bad);
        // Each round overwrites the replacement left by the round before, so all four bad values
        // start from the same state. The 9 seconds tell the new time apart from now.
        EXPECT_EQ(CompanionStore::fedAt(prefs, b, now.addSecs(9)), now.addSecs(9));
    }

    EXPECT_EQ(CompanionStore::pets(prefs, a), 0);
    EXPECT_EQ(CompanionStore::addPet(prefs, a), 1);
    EXPECT_EQ(CompanionStore::addPet(prefs, a), 2);
    // Two pets for a must not show up under b.
    EXPECT_EQ(CompanionStore::pets(prefs, b), 0);

    CompanionStore::forget(prefs, a);
    EXPECT_FALSE(prefs.contains(CompanionStore::key(a, "fed")));
    EXPECT_FALSE(prefs.contains(CompanionStore::key(a, "pets")));
}

TEST(CompanionStore, DeletingACompanionForgetsItsKeys)
{
    // The override is set through a static call, not on the grid, and stays until the end of the
    // test hands back std::nullopt.
    WidgetRegistry::setShowsHeldWidgetsForTesting(true);
    GridStore grid; // the store of the shared file
    // Removal is checked through shared preferences, so the rest makes sense only for a store that
    // owns the shared state.
    ASSERT_TRUE(grid.ownsSharedState());
    const auto placed = grid.addFree(QStringLiteral("companion"));
    ASSERT_TRUE(placed);
    EXPECT_EQ(placed->setting(QStringLiteral("growth")), QStringLiteral("1")); // a new one grows with focus
    // The overload without a Preferences argument writes to Preferences::standard(), as the next
    // line confirms. That check is needed: without it the final one would also pass if the key had
    // never been written.
    CompanionStore::addPet(placed->id);
    ASSERT_TRUE(Preferences::standard().contains(CompanionStore::key(placed->id, "pets")));
    grid.remove(placed->id);
    EXPECT_FALSE(Preferences::standard().contains(CompanionStore::key(placed->id, "pets")));
    WidgetRegistry::setShowsHeldWidgetsForTesting(std::nullopt);
}

TEST(CompanionScene, WorkedUnitsAndRanges)
{
    struct Case {
        QSizeF canvas;
        bool small, caption;
        Sp species;
        double unit, halfRange;
    };
    // At the same height a wider tile changes only the walk: from 204 to 312 points the unit stays
    // 0.493 and halfRange grows from 63.9 to 117.9, which is 54, half of the added 108. A bunny
    // gets a smaller unit than a cat on the same canvas and so has more room to walk, 19.3 against
    // 11.1. The small tile has no walk at all.
    const Case cases[] = {
        {{96, 96}, true, false, Sp::cat, 0.587, 0},
        {{204, 96}, false, true, Sp::cat, 0.493, 63.9},
        {{204, 204}, false, false, Sp::cat, 1.307, 11.1},
        {{312, 96}, false, true, Sp::cat, 0.493, 117.9},
        {{204, 204}, false, false, Sp::bunny, 1.181, 19.3},
    };
    for (const Case& c : cases) {
        const auto at = CompanionScene::place(c.canvas, c.small, false, c.caption, c.species, false, 0);
        // The table holds rounded figures, so the tolerances allow for that rounding and little
        // else.
        EXPECT_NEAR(at.unit, c.unit, 0.001) << c.canvas.width() << "x" << c.canvas.height();
        EXPECT_NEAR(at.halfRange, c.halfRange, 0.06) << c.canvas.width() << "x" << c.canvas.height();
    }
    // Hovering raises the ground by 28 points and shrinks the animal.
    const auto hovered = CompanionScene::place({204, 204}, false, true, false, Sp::cat, false, 0);
    EXPECT_EQ(hovered.groundY, 204 - 28);
    EXPECT_LT(hovered.unit, 1.307);
    // Tiles of nothing or one point draw nothing.
    EXPECT_EQ(CompanionScene::place({0, 0}, true, false, false, Sp::cat, false, 0).unit, 0);
    EXPECT_EQ(CompanionScene::place({1, 1}, true, false, false, Sp::cat, false, 0).unit, 0);
}

TEST(CompanionScene, GrowthFactorFromOneToTwelveSessions)
{
    // With growth off the session count is ignored, so even 0 sessions gives full size.
    EXPECT_EQ(CompanionScene::growthFactor(false, 0), 1);
    // The checked values rise by 0.04 a session: 0.56 at 1, 0.56 + 5 * 0.04 = 0.76 at 6, and 0.56
    // + 11 * 0.04 = 1 at 12. From there on the factor stays at 1.
    EXPECT_NEAR(CompanionScene::growthFactor(true, 1), 0.56, 1e-9);
    EXPECT_NEAR(CompanionScene::growthFactor(true, 6), 0.76, 1e-9);
    EXPECT_EQ(CompanionScene::growthFactor(true, 12), 1);
    EXPECT_EQ(CompanionScene::growthFactor(true, 500), 1);
}

TEST(CompanionScene, WalkStepsAreClamped)
{
    CompanionScene::Sim sim;
    // One step adds at most 0.5 to walkT. The jump from 0 to 10 gives 0.5 and the jump to 70 gives
    // another 0.5, so a tile that was hidden resumes its walk close to where it stopped.
    CompanionScene::advance(sim, 10, true, 312, 100); // from 0: clamped
    EXPECT_EQ(sim.walkT, 0.5);
    CompanionScene::advance(sim, 70, true, 312, 100); // a minute hidden
    EXPECT_EQ(sim.walkT, 1.0);
    // A step of 0.1 is below the limit and counts in full, 1.0 + 0.1 = 1.1.
    CompanionScene::advance(sim, 70.1, true, 312, 100);
    EXPECT_NEAR(sim.walkT, 1.1, 1e-9);
    CompanionScene::advance(sim, 80, false, 312, 100); // standing never accumulates
    CompanionScene::advance(sim, 69, true, 312, 100);  // time going back does not walk back
    EXPECT_NEAR(sim.walkT, 1.1, 1e-9);
    // lastT follows the clock even when it goes back. Had it stayed at the later time, the
    // companion would stand until the clock caught up.
    EXPECT_EQ(sim.lastT, 69);
    const auto at = CompanionScene::advance(sim, 69.05, true, 312, 100);
    // The walk swings around the middle of the canvas, 312 / 2 = 156. With walkT at 1.1 + 0.05 =
    // 1.15, x is 156 + 100 * sin(0.3795), about 193. The sine is still rising there, so the
    // companion moves right and facing is 1.
    EXPECT_NEAR(at.x, 156 + 100 * std::sin(0.33 * sim.walkT), 1e-9);
    EXPECT_EQ(sim.facing, 1);
}

TEST(CompanionView, FramesPerSecondByPace)
{
    using P = AnimationPace;
    struct Case {
        P pace;
        double lively, quiet;
    };
    // A cap only ever lowers the rate: 30 leaves 24 and 10 as they are, 15 cuts the lively rate
    // alone, 6 cuts both. Zero and negative caps mean no frames, the same as paused.
    const Case cases[] = {
        {P::paused(), 0, 0},       {P::efficient(), 8, 8}, {P::smooth(), 24, 10}, {P::capped(30), 24, 10},
        {P::capped(24), 24, 10},   {P::capped(15), 15, 10}, {P::capped(6), 6, 6}, {P::capped(0), 0, 0},
        {P::capped(-3), 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CompanionView::framesPerSecond(c.pace, true), c.lively);
        EXPECT_EQ(CompanionView::framesPerSecond(c.pace, false), c.quiet);
    }
}

TEST(CompanionView, NightHoursAndMomentPriority)
{
    // Night runs from 23:00 up to but not including 7:00, across midnight, so the test needs an
    // "or" and not a range.
    for (int h = 0; h < 24; ++h)
        EXPECT_EQ(CompanionView::isNightHour(h), h == 23 || h < 7) << h;
    using R = CompanionView::Readings;
    // Each line sets a reading together with a lower one, which fixes the order: low battery,
    // warm, meeting, night, music. A change in that order breaks at least one of these lines.
    EXPECT_EQ(CompanionView::momentFor(R{.lowBattery = true, .warm = true}), CompanionMoment::lowBattery);
    EXPECT_EQ(CompanionView::momentFor(R{.warm = true, .meeting = true}), CompanionMoment::warm);
    EXPECT_EQ(CompanionView::momentFor(R{.meeting = true, .night = true, .music = true}), CompanionMoment::meeting);
    EXPECT_EQ(CompanionView::momentFor(R{.night = true, .music = true}), CompanionMoment::night);
    EXPECT_EQ(CompanionView::momentFor(R{.music = true}), CompanionMoment::music);
    EXPECT_EQ(CompanionView::momentFor(R{}), std::nullopt);

    BatterySnapshot b{.percent = 9, .isCharging = false, .isPluggedIn = false, .hasBattery = true};
    EXPECT_TRUE(CompanionView::isLowBattery(b));
    b.percent = 16;
    EXPECT_FALSE(CompanionView::isLowBattery(b));
    // Being plugged in is enough to rule out a low battery, even at 5 percent.
    EXPECT_FALSE(CompanionView::isLowBattery(BatterySnapshot{.percent = 5, .isPluggedIn = true, .hasBattery = true}));
    EXPECT_FALSE(CompanionView::isLowBattery(BatterySnapshot{})); // a desktop without a battery
}

TEST(CompanionView, StillsAreHappyAwakeAndTakeNoActions)
{
    const WidgetInstance i = companionWith({{"growth", "0"}});
    CompanionView view(WidgetSize::large, stillEnvironment(i));
    const QImage img = rendered(view, {204, 204});
    // The tile has 204 * 204 = 41616 pixels, so this asks for a figure that fills about a tenth of
    // it, not for an exact shape.
    EXPECT_GT(paintedPixels(img), 4000);
    // The instance leaves "night" unset, which means on, and 2 is a night hour. Only the still
    // mode keeps this frame awake.
    const auto f = view.frame(QDateTime::fromString(QStringLiteral("2026-01-01T02:00:00"), Qt::ISODate));
    EXPECT_FALSE(f.asleep); // a picture at 2 am still shows it awake
    EXPECT_TRUE(f.still);
    // A still runs no timer, and nothing here writes the store.
    ASSERT_TRUE(view.pacedTimeline());
    EXPECT_TRUE(view.pacedTimeline()->paused());
    view.pet();
    view.treat();
    view.ball();
    EXPECT_EQ(view.pets(), 0);
    // Checked in the preferences as well as through pets(), since a view could report 0 and still
    // have written a key.
    EXPECT_FALSE(Preferences::standard().contains(CompanionStore::key(i.id, "pets")));
    EXPECT_FALSE(Preferences::standard().contains(CompanionStore::key(i.id, "fed")));
    EXPECT_EQ(view.inspections(), 0);
}

TEST(CompanionView, TinyTilesDrawNothingAndTheEggWithoutSessions)
{
    for (QSize size : {QSize(0, 0), QSize(1, 1)}) {
        CompanionView view(WidgetSize::small, stillEnvironment(companionWith({{"growth", "0"}}, WidgetSize::small)));
        EXPECT_EQ(paintedPixels(rendered(view, size)), 0);
    }
    // Growth on and no finished session: the egg, drawn smaller than the animal.
    CompanionView egg(WidgetSize::large, stillEnvironment(companionWith({{"growth", "1"}})));
    // The egg depends on both conditions; with growth off the same environment gives the animal
    // below.
    EXPECT_TRUE(egg.frame(QDateTime::currentDateTime()).egg);
    CompanionView animal(WidgetSize::large, stillEnvironment(companionWith({{"growth", "0"}})));
    EXPECT_LT(paintedPixels(rendered(egg, {204, 204})), paintedPixels(rendered(animal, {204, 204})));
}

TEST(CompanionView, SpeciesAndAccessoryColours)
{
    auto centreColour = [](std::initializer_list<std::pair<const char*, QString>> values, QPoint at) {
        CompanionView view(WidgetSize::large, stillEnvironment(companionWith(values)));
        return QColor(rendered(view, {204, 204}).pixel(at));
    };
    // The belly of a frog is green; of the cat warm.
    const QColor frog = centreColour({{"growth", "0"}, {"species", "frog"}}, {102, 170});
    EXPECT_GT(frog.green(), frog.red());
    const QColor cat = centreColour({{"growth", "0"}}, {60, 130});
    EXPECT_GT(cat.red(), cat.blue());
    // The party hat is a blue cone above the head.
    const WidgetInstance hat = companionWith({{"growth", "0"}, {"acc", "hat"}});
    CompanionView view(WidgetSize::large, stillEnvironment(hat));
    const QImage img = rendered(view, {204, 204});
    // Asks for the same placement the view uses for this tile, without hover, caption or egg, so
    // the sample point follows the figure if the layout changes.
    const auto at = CompanionScene::place({204, 204}, false, false, false, Sp::cat, false, 0);
    // Figure units become pixels here: 1.2 * sin(8.4) is about 1.03, so the bracket is about
    // -120.97, and at a unit of 1.307 the point lies some 158 pixels above the ground line.
    const double headTop = at.groundY + (1.2 * std::sin(4.2 * 2) - 70 - 33 - 19) * at.unit;
    const QColor cone(img.pixel(102, int(headTop)));
    // The margin of 60 keeps a merely bluish grey from passing as the hat.
    EXPECT_GT(cone.blue(), cone.red() + 60);
}

TEST(CompanionView, LiveTilePetsTreatsAndBedtime)
{
    const WidgetInstance i = companionWith({{"growth", "0"}, {"night", "0"}});
    CompanionView view(WidgetSize::large, liveEnvironment(i));
    view.resize(204, 204);
    view.show();
    view.pet();
    EXPECT_EQ(view.pets(), 1);
    // The view's count and the stored one must agree at once, without waiting for the event loop.
    EXPECT_EQ(Preferences::standard().integerValue(CompanionStore::key(i.id, "pets")), 1);
    view.treat();
    EXPECT_TRUE(Preferences::standard().numberObject(CompanionStore::key(i.id, "fed")).has_value());
    // Holds the time at which the test runs, whatever the name says. Night sleep is switched off
    // for this instance, so the hour cannot decide the result.
    const QDateTime noon = QDateTime::currentDateTime();
    EXPECT_FALSE(view.asleep(noon));
    view.bedtime();
    EXPECT_TRUE(view.asleep(noon)); // put to bed whatever the hour
    // Petting also wakes a companion that was put to bed; nothing else between the two checks
    // could.
    view.pet();
    EXPECT_FALSE(view.asleep(noon));
}

namespace {

// Sends a move without pressed buttons straight to the widget. sendEvent delivers before it
// returns and does not take ownership, so the event can live on the stack and no real cursor is
// needed.
void moveOver(QWidget* target, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &move);
}

void leave(QWidget* target)
{
    QEvent left(QEvent::Leave);
    QCoreApplication::sendEvent(target, &left);
}

// Runs the event loop in slices of up to 10 ms so that timers and animations can advance. Reaching
// the limit is not reported, so callers have to check the condition again afterwards.
void waitUntil(const std::function<bool()>& done, int ms = 2000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

// The pointer over the tile brings up the buttons, raises the ground line
// and draws 24 frames a second; leaving it lets go: the buttons fade out and
// the quiet pace returns. With a click action the tile itself hears the
// pointer, and a click goes on to the desktop's action instead of petting.
TEST(CompanionView, ThePointerLeavingLetsTheCompanionGo)
{
    for (const bool action : {false, true}) {
        SCOPED_TRACE(action);
        WidgetInstance i = companionWith({{"growth", "0"}, {"night", "0"}});
        if (action) {
            i.settings->insert(QStringLiteral("clickAction"), QStringLiteral("url"));
            i.settings->insert(QStringLiteral("clickTarget"), QStringLiteral("https://example.org"));
        }
        CompanionView view(WidgetSize::large, liveEnvironment(i));
        view.resize(204, 204);
        view.show();
        // Remembered rather than written as a number, so the check after leaving compares with
        // whatever pace the tile started from.
        const double quiet = view.currentFps();
        // Turns hover into a number: 0 when the pointer is away, -1 if the tile believes it is
        // hovered before any event was sent.
        const double groundAlone = view.frame(QDateTime::currentDateTime()).hover ? -1 : 0;
        EXPECT_EQ(groundAlone, 0);
        // The pet area takes the pointer unless a click action leaves the tile to the desktop.
        QWidget* under = action ? static_cast<QWidget*>(&view) : view.petArea();
        EXPECT_EQ(view.petArea()->testAttribute(Qt::WA_TransparentForMouseEvents), action);
        moveOver(under, QPointF(100, 100));
        // isVisible needs every parent to be shown too, which is why the view was shown first.
        EXPECT_TRUE(view.buttons()->isVisible());
        EXPECT_TRUE(view.frame(QDateTime::currentDateTime()).hover);
        EXPECT_EQ(view.currentFps(), 24);
        if (action) {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(100, 60), view.mapToGlobal(QPointF(100, 60)), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &press);
            // Qt creates mouse events as accepted, so a false here means the tile ignored the
            // press and Qt may pass it on to the parent.
            EXPECT_FALSE(press.isAccepted()) << "the click goes on to the tile's action";
            EXPECT_EQ(view.pets(), 0);
        }
        // The leave goes to the tile in both rounds, even when the pet area had received the move.
        leave(&view);
        EXPECT_FALSE(view.frame(QDateTime::currentDateTime()).hover);
        EXPECT_EQ(view.currentFps(), quiet);
        // Hover and frame rate fall back at once, but the buttons need time to fade, so only they
        // are waited for.
        waitUntil([&] { return view.buttons()->isHidden(); });
        EXPECT_TRUE(view.buttons()->isHidden()) << "faded out and gone";
        EXPECT_FALSE(view.buttons()->isFading());
    }
}

// A still companion looks out with open eyes: its scene time, 137 s, falls
// inside a blink, which only a moving scene draws.
TEST(CompanionScene, AStillFrameHasOpenEyes)
{
    // Draws the same scene time with and without motion and counts dark pixels on white. An open
    // eye is a dark patch and a closed one hardly more than a line, so the count tells them apart.
    const auto inkPixels = [](bool animate) {
        CompanionScene::Frame f;
        f.size = WidgetSize::large;
        f.animate = animate;
        f.settings = CompanionWidget::settings(nullptr);
        f.settings.evolves = false;
        QImage img(204, 204, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        CompanionScene::Sim sim;
        // Each call gets its own Sim, so neither picture inherits a walk position from the other.
        CompanionScene::render(p, QSizeF(204, 204), 137, f, sim);
        // The painter has to let go of the image before its pixels are read.
        p.end();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += qGray(img.pixel(x, y)) < 60;
        return n;
    };
    // The margin of 40 pixels keeps small differences in the outline from deciding the result.
    EXPECT_GT(inkPixels(false), inkPixels(true) + 40);
}

// The figure's shadow is the figure blurred: it reaches under the ears and
// the tail, where two ellipses under the body never did.
TEST(CompanionRenderer, TheShadowIsTheWholeFigureBlurred)
{
    const auto shade = [](bool withShadow) {
        QImage img(240, 240, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::white);
        QPainter p(&img);
        CompanionPose pose;
        if (withShadow)
            CompanionRenderer::draw(p, Sp::bunny, pose, QPointF(120, 220), 1.2, true);
        else {
            // Repeats by hand the placement that draw is given, so the two pictures should differ
            // only by the shadow. The order matters: scaling first would move the origin to (144,
            // 264), below the edge of the 240 pixel image.
            p.setRenderHint(QPainter::Antialiasing);
            p.translate(120, 220);
            p.scale(1.2, 1.2);
            CompanionRenderer::drawFigure(p, Sp::bunny, pose);
        }
        return img;
    };
    const QImage with = shade(true), without = shade(false);
    // Just beside the top of an ear: grey only under a shadow of the ear itself.
    int shadowed = 0;
    // Counts pixels that are pure white without a shadow and darker with one. Pixels of the figure
    // itself are thereby left out, and the band of rows 20 to 59 keeps the body's own surroundings
    // out of the count.
    for (int y = 20; y < 60; ++y)
        for (int x = 60; x < 180; ++x)
            shadowed += qAlpha(without.pixel(x, y)) == 255 && qGray(without.pixel(x, y)) == 255 && qGray(with.pixel(x, y)) < 250;
    EXPECT_GT(shadowed, 20);
}

TEST(CompanionView, AClickActionLeavesNoPetButton)
{
    WidgetInstance i = companionWith({{"growth", "0"}});
    i.settings->insert(QStringLiteral("clickAction"), QStringLiteral("url"));
    i.settings->insert(QStringLiteral("clickTarget"), QStringLiteral("https://example.org"));
    CompanionView view(WidgetSize::large, liveEnvironment(i));
    CompanionView plain(WidgetSize::large, liveEnvironment(companionWith({{"growth", "0"}})));
    EXPECT_FALSE(plain.petArea()->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Makes sure the two settings really resolve to an action; otherwise the last check would say
    // nothing about actions.
    ASSERT_TRUE(WidgetAction::resolved(QStringLiteral("companion"), i.settings));
    EXPECT_TRUE(view.petArea()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(ThermalState, ZonesPastTripPointsAndSensorsPastTheirMarks)
{
    QTemporaryDir root;
    // Follows the layout of Linux sysfs under a temporary root, so the machine's own temperatures
    // play no part. Values are thousandths of a degree, so 45000 is 45 °C.
    const QString zone = root.filePath(QStringLiteral("class/thermal/thermal_zone0/"));
    write(zone + "temp", "45000\n");
    write(zone + "trip_point_0_type", "active\n");
    write(zone + "trip_point_0_temp", "40000\n");
    write(zone + "trip_point_1_type", "passive\n");
    write(zone + "trip_point_1_temp", "90000\n");
    EXPECT_FALSE(platform::ThermalState::isWarmUnder(root.path())); // an active trip is a fan, not warmth
    write(zone + "temp", "95000\n");
    EXPECT_TRUE(platform::ThermalState::isWarmUnder(root.path()));

    // Empty, huge, negative and non-numeric files are no reading.
    for (const QByteArray& bad : {QByteArray(), QByteArray("99999999999999999999999"), QByteArray("-5"),
                                  QByteArray("hot"), QByteArray(100'000, '9')}) {
        // The zone still reads 95000, so a bad trip point taken as 0 or -5 would count as passed
        // and report warmth. The false result shows that such a value is dropped.
        write(zone + "trip_point_1_temp", bad);
        EXPECT_FALSE(platform::ThermalState::isWarmUnder(root.path())) << bad.left(20).toStdString();
    }
    // The last bad trip point stays in place, so the zone reports nothing and the results below
    // come from the sensor alone.
    const QString hwmon = root.filePath(QStringLiteral("class/hwmon/hwmon0/"));
    write(hwmon + "temp1_input", "70000\n");
    write(hwmon + "temp1_max", "80000\n");
    EXPECT_FALSE(platform::ThermalState::isWarmUnder(root.path()));
    // Reaching a mark is enough: 70000 equals crit and counts as warm although it is still below
    // the max of 80000.
    write(hwmon + "temp1_crit", "70000\n");
    EXPECT_TRUE(platform::ThermalState::isWarmUnder(root.path()));
    EXPECT_EQ(platform::ThermalState::millidegrees(" 42000\n"), 42000);
    EXPECT_EQ(platform::ThermalState::millidegrees(""), std::nullopt);
}

TEST(CompanionSettingsView, FreshInstanceAndWrites)
{
    WidgetInstance stored = companionWith({});
    // The binding reads a copy of stored and writes a whole instance back. Both lambdas hold a
    // reference, so stored must be declared before the view and outlive it.
    WidgetInstanceBinding binding{[&stored] { return stored; }, [&stored](const WidgetInstance& i) { stored = i; }};
    CompanionSettingsView view(binding);
    // Saves a picture of the view only when the variable names a folder; the checks below do not
    // depend on it.
    if (const QString dir = qEnvironmentVariable("QVX_TEST_PICTURES"); !dir.isEmpty()) {
        view.resize(view.sizeHint().expandedTo(QSize(360, 0)));
        view.grab().save(dir + QStringLiteral("/companion-settings.png"));
    }
    // A missing key means growth is off, unlike a companion newly placed through GridStore, which
    // is given "1".
    EXPECT_FALSE(view.growthToggle()->isChecked());
    EXPECT_TRUE(view.nightToggle()->isChecked());
    EXPECT_TRUE(view.hungerToggle()->isChecked());
    EXPECT_TRUE(view.nameField()->text().isEmpty());
    // An ASSERT, because the indexing below would run past the end of a shorter list.
    ASSERT_EQ(view.speciesTiles().size(), 8);
    EXPECT_TRUE(view.speciesTiles()[0]->isChecked());

    view.nightToggle()->click();
    // The click reaches the stored instance at once; there is no separate step to apply it.
    EXPECT_EQ(stored.setting(QStringLiteral("night")), QStringLiteral("0"));
    view.nightToggle()->click();
    EXPECT_EQ(stored.setting(QStringLiteral("night")), QStringLiteral("1"));
    view.growthToggle()->click();
    EXPECT_EQ(stored.setting(QStringLiteral("growth")), QStringLiteral("1"));
    view.speciesTiles()[4]->click(); // panda
    EXPECT_EQ(stored.setting(QStringLiteral("species")), QStringLiteral("panda"));
    EXPECT_FALSE(view.speciesTiles()[0]->isChecked());
    EXPECT_TRUE(view.speciesTiles()[4]->isChecked());

    // Changed behind the view's back, so the tiles have to be told to read the binding again. An
    // unknown species checks no tile here, although settings() falls back to the cat for the same
    // value.
    stored.settings->insert(QStringLiteral("species"), QStringLiteral("dragon"));
    view.refreshTiles();
    for (QAbstractButton* tile : view.speciesTiles())
        EXPECT_FALSE(tile->isChecked());
}
