/*
 * Lays out the world map tile and tracks which city the pointer marks. Clock ticks, resizes,
 * environment changes and hover changes all end in relayout(), which reads the current time, the
 * theme and the marked city and rebuilds the whole tile. Hit testing in turn uses the map frame
 * left by the last layout, so the two depend on each other. The sunlit picture sits in a shared
 * cache, so a layout that changes only the marked city does not draw the land again.
 */
#include "widgets/worldmap/WorldMapView.h"
#include "widgets/worldmap/WorldMapOptions.h"

#include "kit/Font.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "parts/TileTheme.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/worldmap/WorldMapPlot.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace qv {

using namespace kit;

namespace {

const QColor kDayGreen = QColor::fromRgbF(0.42f, 0.90f, 0.62f);
// The sun marker's colour on a solid white tile; other tiles use the yellow below unless the
// theme's colours are uniform.
const QColor kDarkAmber = QColor::fromRgbF(0.59f, 0.34f, 0.03f);
const QColor kSystemYellow = QColor::fromRgbF(1.0f, 0.8f, 0.0f);

// Builds the capsule shown beside a marked city: a sun or moon, the name and the local time. Day
// or night is worked out for the same moment as the time text, so the two agree.
View cityLabel(const WorldCity& city, const QDateTime& now)
{
    const bool day = SunGeometry::isDay(SunGeometry::subsolar(now), city.lat, city.lon);
    const Font font = Font::system(9, Weight::Bold);
    return HStack({Symbol(day ? QStringLiteral("sun.max.fill") : QStringLiteral("moon.fill"))
                       .font(font)
                       .foreground(day ? kSystemYellow : QColor::fromRgbF(1, 1, 1, 0.8f)),
                   Text(city.name).font(font).foreground(QColor(Qt::white)).lineLimit(1).fixedSize().id(QStringLiteral("hover")),
                   Text(WorldMapWidget::localTime(city, now))
                       .font(font.monospacedDigit())
                       .foreground(QColor::fromRgbF(1, 1, 1, 0.8f))
                       .lineLimit(1)
                       .fixedSize()
                       .id(QStringLiteral("hoverTime"))})
        .spacing(4)
        .padding(Edge::Horizontal, 6)
        .padding(Edge::Vertical, 2)
        .background(Fill(QColor::fromRgbF(0, 0, 0, 0.6f)), Shape::capsule())
        .id(QStringLiteral("hoverLabel"));
}

} // namespace

WorldMapView::WorldMapView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
    , m_plot(std::make_shared<WorldMapPlotCache>())
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would do
    // nothing.
    setMouseTracking(true);
    // The cache already exists here, so a tick may lay the tile out at once.
    m_source = TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) {
        m_now = t;
        relayout();
    });
}

WorldMapView::~WorldMapView() = default;

int WorldMapView::plotRenders() const { return m_plot->renders(); }

QDateTime WorldMapView::now() const
{
    // A pinned time wins over ticks, which keeps the tile still. Until the first valid tick
    // arrives, the system time stands in.
    return m_env.pinnedTime ? *m_env.pinnedTime : m_now.isValid() ? m_now : SnapshotClock::systemNow();
}

std::optional<WorldCity> WorldMapView::city() const
{
    if (m_hovered)
        return m_hovered;
    // The stored seed counts only in snapshot mode and only while nothing is hovered. A stored
    // name missing from the city table gives no city.
    if (m_env.snapshotMode)
        if (const auto seed = WorldMapOptions::city().stored(instance()))
            return WorldCity::named(*seed);
    return std::nullopt;
}

bool WorldMapView::hoverAt(const QPointF& point)
{
    std::optional<WorldCity> candidate;
    // A point off the map, or a layout without a map frame, leaves the candidate empty and so
    // clears the mark.
    if (const auto map = m_layout.frame(QStringLiteral("map")); map && map->contains(point)) {
        const QPointF local = point - map->topLeft();
        // Inverts the map's projection: on a 200 by 100 map, the local point (150, 25) is latitude
        // 45, longitude 90. The lower bound of 1 avoids dividing by zero on a collapsed map.
        const double lat = 90 - local.y() / std::max(map->height(), 1.0) * 180;
        const double lon = local.x() / std::max(map->width(), 1.0) * 360 - 180;
        candidate = WorldCity::nearest(lat, lon, WorldMapWidget::hoverReach);
    }
    // The name serves as the city's identity, so names in the table must stay unique. Moving about
    // near one city returns here and costs no layout.
    const bool same = (!candidate && !m_hovered) || (candidate && m_hovered && candidate->name == m_hovered->name);
    if (same)
        return false;
    // Must be set before relayout(), which reads it through city().
    m_hovered = candidate;
    relayout();
    return true;
}

