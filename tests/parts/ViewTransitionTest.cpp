#include "kit/Kit.h"
#include "parts/ViewTransition.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::kit;

namespace {

// A 100 × 40 place, painted: how much of the old (red) and new (blue) content shows in each half.
struct Halves {
    int redTop = 0, redBottom = 0, blueTop = 0, blueBottom = 0;
};

Halves paint(Motion& motion, const QString& key, const QColor& color)
{
    const View body = ViewTransition::view(&motion, QStringLiteral("t"), key, Rect().fill(color).frame(100, 40),
                                           {.duration = 1, .curve = QEasingCurve::Linear, .enter = {0, 1}, .leave = {0, -1},
                                            .relative = true, .fade = false});
    Layout layout;
    layout.run(body, QSizeF(100, 40));
    QImage image(100, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    layout.paint(p);
    p.end();
    Halves h;
    for (int y = 0; y < 40; ++y) {
        const QColor c = image.pixelColor(50, y);
        const bool top = y < 20;
        if (c == QColor(Qt::red))
            ++(top ? h.redTop : h.redBottom);
        else if (c == QColor(Qt::blue))
            ++(top ? h.blueTop : h.blueBottom);
    }
    return h;
}

} // namespace

TEST(ViewTransition, ANewKeyMovesTheOldContentOutAndTheNewInThenRestsOnTheNew)
{
    double t = 0;
    Motion motion;
    motion.setClockForTesting([&] { return t; });
    Halves h = paint(motion, QStringLiteral("a"), Qt::red);
    EXPECT_EQ(h.redTop + h.redBottom, 40); // the first content shows at once

    paint(motion, QStringLiteral("b"), Qt::blue);
    EXPECT_TRUE(motion.isDriving());
    t = 0.5;
    // Half way: the old content in the top half, leaving upwards; the new one rising into the bottom half.
    h = paint(motion, QStringLiteral("b"), Qt::blue);
    EXPECT_EQ(h.redTop, 20);
    EXPECT_EQ(h.blueBottom, 20);
    EXPECT_EQ(h.redBottom + h.blueTop, 0);

    t = 1.2;
    h = paint(motion, QStringLiteral("b"), Qt::blue);
    EXPECT_EQ(h.blueTop + h.blueBottom, 40);

    // The same key with new content is no change; held motion shows a change at once.
    paint(motion, QStringLiteral("b"), Qt::green);
    EXPECT_FALSE(motion.isMoving());
    motion.setHeld(true);
    h = paint(motion, QStringLiteral("c"), Qt::red);
    EXPECT_FALSE(motion.isMoving());
    EXPECT_EQ(h.redTop + h.redBottom, 40);
}

TEST(ViewTransition, AChangeMidMoveStartsFromWhatWasComingInAndHoldingEndsIt)
{
    double t = 0;
    Motion motion;
    motion.setClockForTesting([&] { return t; });
    paint(motion, QStringLiteral("a"), Qt::green);
    paint(motion, QStringLiteral("b"), Qt::red);
    t = 0.5;
    paint(motion, QStringLiteral("c"), Qt::blue); // restarts from the red one, half risen
    Halves h = paint(motion, QStringLiteral("c"), Qt::blue);
    EXPECT_EQ(h.redTop + h.redBottom, 40);
    t = 1.0;
    h = paint(motion, QStringLiteral("c"), Qt::blue);
    EXPECT_EQ(h.redTop, 20);
    EXPECT_EQ(h.blueBottom, 20);

    motion.setHeld(true);
    EXPECT_FALSE(motion.isDriving());
    h = paint(motion, QStringLiteral("c"), Qt::blue);
    EXPECT_EQ(h.blueTop + h.blueBottom, 40);
}
