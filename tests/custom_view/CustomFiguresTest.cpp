/*
 * Pins the geometry behind the custom widget figures with values worked out by hand: arcs, rings,
 * needles, clock hands, month grids, bars, heat grids, curves and sparklines. Most checks call the
 * free functions in CustomFigures directly and need no widget, so a failure points at one formula.
 * The gallery test takes the long way instead, from a JSON definition through a tile and its state
 * to a rendered image whose pixels are searched. The weekday check changes process-wide language
 * settings, which must be in place before Localization is reset.
 */
#include "CustomViewFixture.h"

#include "custom/view/CustomFigures.h"
#include "settings/Localization.h"

#include <QTimeZone>

using namespace qv;
using namespace qv::customview;
namespace F = qv::CustomFigures;

TEST(CustomFigures, DonutArcsRingDiametersNeedleAndSteps)
{
    // Shares of the total 4 are 0.25, 0.25 and 0.5 of the circle. An arc starts where its share
    // starts and stops 0.012 short of its end, so the first runs from 0 to 0.25 - 0.012 = 0.238.
    const QList<F::Arc> arcs = F::donutArcs({1, 1, 2}, false);
    ASSERT_EQ(arcs.size(), 3);
    const double want[][2] = {{0, 0.238}, {0.25, 0.488}, {0.5, 0.988}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(arcs[i].from, want[i][0], 1e-9);
        EXPECT_NEAR(arcs[i].to, want[i][1], 1e-9);
    }
    // With true the value is taken as a fraction of the circle itself; divided by its own total,
    // 0.3 would fill the circle.
    const QList<F::Arc> one = F::donutArcs({0.3}, true);
    EXPECT_NEAR(one[0].to, 0.3, 1e-9); // no gap for a single slice
    for (const F::Arc& a : F::donutArcs({0, 0, 0}, false))
        EXPECT_EQ(a.from, a.to);
    // NaN has to count as 0, or it would spread through the total into the other arcs. The 2 then
    // owns the whole circle, less the gap.
    const QList<F::Arc> nan = F::donutArcs({std::nan(""), 2}, false);
    EXPECT_NEAR(nan[1].to, 0.988, 1e-9);

    // Diameters shrink by 27.6 a ring. The fifth would be 17.2 - 27.6 = -10.4 and is held at 4.
    const QList<double> d = F::ringDiameters(5, 100);
    const double rings[] = {100, 72.4, 44.8, 17.2, 4};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(d[i], rings[i], 1e-9);

    // The needle turns about the middle of the bottom edge, (50, 50), with length 40, sweeping
    // from left over the top to right. Fractions below 0 and NaN rest at the left end.
    const QRectF r(0, 0, 100, 50);
    const struct {
        double fraction;
        QPointF end;
    } needles[] = {{0, {10, 50}}, {0.5, {50, 10}}, {1, {90, 50}}, {-3, {10, 50}}, {std::nan(""), {10, 50}}};
    for (const auto& n : needles) {
        const QPointF e = F::needleEnd(r, n.fraction);
        EXPECT_NEAR(e.x(), n.end.x(), 1e-9) << n.fraction;
        EXPECT_NEAR(e.y(), n.end.y(), 1e-9) << n.fraction;
    }
    // The count is held within 1 to 20, so zero, an excess and the most negative integer all give
    // a number that can be drawn.
    EXPECT_EQ(F::stepsShown(0), 1);
    EXPECT_EQ(F::stepsShown(35), 20);
    EXPECT_EQ(F::stepsShown(std::numeric_limits<qint64>::min()), 1);
}

TEST(CustomFigures, ClockHandsAndZones)
{
    const QTimeZone utc = QTimeZone::utc();
    // Hands move continuously: the minute hand stands at 8.5 × 6 = 51°, the hour hand at 10 × 30 +
    // 8.5 × 0.5 = 304.25°. Hours wrap at twelve, so 15:00 gives 90°.
    const F::HandAngles a = F::handAngles(QDateTime(QDate(2026, 2, 4), QTime(10, 8, 30), utc), utc);
    EXPECT_NEAR(a.minute, 51, 1e-9);
    EXPECT_NEAR(a.hour, 304.25, 1e-9);
    EXPECT_NEAR(a.second, 180, 1e-9);
    EXPECT_NEAR(F::handAngles(QDateTime(QDate(2026, 2, 4), QTime(15, 0), utc), utc).hour, 90, 1e-9);
    // The trailing space is deliberate input: the name must still resolve. 01:00 UTC is 10:00 in
    // Tokyo, hence 300°.
    const auto tokyo = F::zoneNamed(QStringLiteral("Asia/Tokyo "));
    ASSERT_TRUE(tokyo);
    EXPECT_NEAR(F::handAngles(QDateTime(QDate(2026, 2, 4), QTime(1, 0), utc), *tokyo).hour, 300, 1e-9);
    // Unknown names, path-like names and an empty name must yield no zone instead of some
    // fallback.
    for (const char* bad : {"Mars/Base", "../../etc", "", "/etc/passwd"})
        EXPECT_FALSE(F::zoneNamed(QString::fromUtf8(bad))) << bad;
}