void WorldMapView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    relayout();
}

void WorldMapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void WorldMapView::mouseMoveEvent(QMouseEvent* event)
{
    hoverAt(event->position());
    TileView::mouseMoveEvent(event);
}

void WorldMapView::leaveEvent(QEvent* event)
{
    TileView::leaveEvent(event);
    // Leaving without a marked city changes nothing on screen, so the layout is skipped.
    if (m_hovered) {
        m_hovered.reset();
        relayout();
    }
}

// Rebuilds the tile in up to two passes. The first places the body; the second runs only with a
// marked city, because the label's place depends on the map frame the first pass found.
void WorldMapView::relayout()
{
    // Read once, so the land, the UTC text, the strip and the label all show the same moment.
    const QDateTime at = now();
    const Theme t = TileTheme::resolve(m_env);
    const QColor primary = t.textPrimary.toQColor(), secondary = t.textSecondary.toQColor();
    const bool uniform = m_env.themeStore && m_env.themeStore->uniformColors();
    const bool darkInk = m_env.solidWhiteTile;
    const bool keepPicked = TileTheme::keepsPickedColors(m_env);

    WorldMapPlot plot;
    plot.minute = WorldMapPlot::minuteOf(at);
    plot.nightLand = secondary;
    // Uniform themes derive both colours from the accent, pulling the sun marker 68% towards the
    // primary text colour. Otherwise the land is green and the marker yellow, with a separately
    // inked green and the amber on solid white.
    if (uniform) {
        plot.dayLand = t.labelInk(t.accent, keepPicked).toQColor();
        plot.marker = TileTheme::mix(plot.dayLand, primary, 0.68);
    } else {
        plot.dayLand = darkInk ? t.labelInk(ThemeColor(0.42, 0.90, 0.62), keepPicked).toQColor() : kDayGreen;
        plot.marker = darkInk ? kDarkAmber : kSystemYellow;
    }

    const auto marked = city();
    // The canvas holds its own copy of the plot and a share of the cache, so it can paint after
    // this method returns and does not rely on the view to keep the cache alive.
    Views mapLayers{Canvas([cache = m_plot, plot](QPainter& p, const QRectF& r) { cache->paint(p, r, plot); })};
    if (marked) {
        const WorldCity c = *marked;
        mapLayers.push_back(Canvas([c](QPainter& p, const QRectF& r) {
            // The same projection as the land and the sun marker. If one changes, the others and
            // the inverse in hoverAt() must follow.
            const QPointF at(r.left() + (c.lon + 180) / 360 * r.width(), r.top() + (90 - c.lat) / 180 * r.height());
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(at, 2.5, 2.5);
            p.setBrush(Qt::NoBrush);
            // At radius 2.1 and width 0.8 the ring covers 1.7 to 2.5, ending flush with the white
            // dot's edge.
            p.setPen(QPen(QColor::fromRgbF(0, 0, 0, 0.4f), 0.8));
            p.drawEllipse(at, 2.1, 2.1);
            p.restore();
        }));
    }
    // 360 degrees of longitude by 180 of latitude gives the ratio of 2, so a degree is equally
    // long both ways. The id is how hoverAt() and the label find the frame.
    View map = ZStack(mapLayers).aspectRatio(2, ContentMode::Fit).id(QStringLiteral("map"));

    View title = HStack({Symbol(QStringLiteral("globe.europe.africa.fill")).font(Font::system(11, Weight::Semibold)),
                         Text(L(QStringLiteral("worldmap.title"), QStringLiteral("World")))
                             .font(Font::system(11, Weight::Semibold))
                             .lineLimit(1)})
                     .spacing(4)
                     .foreground(secondary)
                     .id(QStringLiteral("title"));
    View utc = Text(QStringLiteral("UTC ") + Formatters::date(QStringLiteral("HH:mm"), QStringLiteral("UTC"))->format(at))
                   .font(Font::system(9.5, Weight::Medium, Design::Monospaced))
                   .foreground(secondary)
                   .lineLimit(1)
                   .fixedSize()
                   .id(QStringLiteral("utc"));

    View body;
    using S = WidgetSize;
    // Small and wide tiles show the map alone, a banner puts the title and the UTC time beside it,
    // and the remaining sizes stack them above it, some with a city strip below.
    if (m_size == S::small || m_size == S::wide) {
        body = map;
    } else if (m_size == S::banner) {
        body = HStack({VStack({title, utc}).alignment(HAlign::Leading).spacing(5), map}).spacing(12).alignment(VAlign::Center);
    } else {
        Views column{HStack({title, Spacer(6), utc}).alignment(VAlign::Center),
                     map.frame({.maxWidth = kInfinity, .maxHeight = kInfinity})};
        const QStringList names = WorldMapWidget::stripNames(m_size);
        if (!names.isEmpty()) {
            const SunGeometry::Point sun = SunGeometry::subsolar(at);
            Views cells;
            for (const QString& name : names) {
                // A strip name missing from the table is skipped, leaving fewer cells.
                const auto c = WorldCity::named(name);
                if (!c)
                    continue;
                const bool day = SunGeometry::isDay(sun, c->lat, c->lon);
                cells.push_back(
                    VStack({HStack({Symbol(day ? QStringLiteral("sun.max.fill") : QStringLiteral("moon.fill"))
                                        .font(Font::system(8, Weight::Semibold))
                                        .foreground(day ? kSystemYellow : secondary),
                                    Text(c->name).font(Font::system(9.5, Weight::Semibold)).foreground(secondary)
                                        .lineLimit(1).minimumScaleFactor(0.7)})
                                .spacing(3),
                            Text(WorldMapWidget::localTime(*c, at))
                                .font(Font::system(15, Weight::Bold, Design::Rounded).monospacedDigit())
                                .foreground(primary)
                                .lineLimit(1)
                                .minimumScaleFactor(0.6)
                                .id(QStringLiteral("time.") + c->name)})
                        .spacing(2)
                        .padding(Edge::Horizontal, 5)
                        .frame({.maxWidth = kInfinity})
                        .padding(Edge::Vertical, 6)
                        .background(Fill(TileTheme::withOpacity(primary, 0.06)), Shape::roundedRect(9))
                        .id(QStringLiteral("city.") + c->name));
            }
            column.push_back(HStack(cells).spacing(6).alignment(VAlign::Center).id(QStringLiteral("strip")));
        }
        body = VStack(column).spacing(8).alignment(HAlign::Center);
    }

    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    m_layout.run(body.frame(w, h), size());

    // The label floats over the map at its natural size, never nearer than 52 points to a side.
    if (marked) {
        if (const auto frame = m_layout.frame(QStringLiteral("map"))) {
            const double W = frame->width(), H = frame->height();
            const double x = (marked->lon + 180) / 360 * W, y = (90 - marked->lat) / 180 * H;
            // On a map 300 wide, x = 10 becomes 52 and x = 290 becomes 248. Below a width of 104
            // the two limits cross, and the outer bound settles on 52.
            const double cx = frame->left() + std::min(std::max(x, 52.0), std::max(W - 52, 52.0));
            // The label goes 12 points above the city, or 12 below when the city is within 22 of
            // the map's top: y = 15 gives 27.
            const double cy = frame->top() + (y > 22 ? y - 12 : y + 12);
            View label = cityLabel(*marked, at).fixedSize().frame(0, 0).offset(cx, cy);
            // The body goes in again with the same frame, so the map stays where the label's
            // position was measured.
            m_layout.run(ZStack({body.frame(w, h),
                                 label.frame({.width = w, .height = h, .alignment = Alignment::TopLeading})})
                             .frame(w, h),
                         size());
        }
    }
    update();
}

} // namespace qv
