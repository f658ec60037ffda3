/*
 * Builds the world clock tile's view tree for one instant. The constructor settles the cities and
 * their zones, and view() picks a layout by widget size, which assembles dials, times, names and
 * offsets by city index. The paint callbacks capture values rather than this object, because they
 * run when the tile is painted, after the tree is built. Fades and rolling digits live in m_motion
 * under string keys, so a body built later can carry on from what is showing.
 */
#include "widgets/worldclock/WorldClockBody.h"

#include "kit/Drawing.h"
#include "kit/Fill.h"
#include "kit/Font.h"
#include "look/ThemeStore.h"
#include "parts/PlateMaterial.h"
#include "parts/RollingNumber.h"
#include "parts/TileTheme.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "widgets/worldclock/MiniDial.h"
#include "widgets/worldclock/WorldClockWidget.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace qv {

using namespace kit;
using TileTheme::withOpacity;

namespace {

// Whether `reach` lies outside what a repaint of part of the tile touches:
// its pixels, not only their bounds (a minute repaints the times and, under
// their stepping hands, the dials, not what lies between).
bool outsideRepaint(const QPainter& p, const QRectF& reach)
{
    if (kit::outsidePainted(p, reach))
        return true;
    // A point more around: the clip comes back to points rounded.
    if (p.hasClipping() && !p.clipRegion().intersects(reach.adjusted(-1, -1, 1, 1).toAlignedRect()))
        return true;
    // The system clip is in device pixels, so the area is mapped through the device transform
    // before the two are compared. An empty system clip means no restriction, not that nothing may
    // be painted.
    const QPaintEngine* engine = p.paintEngine();
    return engine && !engine->systemClip().isEmpty()
        && !engine->systemClip().intersects(p.deviceTransform().mapRect(reach).toAlignedRect());
}

} // namespace

WorldClockBody::WorldClockBody(WidgetSize size, const QDateTime& now, const WidgetInstance* instance,
                               const Theme& theme, const QTimeZone& localZone)
    : m_size(size)
    , m_now(now)
    , m_theme(theme)
    , m_local(localZone)
    , m_is24h(WorldClockWidget::is24h(instance))
    , m_cities(roster(instance, size))
{
    // Zones are added in roster order, so m_zones[i] belongs to m_cities[i]. The methods below
    // index both lists without a check, so callers must keep the index under the number of cities.
    for (const City& c : m_cities)
        m_zones << zoneOf(c.zoneID, m_local);
}

// The order of the tests decides. A snapshot, a shifted time or hidden seconds gives still hands
// whatever else is set. After that, live or anyPace wins before reduceMotion and the pace are
// looked at, so those two only choose between ticks and paced.
WorldClockHands WorldClockBody::handMode(bool snapshot, bool shifted, bool showsSeconds, bool live, bool anyPace,
                                         bool reduceMotion, const AnimationPace& pace)
{
    if (snapshot || shifted || !showsSeconds)
        return WorldClockHands::still;
    if (live || anyPace)
        return WorldClockHands::renderServer;
    if (reduceMotion || pace.kind() != AnimationPace::Kind::smooth)
        return WorldClockHands::ticks;
    return WorldClockHands::paced;
}

// The instance's own entries come first, in their order, then the defaults not among them, and the
// list is cut to the size's capacity. With one entry of its own and room for four, a tile adds the
// first three defaults that differ from it. Whole entry strings are compared, not the zone ids
// taken from them, and repeats within the instance's own entries stay.
QList<WorldClockBody::City> WorldClockBody::roster(const WidgetInstance* instance, WidgetSize size)
{
    QStringList entries = WorldClockWidget::zoneIDs(instance);
    for (const QString& zone : WorldClockWidget::defaultZones())
        if (!entries.contains(zone))
            entries << zone;
    QList<City> out;
    for (const QString& e : entries.mid(0, WorldClockWidget::capacity(size)))
        out << City{WorldClockWidget::label(e), WorldClockWidget::zoneID(e)};
    return out;
}

// An id the system's time zone data doesn't know makes an invalid QTimeZone. The fallback keeps
// such a city on the tile, showing the fallback's time.
QTimeZone WorldClockBody::zoneOf(const QString& zoneID, const QTimeZone& fallback)
{
    const QTimeZone zone(zoneID.toUtf8());
    return zone.isValid() ? zone : fallback;
}

bool WorldClockBody::isDay(const QTimeZone& zone, const QDateTime& now)
{
    const int hour = now.toTimeZone(zone).time().hour();
    // The whole hour of 18 counts as day, so night runs from 19:00 to 05:59 in the city's wall
    // time.
    return hour >= 6 && hour <= 18;
}

