/*
 * Checks the world map tile from its data up to its painting: the two land rasters, the sun's
 * position and the shading steps, the city lookup, and the view that puts them together. The view
 * tests build a ViewEnvironment with mapCapture, give the view a size, and then read texts and
 * frames back from bodyLayout by id. The environment is pinned to 12:00 UTC on 21 March 2026, so
 * expected clock times and the day and night sides are fixed numbers.
 */
#include "widgets/worldmap/WorldLand.h"
#include "widgets/worldmap/WorldMapPlot.h"
#include "widgets/worldmap/WorldMapView.h"
#include "widgets/worldmap/WorldMapWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>
#include <QTimeZone>
#include <cmath>

using namespace qv;

namespace {

// Radians per degree. The subsolar point is in radians, while city coordinates and the arguments
// of isDay are in degrees, so the tests divide by this to compare.
constexpr double kDeg = M_PI / 180;

ViewEnvironment mapCapture(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.pinnedTime = QDateTime(QDate(2026, 3, 21), QTime(12, 0), QTimeZone::utc());
    env.widgetInstance = test::tileInstance(QStringLiteral("worldmap"), size, settings);
    return env;
}

QString shown(const WorldMapView& view, const QString& id)
{
    return view.bodyLayout().textLines(id).join(u' ');
}

} // namespace

TEST(WorldLand, RastersAsPrinted)
{
    const auto& compact = WorldLand::compact();
    const auto& detailed = WorldLand::detailed();
    EXPECT_EQ(compact.columns, 72);
    EXPECT_EQ(compact.rows, 36);
    EXPECT_EQ(compact.dots.size(), 877);
    EXPECT_EQ(detailed.columns, 120);
    EXPECT_EQ(detailed.rows, 60);
    EXPECT_EQ(detailed.dots.size(), 2394);
    // The first land: row 1, column 19, at 82.5° N.
    EXPECT_DOUBLE_EQ(compact.dots.front().y, 1.5 / 36);
    // Dots sit at cell centres as fractions of the map: column 19 gives 19.5 / 72, and row 1 gives
    // 1.5 / 36 of the 180° from the north pole, so 90 - 7.5 = 82.5° N.
    EXPECT_DOUBLE_EQ(compact.dots.front().x, 19.5 / 72);
    EXPECT_NEAR(compact.dots.front().normal[2], std::sin(82.5 * kDeg), 1e-12);
    // Antarctica: the last row is land from edge to edge.
    for (const auto* r : {&compact, &detailed}) {
        // The centre of the last row, 35.5 / 36 for the compact raster. The exact comparison below
        // works because x.5 is exact in binary, so both ways of reaching it divide the same two
        // numbers.
        const double lastY = (r->rows - 0.5) / r->rows;
        EXPECT_EQ(std::count_if(r->dots.begin(), r->dots.end(), [&](const auto& d) { return d.y == lastY; }), r->columns);
        for (const auto& d : r->dots)
            ASSERT_NEAR(std::hypot(d.normal[0], d.normal[1], d.normal[2]), 1, 1e-12);
    }
    // The switch between rasters lies above 229.5 and no higher than 230. The addresses are
    // compared, so the shared rasters must be handed out by reference, not copied.
    EXPECT_EQ(&WorldMapPlot::raster(229.5), &compact);
    EXPECT_EQ(&WorldMapPlot::raster(230), &detailed);
}

