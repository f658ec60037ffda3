/*
 * Tests how scroll events become steps through a stack, where scrolling by a negative delta gives
 * 1 and by a positive one -1. Trackpad events with phases add up until a threshold gives a single
 * step per gesture, while wheel notches step at once but are limited in time. Qt events pass
 * through eventFor first, which fills in the delta and the gesture's limits. The gesture object
 * keeps state between events, so their order and times matter.
 */
#include "desktop/StackScrollGesture.h"

#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using Event = StackScrollGesture::Event;

Event pad(double dy, bool began = false, bool ended = false)
{
    Event e;
    e.deltaY = dy;
    e.hasPhase = true;
    e.began = began;
    e.ended = ended;
    return e;
}

Event notch(double dy, double time)
{
    Event e;
    e.deltaY = dy;
    e.time = time;
    return e;
}

// Keeps only the events that gave a step, so the list shows how many steps a sequence made and
// which way.
QList<int> feed(StackScrollGesture& g, const QList<Event>& events)
{
    QList<int> steps;
    for (const Event& e : events) {
        if (auto s = g.step(e))
            steps.append(*s);
    }
    return steps;
}

} // namespace

TEST(StackScrollGesture, OneTrackpadGestureGivesOneStep)
{
    StackScrollGesture g;
    // The third event brings the sum to -30 and the last ones to -120, yet the whole gesture gives
    // one step.
    EXPECT_EQ(feed(g, {pad(-10, true), pad(-10), pad(-10), pad(-50), pad(-40), pad(0, false, true)}), QList<int>{1});
    // A new gesture may step again, here the other way.
    EXPECT_EQ(feed(g, {pad(12, true), pad(12), pad(30), pad(0, false, true)}), QList<int>{-1});
}

TEST(StackScrollGesture, ShortSwipesGiveNothingAndDoNotAddUp)
{
    StackScrollGesture g;
    // Each swipe sums to -23, short of the threshold. The two together would reach -46, so the
    // second also shows that the sum starts anew.
    EXPECT_TRUE(feed(g, {pad(-10, true), pad(-13), pad(0, false, true)}).isEmpty());
    EXPECT_TRUE(feed(g, {pad(-5, true), pad(-18), pad(0, false, true)}).isEmpty());
}

TEST(StackScrollGesture, MomentumGivesNothing)
{
    StackScrollGesture g;
    // A delta of -100 would be more than enough for a step if momentum were not left out.
    Event m = pad(-100);
    m.momentum = true;
    EXPECT_TRUE(feed(g, {m, m, m}).isEmpty());
    Event wheel = notch(-1, 5);
    wheel.momentum = true;
    EXPECT_TRUE(feed(g, {wheel}).isEmpty());
}

TEST(StackScrollGesture, WheelNotchesStepAtMostOncePer350ms)
{
    StackScrollGesture g;
    EXPECT_EQ(g.step(notch(-1, 10.0)), 1);
    EXPECT_EQ(g.step(notch(-1, 10.2)), std::nullopt);
    // This comes 0.2 s after the refused notch but 0.4 s after the last step, so the time runs
    // from the step given, not from the last event.
    EXPECT_EQ(g.step(notch(1, 10.4)), -1);
    EXPECT_EQ(g.step(notch(0, 20.0)), std::nullopt);
}

TEST(StackScrollGesture, DominantAxisDecides)
{
    StackScrollGesture g;
    Event e = notch(5, 1);
    // By deltaY alone this would be -1. The larger sideways delta of -30 decides instead, and
    // gives 1.
    e.deltaX = -30;
    EXPECT_EQ(g.step(e), 1);
}

// X11 reports pixel deltas without phases: a pause begins a new gesture.
TEST(StackScrollGesture, QtEventsWithoutPhaseFormGesturesByPauses)
{
    StackScrollGesture g;
    auto pixel = [](int dy) {
        return QWheelEvent(QPointF(), QPointF(), QPoint(0, dy), QPoint(0, dy * 4), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
    };
    QList<int> steps;
    // Events 0.05 s apart belong to one gesture, so -40 in all gives one step. The next comes 0.45
    // s after the last and begins a new one, which can step again.
    for (double t : {0.0, 0.05, 0.1, 0.15})
        if (auto s = g.step(g.eventFor(pixel(-10), t)))
            steps.append(*s);
    EXPECT_EQ(steps, QList<int>{1});
    EXPECT_EQ(g.step(g.eventFor(pixel(-30), 0.6)), 1);

    // A plain wheel has no pixel delta. Its angle delta of 120, one notch, becomes a deltaY of 1.
    const QWheelEvent line(QPointF(), QPointF(), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                           Qt::NoScrollPhase, false);
    const Event e = g.eventFor(line, 2.0);
    EXPECT_FALSE(e.hasPhase);
    EXPECT_DOUBLE_EQ(e.deltaY, 1.0);
    EXPECT_EQ(g.step(e), -1);
}

TEST(StackScrollGesture, QtPhasesWithoutDeltaStillFrameTheGesture)
{
    StackScrollGesture g;
    auto phased = [](int dy, Qt::ScrollPhase phase) {
        return QWheelEvent(QPointF(), QPointF(), QPoint(0, dy), QPoint(0, dy * 4), Qt::NoButton, Qt::NoModifier, phase,
                           false);
    };
    // The same object goes through two gestures, so the second steps only if the begin and end
    // events, which carry no delta, are not dropped.
    for (int round = 0; round < 2; ++round) {
        QList<int> steps;
        for (const QWheelEvent& e : {phased(0, Qt::ScrollBegin), phased(-30, Qt::ScrollUpdate),
                                     phased(-30, Qt::ScrollUpdate), phased(0, Qt::ScrollEnd)})
            if (auto s = g.step(g.eventFor(e, round)))
                steps.append(*s);
        EXPECT_EQ(steps, QList<int>{1}) << "gesture " << round;
    }
}
