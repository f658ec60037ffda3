/*
 * Exercises GridStore's changing calls and checks the layout they leave and, where it matters,
 * whether the file was written. A test usually takes the store from open(), loads tiles built with
 * make() through replaceLayout(), calls one operation and looks the tiles up again by id or list
 * index. An unchanged inode() stands for no save. Free positions name a tile's left and top edge
 * with y pointing up, while col and row address cells of the board. The screens list plays the
 * displays, and a store opened again in the same test loads what the earlier one saved.
 */
#include "GridFixture.h"

#include "model/GalleryFavorites.h"
#include "model/PlacementGeometry.h"

#include <QTimer>
#include <algorithm>
#include <cmath>

using namespace qv;
using qv::test::GridFixture;

using GridStoreAdding = GridFixture;

TEST_F(GridStoreAdding, NewInstancesFollowTheRules)
{
    GridStore& s = open();
    // The legacy kind name is turned into weather, and the requested small gives way to
    // extraLarge. Order starts at 0 on an empty desktop, and a free tile gets no cell, so
    // isPlaced() is false.
    auto weather = s.addFree(QStringLiteral("weatherdashboard"), WidgetSize::small);
    ASSERT_TRUE(weather);
    EXPECT_EQ(weather->kind, QStringLiteral("weather"));
    EXPECT_EQ(weather->size, WidgetSize::extraLarge);
    EXPECT_EQ(weather->order, 0);
    EXPECT_FALSE(weather->isPlaced());
    EXPECT_FALSE(weather->settings);

    auto clock = s.addFree(QStringLiteral("clock"), std::nullopt, std::nullopt, QPointF(100, 700));
    ASSERT_TRUE(clock);
    EXPECT_EQ(clock->size, WidgetSize::wide); // the kind's default size
    EXPECT_EQ(clock->posX, 100);
    EXPECT_EQ(clock->posY, 700);
    // The next order is the highest in use plus one, not the tile count: with tiles at 0 and 7 the
    // battery gets 8.
    s.updateInstance(clock->id, [](WidgetInstance& w) { w.order = 7; });
    EXPECT_EQ(s.addFree(QStringLiteral("battery"))->order, 8);

    // An infinite coordinate refuses the whole add; no tile is made without its position.
    EXPECT_FALSE(s.addFree(QStringLiteral("clock"), std::nullopt, std::nullopt, QPointF(qInf(), 0)));
    EXPECT_FALSE(s.addFree(QStringLiteral("nosuchkind")));
    EXPECT_FALSE(s.addFree(QStringLiteral("companion"))); // held back
    // Only the store of the standard file notes that the user placed a weather widget.
    const QString placed = QStringLiteral("quorvane.weather.userPlaced");
    // The store above has already added a weather widget without setting this preference. The
    // default-constructed one below has the same filePath() and does set it, so the path alone is
    // not what decides.
    EXPECT_FALSE(Preferences::standard().contains(placed));
    GridStore shared;
    EXPECT_EQ(shared.filePath(), path);
    shared.addFree(QStringLiteral("weatherdashboard"));
    EXPECT_TRUE(Preferences::standard().boolValue(placed));
}

TEST_F(GridStoreAdding, LimitsContentKeysAndCompanionGrowth)
{
    GridStore& s = open();
    ASSERT_TRUE(s.addFree(QStringLiteral("calendar")));
    // Calendar is limited to one. The refused add must leave the file byte for byte as it was, so
    // no save may run.
    const QByteArray before = fileBytes();
    EXPECT_FALSE(s.addFree(QStringLiteral("calendar")));
    EXPECT_EQ(fileBytes(), before);

    const WidgetSettings given{{QStringLiteral("url"), QStringLiteral("https://a.example")},
                               {QStringLiteral("zoom"), QStringLiteral("2")}};
    // The first web tile keeps both keys. The second is given the same map but loses the url
    // already on the desktop, while zoom carries over.
    EXPECT_EQ(s.addFree(QStringLiteral("web"), std::nullopt, given)->settings, given);
    EXPECT_EQ(s.addFree(QStringLiteral("web"), std::nullopt, given)->settings,
              (WidgetSettings{{QStringLiteral("zoom"), QStringLiteral("2")}}));

    // Companion is refused while held kinds are hidden, so the switch has to come first. A missing
    // growth is filled in as 1; a given 3 is not overwritten.
    WidgetRegistry::setShowsHeldWidgetsForTesting(true);
    EXPECT_EQ(s.addFree(QStringLiteral("companion"))->setting(QStringLiteral("growth")), QStringLiteral("1"));
    EXPECT_EQ(s.addFree(QStringLiteral("companion"), std::nullopt, WidgetSettings{{QStringLiteral("growth"), QStringLiteral("3")}})
                  ->setting(QStringLiteral("growth")),
              QStringLiteral("3"));
}

TEST_F(GridStoreAdding, BoardRows)
{
    GridStore& s = open();
    EXPECT_EQ(s.displayRows(0), 3);
    struct Case {
        WidgetSize size;
        int row;
        int rows;
    };
    // One spare row follows the lowest tile, within 3 to 10 rows. A large tile at row 2 covers
    // rows 2 and 3, so four rows plus one give 5; at row 8 it covers 8 and 9 and the cap leaves no
    // room for a spare.
    for (Case c : {Case{WidgetSize::small, 0, 3}, Case{WidgetSize::large, 2, 5}, Case{WidgetSize::large, 8, 10}}) {
        GridLayout layout;
        auto instance = make("clock", c.size, 0, c.row);
        layout.instances = {instance};
        store->replaceLayout(layout);
        EXPECT_EQ(store->displayRows(0), c.rows) << c.row;
    }
}

