/*
 * Drives a DesktopController through whole scenarios: a test arranges tiles in the grid store,
 * lets the queued passes run, then reads the fake panels, the stored instances and the per-panel
 * state. Layout changes reach the panels once flush() has run the event loop, while show(), hide()
 * and sync() act before they return. A stored position is the left and bottom edge of the tile,
 * with y growing downwards, and the panel reaches 22 points past the tile on each side. So a small
 * tile of 96 points at (40, 860) has the panel rect (18, 742, 140, 140).
 */
#include "DesktopFixture.h"

#include "desktop/PanelState.h"
#include "model/PlacementGeometry.h"

#include <QAction>
#include <QMenu>
#include <QWheelEvent>
#include <algorithm>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::DesktopFixture;
using qv::test::FakePanel;

namespace {

WidgetInstance small(double x, double y, const QString& kind = QStringLiteral("calendar"))
{
    return DesktopFixture::at(kind, WidgetSize::small, x, y);
}

} // namespace

// The lockOnly setting is followed live: "1" means no desktop panel, a change to "0" makes one on
// the next pass, and a change back disposes it, after which panel() answers null.
TEST(DesktopSync, OneShownPanelPerInstanceButNotForLockOnly)
{
    DesktopFixture f;
    WidgetInstance lockOnly = small(300, 700);
    lockOnly.setSetting(QStringLiteral("lockOnly"), QStringLiteral("1"));
    const WidgetInstance plain = small(40, 860);
    f.arrange({plain, lockOnly});
    f.controller->show();
    EXPECT_NE(f.panel(plain.id), nullptr);
    EXPECT_EQ(f.panel(lockOnly.id), nullptr);
    EXPECT_TRUE(f.panel(plain.id)->shown);

    f.grid.updateInstance(lockOnly.id, [](WidgetInstance& i) { i.setSetting(QStringLiteral("lockOnly"), "0"); });
    f.flush();
    ASSERT_NE(f.panel(lockOnly.id), nullptr);
    f.grid.updateInstance(lockOnly.id, [](WidgetInstance& i) { i.setSetting(QStringLiteral("lockOnly"), "1"); });
    f.flush();
    EXPECT_EQ(f.panel(lockOnly.id), nullptr);
}

// Making and showing are separate steps: the pass after a layout change makes the panel even
// before show(), and show() and hide() then flip the state of that same fake.
TEST(DesktopSync, PanelsWhileSwitchedOffAreMadeButNotShown)
{
    DesktopFixture f;
    const WidgetInstance a = small(40, 860);
    f.arrange({a});
    ASSERT_NE(f.panel(a.id), nullptr);
    EXPECT_FALSE(f.panel(a.id)->shown);
    f.controller->show();
    EXPECT_TRUE(f.panel(a.id)->shown);
    f.controller->hide();
    EXPECT_FALSE(f.panel(a.id)->shown);
}

// A drift of up to half a point is tolerated. The panel belongs at x = 18: at 18.5 it stays, at
// 18.6 or 17.4 it is put back with a single window call.
TEST(DesktopSync, FramesOffByMoreThanHalfAPointAreCorrected)
{
    struct Case {
        double off;
        bool corrected;
    };
    for (const Case c : {Case{0.5, false}, Case{0.6, true}, Case{-0.6, true}}) {
        SCOPED_TRACE(c.off);
        DesktopFixture f;
        const WidgetInstance a = small(40, 860);
        f.arrange({a});
        FakePanel* p = f.panel(a.id);
        const QRectF right = p->rect;
        p->rect.translate(c.off, 0);
        p->windowCalls = 0;
        f.controller->sync();
        EXPECT_EQ(p->windowCalls, c.corrected ? 1 : 0);
        EXPECT_EQ(p->rect.x(), c.corrected ? right.x() : right.x() + c.off);
    }
}

