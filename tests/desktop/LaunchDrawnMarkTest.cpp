#include "desktop/LaunchDrawnMark.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace qv;

namespace {

void turns(int n = 3)
{
    for (int i = 0; i < n; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// Work held until the launch's panels drew runs once, after the last shown
// panel's first paint, not before; a panel closed unpainted is not waited for.
TEST(LaunchDrawnMark, HeldWorkRunsOnceAfterEveryShownPanelPainted)
{
    LaunchDrawnMark::restart();
    int a = 0, b = 0, c = 0, runs = 0;
    LaunchDrawnMark::shown(&a);
    LaunchDrawnMark::shown(&b);
    LaunchDrawnMark::shown(&c);
    LaunchDrawnMark::whenDrawn([&] { ++runs; }, 60000);
    turns();
    EXPECT_EQ(runs, 0);
    LaunchDrawnMark::painted(&a);
    LaunchDrawnMark::painted(&a); // a second paint changes nothing
    turns();
    EXPECT_EQ(runs, 0);
    LaunchDrawnMark::gone(&c);
    LaunchDrawnMark::painted(&b);
    EXPECT_EQ(runs, 0); // the paint is still being flushed
    turns();
    EXPECT_EQ(runs, 1);
    // Once drawn, later work runs on the next turn.
    LaunchDrawnMark::whenDrawn([&] { ++runs; }, 60000);
    turns();
    EXPECT_EQ(runs, 2);
    LaunchDrawnMark::restart();
}

// A launch that shows no panel (no tiles, or tiles kept hidden) holds nothing;
// one whose panel never paints holds its work only until the latest moment.
TEST(LaunchDrawnMark, NothingShownOrNeverPaintedHoldsNoLongerThanAsked)
{
    LaunchDrawnMark::restart();
    int runs = 0;
    LaunchDrawnMark::whenDrawn([&] { ++runs; }, 60000);
    turns();
    EXPECT_EQ(runs, 1);

    LaunchDrawnMark::restart();
    int panel = 0;
    LaunchDrawnMark::shown(&panel);
    runs = 0;
    LaunchDrawnMark::whenDrawn([&] { ++runs; }, 50);
    turns();
    EXPECT_EQ(runs, 0);
    QElapsedTimer waited;
    waited.start();
    while (runs == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(runs, 1);
    LaunchDrawnMark::painted(&panel);
    turns();
    EXPECT_EQ(runs, 1); // not again when the panel paints at last
    LaunchDrawnMark::restart();
}