using GridStorePlacement = GridFixture;

TEST_F(GridStorePlacement, FreeSpotOnAScreen)
{
    GridStore& s = open();
    // The second rectangle is 25 points lower than the first, and the top edge is measured from
    // it: 875 - 40 = 835, not 860.
    const ScreenInfo screen{QStringLiteral("a"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 875)};
    // Nothing on the desktop: 40 points in from the left and top.
    EXPECT_EQ(s.freeSpot(QStringLiteral("clock"), WidgetSize::small, std::nullopt, screen), QPointF(40, 835));
    // A frame exactly the tile plus 80 fits once; one point less fits nowhere.
    const ScreenInfo exact{QStringLiteral("b"), QRectF(2000, 100, 176, 176), QRectF(2000, 100, 176, 176)};
    // A small tile is 96 points, and 96 + 2 × 40 = 176. The frame's own offset counts too: left is
    // 2000 + 40, the top edge 100 + 176 - 40 = 236.
    EXPECT_EQ(s.freeSpot(QStringLiteral("clock"), WidgetSize::small, std::nullopt, exact), QPointF(2040, 236));
    const ScreenInfo narrow{QStringLiteral("c"), QRectF(2000, 100, 175, 176), QRectF(2000, 100, 175, 176)};
    EXPECT_FALSE(s.freeSpot(QStringLiteral("clock"), WidgetSize::small, std::nullopt, narrow));
    // No screen chosen: the provider's main screen.
    EXPECT_EQ(s.freeSpot(QStringLiteral("clock"), WidgetSize::small), QPointF(40, 835));
    // With no screen there is nothing to measure against, so the answer is empty rather than some
    // default point.
    screens.list.clear();
    EXPECT_FALSE(s.freeSpot(QStringLiteral("clock"), WidgetSize::small));
}

TEST_F(GridStorePlacement, TilesPlacedOneAfterAnotherKeepTheGridsGapInColumnsThatLineUp)
{
    GridStore& s = open();
    const ScreenInfo screen{QStringLiteral("a"), QRectF(0, 0, 1000, 800), QRectF(0, 0, 1000, 800)};
    // A tile still at its cell (0, 0), drawn at (40, 760) on the main display: no obstacle for the old search.
    QList<WidgetInstance> tiles{make("clock", WidgetSize::large, 0, 0)};
    screens.list = {screen};
    s.replaceLayout(layoutOf(tiles));
    const WidgetSize sizes[] = {WidgetSize::small, WidgetSize::wide, WidgetSize::large, WidgetSize::small,
                                WidgetSize::wide,  WidgetSize::small, WidgetSize::small, WidgetSize::large};
    // Each spot goes back into the layout before the next search, so later tiles meet the earlier
    // ones as obstacles. Without that step two searches for one size would return the same spot.
    for (WidgetSize size : sizes) {
        const auto spot = s.freeSpot(QStringLiteral("battery"), size, std::nullopt, screen);
        ASSERT_TRUE(spot) << rawValue(size).toStdString();
        // Cell -1, -1 lies off the board, so the free position is what places this tile.
        tiles.append(make("battery", size, -1, -1, spot->x(), spot->y()));
        s.replaceLayout(layoutOf(tiles));
    }
    // The first tile has a cell but no free position, so its rectangle is written out by hand: top
    // edge 760, 204 high, the y value being its lower edge.
    QList<QRectF> rects{QRectF(40, 760 - 204, 204, 204)};
    for (qsizetype i = 1; i < tiles.size(); ++i)
        rects.append(GridStore::tileRect(tiles[i]));
    for (qsizetype i = 0; i < rects.size(); ++i) {
        const QRectF& r = rects[i];
        // Every tile's left and top edge on the grid of placed tiles: 40 + k × 108 in from the top-left.
        EXPECT_EQ(std::fmod(r.left() - 40, PlacementGeometry::pitch), 0) << i;
        EXPECT_EQ(std::fmod(760 - r.bottom(), PlacementGeometry::pitch), 0) << i; // y up: bottom() is the top edge
        for (qsizetype j = 0; j < i; ++j) {
            const QRectF& o = rects[j];
            // These are the distances between two tiles along each axis, negative where they
            // overlap on it. One axis with the full gap is enough, hence the larger value: tiles
            // in one column have a negative dx and must be kept apart by dy.
            const double dx = std::max(o.left() - r.right(), r.left() - o.right());
            const double dy = std::max(o.top() - r.bottom(), r.top() - o.bottom());
            EXPECT_GE(std::max(dx, dy), PlacementGeometry::gap) << i << " and " << j;
        }
    }
    // Side by side in the top row, exactly one gap apart.
    EXPECT_EQ(rects[1].left(), 40 + 204 + PlacementGeometry::gap);
}