QString WorldClockBody::offsetLabel(const QTimeZone& zone, const QDateTime& now, const QTimeZone& local)
{
    // Both offsets are taken at `now`, so daylight saving in either place is counted. A difference
    // of -18000 s gives 5 with a minus sign, while 20700 s is 5.75 hours and goes through the
    // one-decimal formatter. Another zone with the same offset at this moment also reads as local.
    const int d = zone.offsetFromUtc(now) - local.offsetFromUtc(now);
    if (d == 0)
        return L(QStringLiteral("worldclock.local"), QStringLiteral("local"));
    const double h = d / 3600.0;
    const double a = std::abs(h);
    const QString number = a == std::floor(a) ? QString::number(qint64(a)) : Formatters::decimal(a, 1);
    return (h > 0 ? QStringLiteral("+") : QStringLiteral("\u2212")) + number + QStringLiteral("h");
}

// Uses m_now, as meridiem() does, so the digits and the AM/PM mark always describe the same
// instant. Without a formatter the text is empty.
QString WorldClockBody::timeString(const QTimeZone& zone) const
{
    const auto f = Formatters::date(m_is24h ? QStringLiteral("HH:mm") : QStringLiteral("h:mm"),
                                    QString::fromUtf8(zone.id()));
    return f ? f->format(m_now) : QString();
}

QString WorldClockBody::meridiem(const QTimeZone& zone) const
{
    if (m_is24h)
        return {};
    const auto f = Formatters::date(QStringLiteral("a"), QString::fromUtf8(zone.id()));
    return f ? f->format(m_now) : QString();
}

// --- parts

View WorldClockBody::dial(int index, double d) const
{
    const QTimeZone zone = m_zones[index];
    const bool day = isDay(zone, m_now);
    const MiniDial::Colors colors{m_theme.textSecondary.toQColor(), m_theme.textPrimary.toQColor(),
                                  m_theme.accent.toQColor()};
    // The city's name is part of the key, so when another city takes this place it gets a part of
    // its own and shows its face at once instead of fading from the previous city's. dayNight()
    // does the same under its own prefix, so the face and the glyph don't share a part.
    const QString key = QStringLiteral("face%1:%2").arg(index).arg(m_cities[index].name);
    View face = DayNightFade::view(m_motion, key, day, [colors](QPainter& p, const QRectF& r, double dayness) {
        // In bands, whose fills Qt keeps on this thread. (Kept pictures would
        // blend over the city's plate a level apart from the face drawn there.)
        const QRectF reach = r.adjusted(-1, -1, 1, 1);
        // A repaint of another part of the tile (a time's digits) leaves it out.
        if (outsideRepaint(p, reach))
            return;
        kit::paintAreaInBands(p, reach, [&] { MiniDial::paintFace(p, r, dayness, colors); }, 24);
    });
    // With m_handsApart set, the dial holds the face alone and the hands have to be drawn
    // elsewhere. Otherwise they and the cap are stacked on the face here.
    if (!m_handsApart)
        face = ZStack({face, Canvas([=, now = m_now, source = m_handSource, seconds = m_drawsSecondHand](
                                        QPainter& p, const QRectF& r) {
                           // The source is asked at each paint, so the hands can move without a
                           // new tree; m_now serves when there is no source. The zone's offset is
                           // taken at that same time, which keeps the hands right across a
                           // daylight saving change.
                           const QDateTime t = source ? source->at(now) : now;
                           MiniDial::paintHands(p, r, t, zone.offsetFromUtc(t), seconds, colors);
                       })});
    return face.frame(d, d).id(QStringLiteral("dial%1").arg(index));
}

View WorldClockBody::timeLabel(int index, double size, Weight weight, const QColor& digits) const
{
    const QTimeZone& zone = m_zones[index];
    const View time = RollingNumber::view(m_motion, QStringLiteral("time%1").arg(index), timeString(zone),
                                          Font::system(size, weight), {0.28, QEasingCurve::OutCubic})
                          .foreground(digits);
    if (m_is24h)
        return time;
    // The mark is 0.4 of the digits' size but at least 8 points. The sizes used in this class, 12
    // to 16.5, would give 4.8 to 6.6, so they all end up at 8.
    return HStack({time, Text(meridiem(zone))
                             .font(Font::system(std::max(size * 0.4, 8.0), Weight::Bold))
                             .foreground(m_theme.labelInk(m_theme.accent, false).toQColor())
                             .lineLimit(1)
                             .fixedSize()})
        .alignment(VAlign::FirstTextBaseline)
        .spacing(2);
}

