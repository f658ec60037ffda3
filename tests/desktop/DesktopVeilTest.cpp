/*
 * Drives the desktop's visibility and display handling through time that the tests advance by
 * hand. The veil hides panels during a transition, and healing brings back what was left faded or
 * off screen. The topology watcher gathers display notices into one settled change, which the
 * controller's topology part can answer with a remembered arrangement. Other tests cover window
 * occlusion, display ids and the sweep that separates overlapping tiles.
 */
#include "DesktopFixture.h"

#include "desktop/PanelOcclusion.h"
#include "desktop/PanelState.h"
#include "layouts/ScreenTopologyWatcher.h"
#include "layouts/ArrangementMemory.h"
#include "platform/MotionPreference.h"
#include "platform/ScreenProvider.h"

#include <gtest/gtest.h>

using namespace qv;
using qv::test::DesktopFixture;

// Asking for the veil to lift starts a 0.35 s wait, and a veil that is never asked to lift goes by
// itself after eight seconds.
TEST(DesktopVeil, LiftsAfterTheTransitionOrAfterEightSeconds)
{
    DesktopFixture f;
    const WidgetInstance a = DesktopFixture::at("clock", WidgetSize::small, 40, 860);
    f.arrange({a});
    f.controller->show();
    auto& tasks = f.controller->tasks();

    f.controller->veil().setVeiled(true);
    EXPECT_EQ(f.panel(a.id)->opacity, 0);
    f.controller->veil().setVeiled(false);
    tasks.advance(0.34);
    EXPECT_TRUE(f.controller->veil().veiled());
    // A transition that starts again within 0.35 s keeps the panels hidden.
    f.controller->veil().setVeiled(true);
    // This is 0.36 s after the first request to lift, so the veil would be gone if veiling again
    // had not dropped that wait.
    tasks.advance(0.02);
    EXPECT_TRUE(f.controller->veil().veiled());
    f.controller->veil().setVeiled(false);
    tasks.advance(0.35);
    EXPECT_FALSE(f.controller->veil().veiled());
    EXPECT_EQ(f.panel(a.id)->opacity, 1);

    // Healing would lift the veil too, once no transition is going on.
    tasks.cancel("visibility");
    f.controller->veil().setVeiled(true);
    // No lift is requested this time: 7.9 s stays under the limit and the next step, to 8.1 s,
    // passes it.
    tasks.advance(7.9);
    EXPECT_TRUE(f.controller->veil().veiled());
    tasks.advance(0.2);
    EXPECT_FALSE(f.controller->veil().veiled());
}

TEST(DesktopHeal, RepairsFadedAndMissingPanelsButNotHiddenCards)
{
    DesktopFixture f;
    const WidgetInstance a = DesktopFixture::at("clock", WidgetSize::small, 40, 860);
    const WidgetInstance b = DesktopFixture::at("battery", WidgetSize::small, 400, 860);
    const WidgetInstance c = DesktopFixture::at("calendar", WidgetSize::small, 400, 860);
    f.arrange({a, b, c});
    f.grid.groupIntoStack(c.id, b.id);
    f.flush();
    f.controller->show();
    // Either member may be the card on top, so the test asks which one is hidden instead of
    // relying on the grouping order.
    const QUuid hidden = f.controller->stacks().isHiddenMember(b.id) ? b.id : c.id;
    f.panel(a.id)->opacity = 0.5;
    f.panel(a.id)->shown = false;
    // Long enough for the periodic healing to run, which the test does not call itself here.
    f.controller->tasks().advance(0.6);
    EXPECT_EQ(f.panel(a.id)->opacity, 1);
    EXPECT_TRUE(f.panel(a.id)->shown);
    EXPECT_FALSE(f.panel(hidden)->shown);
    // The whole log is compared, so an attempt to repair the hidden card would show up as an extra
    // entry. Opacity is repaired before the panel is ordered in.
    EXPECT_EQ(f.controller->veil().repairLog(),
              (QStringList{"a widget panel was left at alpha 0.5: restoring",
                           "a widget panel was not on screen: ordering it in"}));

    // A veil left in place once the displays settled is lifted and logged.
    f.controller->veil().setVeiled(true);
    // Called directly with no time advanced, so it is healing and not the eight-second limit that
    // lifts the veil.
    f.controller->veil().healVisibility();
    EXPECT_FALSE(f.controller->veil().veiled());
    EXPECT_EQ(f.controller->veil().repairLog().last(),
              "widgets were still faded out with the displays settled: bringing them back");
}