TEST_F(GridStorePlacement, ObstaclesAreMeasuredAtTheirScale)
{
    GridStore& s = open();
    const ScreenInfo screen{QStringLiteral("a"), QRectF(0, 0, 1000, 800), QRectF(0, 0, 1000, 800)};
    struct Case {
        const char* scale;
        double expectedLeft; // first free left edge on the top row
    };
    // A small tile at (40, 760): 96 × scale wide, grown by the grid's gap, candidates one pitch apart.
    for (Case c : {Case{"2", 256}, Case{"0.5", 148}, Case{"abc", 148}, Case{"nan", 148}, Case{"3", 364},
                   Case{"1.23", 256}}) {
        // At scale 2 the tile ends at 40 + 192 = 232, or 244 with the gap, so 148 is too near and
        // 256 is taken. Scale 3 needs 340 and lands on 364; 1.23 needs 170.08 and just misses 148.
        // Unreadable scales give the same edge as an unscaled tile, 40 + 96 + 12 = 148.
        auto tile = make("battery", WidgetSize::small, -1, -1, 40, 760);
        tile.setSetting(QStringLiteral("tileScale"), QString::fromLatin1(c.scale));
        s.replaceLayout(layoutOf({tile}));
        const auto spot = s.freeSpot(QStringLiteral("clock"), WidgetSize::small, std::nullopt, screen);
        ASSERT_TRUE(spot) << c.scale;
        EXPECT_EQ(spot->x(), c.expectedLeft) << c.scale;
        EXPECT_EQ(spot->y(), 760) << c.scale;
    }
    // A tile on another screen is no obstacle.
    s.replaceLayout(layoutOf({make("battery", WidgetSize::small, -1, -1, 5000, 760)}));
    EXPECT_EQ(s.freeSpot(QStringLiteral("clock"), WidgetSize::small, std::nullopt, screen), QPointF(40, 760));
    // The legacy kind is measured as a dashboard at 1.4: 588 × 436.8 plus 80 does not fit 660 × 500.
    const ScreenInfo small{QStringLiteral("s"), QRectF(0, 0, 660, 500), QRectF(0, 0, 660, 500)};
    // Small is asked for, but the kind overrides it: 588 + 80 = 668 exceeds 660 and 436.8 + 80 =
    // 516.8 exceeds 500. Plain weather at grand is 420 × 312, and with 80 added both sides fit.
    EXPECT_FALSE(s.freeSpot(QStringLiteral("weatherdashboard"), WidgetSize::small, std::nullopt, small));
    EXPECT_TRUE(s.freeSpot(QStringLiteral("weather"), WidgetSize::grand, std::nullopt, small));
}

TEST_F(GridStorePlacement, MovingAStackMovesEveryMember)
{
    GridStore& s = open();
    auto a = make("clock", WidgetSize::small, -1, -1, 10, 10);
    auto b = make("battery", WidgetSize::small, -1, -1, 20, 20);
    s.replaceLayout(layoutOf({a, b, make("timer", WidgetSize::small, -1, -1, 30, 30)}));
    s.groupIntoStack(a.id, b.id);
    // Moving either member has to write the same point to both, or the stack would come apart. The
    // timer is outside it and stays at 30.
    s.updatePosition(a.id, 300, 400);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(s.layout().instances[i].posX, 300);
        EXPECT_EQ(s.layout().instances[i].posY, 400);
    }
    EXPECT_EQ(s.layout().instances[2].posX, 30);
    // A coordinate that is not a number leaves the stored posX alone.
    s.updatePosition(a.id, qQNaN(), 1);
    EXPECT_EQ(s.layout().instances[0].posX, 300);
}

TEST_F(GridStorePlacement, ResizingKeepsOrDropsTheFreeScale)
{
    GridStore& s = open();
    // Both tiles start with the same free scale, so the different outcome comes from the kind:
    // weather drops it on a resize, the clock keeps it.
    auto weather = make("weather", WidgetSize::grand);
    weather.setSetting(QStringLiteral("tileScale"), QStringLiteral("1.5"));
    auto clock = make("clock", WidgetSize::small);
    clock.setSetting(QStringLiteral("tileScale"), QStringLiteral("1.5"));
    s.replaceLayout(layoutOf({weather, clock}));

    EXPECT_TRUE(s.resizeDesktopWidget(weather.id, WidgetSize::extraLarge));
    EXPECT_FALSE(s.layout().instances[0].setting(QStringLiteral("tileScale")));
    EXPECT_TRUE(s.layout().instances[0].settings); // the map stays
    EXPECT_TRUE(s.resizeDesktopWidget(clock.id, WidgetSize::wide));
    EXPECT_EQ(s.layout().instances[1].setting(QStringLiteral("tileScale")), QStringLiteral("1.5"));
    // False means nothing was resized: the same size, a size the kind does not offer and an
    // unknown id all end this way.
    EXPECT_FALSE(s.resizeDesktopWidget(clock.id, WidgetSize::wide));   // already that size
    EXPECT_FALSE(s.resizeDesktopWidget(clock.id, WidgetSize::tall));   // not allowed for clocks
    EXPECT_FALSE(s.resizeDesktopWidget(QUuid::createUuid(), WidgetSize::small));
}