TEST(DesktopSync, UnchangedArrangementTouchesNoWindow)
{
    DesktopFixture f;
    QList<WidgetInstance> many;
    // Steps of 120 leave 24 points between the tiles, and the last ends at 40 + 9 * 120 + 96 =
    // 1216 on a screen 1440 wide, so no tile has a reason to move.
    for (int i = 0; i < 10; ++i)
        many.append(small(40 + i * 120, 860));
    f.arrange(many);
    f.controller->show();
    f.flush();
    for (FakePanel* p : f.fakes)
        p->windowCalls = 0;
    f.controller->sync();
    for (FakePanel* p : f.fakes)
        EXPECT_EQ(p->windowCalls, 0);
}

TEST(DesktopSync, EachPanelIsHandedItsInstanceAndOnlyTheChangedOnesHear)
{
    DesktopFixture f;
    const WidgetInstance a = small(40, 860), b = small(200, 860), c = small(360, 860, QStringLiteral("battery"));
    f.arrange({a, b, c});
    f.controller->show();
    f.flush();
    // One number per panel records both signals: presented adds 1 and highlightedChanged adds 10.
    // A panel that hears nothing gets no entry, so comparing whole hashes also proves the others
    // stayed silent.
    QHash<QUuid, int> told;
    for (const QUuid& id : f.controller->panels().ids()) {
        PanelState* state = f.controller->panelState(id);
        EXPECT_EQ(state->instance(), *f.stored(id));
        EXPECT_EQ(state->stackPlace(), PanelState::StackPlace{});
        QObject::connect(state, &PanelState::presented, [&told, id] { ++told[id]; });
        QObject::connect(state, &PanelState::highlightedChanged, [&told, id] { told[id] += 10; });
    }
    f.grid.updateInstance(b.id, [](WidgetInstance& i) { i.setSetting(QStringLiteral("style"), QStringLiteral("x")); });
    f.flush();
    EXPECT_EQ(told, (QHash<QUuid, int>{{b.id, 1}}));
    EXPECT_EQ(f.controller->panelState(b.id)->instance(), *f.stored(b.id));

    // Stacking hands both cards their places, in the store's order.
    told.clear();
    f.grid.groupIntoStack(c.id, a.id);
    f.flush();
    const QList<WidgetInstance> members = f.grid.stackMembers(*f.stored(a.id)->stackID);
    ASSERT_EQ(members.size(), 2);
    for (int k = 0; k < 2; ++k)
        EXPECT_EQ(f.controller->panelState(members[k].id)->stackPlace(), (PanelState::StackPlace{2, k}));
    EXPECT_FALSE(told.contains(b.id));

    // A highlight reaches the panel it names and the one it leaves, no other.
    told.clear();
    f.grid.highlight(a.id);
    f.grid.highlight(c.id);
    // The first panel hears twice, when the highlight arrives and when it moves on, which gives 2
    // * 10 = 20. No flush is needed, as highlights do not wait for a queued pass.
    EXPECT_EQ(told, (QHash<QUuid, int>{{a.id, 20}, {c.id, 10}}));
    EXPECT_TRUE(f.controller->panelState(c.id)->highlighted());
    EXPECT_FALSE(f.controller->panelState(a.id)->highlighted());
}

// During a drag the window position belongs to the drag: the new stored place must not pull the
// panel away from (700, 300), though the other panel moves in the same pass. Removing the instance
// has to clear the drag too, or the controller would keep the id of a panel that is gone.
TEST(DesktopSync, DraggedPanelIsLeftAloneAndItsRemovalEndsTheDrag)
{
    DesktopFixture f;
    const WidgetInstance a = small(40, 860), b = small(400, 860);
    f.arrange({a, b});
    f.controller->show();
    f.controller->drag().userDragged(a.id);
    f.panel(a.id)->rect.moveTopLeft({700, 300});
    f.grid.updatePosition(a.id, 100, 800);
    f.grid.updatePosition(b.id, 500, 800);
    f.flush();
    EXPECT_EQ(f.panel(a.id)->rect.topLeft(), QPointF(700, 300));
    EXPECT_EQ(f.panel(b.id)->rect.topLeft(), QPointF(478, 800 - 96 - 22));

    f.grid.remove(a.id);
    f.flush();
    EXPECT_FALSE(f.controller->drag().isDragging());
    EXPECT_FALSE(f.controller->drag().draggingID().has_value());
}