// The windows above the panel are judged by their union: none has to cover the tile alone, but a
// single free column is enough to keep it visible.
TEST(PanelOcclusion, CoveredOnlyByWindowsAboveThatTogetherHideTheTile)
{
    using platform::ListedWindow;
    const QRect tile(100, 100, 96, 96);
    // Builds a window entry with just the fields these cases vary. An empty rectangle stands for
    // unknown geometry.
    auto w = [](quint32 id, QRect g, bool hidden = false) {
        ListedWindow l;
        l.id = id;
        l.geometry = g;
        l.hidden = hidden;
        return l;
    };
    struct Case {
        const char* name;
        QList<ListedWindow> stacking; // bottom first; the panel is id 1
        bool occluded;
    };
    // The tile spans x 100 to 195. A window 148 wide from 0 ends at column 147 and meets the one
    // starting at 148; at 147 wide it leaves column 147 open.
    const Case cases[] = {
        {"one window above covers", {w(1, {}), w(2, {0, 0, 400, 400})}, true},
        {"the window is below", {w(2, {0, 0, 400, 400}), w(1, {})}, false},
        {"two halves cover together", {w(1, {}), w(2, {0, 0, 148, 400}), w(3, {148, 0, 400, 400})}, true},
        {"a gap stays", {w(1, {}), w(2, {0, 0, 147, 400}), w(3, {148, 0, 400, 400})}, false},
        {"minimised windows cover nothing", {w(1, {}), w(2, {0, 0, 400, 400}, true)}, false},
        {"unknown geometry covers nothing", {w(1, {}), w(2, {})}, false},
        {"own panels never cover", {w(1, {}), w(9, {0, 0, 400, 400})}, false},
        {"a panel missing from the list", {w(2, {0, 0, 400, 400})}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tile's frame is passed in separately, so the panel's own entry matters for its place
        // in the stacking and can have no geometry. The last argument lists the program's own
        // panels, which is why window 9 does not count as cover.
        EXPECT_EQ(PanelOcclusion::isOccluded(1, tile, c.stacking, {1, 9}), c.occluded);
    }
}

namespace {

// The id doubles as the name, and both rectangles are the same, starting at the origin.
LayoutDisplay display(double w, double h, const QString& id = QStringLiteral("A"))
{
    return {id, id, QRectF(0, 0, w, h), QRectF(0, 0, w, h), true};
}

// A watcher on a hand-driven clock, with a display list the tests can swap, a count of how often
// it is read and a record of the settled changes.
struct TopologyFixture {
    ScreenTopologyWatcher watcher;
    QList<LayoutDisplay> displays = {display(1440, 900)};
    int readings = 0;
    QList<ScreenTopologyWatcher::Change> settled;
    TopologyFixture()
    {
        // Manual time and the reader must be in place before the watcher starts, or it would begin
        // with real timers and real screens.
        watcher.tasks().setManual(true);
        watcher.setDisplayReader([this] {
            ++readings;
            return displays;
        });
        QObject::connect(&watcher, &ScreenTopologyWatcher::settled,
                         [this](const ScreenTopologyWatcher::Change& c) { settled.append(c); });
        watcher.start();
        // Drops whatever starting the watcher read, so a test counts its own readings.
        readings = 0;
    }
};

} // namespace

TEST(ScreenTopologyWatcher, ABurstOfNoticesSettlesOnce)
{
    TopologyFixture f;
    f.displays = {display(1440, 900), display(1920, 1080, "B")};
    // Notices come at 0, 1, 2, 3 and 4 s, and each restarts the 2 s wait. At 5 s the watcher is
    // still settling; at 6 s it settles once.
    for (int i = 0; i < 5; ++i) {
        f.watcher.scheduleSettle();
        f.watcher.tasks().advance(1.0);
    }
    EXPECT_TRUE(f.watcher.isSettling());
    EXPECT_TRUE(f.watcher.isTransitioning());
    f.watcher.tasks().advance(1.0);
    ASSERT_EQ(f.settled.size(), 1);
    EXPECT_TRUE(f.settled[0].topologyChanged);
    EXPECT_EQ(f.settled[0].displays.size(), 2);
    EXPECT_FALSE(f.watcher.isSettling());
    EXPECT_FALSE(f.watcher.isTransitioning());
    // The first notice read once to judge the change, later ones did not; one settle reading.
    EXPECT_EQ(f.readings, 2);
}

TEST(ScreenTopologyWatcher, GivesUpAfterTwelveUnusableReadings)
{
    TopologyFixture f;
    // A display one point wide is not a usable topology, so no attempt can settle.
    f.displays = {display(1, 900)};
    f.watcher.scheduleSettle();
    // Attempts are 2 s apart: after 22 s eleven have failed and the watcher still tries, and the
    // twelfth at 24 s ends it without a settled signal or a pending task.
    f.watcher.tasks().advance(2.0 * 11);
    EXPECT_TRUE(f.watcher.isSettling());
    f.watcher.tasks().advance(2.0);
    EXPECT_FALSE(f.watcher.isSettling());
    EXPECT_FALSE(f.watcher.isTransitioning());
    EXPECT_TRUE(f.settled.isEmpty());
    EXPECT_FALSE(f.watcher.tasks().isPending("settle"));
}

TEST(ScreenTopologyWatcher, SleepMidSettleWaitsForTheWake)
{
    TopologyFixture f;
    f.watcher.scheduleSettle();
    f.watcher.tasks().advance(1.0);
    f.watcher.beginSleep();
    f.watcher.tasks().advance(10.0);
    EXPECT_TRUE(f.settled.isEmpty());
    // The two states part during sleep: a settle is still owed, but no transition is reported
    // while it waits.
    EXPECT_TRUE(f.watcher.isSettling());
    EXPECT_FALSE(f.watcher.isTransitioning());
    f.watcher.scheduleSettle(); // a screen notice while asleep reads nothing
    f.watcher.tasks().advance(2.0);
    EXPECT_TRUE(f.settled.isEmpty());
    f.watcher.wake();
    f.watcher.tasks().advance(2.0);
    ASSERT_EQ(f.settled.size(), 1);
    // The displays are the ones known since the start, so the change is still announced, but as
    // one without a new topology.
    EXPECT_FALSE(f.settled[0].topologyChanged);
}

TEST(LayoutDisplay, IdsFromEdidElseTheConnector)
{
    const QString withSerial = ScreenInfo::idFor("DEL", "U2720Q", "ABC123", "DP-1");
    EXPECT_EQ(withSerial, withSerial.toUpper());
    EXPECT_EQ(withSerial.size(), 36);
    // With a serial the connector plays no part, so a monitor keeps its id when plugged in
    // elsewhere.
    EXPECT_EQ(withSerial, ScreenInfo::idFor("DEL", "U2720Q", "ABC123", "HDMI-1"));
    // Without a serial the connector tells two equal monitors apart.
    EXPECT_NE(ScreenInfo::idFor("DEL", "U2720Q", "", "DP-1"), ScreenInfo::idFor("DEL", "U2720Q", "", "DP-2"));
    EXPECT_EQ(ScreenInfo::idFor("", "", "", "VGA-0"), "display-VGA-0");
    // The last argument holds ids already taken. A second monitor reporting the same serial falls
    // back to its connector, so the two do not share an id.
    EXPECT_EQ(ScreenInfo::idFor("DEL", "U2720Q", "ABC123", "DP-2", {}, {withSerial}), "display-DP-2");
    // The signature does not depend on the order in which the displays are listed.
    EXPECT_EQ(LayoutDisplay::topologySignature({display(10, 10, "B"), display(20, 20, "A")}),
              LayoutDisplay::topologySignature({display(20, 20, "A"), display(10, 10, "B")}));
    EXPECT_FALSE(LayoutDisplay::isUsableTopology({}));
    EXPECT_FALSE(LayoutDisplay::isUsableTopology({display(0, 0)}));
}

TEST(DesktopVeil, FadesUnlessMotionIsReduced)
{
    DesktopFixture f;
    platform::MotionPreference motion;
    f.controller->veil().setMotionPreference(&motion);
    const WidgetInstance a = DesktopFixture::at("clock", WidgetSize::small, 40, 860);
    f.arrange({a});
    f.controller->show();
    f.controller->veil().setVeiled(true);
    EXPECT_EQ(f.panel(a.id)->fades, 1);
    motion.setReduceMotion(true);
    // With motion reduced the opacity still returns to 1, but the fade count stays at the 1 from
    // veiling.
    f.controller->veil().setVeiled(false);
    f.controller->tasks().advance(0.35);
    EXPECT_EQ(f.panel(a.id)->fades, 1);
    EXPECT_EQ(f.panel(a.id)->opacity, 1);
}

namespace {

// Homes by widget id (display id and name) and a remembered arrangement.
struct FakeArrangementMemory : ArrangementMemory {
    QHash<QUuid, std::pair<QString, QString>> homes;
    std::function<std::optional<GridLayout>(const QList<LayoutDisplay>&, const GridLayout&)> rememberedLayout;

    // A widget with no recorded home is not a visitor; one with a home is a visitor while that
    // display is not attached.
    bool isVisitor(const QUuid& id, const QList<LayoutDisplay>& displays) const override
    {
        const auto home = homes.constFind(id);
        return home != homes.cend() && !LayoutDisplay::isAttached(displays, home->first, home->second);
    }
    std::optional<GridLayout> layout(const QList<LayoutDisplay>& settled, const GridLayout& current) override
    {
        // Calling an empty std::function would throw, so a test that sets none gets no remembered
        // layout.
        return rememberedLayout ? rememberedLayout(settled, current) : std::nullopt;
    }
};

} // namespace

TEST(DesktopDisplays, VisitorsAndRememberedArrangements)
{
    DesktopFixture f;
    FakeArrangementMemory memory;
    f.controller->topology().setMemory(&memory);
    QList<LayoutDisplay> displays{{"ID-B", "Éizo Panel", QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900), true}};
    // The reader captures the list by reference, so the edits to its name and id below reach the
    // next count.
    f.controller->topology().setDisplayReader([&] { return displays; });
    const WidgetInstance a = DesktopFixture::at("clock", WidgetSize::small, 40, 860);
    const WidgetInstance b = DesktopFixture::at("battery", WidgetSize::small, 400, 860);
    f.arrange({a, b});
    EXPECT_EQ(f.controller->topology().visitorCount(), 0);

    // Home connected again under another id but the same name, any case: at home.
    memory.homes.insert(a.id, {"ID-A", "eizo PANEL"});
    memory.homes.insert(b.id, {"ID-A", ""});
    // Widget a is at home by name, with case and accent ignored. Widget b has no home name to
    // match and ID-A is not attached, so it is the one visitor.
    EXPECT_EQ(f.controller->topology().visitorCount(), 1);
    displays[0].name = "Other";
    EXPECT_EQ(f.controller->topology().visitorCount(), 2);
    displays[0].id = "ID-A";
    EXPECT_EQ(f.controller->topology().visitorCount(), 0);

    // A settled change adopts what is remembered only when the topology changed.
    GridLayout remembered = f.grid.layout();
    remembered.instances[0].posX = 600;
    int asked = 0;
    memory.rememberedLayout = [&](const QList<LayoutDisplay>&, const GridLayout&) {
        ++asked;
        return std::optional<GridLayout>(remembered);
    };
    // The second field says whether the topology changed. When false, the memory is not even
    // asked.
    f.controller->topology().adoptArrangement({displays, false});
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(f.stored(a.id)->posX, 40);
    f.controller->topology().adoptArrangement({displays, true});
    EXPECT_EQ(f.stored(a.id)->posX, 600);
}