TEST(CustomFigures, MonthAndWeekdays)
{
    // The first of February 2026 is a Sunday, the last column of a week from Monday: 6 blank cells
    // + 28 days = 34 cells, which need 5 rows.
    const F::Month feb = F::month(QDate(2026, 2, 14), Qt::Monday);
    EXPECT_EQ(feb.lead, 6);
    EXPECT_EQ(feb.days, 28);
    EXPECT_EQ(feb.rows, 5);
    EXPECT_EQ(feb.today, 14);
    // With weeks from Sunday the same month fills exactly 4 rows. August 2026 begins on a
    // Saturday, so its 6 + 31 = 37 cells need 6.
    const F::Month sunday = F::month(QDate(2026, 2, 14), Qt::Sunday);
    EXPECT_EQ(sunday.lead, 0);
    EXPECT_EQ(sunday.rows, 4);
    // May 2026 starts on a Friday; with weeks from Saturday it starts on the last weekday.
    EXPECT_EQ(F::month(QDate(2026, 8, 1), Qt::Sunday).rows, 6);

    // The expected letters are English, so the language and the locale are both fixed before the
    // reset.
    qputenv("QVX_LANGUAGE", "en");
    Localization::setSystemLocaleForTesting(QStringLiteral("en_US"));
    Localization::resetForTesting();
    EXPECT_EQ(F::weekdaySymbols(Qt::Monday).join(QString()), QStringLiteral("MTWTFSS"));
    EXPECT_EQ(F::weekdaySymbols(Qt::Sunday).join(QString()), QStringLiteral("SMTWTFS"));
    Localization::setSystemLocaleForTesting(QString());
    Localization::resetForTesting();
}

// Every element kind in one widget, pictured at huge and large: the month
// grid names the month with the day on an accent circle, the week strip marks it.
TEST(CustomFigures, AGalleryOfEveryKindDraws)
{
    const CustomWidgetDefinition d = widget(QStringLiteral(R"({"schema": 6, "id": "EEEEEEEE-0000-0000-0000-000000000001", "name": "Gallery", "accent": "#5B8CFF",
      "sizes": ["large", "huge"],
      "rows": [{"elements": [{"type": "donut", "items": ["1", "1", "2"]}, {"type": "rings", "items": ["80", "55", "30"]},
                             {"type": "halfgauge", "text": "64"}, {"type": "clock", "text": "UTC"}]},
               {"elements": [{"type": "steps", "text": "3", "max": 5}, {"type": "gauge", "text": "40"}, {"type": "bar", "text": "70"}]},
               {"elements": [{"type": "calendar"}, {"type": "week"}]},
               {"elements": [{"type": "sparkline"}, {"type": "curve", "items": ["3", "5", "4", "8", "6"]}, {"type": "bars", "items": ["3", "5", "-2", "4"]},
                             {"type": "heatmap", "items": ["1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"]}]},
               {"elements": [{"type": "counter", "name": "cups"}, {"type": "timer", "name": "tea"}, {"type": "choice", "name": "c", "items": ["A", "B"]}]}]})"));
    // March and the 14th are constants below, so this environment must supply a fixed date and not
    // the running clock.
    ViewEnvironment env = pictureEnvironment(true);
    for (WidgetSize s : {WidgetSize::huge, WidgetSize::large}) {
        auto v = tile(d, s, env);
        ASSERT_EQ(v->state(), CustomWidgetView::State::rows);
        EXPECT_TRUE(text(*v, QStringLiteral("March"))) << qv::rawValue(s).toStdString();
        EXPECT_TRUE(text(*v, QStringLiteral("14")));
        const QImage img = picture(*v, env.widgetTheme->surface.toQColor());
        // Naming an existing directory in this variable keeps the pictures for viewing. The result
        // of save is not part of the test.
        if (qEnvironmentVariableIsSet("QVX_TEST_PICTURES"))
            img.save(qEnvironmentVariable("QVX_TEST_PICTURES") + QStringLiteral("/gallery-%1.png").arg(qv::rawValue(s)));
        // The accent circle of today is drawn somewhere.
        bool accent = false;
        // The match is exact, so it takes a pixel wholly covered by the definition's accent
        // #5B8CFF; a blended edge pixel does not count. Both loops stop at the first hit.
        for (int y = 0; y < img.height() && !accent; ++y)
            for (int x = 0; x < img.width() && !accent; ++x)
                accent = img.pixelColor(x, y) == QColor(0x5B, 0x8C, 0xFF);
        EXPECT_TRUE(accent);
    }
}