View WorldClockBody::offsetText(int index, double size) const
{
    return Text(offsetLabel(m_zones[index], m_now, m_local))
        .font(Font::system(size, Weight::Medium))
        .foreground(m_theme.textSecondary.toQColor())
        .lineLimit(1)
        .fixedSize();
}

View WorldClockBody::dayNight(int index, double size) const
{
    const QString key = QStringLiteral("glyph%1:%2").arg(index).arg(m_cities[index].name);
    // The frame is 4 points larger than the glyph because DayNightGlyph takes those 4 off again as
    // its margin. Changing one without the other changes the symbol's size.
    return DayNightFade::view(m_motion, key, isDay(m_zones[index], m_now),
                              [](QPainter& p, const QRectF& r, double day) {
                                  if (!outsideRepaint(p, r.adjusted(-2, -2, 2, 2)))
                                      DayNightGlyph::paint(p, r, day);
                              })
        .frame(size + 4, size + 4);
}

// These ids must match the ones cityName() gives its texts, index for index, or a lookup by them
// finds no name.
QStringList WorldClockBody::nameIds() const
{
    QStringList ids;
    for (int i = 0; i < m_cities.size(); ++i)
        ids << QStringLiteral("city%1").arg(i);
    return ids;
}

View WorldClockBody::cityName(int index, double size, Weight weight) const
{
    return Text(m_cities[index].name)
        .font(Font::system(size * m_nameScale, weight))
        .foreground(m_theme.textPrimary.toQColor())
        .lineLimit(1)
        // Shrunk to the shared scale, a name is cut rather than shrunk again.
        .minimumScaleFactor(m_nameScale < 1 ? 1 : 0.7)
        .id(QStringLiteral("city%1").arg(index));
}

// Reads city 0 directly, so the roster must hold at least one city.
View WorldClockBody::smallLayout() const
{
    const QColor ink = m_theme.labelInk(m_theme.accent, false).toQColor();
    return VStack({
                      dial(0, 44),
                      VStack({
                                 cityName(0, 10, Weight::Bold),
                                 HStack({timeLabel(0, 12, Weight::Bold, ink), offsetText(0, 8)}).spacing(3),
                             })
                          .spacing(0.5),
                  })
        .spacing(3);
}

namespace {

// A city row's plate: warm by day, blue by night, raised.
struct RowPlate {
    QColor glow, border;
};

void paintPlate(QPainter& p, const QRectF& r, const RowPlate& plate)
{
    QLinearGradient g(QPointF(0, 0), QPointF(r.width(), 0));
    g.setColorAt(0, plate.glow);
    g.setColorAt(1, Qt::transparent);
    PlateMaterial{InsettableShape::rounded(11), QBrush(g), true, 2, 1, kit::pictureScale(p)}.paintIn(p, r);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(plate.border, 0.8));
    p.setBrush(Qt::NoBrush);
    // The inset of 0.4 is half the pen's width, which puts the border's outer edge on the plate's
    // edge. The radius shrinks by the same amount, from 11 to 10.6, so the corners stay parallel.
    p.drawPath(InsettableShape::continuousRoundedRect(r.adjusted(0.4, 0.4, -0.4, -0.4), 10.6));
    p.restore();
}

} // namespace

View WorldClockBody::cityRow(int index, double nameSize, double timeSize, double offsetSize, double d) const
{
    const bool day = isDay(m_zones[index], m_now);
    // The row's own colours, or shades of the accent with uniform colours on.
    auto tint = [this](const QColor& c) { return m_themeStore ? m_themeStore->tint(c, 0, &m_theme) : c; };
    // The tint is applied before the opacity, so a row keeps its strength whichever colour comes
    // back: a glow of 0.2 by day and 0.28 by night, and a border of 0.22 for both.
    const RowPlate colours{
        withOpacity(tint(day ? QColor::fromRgbF(1, 0.72f, 0.3f) : QColor::fromRgbF(0.36f, 0.34f, 0.95f)), day ? 0.2 : 0.28),
        withOpacity(tint(day ? QColor::fromRgbF(1, 0.58f, 0) : QColor::fromRgbF(0.35f, 0.34f, 0.84f)), 0.22)};
    const View plate = Canvas([colours](QPainter& p, const QRectF& r) {
        // Kept (the same all day), and drawn in bands, whose fills Qt keeps on this thread.
        const QString key = QStringLiteral("worldclock.plate|%1,%6|%2,%3,%4,%5")
                                .arg(colours.glow.rgba())
                                .arg(r.x())
                                .arg(r.y())
                                .arg(r.width())
                                .arg(r.height())
                                .arg(colours.border.rgba());
        // The key has to name everything the plate is drawn from: both colours and the rectangle.
        // Anything new that changes its look must go into the key as well, or a picture kept from
        // before would be drawn in its place.
        kit::drawKept(p, key, r, [&](QPainter& q) { kit::paintAreaInBands(q, r, [&] { paintPlate(q, r, colours); }, 24); });
    });
    return HStack({
                      dial(index, d),
                      VStack({
                                 cityName(index, nameSize, Weight::Semibold),
                                 HStack({dayNight(index, 7.5), offsetText(index, offsetSize)}).spacing(3),
                             })
                          .alignment(HAlign::Leading)
                          .spacing(1),
                      Spacer(4),
                      timeLabel(index, timeSize, Weight::Semibold, m_theme.textPrimary.toQColor()),
                  })
        .spacing(8)
        .padding(EdgeInsets{5, 8, 5, 8})
        .background(plate);
}