TEST_F(GridStorePlacement, ResizingAStackedTileTheOtherKindLacks)
{
    GridStore& s = open();
    auto weather = make("weather", WidgetSize::small, -1, -1, 100, 500);
    auto clock = make("clock", WidgetSize::small, -1, -1, 100, 500);
    auto other = make("weather", WidgetSize::small, -1, -1, 100, 500);
    s.replaceLayout(layoutOf({weather, clock, other}));
    // The joining tile is the first argument and the target the second, so weather stays at index
    // 0, clock gets 1 and other gets 2.
    s.groupIntoStack(clock.id, weather.id);
    s.groupIntoStack(other.id, weather.id);
    // Clocks have no tall size: the weather tile leaves the stack and alone grows.
    EXPECT_TRUE(s.resizeDesktopWidget(weather.id, WidgetSize::tall));
    const auto* moved = s.layout().find(weather.id);
    EXPECT_EQ(moved->size, WidgetSize::tall);
    EXPECT_FALSE(moved->stackID);
    // The tile that leaves is set 40 points right and 40 down from the stack, from 100, 500 to
    // 140, 460, so it does not lie exactly on top. The two left behind close up to indexes 0 and
    // 1.
    EXPECT_EQ(moved->posX, 140);
    EXPECT_EQ(moved->posY, 460);
    EXPECT_EQ(s.layout().find(clock.id)->size, WidgetSize::small);
    EXPECT_EQ(s.layout().find(clock.id)->stackIndex, 0);
    EXPECT_EQ(s.layout().find(other.id)->stackIndex, 1);
    // Every member allows wide: all grow together.
    EXPECT_TRUE(s.resizeDesktopWidget(clock.id, WidgetSize::wide));
    EXPECT_EQ(s.layout().find(other.id)->size, WidgetSize::wide);
}

TEST_F(GridStorePlacement, HighlightClearsOnlyItsOwnId)
{
    GridStore& s = open();
    // A's clearing is due after 30 milliseconds and B's after 1500, which leaves a stretch where
    // the first has run and the second has not. A timer that cleared without comparing ids would
    // leave highlightedID() empty at the check below.
    s.highlightMilliseconds = 30;
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    s.highlight(a);
    // Long enough that a loaded machine's stall cannot run B's clearing too.
    s.highlightMilliseconds = 1500;
    s.highlight(b);
    // A timer due after A's: once it fired, so did A's clearing.
    bool pastA = false;
    QTimer::singleShot(60, [&] { pastA = true; });
    ASSERT_TRUE(qv::test::waitUntil([&] { return pastA; }, 1000));
    EXPECT_EQ(s.highlightedID(), b);
    EXPECT_TRUE(qv::test::waitUntil([&] { return !s.highlightedID(); }, 5000));
}

using GridStoreStacks = GridFixture;

TEST_F(GridStoreStacks, GroupingRules)
{
    GridStore& s = open();
    auto a = make("clock", WidgetSize::small, 0, 0, 10, 10);
    auto b = make("battery", WidgetSize::small, 1, 0, 50, 60);
    auto c = make("timer", WidgetSize::small, 2, 0);
    auto x = make("stopwatch", WidgetSize::small, 3, 0, 70, 80);
    s.replaceLayout(layoutOf({a, b, c, x}));

    s.groupIntoStack(a.id, b.id);
    // Kept as a copy, because the id is needed again after this stack has merged into another,
    // when it must have no members left.
    const auto stack = s.layout().find(b.id)->stackID;
    ASSERT_TRUE(stack);
    EXPECT_EQ(s.layout().find(a.id)->stackID, stack);
    EXPECT_EQ(s.layout().find(b.id)->stackIndex, 0);
    EXPECT_EQ(s.layout().find(a.id)->stackIndex, 1);
    // The joining tile gives up its own place: a moves from 10 to the 50 of its target.
    EXPECT_EQ(s.layout().find(a.id)->posX, 50);

    const quint64 before = inode();
    s.groupIntoStack(b.id, a.id); // same stack already
    EXPECT_EQ(inode(), before);

    // The whole stack joins X after X, in its order, and its id is gone.
    s.groupIntoStack(a.id, x.id);
    const auto joined = s.stackMembers(*s.layout().find(x.id)->stackID);
    ASSERT_EQ(joined.size(), 3);
    EXPECT_EQ(joined[0].id, x.id);
    EXPECT_EQ(joined[1].id, b.id);
    EXPECT_EQ(joined[2].id, a.id);
    EXPECT_TRUE(s.stackMembers(*stack).isEmpty());

    // Dropping onto a tile without a free position takes its lack of one.
    s.groupIntoStack(x.id, c.id);
    // The tile had 70, 80 as its free position and loses it, but its cell is not taken from the
    // target: column 3 stays although c is in column 2.
    EXPECT_FALSE(s.layout().find(x.id)->posX);
    EXPECT_EQ(s.layout().find(x.id)->col, 3);
}

TEST_F(GridStoreStacks, JoiningAfterAGapRenumbers)
{
    GridStore& s = open();
    const QUuid stack = QUuid::createUuid();
    QList<WidgetInstance> list;
    // The hole before 5 is closed on joining: 0, 1, 5 become 0, 1, 2 and the newcomer gets 3.
    // Counting on from the highest index would have given 6.
    for (int index : {0, 1, 5}) {
        auto m = make("clock", WidgetSize::small);
        m.stackID = stack;
        m.stackIndex = index;
        list.append(m);
    }
    auto a = make("battery", WidgetSize::small);
    list.append(a);
    s.replaceLayout(layoutOf(list));
    s.groupIntoStack(a.id, list[2].id);
    EXPECT_EQ(s.layout().find(a.id)->stackIndex, 3);
    EXPECT_EQ(s.layout().find(list[2].id)->stackIndex, 2);
}