// The scale applies to the tile but not to its margin: 96 * 1.5 = 144, and 22 on either side makes
// 188.
TEST(DesktopSync, ScaleChangeResizesAndMagnifies)
{
    DesktopFixture f;
    const WidgetInstance a = small(40, 860);
    f.arrange({a});
    f.grid.updateInstance(a.id, [](WidgetInstance& i) { i.setSetting(QStringLiteral("tileScale"), "1.5"); });
    f.flush();
    EXPECT_EQ(f.panel(a.id)->rect.size(), QSizeF(96 * 1.5 + 44, 96 * 1.5 + 44));
    EXPECT_DOUBLE_EQ(f.panel(a.id)->magnification, 1.5);
}

// The sweep's write to the store comes back as another pass. The pending count marks an echo that
// is still due, so the returning pass lowers the count instead of sweeping again.
TEST(DesktopSync, SweepEchoesAreCountedNotSweptAgain)
{
    DesktopFixture f;
    // Three tiles on one spot: the sweep moves two and stores both in one change.
    f.arrange({small(400, 600), small(400, 600), small(400, 600)});
    int changes = 0;
    QObject::connect(&f.grid, &GridStore::layoutChanged, [&] { ++changes; });
    // The counter was attached after arrange(), so the one change it sees is the sweep's own
    // write, made inside show().
    f.controller->show();
    EXPECT_EQ(f.controller->drag().pendingOverlapWrites(), 1);
    EXPECT_EQ(changes, 1);
    f.flush(); // the echo comes back
    EXPECT_EQ(f.controller->drag().pendingOverlapWrites(), 0);
    EXPECT_EQ(changes, 1);
    QList<QRectF> tiles;
    // Only the tiles must be apart. Panel rects of close neighbours may overlap by their margins,
    // so the margin is stripped first.
    for (FakePanel* p : f.fakes)
        tiles.append(PanelGeometry::tileFrame(p->rect));
    for (int i = 0; i < tiles.size(); ++i)
        for (int j = i + 1; j < tiles.size(); ++j)
            EXPECT_FALSE(tiles[i].intersects(tiles[j]));
}

// A tile without a free position gets one from its first panel. While the settling probe says true
// the panel is placed just the same, but the position is not written to the store.
TEST(DesktopSpawn, FirstPositionIsWrittenOnceUnlessSettling)
{
    for (const bool settling : {false, true}) {
        SCOPED_TRACE(settling);
        DesktopFixture f;
        f.settling = settling;
        const WidgetInstance gridCell(QUuid::createUuid(), QStringLiteral("clock"), WidgetSize::large, 0, 0, 0, 0);
        f.arrange({gridCell});
        const auto stored = f.stored(gridCell.id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->hasFreePosition(), !settling);
        if (!settling) {
            EXPECT_EQ(*stored->posX, 40);
            EXPECT_EQ(*stored->posY, 860);
        }
        // A large tile measures 204 points, so its panel is 204 + 44 = 248. With the tile's bottom
        // at 860 the panel ends at 882 and starts at 634.
        EXPECT_EQ(f.panel(gridCell.id)->rect, QRectF(18, 860 + 22 - 248, 248, 248));
    }
}