TEST(CustomFigures, BarsHeatmapAndCurve)
{
    // Two bars share 102 points with a gap of 2: (102 - 2) / 2 = 50 wide, the second starting at
    // 52. The largest value takes the full height, so 3 of 5 gives 60.
    const QList<QRectF> b = F::barRects({3, 5}, std::nullopt, std::nullopt, QSizeF(102, 100));
    ASSERT_EQ(b.size(), 2);
    EXPECT_NEAR(b[0].height(), 60, 1e-9);
    EXPECT_NEAR(b[1].height(), 100, 1e-9);
    EXPECT_NEAR(b[1].left(), 52, 1e-9);
    // Negative and zero values keep a stub 2 high, and all zeros must not divide by a largest
    // value of 0.
    const QList<QRectF> neg = F::barRects({-2, 4}, std::nullopt, std::nullopt, QSizeF(102, 100));
    EXPECT_NEAR(neg[0].height(), 2, 1e-9);
    EXPECT_NEAR(neg[1].height(), 100, 1e-9);
    for (const QRectF& r : F::barRects({0, 0, 0}, std::nullopt, std::nullopt, QSizeF(50, 40)))
        EXPECT_NEAR(r.height(), 2, 1e-9);

    const struct {
        qsizetype n;
        int rows, columns;
    } grids[] = {{13, 1, 13}, {14, 7, 2}, {182, 7, 26}, {0, 1, 1}};
    // Up to 13 values lie in one row; from 14 on they fill columns of seven, so 182 gives 26. No
    // values still give one cell, never a zero divisor.
    for (const auto& g : grids) {
        EXPECT_EQ(F::heatGrid(g.n).rows, g.rows) << g.n;
        EXPECT_EQ(F::heatGrid(g.n).columns, g.columns) << g.n;
    }

    // Control points sit a sixth of the way in from either end: (60, 30) / 6 = (10, 5), and (50,
    // 25) from the far end. QPainterPath stores a cubic as three elements.
    const QPainterPath two = F::curvePath({{0, 0}, {60, 30}}, false, 100);
    ASSERT_EQ(two.elementCount(), 4); // a move and one cubic
    EXPECT_NEAR(two.elementAt(1).x, 10, 1e-9);
    EXPECT_NEAR(two.elementAt(1).y, 5, 1e-9);
    EXPECT_NEAR(two.elementAt(2).x, 50, 1e-9);
    EXPECT_NEAR(two.elementAt(2).y, 25, 1e-9);
    EXPECT_TRUE(F::curvePath({}, true, 10).isEmpty());
}

// A sparkline stays inside its canvas whatever the numbers: equal ones lie
// on the middle line, and numbers at the ends of the range of doubles give
// finite points, the largest at the top and the smallest at the bottom.
TEST(CustomFigures, SparklinePointsStayInTheCanvas)
{
    const QSizeF canvas(60, 20);
    EXPECT_TRUE(F::sparklinePoints({7}, canvas).isEmpty());
    for (const QPointF& p : F::sparklinePoints({4, 4, 4}, canvas))
        EXPECT_EQ(p.y(), 10);
    // The span 1e308 - (-1e308) overflows to infinity in a double, so scaling by a plain
    // difference would lose the positions.
    const QList<QPointF> wild = F::sparklinePoints({1e308, -1e308, 1e308, -1e308}, canvas);
    ASSERT_EQ(wild.size(), 4);
    for (const QPointF& p : wild) {
        EXPECT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
        EXPECT_GE(p.y(), 0);
        EXPECT_LE(p.y(), 20);
    }
    EXPECT_EQ(wild[0].y(), 0);
    EXPECT_EQ(wild[1].y(), 20);
    EXPECT_EQ(wild[3].x(), 60);
}