TEST_F(GridStoreStacks, TakingMembersOut)
{
    GridStore& s = open();
    auto a = make("clock", WidgetSize::small, -1, -1, 100, 100);
    auto b = make("battery", WidgetSize::small, -1, -1, 200, 200);
    auto lone = make("timer", WidgetSize::small);
    s.replaceLayout(layoutOf({a, b, lone}));
    // Once grouped, a sits at 200, 200, so it comes out at 240, 160 and not at its former 100,
    // 100. One remaining tile is no stack, so b loses its stackID as well.
    s.groupIntoStack(a.id, b.id);
    s.removeFromStack(a.id);
    EXPECT_FALSE(s.layout().find(a.id)->stackID);
    EXPECT_FALSE(s.layout().find(b.id)->stackID);
    EXPECT_EQ(s.layout().find(a.id)->posX, 240);
    EXPECT_EQ(s.layout().find(a.id)->posY, 160);
    EXPECT_EQ(s.layout().find(b.id)->posX, 200);

    const quint64 before = inode();
    // For a tile in no stack the call does nothing and must not save.
    s.removeFromStack(lone.id);
    EXPECT_EQ(inode(), before);
}

TEST_F(GridStoreStacks, RotationSettings)
{
    GridStore& s = open();
    const QUuid stack = QUuid::createUuid();
    // Builds one stack member whose place in the list and stackIndex can differ. An absent value
    // leaves the key out, so the cases can cover a missing setting as well as an unreadable one.
    auto member = [&](std::optional<const char*> seconds, std::optional<const char*> smart, int index) {
        auto m = make("clock", WidgetSize::small);
        m.stackID = stack;
        m.stackIndex = index;
        if (seconds)
            m.setSetting(QStringLiteral("stackSeconds"), QString::fromLatin1(*seconds));
        if (smart)
            m.setSetting(QStringLiteral("stackSmart"), QString::fromLatin1(*smart));
        return m;
    };
    struct Case {
        std::optional<const char*> first, second;
        qint64 seconds;
    };
    for (Case c : {Case{std::nullopt, std::nullopt, 8}, Case{"-5", std::nullopt, 0}, Case{"0", "9", 0},
                   Case{"abc", "15", 15}, Case{" 4", std::nullopt, 8}, Case{"+6", std::nullopt, 6},
                   Case{"99999999999999999999", "3", 3}}) {
        // The first member with a readable whole number decides, and a negative one counts as 0: 0
        // wins over a later 9, while abc passes on to 15. A leading space makes 4 unreadable and
        // leaves the default 8, yet +6 reads as 6. The twenty-digit text overflows 64 bits, so the
        // 3 is used.
        s.replaceLayout(layoutOf({member(c.first, std::nullopt, 0), member(c.second, std::nullopt, 1)}));
        EXPECT_EQ(s.stackSeconds(stack), c.seconds) << c.first.value_or("none");
    }
    // The setter raises negative values to 0 and writes to each member, so the answer stays the
    // same whichever of them leads the stack later.
    s.setStackSeconds(stack, -3);
    for (const auto& m : s.stackMembers(stack))
        EXPECT_EQ(m.setting(QStringLiteral("stackSeconds")), QStringLiteral("0"));

    // The first member in stack order decides smart rotation.
    s.replaceLayout(layoutOf({member(std::nullopt, "false", 1), member(std::nullopt, "0", 0)}));
    // The tile listed second has index 0 and the text 0, so the stack is not smart; going by list
    // order would give the opposite. The text false does not switch it off, and a missing key
    // means smart.
    EXPECT_FALSE(s.stackIsSmart(stack));
    s.replaceLayout(layoutOf({member(std::nullopt, "false", 0), member(std::nullopt, "0", 1)}));
    EXPECT_TRUE(s.stackIsSmart(stack));
    s.replaceLayout(layoutOf({member(std::nullopt, std::nullopt, 0), member(std::nullopt, std::nullopt, 1)}));
    EXPECT_TRUE(s.stackIsSmart(stack));
    s.setStackSmart(stack, false);
    EXPECT_FALSE(s.stackIsSmart(stack));
}

using GridStoreRemoval = GridFixture;

TEST_F(GridStoreRemoval, RemovingTidiesStacks)
{
    GridStore& s = open();
    // An unknown id still causes a save here, unlike removeAll() below, which leaves the file
    // alone when it finds no tile of the kind.
    const quint64 none = inode();
    s.remove(QUuid::createUuid());
    EXPECT_NE(inode(), none); // saves all the same

    auto a = make("clock", WidgetSize::small), b = make("battery", WidgetSize::small), c = make("timer", WidgetSize::small);
    auto d = make("stopwatch", WidgetSize::small), e = make("countdown", WidgetSize::small);
    s.replaceLayout(layoutOf({a, b, c, d, e}));
    // Two stacks are built, a leading b and c, and d leading e. Removing the first leader
    // renumbers the rest from 0; removing the second leaves e alone, which ends its stack.
    s.groupIntoStack(b.id, a.id);
    s.groupIntoStack(c.id, a.id);
    s.groupIntoStack(e.id, d.id);
    s.remove(a.id);
    EXPECT_EQ(s.layout().find(b.id)->stackIndex, 0);
    EXPECT_EQ(s.layout().find(c.id)->stackIndex, 1);
    s.remove(d.id);
    EXPECT_FALSE(s.layout().find(e.id)->stackID);

    const quint64 before = inode();
    EXPECT_EQ(s.removeAll(QStringLiteral("weather")), 0);
    EXPECT_EQ(inode(), before);
    EXPECT_EQ(s.removeAll(QStringLiteral("timer")), 1);
}