TEST(WorldMapPlot, SubsolarPointAndBands)
{
    // The declinations fit 23.44° · sin(360° · (284 + n) / 365) with n the day of the year: 22
    // March is day 81, which makes a full turn and gives 0.
    const struct {
        int year, month, day;
        double declination;
    } days[] = {{2026, 1, 1, -23.0018}, {2026, 3, 22, 0}, {2026, 6, 21, 23.4398}, {2026, 12, 21, -23.4398}};
    for (const auto& d : days) {
        const auto p = SunGeometry::subsolar(QDateTime(QDate(d.year, d.month, d.day), QTime(12, 0), QTimeZone::utc()));
        EXPECT_NEAR(p.lat / kDeg, d.declination, 1e-4) << d.month << "/" << d.day;
        // Noon UTC puts the sun on the prime meridian on all four dates, so no equation of time
        // enters the longitude.
        EXPECT_NEAR(p.lon, 0, 1e-12);
    }
    // Midnight UTC: the sun over the date line, drawn at both edges.
    const auto midnight = SunGeometry::subsolar(QDateTime(QDate(2026, 3, 21), QTime(0, 0), QTimeZone::utc()));
    EXPECT_NEAR(midnight.lon / kDeg, 180, 1e-9);
    // A marker centred on the right edge, x = 400 of 400, is cut in half there and needs its other
    // half at x = 0. One in the middle gets a single position.
    EXPECT_EQ(WorldMapPlot::markerXs(400, 400, 10), (QVector<double>{0, 400}));
    EXPECT_EQ(WorldMapPlot::markerXs(200, 400, 10), (QVector<double>{200}));

    // Radius grows with the band from 0.36 to 0.44: band 6 of 12 gives 0.36 + 0.08 · 6 / 12 =
    // 0.40. Values at -0.12 and below share band 0.
    const struct {
        double d;
        int band;
        double radius;
    } bands[] = {{0, 6, 0.40}, {1, 12, 0.44}, {-0.12, 0, 0.36}, {-1, 0, 0.36}};
    for (const auto& b : bands) {
        EXPECT_EQ(WorldMapPlot::band(b.d).first, b.band) << b.d;
        EXPECT_NEAR(WorldMapPlot::band(b.d).second, b.radius, 1e-12) << b.d;
    }
    // Seconds do not make a new plot.
    const QDateTime at(QDate(2026, 3, 21), QTime(12, 0, 5), QTimeZone::utc());
    EXPECT_EQ(WorldMapPlot::minuteOf(at), WorldMapPlot::minuteOf(at.addSecs(50)));
}

TEST(WorldCity, NearestWithinReach)
{
    const auto toronto = *WorldCity::named(QStringLiteral("Toronto"));
    const auto newYork = *WorldCity::named(QStringLiteral("New York"));
    // Halfway between two cities: the earlier one in the table.
    const auto tie = WorldCity::nearest((toronto.lat + newYork.lat) / 2, (toronto.lon + newYork.lon) / 2, 22);
    ASSERT_TRUE(tie);
    EXPECT_EQ(tie->name, QStringLiteral("Toronto"));
    EXPECT_FALSE(WorldCity::nearest(-10, -130, 22)); // the middle of the Pacific
    // Longitude differences must wrap: Auckland lies near 175° E, so -179 is about 6° away, not
    // 354°.
    EXPECT_EQ(WorldCity::nearest(-37, -179, 22)->name, QStringLiteral("Auckland")); // across the date line
    // Ordered comparisons with NaN are false, so a search that merely rejected distances beyond
    // the reach would let this one through.
    EXPECT_FALSE(WorldCity::nearest(std::nan(""), 0, 22));
    EXPECT_FALSE(WorldCity::named(QStringLiteral("Atlantis")));
}

