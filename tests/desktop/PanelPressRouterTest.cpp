/*
 * Drives a press through the router the way a window would: press decides whether the router
 * tracks it or the control under the pointer gets it, move returns the panel's new origin once the
 * press has become a drag, and release tells what the gesture amounted to. Each case uses a fresh
 * router, since the outcome depends on what earlier moves left behind.
 */
#include "desktop/PanelPressRouter.h"

#include <gtest/gtest.h>

using namespace qv;
using Release = PanelPressRouter::Release;

namespace {

PanelPressRouter::Press pressAt(QPointF pointer, bool shift = false, bool selfDragging = false,
                                bool moveNeedsShift = false, bool locked = false)
{
    // The panel always starts at (100, 100), so an expected place is 100 plus the pointer's travel
    // on each axis.
    return {pointer, QPointF(100, 100), shift, selfDragging, moveNeedsShift, locked};
}

} // namespace

TEST(PanelPressRouter, ClickDragAndTheirRules)
{
    struct Case {
        const char* name;
        PanelPressRouter::Press press;
        QPointF to;
        bool shiftWhileMoving;
        std::optional<QPointF> placed; // where the panel goes on the move
        Release release;
    };
    // The threshold is taken per axis: (3, -3) is about 4.2 points away in a straight line and
    // still a click, while 3.5 on one axis drags. Once dragging, the full travel counts, so the
    // panel goes to 103.5 and not to 100.5.
    const QPointF at(500, 500);
    const Case cases[] = {
        {"3 points is still a click", pressAt(at), at + QPointF(3, -3), false, std::nullopt, Release::click},
        {"more than 3 points drags", pressAt(at), at + QPointF(3.5, 0), false, QPointF(103.5, 100),
         Release::dragEnded},
        {"a locked tile clicks but never moves", pressAt(at, false, false, false, true), at + QPointF(2, 0), false,
         std::nullopt, Release::click},
        {"a locked tile dragged does nothing", pressAt(at, false, false, false, true), at + QPointF(40, 0), false,
         std::nullopt, Release::nothing},
        {"move needs Shift: without it nothing", pressAt(at, false, false, true), at + QPointF(40, 0), false,
         std::nullopt, Release::nothing},
        {"move needs Shift: Shift mid-drag moves", pressAt(at, false, false, true), at + QPointF(40, 10), true,
         QPointF(140, 110), Release::dragEnded},
        {"Shift drags from a slider", pressAt(at, true, true), at + QPointF(0, 50), true, QPointF(100, 150),
         Release::dragEnded},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PanelPressRouter router;
        ASSERT_EQ(router.press(c.press), PanelPressRouter::Start::tracking);
        const auto placed = router.move(c.to, c.shiftWhileMoving);
        EXPECT_EQ(placed, c.placed);
        // Release is told where the panel ended up: the last placed origin, or the starting one
        // when it never moved.
        EXPECT_EQ(router.release(c.shiftWhileMoving, placed.value_or(c.press.origin)), c.release);
    }
}

TEST(PanelPressRouter, SelfDraggingControlsGetThePressWithoutShift)
{
    PanelPressRouter router;
    EXPECT_EQ(router.press(pressAt({0, 0}, false, true)), PanelPressRouter::Start::direct);
    // 50 points is far past the threshold, yet a press handed to the control neither moves the
    // panel nor ends as a click.
    EXPECT_FALSE(router.move({50, 0}, false).has_value());
    EXPECT_EQ(router.release(false, {100, 100}), Release::nothing);
}

TEST(PanelPressRouter, OneTickPerNewSnap)
{
    PanelPressRouter router;
    router.press(pressAt({0, 0}));
    // Snaps x to 110 while the origin is within 14 of it (origin 100 + pointer step).
    auto snap = [](QPointF p) { return std::abs(p.x() - 110) <= 14 ? QPointF(110, p.y()) : p; };
    // Step 2 would snap (102 is 8 from 110) but is still within the click threshold, so no tick.
    // Step 5 starts the drag and snaps; 8, 12 and 14 stay on the same snap. 40 leaves it silently,
    // and 9 snaps anew and ticks again.
    const double steps[] = {2, 5, 8, 12, 14, 40, 9};
    const bool ticks[] = {false, true, false, false, false, false, true};
    for (size_t i = 0; i < std::size(steps); ++i) {
        router.move({steps[i], 0}, false, snap);
        EXPECT_EQ(router.tickedOnLastMove(), ticks[i]) << "step " << i;
    }
}