TEST_F(GridStoreRemoval, AppendingABatch)
{
    GridStore& s = open();
    auto first = make("calendar", WidgetSize::wide, 1, 1, 5, 5);
    // Page and stack belong to wherever the batch came from, so append() sets the page to 0 and
    // drops the stackID, while id and free position are kept.
    first.page = 4;
    first.stackID = QUuid::createUuid();
    const auto result = s.append({first, make("calendar", WidgetSize::wide), make("nosuchkind", WidgetSize::small)}, false);
    // The result counts placed tiles first, then those left out: the second calendar is over its
    // limit of one, and the other kind is unknown.
    EXPECT_EQ(result, (GridStore::AppendResult{1, 2}));
    const auto& placed = s.layout().instances[0];
    EXPECT_EQ(placed.id, first.id);
    EXPECT_EQ(placed.page, 0);
    EXPECT_FALSE(placed.stackID);
    EXPECT_EQ(placed.posX, 5);

    // The same batch again gets fresh ids rather than a second copy of one id.
    auto clock = make("clock", WidgetSize::wide);
    s.append({clock}, false);
    s.append({clock}, false);
    EXPECT_EQ(s.instanceCount(QStringLiteral("clock")), 2);
    EXPECT_NE(s.layout().instances[1].id, s.layout().instances[2].id);

    // With true the present tiles are replaced, so an empty batch clears the desktop.
    EXPECT_EQ(s.append({}, true), (GridStore::AppendResult{0, 0}));
    EXPECT_TRUE(s.layout().instances.isEmpty());
}

using GridStoreSetup = GridFixture;

TEST_F(GridStoreSetup, StarterWidgetsGoTopRightBesideTheFreeStrip)
{
    GridStore& s = open();
    EXPECT_EQ(s.setUpMainDesktop(), 5);
    EXPECT_EQ(s.starterIDs().size(), 5);
    const auto& first = s.layout().instances[0];
    EXPECT_EQ(first.kind, QStringLiteral("clock"));
    EXPECT_EQ(first.posY, 875 - 24);
    // The clock is 204 wide. Its right edge may reach 1440 - 150 - 12 = 1278 and must lie beyond
    // 1278 - 108 = 1170, which makes it the last column that still leaves the strip free.
    EXPECT_LE(*first.posX + 204, 1440 - 150 - PlacementGeometry::gap);
    EXPECT_GT(*first.posX + 204, 1440 - 150 - PlacementGeometry::gap - PlacementGeometry::pitch);
    for (const auto& instance : s.layout().instances)
        EXPECT_TRUE(instance.hasFreePosition());

    // A repeated setup adds nothing and must keep this list, because undoDesktopSetup() still
    // needs it to know which tiles to take away.
    const auto ids = s.starterIDs();
    EXPECT_EQ(s.setUpMainDesktop(), 0);
    EXPECT_EQ(s.starterIDs(), ids);

    s.remove(s.layout().instances[2].id);
    s.addFree(QStringLiteral("battery"));
    // One starter is already gone and the battery was added by hand. Undo removes the four
    // starters still present and spares the battery, so it works by id instead of clearing the
    // desktop.
    s.undoDesktopSetup();
    EXPECT_TRUE(s.starterIDs().isEmpty());
    ASSERT_EQ(s.layout().instances.size(), 1);
    EXPECT_EQ(s.layout().instances[0].kind, QStringLiteral("battery"));
}

TEST_F(GridStoreSetup, FreeStripAndNarrowFrames)
{
    GridStore& s = open();
    screens.list = {ScreenInfo{QStringLiteral("n"), QRectF(0, 0, 600, 900), QRectF(0, 0, 600, 900)}};
    EXPECT_EQ(s.setUpMainDesktop(), 5);
    // The 120-point strip stays free.
    for (const auto& instance : s.layout().instances)
        EXPECT_LE(*instance.posX + instance.pixelSize().width(), 600 - 120 - PlacementGeometry::gap);

    GridStore& t = open();
    // The reopened store has loaded the five tiles saved above, so it is emptied before counting.
    // In the narrow frame a small tile needs 96 + 48 = 144 of the 200 points.
    t.replaceLayout(GridLayout{});
    // 200 points wide: the wide tiles (204 + 48) cannot go, the small ones can.
    EXPECT_EQ(t.setUpDesktop(QRectF(0, 0, 200, 900), {}), 2);
    // A frame without area and, below, a missing screen both end in a count of zero.
    EXPECT_EQ(t.setUpDesktop(QRectF(0, 0, 0, 0), {}), 0);
    screens.list.clear();
    EXPECT_EQ(t.setUpMainDesktop(), 0);
}

TEST_F(GridStoreSetup, PresetsLayOutFromTheTopLeft)
{
    // Index -1 points at no entry of the screen list; a preset must still find a frame to lay its
    // tiles out in.
    screens.mainIndex = -1;
    GridStore& s = open();
    EXPECT_EQ(s.apply(DesktopPreset::work(), false), 7);
    const auto& clock = s.layout().instances[0];
    EXPECT_EQ(QPointF(*clock.posX, *clock.posY), QPointF(48, 852));
    const auto& pomodoro = s.layout().instances[6];
    EXPECT_EQ(pomodoro.kind, QStringLiteral("pomodoro"));
    // Seen from the clock this is five pitches right, 48 + 5 × 108 = 588, and one pitch down, 852
    // - 108 = 744.
    EXPECT_EQ(QPointF(*pomodoro.posX, *pomodoro.posY), QPointF(588, 744));
    EXPECT_EQ(pomodoro.order, 6);

    // Everything of the preset at its limit (calendar 1, battery 1, ...): nothing more, nothing saved.
    s.apply(DesktopPreset::work(), false);
    s.apply(DesktopPreset::work(), false);
    const quint64 before = inode();
    const int count = static_cast<int>(s.layout().instances.size());
    const int again = s.apply(DesktopPreset::work(), false);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(s.layout().instances.size(), count);
    EXPECT_EQ(inode(), before);

    // Replacing does not count the tiles it is about to remove, so all five go in although the
    // desktop was full a moment ago.
    EXPECT_EQ(s.apply(DesktopPreset::calm(), true), 5);
    EXPECT_EQ(s.layout().instances.last().setting(QStringLiteral("span")), QStringLiteral("year"));
}