TEST(WorldMapView, StripAndSeededCity)
{
    WorldMapView panorama(WidgetSize::panorama, mapCapture(WidgetSize::panorama));
    panorama.resize(468, 252);
    EXPECT_EQ(shown(panorama, QStringLiteral("utc")), QStringLiteral("UTC 12:00"));
    EXPECT_FALSE(panorama.bodyLayout().frame(QStringLiteral("strip")));

    WorldMapView huge(WidgetSize::huge, mapCapture(WidgetSize::huge));
    huge.resize(360, 360);
    for (const char* name : {"New York", "London", "Tokyo", "Sydney"})
        EXPECT_TRUE(huge.bodyLayout().frame(QStringLiteral("city.") + QString::fromUtf8(name))) << name;
    EXPECT_FALSE(huge.bodyLayout().frame(QStringLiteral("city.Dubai")));
    EXPECT_EQ(WorldMapWidget::stripNames(WidgetSize::grand), WorldMapWidget::stripCities());

    // 12:00 UTC on 21 March: London by day, Tokyo by night, at their own times.
    EXPECT_EQ(shown(huge, QStringLiteral("city.Tokyo")), QStringLiteral("Tokyo"));
    EXPECT_EQ(shown(huge, QStringLiteral("time.Tokyo")), QStringLiteral("21:00"));
    const auto sun = SunGeometry::subsolar(QDateTime(QDate(2026, 3, 21), QTime(12, 0), QTimeZone::utc()));
    // Near the equinox the sun stands almost over 0°, 0°, so cos(lat) · cos(lon) nearly decides
    // the side: about 0.62 for London, -0.62 for Tokyo and -0.73 for Sydney.
    EXPECT_TRUE(SunGeometry::isDay(sun, 51.51, -0.13));
    EXPECT_FALSE(SunGeometry::isDay(sun, 35.68, 139.69));
    EXPECT_FALSE(SunGeometry::isDay(sun, -33.87, 151.21));

    // The "_city" setting marks a city without a pointer, which lets a still capture show the
    // hover label.
    WorldMapView tokyo(WidgetSize::panorama, mapCapture(WidgetSize::panorama, {{"_city", "Tokyo"}}));
    tokyo.resize(468, 252);
    EXPECT_EQ(shown(tokyo, QStringLiteral("hover")) + u' ' + shown(tokyo, QStringLiteral("hoverTime")),
              QStringLiteral("Tokyo 21:00"));
    WorldMapView atlantis(WidgetSize::panorama, mapCapture(WidgetSize::panorama, {{"_city", "Atlantis"}}));
    atlantis.resize(468, 252);
    EXPECT_FALSE(atlantis.city());
    EXPECT_FALSE(atlantis.bodyLayout().frame(QStringLiteral("hover")));
}

TEST(WorldMapView, HoverMarksWithoutRedrawingTheLand)
{
    ViewEnvironment env = mapCapture(WidgetSize::panorama);
    env.snapshotMode = false;
    WorldMapView view(WidgetSize::panorama, env);
    view.resize(468, 252);
    auto paint = [&] {
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        view.render(&image);
    };
    paint();
    EXPECT_EQ(view.plotRenders(), 1);
    const auto map = view.bodyLayout().frame(QStringLiteral("map"));
    ASSERT_TRUE(map);
    // Longitude and latitude map linearly to x and y, 360° by 180°. The hover points below rely on
    // this ratio.
    EXPECT_DOUBLE_EQ(map->width(), 2 * map->height());
    // London, then a little beside it: one change only.
    const QPointF london(map->left() + (-0.13 + 180) / 360 * map->width(), map->top() + (90 - 51.51) / 180 * map->height());
    EXPECT_TRUE(view.hoverAt(london));
    ASSERT_TRUE(view.hovered());
    EXPECT_EQ(view.hovered()->name, QStringLiteral("London"));
    // hoverAt reports whether the marked city changed, not whether there is one, so a move within
    // London's reach returns false.
    EXPECT_FALSE(view.hoverAt(london + QPointF(1, 1)));
    paint();
    // The mark is drawn over the kept plot. A count of 2 would mean that hovering renders the land
    // again.
    EXPECT_EQ(view.plotRenders(), 1);
    EXPECT_TRUE(view.bodyLayout().frame(QStringLiteral("hover")));
    // Far out in the Pacific: nothing is marked.
    EXPECT_TRUE(view.hoverAt(QPointF(map->left() + 50.0 / 360 * map->width(), map->top() + 100.0 / 180 * map->height())));
    // The point is 50° from the left and 100° from the top, so -130° and -10°, out of reach of any
    // city. Going from London to no city counts as a change too.
    EXPECT_FALSE(view.hovered());
}
