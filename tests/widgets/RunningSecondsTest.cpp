/*
 * Runs a timer tile and a pomodoro tile through three seconds of a set clock and checks how little
 * each repaints. Both clocks read one variable, so a second passes by moving it, firing the tile's
 * ticker and letting the motion settle. The counts of paints and shadow renders are then read, and
 * the content the shadow kept is compared with a fresh drawing.
 */
#include "host/TileContentShadow.h"
#include "host/WidgetHostView.h"
#include "support/LiveTile.h"
#include "support/PaintCounter.h"
#include "support/TestEnv.h"
#include "time/PacedClock.h"
#include "time/SnapshotClock.h"
#include "widgets/pomodoro/PomodoroEngine.h"
#include "widgets/pomodoro/PomodoroView.h"
#include "widgets/timer/TimerWidgetView.h"

#include <QImage>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;

TEST(RunningSeconds, ASecondRepaintsOnlyThePixelsItChanges)
{
    QDateTime t = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    SnapshotClock::setSystemSource([&t] { return t; });
    PacedClock::setTimeSource([&t] { return t; });
    // Both sources hold `t` by reference. The guard is declared after `t`, so it empties them
    // first, also when an ASSERT returns early.
    const auto restore = qScopeGuard([] {
        SnapshotClock::setSystemSource({});
        PacedClock::setTimeSource({});
    });
    struct Case {
        const char* kind;
        std::function<bool(TileView*)> start; // true: running
        kit::Motion& (*motion)(TileView*);
    };
    const Case cases[] = {
        {"timer",
         [](TileView* v) {
             auto* timer = qobject_cast<TimerWidgetView*>(v);
             timer->click(QStringLiteral("preset.1"));
             return timer->engine().running();
         },
         [](TileView* v) -> kit::Motion& { return qobject_cast<TimerWidgetView*>(v)->motion(); }},
        {"pomodoro",
         [](TileView* v) {
             auto* pomodoro = qobject_cast<PomodoroView*>(v);
             pomodoro->engine().toggle();
             return pomodoro->engine().running();
         },
         [](TileView* v) -> kit::Motion& { return qobject_cast<PomodoroView*>(v)->motion(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        test::LiveTile tile(QString::fromLatin1(c.kind), WidgetSize::large);
        WidgetHostView& host = *tile.host;
        TileView* view = host.contentView();
        ASSERT_TRUE(view);
        auto* shadow = qobject_cast<TileContentShadow*>(view->graphicsEffect());
        ASSERT_TRUE(shadow);
        host.show();
        ASSERT_TRUE(c.start(view));
        // A condition that is always false can only end by its time limit. The first wait lets a
        // motion begin before `isMoving` is asked; without it the second could end at once.
        const auto settle = [&] {
            test::waitUntil([] { return false; }, 100);
            test::waitUntil([&] { return !c.motion(view).isMoving(); }, 2000);
            test::waitUntil([] { return false; }, 100);
        };
        // Starting the tile paints too, so it must settle before the counting begins.
        settle();

        // Each second the digits and the ring's end change: only they are
        // painted, and the content is not rendered whole again for its shadow.
        test::PaintCounter paints;
        view->installEventFilter(&paints);
        const int renders = shadow->renders();
        for (int second = 0; second < 3; ++second) {
            t = t.addSecs(1);
            tile.ticker.fire();
            settle();
        }
        // Without a paint the limit on the largest one would hold for nothing.
        EXPECT_GT(paints.paints, 0);
        EXPECT_LT(paints.largest, view->width() * view->height() / 2);
        EXPECT_EQ(shadow->renders(), renders);

        // What the shadow keeps of the content is what the tile draws afresh.
        const QImage kept = shadow->keptContent();
        const qreal scale = kept.devicePixelRatio() > 0 ? kept.devicePixelRatio() : 1;
        view->graphicsEffect()->setEnabled(false);
        // QImage equality compares size and format besides the pixels, so the fresh image takes
        // both from the kept one.
        QImage fresh((QSizeF(view->size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        fresh.setDevicePixelRatio(scale);
        fresh.fill(Qt::transparent);
        view->render(&fresh, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_EQ(kept.convertToFormat(QImage::Format_ARGB32_Premultiplied), fresh);
    }
}
