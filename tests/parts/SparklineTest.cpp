/*
 * Checks a small line chart from its numbers to its pixels. The tests build a chart through one
 * helper, then follow the data: values and baseline are scaled to points, points become a smoothed
 * path, a pointer position becomes an index, and that index is painted with its label. Expected
 * coordinates are worked out by hand from a 4-unit inset, so changing the inset or the scaling
 * rule means reworking them. Painting is checked by counting pixels, not by comparing pictures.
 */
#include "parts/Sparkline.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <cmath>

using namespace qv;

namespace {

// The baseline must be finite: make gives an empty optional otherwise, and the dereference here
// has no check. Pass std::nullopt as the currency for a chart that cannot be scrubbed.
Sparkline line(QVector<double> values, double baseline, std::optional<QString> currency = QStringLiteral("USD"))
{
    return *Sparkline::make(values, baseline, Qt::green, currency);
}

} // namespace

TEST(Sparkline, GeometryScalesTheSeriesAndTheBaselineIntoTheInsetBand)
{
    const QSizeF size(100, 50);
    // Empty: no points, the baseline scaled with lo = min(0, b), hi = max(1, b).
    auto g = line({}, 0.5).geometry(size);
    EXPECT_TRUE(g.points.isEmpty());
    // The inset leaves y from 46 up to 4, so 0.5 on a scale of 0 to 1 falls at 46 - 0.5 * 42 = 25.
    EXPECT_DOUBLE_EQ(g.baselineY, 25);
    // One value sits at padX; two span the inner width.
    g = line({3}, 1).geometry(size);
    ASSERT_EQ(g.points.size(), 1);
    EXPECT_EQ(g.points[0], QPointF(4, 4));
    g = line({1, 2}, 1).geometry(size);
    EXPECT_EQ(g.points[0], QPointF(4, 46));
    EXPECT_EQ(g.points[1], QPointF(96, 4));
    // A flat series on its baseline lies on the middle line.
    g = line({5, 5, 5}, 5).geometry(size);
    for (const QPointF& p : g.points)
        EXPECT_DOUBLE_EQ(p.y(), 25);
    EXPECT_DOUBLE_EQ(g.baselineY, 25);
    // A baseline above every value widens the scale to the band's top.
    g = line({1, 2}, 10).geometry(size);
    EXPECT_DOUBLE_EQ(g.baselineY, 4);
    EXPECT_DOUBLE_EQ(g.points[0].y(), 46);
    // Under 8 points the inset is half the size.
    g = line({1, 2}, 1).geometry(QSizeF(6, 5));
    // Half of 6 by 5 leaves a band of no size, so both points meet at the centre instead of the
    // band turning inside out.
    EXPECT_EQ(g.points[0], QPointF(3, 2.5));
    EXPECT_EQ(g.points[1], QPointF(3, 2.5));
}

TEST(Sparkline, ValuesThatAreNotFiniteNeverReachThePath)
{
    EXPECT_FALSE(Sparkline::make({1, 2}, std::nan(""), Qt::green, std::nullopt));
    EXPECT_FALSE(Sparkline::make({1, 2}, INFINITY, Qt::green, std::nullopt));
    const Sparkline s = line({1, std::nan(""), INFINITY, 3}, 2);
    // Bad values are dropped, not replaced, so later ones move down an index.
    EXPECT_EQ(s.values, (QVector<double>{1, 3}));
    for (const QPointF& p : s.geometry(QSizeF(80, 40)).points)
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
}

TEST(Sparkline, SmoothingBendsAtThePointsThroughTheMidpoints)
{
    EXPECT_TRUE(Sparkline::smooth({}).isEmpty());
    const QPainterPath one = Sparkline::smooth({QPointF(2, 3)});
    EXPECT_EQ(one.elementCount(), 1);
    const QPainterPath path = Sparkline::smooth({QPointF(0, 0), QPointF(10, 10), QPointF(20, 0)});
    EXPECT_EQ(path.currentPosition(), QPointF(20, 0));
    // A quadratic from midpoint (5, 5) to (15, 5) with its control at (10, 10) peaks at y = 7.5,
    // so (10, 6) lies within the filled shape.
    EXPECT_TRUE(path.contains(QPointF(10, 6)) || path.intersects(QRectF(9, 4, 2, 2)));
}

TEST(Sparkline, HoverPicksTheNearestPointTiesToTheEarlierAndTheLabelStaysInside)
{
    const QSizeF size(100, 40);
    const Sparkline s = line({1, 2, 3}, 1); // points at x = 4, 50, 96
    EXPECT_EQ(s.hoverIndex(0, size), 0);
    EXPECT_EQ(s.hoverIndex(27, size), 0) << "equally near 4 and 50";
    EXPECT_EQ(s.hoverIndex(28, size), 1);
    // Positions past the end clamp to the last point.
    EXPECT_EQ(s.hoverIndex(200, size), 2);
    EXPECT_FALSE(line({1, 2, 3}, 1, std::nullopt).hoverIndex(50, size)) << "no currency, no scrub";
    EXPECT_FALSE(line({1}, 1).hoverIndex(4, size));
    // The centre keeps 40 from either edge: 4 becomes 40, and 299 becomes 300 - 40 = 260.
    EXPECT_EQ(Sparkline::labelCentre(4, 300), 40);
    EXPECT_EQ(Sparkline::labelCentre(150, 300), 150);
    EXPECT_EQ(Sparkline::labelCentre(299, 300), 260);
}

TEST(Sparkline, ScrubLabelTexts)
{
    const Sparkline s = line({214, 216.14}, 214);
    EXPECT_EQ(s.priceText(216.14), QStringLiteral("$216.14"));
    EXPECT_EQ(s.priceText(1250), QStringLiteral("$1,250"));
    EXPECT_EQ(s.priceText(999.5), QStringLiteral("$999.50"));
    // The change is relative to the baseline: 2.14 / 214 is 1 %.
    EXPECT_EQ(s.changeText(216.14), QStringLiteral("+1.00 %"));
    EXPECT_EQ(s.changeText(211.86), QStringLiteral("\u22121.00 %"));
    EXPECT_EQ(s.changeText(214), QStringLiteral("0.00 %"));
    // A zero baseline has no ratio, so the text falls back to zero.
    EXPECT_EQ(line({1, 2}, 0).changeText(2), QStringLiteral("0.00 %"));
    EXPECT_EQ(line({1, 2}, 1, QStringLiteral("XYZ1")).priceText(2), QStringLiteral("2.00"));
}

TEST(Sparkline, PaintsTheLineAndTheHoverInsideItsRectangle)
{
    QImage image(120, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter p(&image);
        line({1, 3, 2, 5}, 2).paint(p, QRectF(10, 10, 100, 40), 1);
    }
    int outside = 0, green = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The label may rise above the chart's top, never below or beside it.
            if ((y >= 51 || x >= 111) && c.alpha() > 0)
                ++outside;
            if (c.green() > 150 && c.red() < 100 && c.alpha() > 200)
                ++green;
        }
    EXPECT_EQ(outside, 0);
    EXPECT_GT(green, 50);
}