// What the question announces is what apply places: the plan names each kind
// at its limit once, and replacing counts on an empty desktop.
TEST_F(GridStoreSetup, PresetPlacementIsWhatApplyPlaces)
{
    GridStore& s = open();
    const DesktopPreset& work = DesktopPreset::work();
    EXPECT_EQ(s.presetPlacement(work, false).count(), 7);
    ASSERT_EQ(s.setUpMainDesktop(), 5); // clock, weather, calendar, countdown, simple clock
    const DesktopPreset::Placement adding = s.presetPlacement(work, false);
    QStringList left;
    // Kind and limit are joined into one text, so a single comparison covers both and also shows
    // that nothing else was left out.
    for (const auto& l : adding.leftOut)
        left << l.kind + QLatin1Char(':') + QString::number(l.limit);
    EXPECT_EQ(left, QStringList{QStringLiteral("calendar:1")});
    EXPECT_EQ(s.presetPlacement(work, true).count(), 7);
    const int before = int(s.layout().instances.size());
    EXPECT_EQ(s.apply(work, false), adding.count());
    EXPECT_EQ(int(s.layout().instances.size()), before + adding.count());

    // A preset listing a one-per-desktop kind twice places it once, even on an empty desktop.
    DesktopPreset twice;
    twice.entries = {{QStringLiteral("calendar"), WidgetSize::small, 0, 0, {}},
                     {QStringLiteral("calendar"), WidgetSize::wide, 1, 0, {}}};
    // The first calendar uses up the limit of one and the second is left out, so the plan has to
    // count its own earlier entries and not just the desktop.
    const DesktopPreset::Placement once = s.presetPlacement(twice, true);
    EXPECT_EQ(once.count(), 1);
    ASSERT_EQ(once.leftOut.size(), 1);
    EXPECT_EQ(once.leftOut[0].kind, QStringLiteral("calendar"));
}

// A starter widget removed by any way (one by one, or by a preset replacing
// everything) is no longer offered for undo.
TEST_F(GridStoreSetup, RemovedStarterWidgetsLeaveTheUndoList)
{
    GridStore& s = open();
    ASSERT_EQ(s.setUpMainDesktop(), 5);
    int told = 0;
    // Connected after the setup, so the one signal counted belongs to remove().
    QObject::connect(&s, &GridStore::starterIDsChanged, [&told] { ++told; });
    s.remove(s.layout().instances[0].id);
    EXPECT_EQ(s.starterIDs().size(), 4);
    EXPECT_EQ(told, 1);
    s.apply(DesktopPreset::calm(), true);
    EXPECT_TRUE(s.starterIDs().isEmpty());
}

TEST(DesktopPreset, CatalogueOfPresets)
{
    const auto& all = DesktopPreset::all();
    ASSERT_EQ(all.size(), 4);
    EXPECT_EQ(all[0].id, QStringLiteral("work"));
    EXPECT_EQ(all[3].id, QStringLiteral("aesthetic"));
    EXPECT_EQ(DesktopPreset::start().widgetCount(), 5);
    EXPECT_EQ(DesktopPreset::developer().entries[3].settings,
              (WidgetSettings{{QStringLiteral("seconds"), QStringLiteral("show")}}));
    const GridLayout a = DesktopPreset::starterLayout(), b = DesktopPreset::starterLayout();
    ASSERT_EQ(a.instances.size(), 4);
    // Ids are made anew for each call; two layouts sharing them could not be told apart by id.
    EXPECT_NE(a.instances[0].id, b.instances[0].id);
    EXPECT_EQ(a.instances[3].setting(QStringLiteral("style")), QStringLiteral("ring"));
}

using GridStoreRepairs = GridFixture;

TEST_F(GridStoreRepairs, NearestSize)
{
    using S = WidgetSize;
    struct Case {
        S to;
        QList<S> in;
        S expected;
    };
    // For small, tall is preferred to wide; for tall, large is preferred to wide. An empty list
    // returns the wanted size itself, so there is a result even with nothing to choose from.
    for (const Case& c : {Case{S::huge, {S::wide, S::large, S::grand}, S::grand}, Case{S::tall, {S::wide, S::large}, S::large},
                          Case{S::small, {S::wide, S::tall}, S::tall}, Case{S::large, {S::extraLarge, S::grand}, S::extraLarge},
                          Case{S::banner, {}, S::banner}})
        EXPECT_EQ(GridStore::nearest(c.to, c.in), c.expected) << rawValue(c.to).toStdString();
}