// A desk of many tiles without places gets them all in one change: one
// save, one pass after it, not one per tile.
TEST(DesktopSpawn, TilesPlacedInOnePassAreStoredInOneChange)
{
    DesktopFixture f;
    QList<WidgetInstance> cells;
    for (int col = 0; col < 3; ++col)
        cells.append(WidgetInstance(QUuid::createUuid(), QStringLiteral("clock"), WidgetSize::small, col, 0, col * 2, 0));
    int changes = 0;
    QObject::connect(&f.grid, &GridStore::layoutChanged, [&] { ++changes; });
    f.arrange(cells);
    EXPECT_EQ(changes, 2); // the arrangement itself, then the places
    for (const WidgetInstance& cell : cells) {
        const auto stored = f.stored(cell.id);
        ASSERT_TRUE(stored && stored->hasFreePosition());
        EXPECT_EQ(QPointF(*stored->posX, *stored->posY), PanelGeometry::storedPosition(f.panel(cell.id)->rect));
    }
}

TEST(DesktopSpawn, VeiledPanelsStartTransparent)
{
    DesktopFixture f;
    // Veiled before any panel exists, so the zero opacity has to be set while the panel is made,
    // not by a later change of the veil.
    f.controller->veil().setVeiled(true);
    const WidgetInstance a = small(40, 860);
    f.arrange({a});
    EXPECT_EQ(f.panel(a.id)->opacity, 0);
}

