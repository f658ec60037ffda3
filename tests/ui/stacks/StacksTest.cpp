#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "model/WidgetRegistry.h"
#include "parts/StackControls.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "ui/stacks/StackDemoLoop.h"
#include "ui/stacks/StackDemoPhase.h"
#include "ui/stacks/StackDemoView.h"
#include "ui/stacks/StacksModel.h"
#include "ui/stacks/StacksPane.h"
#include "time/PacedTimelineView.h"

#include <QAbstractButton>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace qv;

namespace {

constexpr double kEps = 1e-6;

} // namespace

TEST(StackDemoPhase, PhasesOfTheCycle)
{
    const struct {
        double t;
        bool reduce;
        double drag, merge;
        int index;
        bool controls;
        double press;
    } cases[] = {
        {0, false, 0, 0, 0, false, 0},                       // clock alone, weather parked
        {0.44 * 8 - kEps, false, 1, 0.5, 0, false, 0},       // m just under 0.5: no controls yet
        {0.44 * 8 + 1e-3, false, 1, 0.5, 0, true, 0},        // just above: controls
        {(0.68 + 1e-4) * 8, false, 1, 1, 1, true, 0},        // weather on show, pulse back to 0
        {0.96 * 8, false, 1, 1, 2, true, 0},                 // third member: no pulse
        {-8 + 0.96 * 8, false, 1, 1, 2, true, 0},            // negative t: same point of the cycle
        {123.4, true, 1, 1, 1, true, 0},                     // reduce motion: the still at 0.72
    };
    for (const auto& c : cases) {
        const StackDemoPhase s = StackDemoPhase::at(c.t, 8, c.reduce);
        EXPECT_GE(s.p, 0);
        EXPECT_LT(s.p, 1);
        EXPECT_NEAR(s.drag, c.drag, 1e-3) << c.t;
        EXPECT_NEAR(s.merge, c.merge, 3e-3) << c.t;
        EXPECT_EQ(s.index, c.index) << c.t;
        EXPECT_EQ(s.controlsShown(), c.controls) << c.t;
        EXPECT_NEAR(s.press, c.press, 1e-3) << c.t;
    }
    // The press pulses over the last 28 % of the first two stretches only.
    EXPECT_GT(StackDemoPhase::at(0.66 * 8, 8, false).press, 0.5);
    EXPECT_GT(StackDemoPhase::at(0.82 * 8, 8, false).ripple, 0.5);
    EXPECT_EQ(StackDemoPhase::at(0.62 * 8, 8, false).press, 0);
}

TEST(StackDemoPhase, MovingStretchesAndCanvas)
{
    const struct {
        double q;
        bool moving;
    } cases[] = {{0.0, true},    {0.51, true},   {0.515, false}, {0.6301, false}, {0.63021, true}, {0.6849, true},
                 {0.686, false}, {0.79021, true}, {0.8449, true},  {0.85, false},  {0.99, false}};
    for (const auto& c : cases)
        EXPECT_EQ(StackDemoPhase::moving(8 * (1000 + c.q)), c.moving) << c.q;
    const QSizeF canvas = StackDemoPhase::canvas(0.9);
    EXPECT_NEAR(canvas.width(), 390.6, 1e-9);
    EXPECT_NEAR(canvas.height(), 109.8, 1e-9);
    EXPECT_EQ(StackDemoPhase::referenceSeconds(QDateTime(QDate(2001, 1, 1), QTime(0, 1), Qt::UTC)), 60);
}

// Two pictures of the loop under reduce motion are the same still: the
// weather member with its controls, and its timeline never runs.
TEST(StackDemoView, ReduceMotionHoldsTheMergedStill)
{
    StackDemoView::Setup setup;
    setup.scale = 1;
    setup.reduceMotion = true;
    StackDemoView view(setup);
    view.resize(view.sizeHint());
    EXPECT_EQ(view.sizeHint(), QSize(434, 122));
    view.setTime(1);
    const QImage first = view.grab().toImage();
    view.setTime(5.5);
    EXPECT_EQ(view.grab().toImage(), first);
    EXPECT_EQ(view.phase().index, 1);
    const auto* controls = view.findChild<StackControls*>();
    ASSERT_TRUE(controls);
    EXPECT_EQ(controls->count(), 3);
    EXPECT_EQ(controls->index(), 1);
    EXPECT_TRUE(controls->shown());

    setup.reduceMotion = false;
    StackDemoView moving(setup);
    moving.resize(moving.sizeHint());
    moving.setTime(0.2 * 8);
    const QImage dragging = moving.grab().toImage();
    moving.setTime(0.25 * 8);
    EXPECT_NE(moving.grab().toImage(), dragging);
}

// The first frame of a demonstration is the clock: the cross-fade back from
// the calendar belongs to a cycle's start only after a cycle went before.
TEST(StackDemoView, FirstFrameShowsTheClockAndLaterCyclesFadeBack)
{
    StackDemoView::Setup setup;
    setup.scale = 1;
    setup.period = 6;
    StackDemoView view(setup);
    view.resize(view.sizeHint());
    const QRect centre(QPoint(217 - 102, 61 - 48), QSize(204, 96));
    auto centreAt = [&](double t) {
        view.setTime(t);
        return view.grab().toImage().copy(centre);
    };
    const QImage start = centreAt(0);
    EXPECT_EQ(centreAt(0.4), start);
    EXPECT_EQ(centreAt(0.1), start);
    // A later cycle starts on the calendar fading back to the clock.
    EXPECT_NE(centreAt(6.0), start);
    EXPECT_EQ(centreAt(6.4), start);
}