View WorldClockBody::rows(int count, double nameSize, double timeSize, double offsetSize, double d) const
{
    Views list;
    // Bounded by the cities there are, so a short roster gives fewer rows and not an index past
    // the end.
    for (int i = 0; i < std::min(count, int(m_cities.size())); ++i)
        list.push_back(cityRow(i, nameSize, timeSize, offsetSize, d));
    return VStack(std::move(list)).spacing(5).padding(Edge::Horizontal, 2);
}

View WorldClockBody::dialCell(int index) const
{
    // The trailing spacer holds the content to the leading side while the open-ended frame lets
    // the cell grow, so dials in one column line up whatever their names' lengths.
    return HStack({
                      dial(index, 44),
                      VStack({
                                 cityName(index, 11, Weight::Semibold),
                                 timeLabel(index, 15, Weight::Semibold, m_theme.textPrimary.toQColor()),
                                 HStack({dayNight(index, 8), offsetText(index, 8.5)}).spacing(3),
                             })
                          .alignment(HAlign::Leading)
                          .spacing(1),
                      Spacer(0),
                  })
        .spacing(9)
        .padding(Edge::Leading, 2)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
}

View WorldClockBody::dialGrid(int columns, int perColumn) const
{
    const int count = int(m_cities.size());
    // Rounds up to the columns needed, between 1 and `columns`: five cities at three per column
    // give (5 + 2) / 3 = 2, and three cities give 1, which then has the full width. perColumn must
    // not be 0.
    const int used = std::max(1, std::min(columns, (count + perColumn - 1) / perColumn));
    const QColor secondary = m_theme.textSecondary.toQColor();
    Views parts;
    for (int j = 0; j < used; ++j) {
        if (j > 0)
            parts.push_back(Canvas([secondary](QPainter& p, const QRectF& r) {
                                QLinearGradient g(r.topLeft(), r.bottomLeft());
                                g.setColorAt(0, withOpacity(secondary, 0));
                                g.setColorAt(0.5, withOpacity(secondary, 0.3));
                                g.setColorAt(1, withOpacity(secondary, 0));
                                p.fillRect(r, g);
                            })
                                .frame({.width = 1, .maxHeight = kInfinity})
                                .padding(Edge::Vertical, 10));
        Views cells;
        // Cities run down each column before the next one starts. With five at three per column,
        // the second column takes indexes 3 and 4.
        for (int i = j * perColumn; i < std::min(count, j * perColumn + perColumn); ++i)
            cells.push_back(dialCell(i));
        parts.push_back(VStack(std::move(cells)).spacing(0).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}));
    }
    return HStack(std::move(parts)).spacing(8);
}

View WorldClockBody::view(const QSizeF& size) const
{
    // An infinite or NaN side becomes 0, as does a negative one, so the frame below is given
    // finite sizes only.
    const double w = std::isfinite(size.width()) ? std::max(size.width(), 0.0) : 0.0;
    const double h = std::isfinite(size.height()) ? std::max(size.height(), 0.0) : 0.0;
    View content;
    switch (m_size) {
    case WidgetSize::small:
        content = smallLayout();
        break;
    case WidgetSize::wide:
        content = rows(2, 11.5, 16, 8.5, 26);
        break;
    case WidgetSize::wideTall:
        content = dialGrid(2, 3);
        // The grids hold 6, 8 and 12 cities, and any beyond that are left out without a sign. The
        // roster is cut by WorldClockWidget::capacity, so a change to a grid here has to be
        // matched there.
        break;
    case WidgetSize::huge:
        content = dialGrid(2, 4);
        break;
    case WidgetSize::grand:
    case WidgetSize::extraLarge:
        content = dialGrid(3, 4);
        break;
    default:
        content = rows(4, 12, 16.5, 9, 30);
        break;
    }
    return content.frame(w, h);
}

} // namespace qv