// An id the store does not know gets false or an empty menu. The sticky note is known, but it
// takes no plain click and is in no stack, so it is declined as well.
TEST(DesktopCallbacks, UnknownOrRemovedInstancesAnswerNo)
{
    DesktopFixture f;
    const WidgetInstance a = small(40, 860, QStringLiteral("stickynote"));
    f.arrange({a});
    const QUuid gone = QUuid::createUuid();
    EXPECT_FALSE(f.controller->menu().plainClick(gone));
    EXPECT_FALSE(f.controller->menu().plainClick(a.id));
    EXPECT_FALSE(f.controller->menu().isLocked(gone));
    EXPECT_EQ(f.controller->menu().contextMenu(gone)->actions().size(), 0);
    QWheelEvent wheel(QPointF(), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    EXPECT_FALSE(f.controller->stacks().scroll(a.id, wheel));
    EXPECT_FALSE(f.controller->stacks().scroll(gone, wheel));
    // A tile is no snap candidate for itself: the unknown id is offered the one tile there is,
    // while that tile's own id gets an empty list.
    EXPECT_TRUE(f.controller->drag().snapCandidates(gone).size() == 1);
    EXPECT_TRUE(f.controller->drag().snapCandidates(a.id).isEmpty());
}

// --- Stacks

struct StackFixture : DesktopFixture {
    WidgetInstance first = small(580, 860, QStringLiteral("calendar"));
    WidgetInstance second = small(580, 860, QStringLiteral("battery"));
    WidgetInstance third = small(580, 860, QStringLiteral("clock"));
    QUuid stack;
    StackFixture()
    {
        // The cards share one spot, so they are grouped before show(), whose sweep would move
        // loose tiles apart.
        arrange({first, second, third});
        grid.groupIntoStack(second.id, first.id);
        grid.groupIntoStack(third.id, first.id);
        flush();
        // The store makes the stack id while grouping, so it is read from the stored copy; the
        // local instances are not updated.
        stack = *stored(first.id)->stackID;
        controller->show();
    }
    // Lists the shown cards in the store's order. Each member must have a live panel, since the
    // cards behind the front one are made too and just not shown.
    QList<QUuid> shownCards() const
    {
        QList<QUuid> out;
        for (const WidgetInstance& m : grid.stackMembers(stack)) {
            if (panel(m.id)->shown)
                out.append(m.id);
        }
        return out;
    }
    QUuid member(int i) const { return grid.stackMembers(stack)[i].id; }
};

TEST(DesktopStacks, OneCardShownAndSteppingWrapsBothWays)
{
    StackFixture f;
    EXPECT_EQ(f.shownCards(), QList<QUuid>{f.member(0)});
    f.controller->stacks().step(f.stack, -1);
    EXPECT_EQ(f.shownCards(), QList<QUuid>{f.member(2)});
    f.controller->stacks().step(f.stack, 1);
    EXPECT_EQ(f.shownCards(), QList<QUuid>{f.member(0)});
    EXPECT_TRUE(f.controller->stacks().isHiddenMember(f.member(1)));
    EXPECT_FALSE(f.controller->stacks().isHiddenMember(f.member(0)));
}

// Time is passed in, so nothing waits. The first call starts the count, and with the default of 8
// seconds the card turns at t + 8 but not at t + 7.
TEST(DesktopStacks, TimedRotationHoldsWhileHovered)
{
    StackFixture f;
    const double t = 100;
    f.controller->stacks().advance(t);
    f.controller->stacks().advance(t + 7);
    EXPECT_EQ(f.shownCards(), QList<QUuid>{f.member(0)});
    f.controller->stacks().advance(t + 8);
    EXPECT_EQ(f.shownCards(), QList<QUuid>{f.member(1)});

    f.controller->panelState(f.member(1))->setHovering(true);
    // A pass while hovered restarts the wait, so the next turn is due at t + 108 and not as soon
    // as the pointer leaves.
    f.controller->stacks().advance(t + 100);
    EXPECT_EQ(f.shownCards(), QList<QUuid>{f.member(1)});
    f.controller->panelState(f.member(1))->setHovering(false);
    f.controller->stacks().advance(t + 107);
    EXPECT_EQ(f.shownCards(), QList<QUuid>{f.member(1)});
    f.controller->stacks().advance(t + 108);
    EXPECT_EQ(f.shownCards(), QList<QUuid>{f.member(2)});
}

TEST(DesktopStacks, SmartSourcesBringTheirCardForwardAfterTheFirstPass)
{
    StackFixture f;
    QList<StackEventReader::EventTime> events;
    StackEventReader::Sources sources;
    sources.calendarEvents = [&] { return events; };
    f.controller->stacks().setSources(sources);
    // The stored copy is looked up because the local one was made before the grouping and lacks
    // the stack id.
    const int calendar = f.grid.stackMembers(f.stack).indexOf(*f.stored(f.first.id));
    const double t = f.clock; // manual steps pause on the controller's clock
    // A meeting already on when the first pass looks is only recorded.
    events = {{t + 300, false}};
    f.controller->stacks().advance(t);
    // Puts another card in front, so that the calendar's return can be seen: with the calendar at
    // 0 this goes to 1, with it at 1 it goes from 0 back to 2.
    f.controller->stacks().step(f.stack, calendar == 0 ? 1 : -calendar);
    f.controller->stacks().advance(t + 31);
    EXPECT_NE(f.shownCards(), QList<QUuid>{f.first.id});
    // A meeting that comes up later brings the calendar forward.
    events = {};
    // This pass sees no meeting, so the next one counts as newly come up and not as the one
    // recorded at the start.
    f.controller->stacks().advance(t + 32);
    events = {{t + 600, false}};
    f.controller->stacks().advance(t + 33);
    EXPECT_EQ(f.shownCards(), QList<QUuid>{f.first.id});
}

TEST(DesktopStacks, ScrollOverAStackIsAlwaysTaken)
{
    StackFixture f;
    // An angle delta of 120 is one wheel notch, and a negative one steps forward. The answer of
    // scroll() says that the event was taken, not that a step came of it.
    QWheelEvent notch(QPointF(), QPointF(), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    EXPECT_TRUE(f.controller->stacks().scroll(f.member(0), notch));
    EXPECT_EQ(f.shownCards(), QList<QUuid>{f.member(1)});
    // A second notch at once is taken but gives no step.
    EXPECT_TRUE(f.controller->stacks().scroll(f.member(1), notch));
    EXPECT_EQ(f.shownCards(), QList<QUuid>{f.member(1)});
}

// --- Drops

TEST(DesktopDrop, SameSizeCoverOfFortyPercentStacksElsePushesOut)
{
    struct Case {
        double shift; // of the dragged tile against its neighbour, in points
        bool stacks;
    };
    // 96-point tiles: a shift of 57.5 leaves 40.1 % cover, 58.6 leaves 39 %.
    for (const Case c : {Case{57.5, true}, Case{58.6, false}}) {
        SCOPED_TRACE(c.shift);
        DesktopFixture f;
        const WidgetInstance still = small(400, 600), dragged = small(800, 600);
        f.arrange({still, dragged});
        f.controller->show();
        f.controller->drag().userDragged(dragged.id);
        FakePanel* p = f.panel(dragged.id);
        // Both panels have the same size and margin, so the offset between their rects is also the
        // offset between the tiles.
        p->rect.moveTopLeft(f.panel(still.id)->rect.topLeft() + QPointF(c.shift, 0));
        f.controller->drag().handleDragEnded(dragged.id);
        f.flush();
        const auto a = f.stored(still.id), b = f.stored(dragged.id);
        // Two tiles without a stack both hold an empty stackID, and those compare equal, so
        // has_value() is needed to tell a shared stack from none.
        EXPECT_EQ(a->stackID.has_value() && a->stackID == b->stackID, c.stacks);
        if (!c.stacks) {
            const QRectF mine = PanelGeometry::tileFrame(f.panel(dragged.id)->rect);
            EXPECT_FALSE(mine.intersects(PanelGeometry::tileFrame(f.panel(still.id)->rect)));
        }
        EXPECT_FALSE(f.controller->drag().isDragging());
    }
}

TEST(DesktopDrop, DropWithoutOverlapStoresTheTileCorner)
{
    DesktopFixture f;
    const WidgetInstance a = small(40, 860);
    f.arrange({a});
    f.controller->show();
    // The tile's left edge lands at 578 + 22 = 600 and its bottom at 378 + 140 - 22 = 496.
    f.panel(a.id)->rect.moveTopLeft({578, 378});
    f.controller->drag().handleDragEnded(a.id);
    EXPECT_EQ(*f.stored(a.id)->posX, 600);
    EXPECT_EQ(*f.stored(a.id)->posY, 378 + 140 - 22);
}

// --- Menu

namespace {

// Compares the whole visible text and returns null when no action has it.
QAction* find(const QList<QAction*>& actions, const QString& text)
{
    for (QAction* a : actions) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

} // namespace

TEST(DesktopMenu, StackCardsGetStackItemsWithTheirStates)
{
    StackFixture f;
    std::unique_ptr<QMenu> menu(f.controller->menu().contextMenu(f.member(0)));
    const QList<QAction*> items = menu->actions();
    for (const char* text : {"Widget Settings…", "Size", "Glass", "Lock Position", "Show Next", "Rotate Every",
                             "Smart Rotation", "Remove from Stack", "Remove Widget"})
        EXPECT_NE(find(items, QString::fromUtf8(text)), nullptr) << text;
    EXPECT_TRUE(find(items, "Smart Rotation")->isChecked());
    EXPECT_FALSE(find(items, "Lock Position")->isChecked());
    const QList<QAction*> rotate = find(items, "Rotate Every")->menu()->actions();
    ASSERT_EQ(rotate.size(), 4);
    EXPECT_TRUE(find(rotate, "8 s")->isChecked());
    EXPECT_FALSE(find(rotate, "4 s")->isChecked());

    std::unique_ptr<QMenu> single(f.controller->menu().contextMenu(QUuid::createUuid()));
    EXPECT_TRUE(single->actions().isEmpty());
}

TEST(DesktopMenu, ActionsChangeTheStoreAndRefuseMalformedData)
{
    StackFixture f;
    // Actions take their arguments as a list of texts, with ids written as uuid text and seconds
    // as digits.
    const QString stack = uuidText(f.stack), card = uuidText(f.member(0));
    EXPECT_TRUE(f.controller->menu().performMenuAction("setStackRotate", QStringList{stack, "15"}));
    EXPECT_EQ(f.grid.stackSeconds(f.stack), 15);
    EXPECT_TRUE(f.controller->menu().performMenuAction("toggleStackSmart", QStringList{stack}));
    EXPECT_FALSE(f.grid.stackIsSmart(f.stack));
    EXPECT_TRUE(f.controller->menu().performMenuAction("toggleLock", QStringList{card}));
    for (const WidgetInstance& m : f.grid.stackMembers(f.stack))
        EXPECT_TRUE(f.controller->menu().isLocked(m.id));
    EXPECT_TRUE(f.controller->menu().performMenuAction("toggleLock", QStringList{card}));
    EXPECT_FALSE(f.controller->menu().isLocked(f.member(0)));
    // Unlocking removes the key instead of storing an off value. The settings may also be absent
    // altogether, which counts as unlocked.
    EXPECT_FALSE(f.stored(f.member(0))->settings.has_value() &&
                 f.stored(f.member(0))->settings->contains(QStringLiteral("locked")));

    struct Bad {
        const char* action;
        QVariant data;
    };
    // Each entry fails in its own way: a number that does not parse, a missing argument, an
    // unknown size, style or action, a malformed id, or data that is no list.
    const Bad bad[] = {
        {"setStackRotate", QStringList{stack, "abc"}},
        {"setStackRotate", QStringList{stack}},
        {"setWidgetSize", QStringList{card, "enormous"}},
        {"removeWidget", QStringList{"not-a-uuid"}},
        {"removeWidget", QVariant(false)},
        {"removeWidget", QStringList{}},
        {"setGlassStyle", QStringList{"mirror"}},
        {"noSuchAction", QStringList{card}},
    };
    for (const Bad& b : bad)
        EXPECT_FALSE(f.controller->menu().performMenuAction(b.action, b.data)) << b.action;
    // A false answer is not enough: the three cards and the 15 seconds set earlier must still be
    // there.
    EXPECT_EQ(f.grid.layout().instances.size(), 3);
    EXPECT_EQ(f.grid.stackSeconds(f.stack), 15);
}

TEST(DesktopMenu, SizeBigKeepsTheGridGapToEveryNeighbour)
{
    // The starter desktop: a 2×2 clock, a 2×1 weather tile and two small ones in a row.
    DesktopFixture f;
    // With 12 points between them the tiles cover x from 40 to 244, 256 to 460, 472 to 568 and 580
    // to 676, so the calendar sits tightly between weather and battery.
    const WidgetInstance clock = DesktopFixture::at("clock", WidgetSize::large, 40, 860);
    const WidgetInstance weather = DesktopFixture::at("weather", WidgetSize::wide, 256, 860);
    const WidgetInstance calendar = small(472, 860);
    const WidgetInstance battery = small(580, 860, QStringLiteral("battery"));
    f.arrange({clock, weather, calendar, battery});
    f.controller->show();
    ASSERT_TRUE(f.controller->menu().performMenuAction("setWidgetSize", QStringList{uuidText(weather.id), "wideTall"}));
    f.flush();

    ASSERT_EQ(f.stored(weather.id)->size, WidgetSize::wideTall);
    // How far apart two tiles are: negative when they overlap.
    auto clearance = [](const QRectF& a, const QRectF& b) {
        // Takes the largest of the four side distances: a tile ending at 568 and one starting at
        // 580 give 12, while for overlapping tiles all four are negative.
        return std::max({b.left() - a.right(), a.left() - b.right(), b.top() - a.bottom(), a.top() - b.bottom()});
    };
    const QRectF moved = PanelGeometry::tileFrame(f.panel(calendar.id)->rect);
    EXPECT_NE(moved.topLeft(), QPointF(472, 764));
    for (const WidgetInstance& other : {clock, weather, battery})
        EXPECT_GE(clearance(moved, PanelGeometry::tileFrame(f.panel(other.id)->rect)), PlacementGeometry::gap)
            << other.kind.toStdString();
    // The new place must be stored too, as left and bottom edge, or a later pass would put the
    // calendar back.
    EXPECT_EQ(*f.stored(calendar.id)->posX, moved.left());
    EXPECT_EQ(*f.stored(calendar.id)->posY, moved.bottom());
}