class StacksPaneTest : public ::testing::Test {
protected:
    test::ScopedDataHome home;
    std::unique_ptr<GridStore> grid;
    ThemeStore theme;
    QUuid stack = QUuid::createUuid();
    QList<WidgetInstance> members;

    void SetUp() override
    {
        Preferences::resetStandard();
        QDir().mkpath(home.dataDir());
        grid = std::make_unique<GridStore>(home.dataDir() + QStringLiteral("/grid.json"));
        int index = 0;
        for (const char* kind : {"clock", "mystery-kind", "weather"}) {
            WidgetInstance m(QUuid::createUuid(), QString::fromLatin1(kind), WidgetSize::wide, 0, 0, -1, -1, 100, 100);
            m.stackID = stack;
            m.stackIndex = index++;
            members << m;
        }
        GridLayout layout;
        layout.instances = members;
        grid->replaceLayout(layout);
    }
    void TearDown() override
    {
        grid.reset();
        Preferences::resetStandard();
    }
    std::unique_ptr<StacksPane> pane(std::optional<QUuid> focused, std::function<void(const WidgetInstance&)> open = {})
    {
        StacksPane::Setup setup;
        setup.embedInScroll = false;
        setup.focusedStack = focused;
        setup.onOpenMember = std::move(open);
        setup.grid = grid.get();
        setup.theme = &theme;
        setup.still = true;
        auto p = std::make_unique<StacksPane>(setup);
        p->resize(900, 1200);
        return p;
    }
};

TEST_F(StacksPaneTest, FocusedStackListsKnownMembersInOrderAndOpensThem)
{
    QList<WidgetInstance> opened;
    auto p = pane(stack, [&](const WidgetInstance& m) { opened << m; });
    const QList<QAbstractButton*> buttons = p->memberButtons();
    ASSERT_EQ(buttons.size(), 2); // the unknown kind is left out
    buttons[1]->click();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].id, members[2].id);
    EXPECT_EQ(opened[0].kind, "weather");
    EXPECT_TRUE(p->findChild<QWidget*>(QStringLiteral("memberCard")));

    // A stack id naming no stack, or none: no member card.
    for (const std::optional<QUuid>& focus : {std::optional<QUuid>(QUuid::createUuid()), std::optional<QUuid>()}) {
        auto other = pane(focus);
        EXPECT_TRUE(other->memberButtons().isEmpty());
        EXPECT_FALSE(other->findChild<QWidget*>(QStringLiteral("memberCard")));
    }
    // The card follows the store: a dissolved stack takes it away.
    GridLayout empty;
    grid->replaceLayout(empty);
    EXPECT_TRUE(p->memberButtons().isEmpty());
}

// Without a view: the focused stack's known members in stack order, with the
// name and symbol their kinds give, and a word whenever the arrangement moves.
TEST_F(StacksPaneTest, TheModelListsKnownMembersAndFollowsTheArrangement)
{
    StacksModel model(grid.get(), stack);
    QSignalSpy changed(&model, &StacksModel::membersChanged);
    const QList<StacksModel::Member> listed = model.members();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].instance.id, members[0].id);
    EXPECT_EQ(listed[1].instance.id, members[2].id);
    for (const StacksModel::Member& m : listed) {
        EXPECT_FALSE(m.name.isEmpty()) << m.instance.kind.toStdString();
        EXPECT_EQ(m.symbol, WidgetRegistry::definition(m.instance.kind)->metadata.symbol);
    }
    EXPECT_TRUE(StacksModel(grid.get(), std::nullopt).members().isEmpty());
    EXPECT_TRUE(StacksModel(nullptr, stack).members().isEmpty());
    grid->replaceLayout(GridLayout{});
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(model.members().isEmpty());
}

TEST_F(StacksPaneTest, StepsReadInOrderAndCardsOfARowMatchHeights)
{
    auto p = pane(std::nullopt);
    p->resize(560, 1400); // narrow: the long rule texts wrap
    p->show();
    QCoreApplication::processEvents();
    for (int id = 1; id <= 4; ++id)
        EXPECT_TRUE(p->findChild<QWidget*>(QStringLiteral("stepCard_%1").arg(id))) << id;
    const QList<StacksPane::Step> steps = StacksPane::steps();
    ASSERT_EQ(steps.size(), 4);
    EXPECT_EQ(steps[2].title, "Flick through");
    const auto rules = p->findChildren<QWidget*>(QStringLiteral("ruleCard"));
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[0]->height(), rules[1]->height());
    EXPECT_EQ(rules[0]->y(), rules[1]->y());
    auto* one = p->findChild<QWidget*>(QStringLiteral("stepCard_1"));
    auto* two = p->findChild<QWidget*>(QStringLiteral("stepCard_2"));
    EXPECT_EQ(one->height(), two->height());
    EXPECT_EQ(p->hero()->height(), StacksPane::heroHeight);
    // A picture's demonstration holds still: its timeline is paused.
    EXPECT_TRUE(p->demo()->timeline()->paused());
}