TEST_F(GridStoreRepairs, PlacementsAreNormalised)
{
    GridStore& s = open();
    auto beyond = make("clock", WidgetSize::wide, 7, 0);
    auto early = make("battery", WidgetSize::small, 0, 0);
    early.order = 1;
    auto late = make("timer", WidgetSize::small, 0, 0);
    late.order = 5;
    s.replaceLayout(layoutOf({beyond, late, early}));
    // Both small tiles ask for cell 0, 0. Order 1 beats order 5 although it comes later in the
    // list, and the loser moves one column on. The wide tile would have run past the last column
    // from 7.
    EXPECT_EQ(s.layout().find(early.id)->col, 0);
    EXPECT_EQ(s.layout().find(late.id)->col, 1);
    EXPECT_EQ(s.layout().find(beyond.id)->col, 2); // first free slot of a wide tile

    // A full page: the extra tile stays unplaced, and the store saves.
    QList<WidgetInstance> full;
    // Twenty large tiles of four cells each cover all 80 cells of the 8 by 10 board, so the
    // battery asks for one cell too many.
    for (int row = 0; row < 10; row += 2) {
        for (int col = 0; col < 8; col += 2)
            full.append(make("clock", WidgetSize::large, col, row));
    }
    full.append(make("battery", WidgetSize::small, 3, 3));
    GridLayout layout = layoutOf(full);
    nlohmann::ordered_json doc;
    ASSERT_TRUE(layout.toJson(doc));
    // The layout goes through the file instead of replaceLayout(), because the point is that
    // loading itself repairs and saves.
    writeFile(QByteArray::fromStdString(doc.dump()));
    const quint64 before = inode();
    GridStore& t = open();
    // The battery sorts before the row-4 tiles and takes the first free cell;
    // the tiles it displaced move along and one is left without a cell.
    const auto& list = t.layout().instances;
    EXPECT_EQ(std::count_if(list.cbegin(), list.cend(), [](const WidgetInstance& i) { return !i.isPlaced(); }), 1);
    // Eight large tiles hold rows 0 to 3, so the first free cell for the battery is column 0 of
    // row 4.
    EXPECT_EQ(list.last().col, 0);
    EXPECT_EQ(list.last().row, 4);
    EXPECT_NE(inode(), before);
    // Loaded again, the tile that stays without a cell is no reason to write.
    const quint64 saved = inode();
    open();
    EXPECT_EQ(inode(), saved);
}

TEST_F(GridStoreRepairs, RetiredSizesSnapAndLoneStacksDissolve)
{
    GridStore& s = open();
    const QUuid stack = QUuid::createUuid();
    auto clock = make("clock", WidgetSize::tall, 0, 0); // clocks have no tall size: small is nearest
    clock.stackID = stack;
    clock.setSetting(QStringLiteral("lockSize"), QStringLiteral("panorama"));
    auto mate = make("battery", WidgetSize::tall, 2, 0);
    mate.stackID = stack;
    mate.stackIndex = 4;
    s.replaceLayout(layoutOf({clock, mate}));
    const auto* snapped = s.layout().find(clock.id);
    EXPECT_EQ(snapped->size, WidgetSize::small);
    // The setting is repaired apart from the size field: panorama becomes wideTall, while the tile
    // itself goes from tall to small.
    EXPECT_EQ(snapped->setting(QStringLiteral("lockSize")), QStringLiteral("wideTall"));
    EXPECT_FALSE(snapped->stackID);
    // Batteries have no tall size either; with both gone the stack is gone.
    EXPECT_FALSE(s.layout().find(mate.id)->stackID);
}

TEST_F(GridStoreRepairs, FreeSlotScansRowsThenColumns)
{
    QSet<GridCell> taken = GridStore::cellsCovered(0, 0, WidgetSize::grand);
    EXPECT_EQ(taken.size(), 12);
    // A grand tile covers 4 columns and 3 rows. The second one therefore starts at column 4 of row
    // 0, and together they fill the top three rows, which sends the next tile to row 3.
    EXPECT_EQ(GridStore::freeSlot(taken, WidgetSize::grand), (GridCell{4, 0}));
    taken += GridStore::cellsCovered(4, 0, WidgetSize::grand);
    EXPECT_EQ(GridStore::freeSlot(taken, WidgetSize::huge), (GridCell{0, 3}));
}

using GalleryFavoritesTest = GridFixture;

TEST_F(GalleryFavoritesTest, ToggleKeepsOrderAndExistingFiltersKinds)
{
    GalleryFavorites favorites(Preferences::standard());
    EXPECT_TRUE(favorites.kinds().isEmpty());
    EXPECT_TRUE(favorites.existing().isEmpty());
    favorites.toggle(QStringLiteral("clock"));
    favorites.toggle(QStringLiteral("weather"));
    // This second toggle takes clock out again. The one after it appends clock behind weather, so
    // its former front place is not remembered.
    favorites.toggle(QStringLiteral("clock"));
    EXPECT_EQ(favorites.kinds(), QStringList{QStringLiteral("weather")});
    favorites.toggle(QStringLiteral("clock"));
    EXPECT_EQ(favorites.kinds(), (QStringList{QStringLiteral("weather"), QStringLiteral("clock")}));
    EXPECT_EQ(Preferences::standard().stringList(GalleryFavorites::preferenceKey), favorites.kinds());

    Preferences::standard().setValue(GalleryFavorites::preferenceKey,
                                     QStringList{QStringLiteral("custom.6F9619FF-8B86-D011-B42D-00C04FC964FF"),
                                                 QStringLiteral("analogclock")});
    GalleryFavorites reread(Preferences::standard());
    // The custom kind has no definition and is filtered from existing(), but kinds() still returns
    // both: filtering does not shorten the stored list.
    EXPECT_EQ(reread.existing(), QStringList{QStringLiteral("analogclock")});
    EXPECT_EQ(reread.kinds().size(), 2);
}