TEST(DesktopDisplays, SweepMovesAVisitorButKeepsItsHomePosition)
{
    DesktopFixture f;
    FakeArrangementMemory memory;
    f.controller->topology().setMemory(&memory);
    const QList<LayoutDisplay> displays{{"ID-B", "Other", QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900), true}};
    f.controller->topology().setDisplayReader([&] { return displays; });
    // Three tiles on one spot: the sweep moves the second and the third.
    const WidgetInstance a = DesktopFixture::at("clock", WidgetSize::small, 400, 600);
    const WidgetInstance visitor = DesktopFixture::at("battery", WidgetSize::small, 400, 600);
    const WidgetInstance local = DesktopFixture::at("calendar", WidgetSize::small, 400, 600);
    memory.homes.insert(visitor.id, {"ID-A", "Gone Panel"});
    // This tile's home is the attached display, so it is no visitor and its move is stored.
    memory.homes.insert(local.id, {"ID-B", ""});
    f.arrange({a, visitor, local});
    f.controller->show();
    f.flush();

    const QRectF tile = PanelGeometry::tileFrame(f.panel(a.id)->rect);
    EXPECT_FALSE(PanelGeometry::tileFrame(f.panel(visitor.id)->rect).intersects(tile));
    EXPECT_FALSE(PanelGeometry::tileFrame(f.panel(local.id)->rect).intersects(tile));
    // The visitor's panel was moved, but its stored place stays at 400, 600, ready for when its
    // home display returns.
    EXPECT_EQ(f.stored(visitor.id)->posX, 400);
    EXPECT_EQ(f.stored(visitor.id)->posY, 600);
    EXPECT_NE(f.stored(local.id)->posX, 400);
    EXPECT_EQ(f.controller->drag().pendingOverlapWrites(), 0);
}
