/*
 * Paints the charts, dials and calendars of a widget. Geometry such as arcs, bar rectangles, curve
 * points and month layout comes from plain functions that take and return numbers, and the view
 * builders place it on a canvas or in stacks of small views. The canvas closures capture what they
 * need by value, since painting happens after the builder has returned. Nothing is kept between
 * calls: the moment shown is passed in, and only weekday and month names ask for the current
 * locale.
 */
#include "CustomFigures.h"

#include "kit/Drawing.h"
#include "settings/Localization.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qv::CustomFigures {

using namespace kit;

namespace {

// Multiplies the alpha a colour already has, so one at 0.5 faded by 0.5 ends at 0.25.
QColor faded(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

// Used before sums and clamps: one NaN would spoil a whole sum, and std::clamp lets NaN through.
double finiteOr0(double v) { return std::isfinite(v) ? v : 0; }

// A room of 100 × 60 gives a square of 60 that starts 20 from the left, so round figures stay
// round in an uneven frame.
QRectF squareIn(const QRectF& r)
{
    const double s = std::min(r.width(), r.height());
    return QRectF(r.center().x() - s / 2, r.center().y() - s / 2, s, s);
}

// A stroke of the circle inscribed in `box` from one fraction to another, clockwise from the top.
void strokeArc(QPainter& p, const QRectF& box, double from, double to, const QColor& color, double width, Qt::PenCapStyle cap)
{
    // An empty stretch is skipped, because round caps could otherwise leave a dot for a value of
    // zero.
    if (to <= from)
        return;
    QPen pen(color, width, Qt::SolidLine, cap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // A full turn is drawn as a closed ellipse, which has no ends and so no seam at the top.
    if (to - from >= 1) {
        p.drawEllipse(box);
        return;
    }
    // Turns fractions into Qt's sixteenths of a degree, which run anticlockwise from three
    // o'clock. From 0.25 to 0.5 starts at (90 − 90) × 16 = 0 and spans −1440, the quarter from
    // three to six o'clock.
    p.drawArc(box, int(std::lround((90 - from * 360) * 16)), -int(std::lround((to - from) * 360 * 16)));
}

View label(const QString& text, double size, const QColor& color, double minScale)
{
    // Only one line is shown, so text past 200 characters is dropped before it is measured.
    return Text(text.left(200)).font(Font::system(size, Weight::Bold, Design::Rounded).monospacedDigit()).foreground(color).lineLimit(1).minimumScaleFactor(minScale);
}

} // namespace

// Gives one arc per slice, in order and even for empty ones, so an arc's index also picks its
// colour.
QList<Arc> donutArcs(const QList<double>& slices, bool single)
{
    double sum = 0;
    for (double v : slices)
        sum += finiteOr0(v);
    // For `single` the value is itself a share of the whole. Otherwise the slices share their sum,
    // and the small floor avoids a division by zero when they are all 0.
    const double total = single ? 1 : std::max(sum, 0.0001);
    const double gap = slices.size() >= 2 ? 0.012 : 0;
    QList<Arc> out;
    double before = 0;
    for (double raw : slices) {
        const double v = finiteOr0(raw);
        // Each start comes from the running sum and not from the previous end, so the gaps don't
        // add up. Slices 1 and 3 give 0 to 0.238 and 0.25 to 0.988.
        const double start = before / total;
        const double end = start + v / total - gap;
        // A slice thinner than the gap would end before it starts; it becomes an empty arc, which
        // `strokeArc` skips.
        out.append({start, std::max(start, end)});
        before += v;
    }
    return out;
}

View banded(std::function<void(QPainter&, const QRectF&)> draw)
{
    return Canvas([draw = std::move(draw)](QPainter& p, const QRectF& r) {
        // Round caps and pens reach past the frame by a fraction of its side.
        const double m = 0.15 * std::max(r.width(), r.height()) + 2;
        // The picture is larger than the frame, but `draw` still gets the frame itself: a 40 × 40
        // frame has a margin of 8 and so a picture of 56 × 56.
        kit::paintAsOnePicture(p, r.adjusted(-m, -m, m, m), [&](QPainter& q) { draw(q, r); });
    });
}

View donut(const QList<double>& slices, const QList<QColor>& colors, const QColor& track, double diameter,
           const QString& text, const QColor& labelColor, bool single)
{
    const double w = diameter * 0.17;
    const QList<Arc> arcs = donutArcs(slices, single);
    // The loop takes the index modulo the palette's size, so an empty list has to be replaced
    // here.
    const QList<QColor> palette = colors.isEmpty() ? QList<QColor>{labelColor} : colors;
    View ring = banded([arcs, palette, track, w](QPainter& p, const QRectF& r) {
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half the stroke, so that the outer edge of the band meets the edge of the
        // square.
        const QRectF box = squareIn(r).adjusted(w / 2, w / 2, -w / 2, -w / 2);
        strokeArc(p, box, 0, 1, track, w, Qt::FlatCap);
        // Several slices get flat ends, as round ones would reach across the narrow gaps between
        // them. A lone arc may have round ends.
        const Qt::PenCapStyle cap = arcs.size() >= 2 ? Qt::FlatCap : Qt::RoundCap;
        for (qsizetype i = 0; i < arcs.size(); ++i)
            strokeArc(p, box, arcs[i].from, std::min(arcs[i].to, 1.0), palette[i % palette.size()], w, cap);
    });
    Views layers{ring};
    // Keeps the label inside the hole. At a diameter of 100 the band is 17 wide and the padding
    // 20.4, which leaves 59.2 of the 66 free inside; longer text shrinks down to 0.4 of its size.
    if (!text.isEmpty())
        layers.push_back(label(text, diameter * 0.2, labelColor, 0.4).padding(w * 1.2));
    return ZStack(std::move(layers)).frame(diameter, diameter);
}

// Each ring is smaller than the last by 2.3 strokes: two for the stroke on both sides and 0.3 for
// the gaps. A diameter of 100 gives 100, 72.4, 44.8 and 17.2, and from then on the floor of 4.
QList<double> ringDiameters(int count, double diameter)
{
    const double w = diameter * 0.12;
    QList<double> out;
    for (int i = 0; i < count; ++i)
        out.append(std::max(diameter - 2.3 * i * w, 4.0));
    return out;
}

View rings(const QList<double>& fractions, const QList<QColor>& colors, double diameter)
{
    const double w = diameter * 0.12;
    // Rings past the smallest would all draw at 4 points on top of each other.
    const QList<double> shown = fractions.mid(0, 12);
    const QList<double> sides = ringDiameters(int(shown.size()), diameter);
    const QList<QColor> palette = colors.isEmpty() ? QList<QColor>{QColor(Qt::gray)} : colors;
    return banded([shown, sides, palette, w, diameter](QPainter& p, const QRectF& r) {
               p.setRenderHint(QPainter::Antialiasing);
               const QRectF outer = squareIn(r);
               // The sides were worked out for `diameter`, while the canvas may get another size;
               // this factor brings sides and stroke to the real one. The floor of 1 avoids a
               // division by zero.
               const double k = outer.width() / std::max(diameter, 1.0);
               for (qsizetype i = 0; i < shown.size(); ++i) {
                   const double d = sides[i] * k, lw = w * k;
                   const QRectF box(outer.center().x() - d / 2 + lw / 2, outer.center().y() - d / 2 + lw / 2, d - lw, d - lw);
                   const QColor c = palette[i % palette.size()];
                   // The track is the ring's own colour at 22 percent, so a ring at zero can still
                   // be recognised by its colour.
                   strokeArc(p, box, 0, 1, faded(c, 0.22), lw, Qt::FlatCap);
                   // Callers may pass fractions outside 0 to 1, or ones that aren't finite, so
                   // they are limited here.
                   strokeArc(p, box, 0, std::clamp(finiteOr0(shown[i]), 0.0, 1.0), c, lw, Qt::RoundCap);
               }
           })
        .frame(diameter, diameter);
}

// Fraction 0 points left, 0.5 straight up and 1 right. In a rectangle 100 wide and 50 high from
// the origin, 0.5 ends at (50, 10): the needle has 80 percent of the radius, and the sine is
// subtracted because y grows downward.
QPointF needleEnd(const QRectF& rect, double fraction)
{
    const double f = std::clamp(finiteOr0(fraction), 0.0, 1.0);
    const double a = (1 - f) * M_PI;
    const double len = rect.width() * 0.5 * 0.8;
    const QPointF mid(rect.center().x(), rect.bottom());
    return {mid.x() + std::cos(a) * len, mid.y() - std::sin(a) * len};
}

View halfGauge(double fraction, const QList<QColor>& fill, const QColor& track, const QColor& ink, double width,
               const QString& text)
{
    const double w = width * 0.1;
    // The finite check must come before the clamp, as a NaN would pass through the clamp and reach
    // the painter.
    const double f = std::clamp(finiteOr0(fraction), 0.0, 1.0);
    // The gradient places stop i at i / (count − 1), so there must be at least two: a lone colour
    // is doubled, and an empty list uses the ink.
    QList<QColor> stops = fill;
    if (stops.isEmpty())
        stops = {ink, ink};
    if (stops.size() == 1)
        stops.append(stops.first());
    View gauge = banded([f, stops, track, ink, w](QPainter& p, const QRectF& r) {
                     p.setRenderHint(QPainter::Antialiasing);
                     // The arc's rectangle: (width − w) wide, half that high, bottom at the hub.
                     const QRectF arcRect(r.left() + w / 2, r.bottom() - (r.width() - w) / 2, r.width() - w, (r.width() - w) / 2);
                     const double rad = arcRect.width() / 2;
                     // Qt draws arcs as parts of an ellipse in a full rectangle, so the half-high
                     // arc rectangle is completed to the whole circle around the hub.
                     const QRectF circle(arcRect.center().x() - rad, arcRect.bottom() - rad, rad * 2, rad * 2);
                     QPen pen(track, w, Qt::SolidLine, Qt::RoundCap);
                     p.setPen(pen);
                     // Starts at nine o'clock and runs clockwise over the top to three.
                     p.drawArc(circle, 180 * 16, -180 * 16);
                     // The gradient spans the whole arc and not just the filled part, so a point
                     // on the scale keeps its colour whatever the value is.
                     QLinearGradient g(arcRect.left(), 0, arcRect.right(), 0);
                     for (qsizetype i = 0; i < stops.size(); ++i)
                         g.setColorAt(double(i) / double(stops.size() - 1), stops[i]);
                     if (f > 0) {
                         pen.setBrush(g);
                         p.setPen(pen);
                         p.drawArc(circle, 180 * 16, -int(std::lround(f * 180 * 16)));
                     }
                     p.setPen(QPen(ink, std::max(w * 0.3, 1.5), Qt::SolidLine, Qt::RoundCap));
                     const QPointF hub(arcRect.center().x(), arcRect.bottom());
                     p.drawLine(hub, needleEnd(arcRect, f));
                     p.setPen(Qt::NoPen);
                     p.setBrush(ink);
                     // The hub's lower half and the arc's round ends lie below the frame. They are
                     // still painted because `banded` adds a margin around it.
                     p.drawEllipse(hub, w * 0.45, w * 0.45);
                 })
                     .frame(width, (width + w) / 2);
    Views parts{gauge};
    if (!text.isEmpty())
        parts.push_back(label(text, width * 0.16, ink, 0.5).frame({.maxWidth = width}));
    return VStack(std::move(parts)).spacing(w * 1.1);
}

// Shows at least one dot and at most 20. The clamp comes before the cast, so a huge total can't
// overflow int.
int stepsShown(qint64 total) { return int(std::clamp<qint64>(total, 1, 20)); }

View steps(qint64 total, qint64 filled, const QColor& color, const QColor& track, double dot)
{
    const int n = stepsShown(total);
    Views dots;
    // From eleven dots on each is 60 percent as wide, so long rows stay compact. A negative
    // `filled` colours none, and one past the count colours all. Callers that work out the row's
    // width rely on these numbers and on the spacing below.
    for (int i = 0; i < n; ++i)
        dots.push_back(Capsule().fill(i < filled ? color : track).frame(n >= 11 ? dot * 0.6 : dot, dot));
    return HStack(std::move(dots)).spacing(dot * 0.45);
}

// Returns nothing for a name that can't be used, which leaves the choice of a fallback zone to the
// caller.
std::optional<QTimeZone> zoneNamed(const QString& text)
{
    const QByteArray id = text.trimmed().toUtf8();
    // On Unix systems a zone id is looked up as a path below the zone directory, so ids that
    // contain ".." or are overlong are turned away before any lookup.
    if (id.isEmpty() || id.size() > 64 || id.contains(".."))
        return std::nullopt;
    if (!QTimeZone::isTimeZoneIdAvailable(id))
        return std::nullopt;
    const QTimeZone z(id);
    return z.isValid() ? std::optional<QTimeZone>(z) : std::nullopt;
}

// Angles are in degrees clockwise from twelve. At 15:30:30 the minutes count as 30.5 and the hours
// as 3.508, which gives 105.25, 183 and 180: hour and minute hands creep on, the second hand moves
// in whole seconds.
HandAngles handAngles(const QDateTime& at, const QTimeZone& zone)
{
    const QTime t = at.toTimeZone(zone).time();
    const double m = t.minute() + t.second() / 60.0;
    const double h = (t.hour() % 12) + m / 60.0;
    return {h * 30, m * 6, t.second() * 6.0};
}

View clockFace(const QDateTime& at, const QTimeZone& zone, double diameter, const QColor& tint, const QColor& ink)
{
    // The angles are worked out when the view is built, so painting it again shows the same time
    // until a new view is made.
    const HandAngles a = handAngles(at, zone);
    return Canvas([a, tint, ink](QPainter& p, const QRectF& r) {
               p.setRenderHint(QPainter::Antialiasing);
               const QRectF sq = squareIn(r);
               const double d = sq.width();
               const QPointF c = sq.center();
               p.setPen(Qt::NoPen);
               p.setBrush(faded(ink, 0.06));
               p.drawEllipse(sq);
               const double rim = std::max(d * 0.015, 1.0);
               p.setBrush(Qt::NoBrush);
               p.setPen(QPen(faded(ink, 0.18), rim, Qt::SolidLine, Qt::FlatCap));
               p.drawEllipse(sq);
               // `lift` is the distance from the dial's centre to the middle of the bar, and 0
               // degrees points up. Saving and restoring the painter keeps one bar's shift and
               // turn from adding to the next.
               auto capsule = [&](double width, double length, double lift, double degrees, const QColor& color) {
                   p.save();
                   p.translate(c);
                   p.rotate(degrees);
                   p.setPen(Qt::NoPen);
                   p.setBrush(color);
                   const QRectF box(-width / 2, -lift - length / 2, width, length);
                   p.drawRoundedRect(box, width / 2, width / 2);
                   p.restore();
               };
               for (int i = 0; i < 12; ++i) {
                   // The marks at twelve, three, six and nine are longer, thicker and darker than
                   // the rest.
                   const bool major = i % 3 == 0;
                   capsule(std::max(d * (major ? 0.03 : 0.018), 1.0), d * (major ? 0.09 : 0.06), d * 0.4, i * 30.0,
                           faded(ink, major ? 0.85 : 0.4));
               }
               // A lift of half the length makes a hand begin at the centre. The drawing order
               // matters: the second hand lies over the other two, and the dot drawn last covers
               // the ends of all three.
               capsule(std::max(d * 0.045, 1.0), d * 0.26, d * 0.13, a.hour, ink);
               capsule(std::max(d * 0.03, 1.0), d * 0.37, d * 0.185, a.minute, ink);
               capsule(std::max(d * 0.012, 1.0), d * 0.4, d * 0.2, a.second, tint);
               p.setBrush(tint);
               p.drawEllipse(c, d * 0.03, d * 0.03);
           })
        .frame(diameter, diameter);
}

Month month(const QDate& date, int firstDay)
{
    Month m;
    // An invalid date has no month to lay out, so the default layout is returned.
    if (!date.isValid())
        return m;
    const QDate first(date.year(), date.month(), 1);
    m.days = date.daysInMonth();
    m.today = date.day();
    // Counts the blank cells before day 1. For a month that begins on a Wednesday (3) this is 2
    // with Monday first. With Sunday (7) first, 3 − 7 = −4, and C++ keeps the sign in `%`, so
    // adding 7 and taking the remainder again gives 3.
    m.lead = ((first.dayOfWeek() - std::clamp(firstDay, 1, 7)) % 7 + 7) % 7;
    // Counts only rows that hold a day of this month: 31 days after 6 blanks need 6 rows, 28 days
    // after none need 4.
    m.rows = 0;
    for (int r = 0; r < 6; ++r)
        if (r * 7 - m.lead < m.days)
            ++m.rows;
    return m;
}

QStringList weekdaySymbols(int firstDay)
{
    const QLocale locale = Localization::locale();
    QStringList out;
    for (int i = 0; i < 7; ++i) {
        // Days run from 1 for Monday to 7 for Sunday. With a first day of 7, i = 1 gives (6 + 1) %
        // 7 + 1 = 1, so Monday follows Sunday.
        const int day = (std::clamp(firstDay, 1, 7) - 1 + i) % 7 + 1;
        QString s = locale.standaloneDayName(day, QLocale::NarrowFormat);
        // Stands in where the locale has no narrow name, so the header never has an empty column.
        if (s.isEmpty())
            s = QStringList{"M", "T", "W", "T", "F", "S", "S"}[day - 1];
        out.append(s);
    }
    return out;
}

// Qt numbers the days from Monday as 1 to Sunday as 7, the same numbering that the functions here
// expect as `firstDay`.
int firstWeekday() { return int(Localization::locale().firstDayOfWeek()); }

View monthGrid(const QDateTime& at, double cell, const QColor& accent, const QColor& ink, int firstDay)
{
    const QDate date = at.date();
    const Month m = month(date, firstDay);
    const QString title = Localization::locale().standaloneMonthName(date.isValid() ? date.month() : 1, QLocale::LongFormat);
    Views lines;
    Views header;
    for (const QString& s : weekdaySymbols(firstDay))
        header.push_back(Text(s).font(Font::system(cell * 0.36, Weight::Semibold)).foreground(faded(ink, 0.55)).lineLimit(1).frame({.width = cell}));
    lines.push_back(HStack(std::move(header)).spacing(cell * 0.12));
    for (int r = 0; r < m.rows; ++r) {
        Views row;
        for (int c = 0; c < 7; ++c) {
            // With 2 blanks, the third cell of the first row is day 1, while the cells before it
            // get −1 and 0 and stay empty. Cells after the last day stay empty in the same way.
            const int n = r * 7 + c - m.lead + 1;
            Views layers;
            // The circle goes in before the number, because later layers of the stack lie on top.
            if (n == m.today)
                layers.push_back(Circle().fill(accent));
            if (n >= 1 && n <= m.days)
                layers.push_back(Text(QString::number(n))
                                     .font(Font::system(cell * 0.42, n == m.today ? Weight::Bold : Weight::Medium).monospacedDigit())
                                     .foreground(n == m.today ? QColor(Qt::white) : ink)
                                     .lineLimit(1));
            // An empty cell still takes its full size through a transparent rectangle; without it
            // the days would slide out from under their weekday letters.
            row.push_back(layers.empty() ? View(Rect().fill(QColor(Qt::transparent)).frame(cell, cell))
                                         : View(ZStack(std::move(layers)).frame(cell, cell)));
        }
        lines.push_back(HStack(std::move(row)).spacing(cell * 0.12));
    }
    return VStack({Text(title).font(Font::system(cell * 0.55, Weight::Bold)).foreground(accent).lineLimit(1),
                   VStack(std::move(lines)).spacing(cell * 0.1)})
        .spacing(cell * 0.18)
        .alignment(HAlign::Leading);
}

View weekStrip(const QDateTime& at, double cell, const QColor& accent, const QColor& ink, int firstDay)
{
    const QDate date = at.date();
    // The days to step back to the start of the week: a Sunday goes back 6 with Monday first and 0
    // with Sunday first. An invalid date steps back none.
    const int back = date.isValid() ? ((date.dayOfWeek() - std::clamp(firstDay, 1, 7)) % 7 + 7) % 7 : 0;
    const QDate start = date.addDays(-back);
    const QStringList labels = weekdaySymbols(firstDay);
    Views tiles;
    for (int i = 0; i < 7; ++i) {
        // Adding days to a date crosses the ends of months by itself, so 31 can be followed by 1.
        const QDate day = start.isValid() ? start.addDays(i) : date;
        // The marked day is the date that was passed in, not the system's current one.
        const bool today = day == date;
        tiles.push_back(VStack({Text(labels.value(i)).font(Font::system(cell * 0.34, Weight::Semibold)).foreground(today ? QColor(Qt::white) : faded(ink, 0.6)).lineLimit(1),
                                Text(QString::number(day.day())).font(Font::system(cell * 0.46, Weight::Bold).monospacedDigit()).foreground(today ? QColor(Qt::white) : ink).lineLimit(1)})
                            .spacing(cell * 0.12)
                            .frame(cell, cell * 1.55)
                            .background(View(RoundedRect(cell * 0.3).fill(today ? accent : faded(ink, 0.06)))));
    }
    return HStack(std::move(tiles)).spacing(cell * 0.18);
}

QList<QRectF> barRects(const QList<double>& values, std::optional<double> min, std::optional<double> max, QSizeF canvas)
{
    QList<QRectF> out;
    const qsizetype n = values.size();
    // Without this, the smallest and largest value would be read from an empty list below.
    if (n == 0)
        return out;
    const auto [lo0, hi0] = std::minmax_element(values.begin(), values.end());
    const double lo = min.value_or(*lo0), hi = max.value_or(*hi0);
    // The bars stand on zero, or on the lowest value if that is negative, so a positive `min`
    // changes nothing. Values 2 and 4 on a canvas 100 high become 50 and 100 high.
    const double base = std::min(lo, 0.0);
    // The small floor avoids a division by zero when all values are 0.
    const double range = std::max(hi, base + 0.0001) - base;
    // Shares out what the gaps of 2 leave: five values on a width of 100 get (100 − 8) / 5 = 18.4
    // each.
    const double w = (canvas.width() - 2.0 * double(n - 1)) / double(n);
    for (qsizetype i = 0; i < n; ++i) {
        // A height of at least 2 keeps a bar for zero visible.
        const double h = std::max(canvas.height() * (values[i] - base) / range, 2.0);
        out.append(QRectF(double(i) * (w + 2), canvas.height() - h, std::max(w, 1.0), h));
    }
    return out;
}

View bars(const QList<double>& values, std::optional<double> min, std::optional<double> max, const QList<QColor>& colors,
          double minHeight)
{
    // New values stand at the end of the list, and the last 24 are the ones kept.
    const QList<double> series = values.mid(std::max<qsizetype>(0, values.size() - 24));
    return Canvas([series, min, max, colors](QPainter& p, const QRectF& r) {
               p.setRenderHint(QPainter::Antialiasing);
               p.setPen(Qt::NoPen);
               // Computed while painting, since the size is known only then. The rectangles start
               // at (0, 0) and are moved to the canvas's corner as they are drawn.
               const QList<QRectF> rects = barRects(series, min, max, r.size());
               for (qsizetype i = 0; i < rects.size(); ++i) {
                   QColor c = colors.size() > 1 ? colors[i % colors.size()] : colors.value(0, Qt::gray);
                   // With a single colour the last bar stands out and the others are faded.
                   // Several colours repeat in order at full strength, and an empty list draws in
                   // grey.
                   if (colors.size() <= 1 && i != rects.size() - 1)
                       c = faded(c, 0.45);
                   p.setBrush(c);
                   const double rad = std::min(rects[i].width() * 0.5, 2.0);
                   p.drawRoundedRect(rects[i].translated(r.topLeft()), rad, rad);
               }
           })
        .frame({.minWidth = 24, .maxWidth = kInfinity, .minHeight = minHeight, .maxHeight = kInfinity});
}

// From 14 values on there are seven rows, below that a single one. 30 values make (30 + 6) / 7 = 5
// columns, the last not full, and an empty list still gets one column, so the cell size never
// divides by zero.
HeatGrid heatGrid(qsizetype count)
{
    HeatGrid g;
    g.rows = count >= 14 ? 7 : 1;
    g.columns = std::max(int((count + g.rows - 1) / g.rows), 1);
    return g;
}

View heatmap(const QList<double>& values, std::optional<double> min, std::optional<double> max, const QColor& color,
             double fontSize)
{
    const QList<double> series = values.mid(std::max<qsizetype>(0, values.size() - 182));
    const HeatGrid grid = heatGrid(series.size());
    // The preferred cell, used for the gap and the ideal size, where 1.22 stands for a cell with
    // its gap of 0.22. The cells drawn follow the room that is really given.
    const double c = std::max(fontSize * 0.95, 6.0);
    return Canvas([series, grid, min, max, color, c](QPainter& p, const QRectF& r) {
               if (series.isEmpty())
                   return;
               p.setRenderHint(QPainter::Antialiasing);
               p.setPen(Qt::NoPen);
               const double g = std::max(c * 0.22, 1.5);
               // Cells stay square: the tighter of the two directions sets the side, and the grid
               // is then centred in what is left.
               const double cell = std::min((r.height() - g * (grid.rows - 1)) / grid.rows,
                                            (r.width() - g * (grid.columns - 1)) / grid.columns);
               // In very little room the gaps alone can use up the space, which leaves nothing to
               // draw.
               if (cell <= 0)
                   return;
               const double x0 = r.left() + (r.width() - (g * (grid.columns - 1) + cell * grid.columns)) / 2;
               const double y0 = r.top() + (r.height() - (g * (grid.rows - 1) + cell * grid.rows)) / 2;
               const auto [lo0, hi0] = std::minmax_element(series.begin(), series.end());
               const double lo = min.value_or(*lo0), hi = max.value_or(*hi0);
               const double range = std::max(hi, lo + 0.0001) - lo;
               for (qsizetype i = 0; i < series.size(); ++i) {
                   const double t = (series[i] - lo) / range;
                   // The lowest value still shows at 0.14, so it can be told from an empty place;
                   // halfway gives 0.57. Values beyond a given min or max are held to the ends of
                   // this scale.
                   p.setBrush(faded(color, t >= 1 ? 1 : 0.14 + 0.86 * std::max(t, 0.0)));
                   // Fills column by column from the top: with seven rows, index 8 lands in the
                   // second column, second row.
                   const int col = int(i / grid.rows), row = int(i % grid.rows);
                   p.drawRoundedRect(QRectF(x0 + (g + cell) * col, y0 + (g + cell) * row, cell, cell), cell * 0.25, cell * 0.25);
               }
           })
        .frame({.minWidth = 24, .idealWidth = c * grid.columns * 1.22, .minHeight = 4.0 * grid.rows,
                .idealHeight = c * grid.rows * 1.22, .maxHeight = kInfinity})
        .frame({.maxWidth = kInfinity});
}

// Draws a smooth line through all points. `height` is the y coordinate that a closed path goes
// down to, so the caller passes the canvas's bottom edge and not its height.
QPainterPath curvePath(const QList<QPointF>& pts, bool closed, double height)
{
    QPainterPath path;
    if (pts.isEmpty())
        return path;
    path.moveTo(pts[0]);
    const qsizetype n = pts.size();
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // A control point lies a sixth of the distance between a point's two neighbours away from
        // it, which makes the segments join without a corner. At the ends the point stands in for
        // its missing neighbour. For (0, 0), (6, 6), (12, 0) the first segment has the controls
        // (1, 1) and (4, 6).
        const QPointF prev = pts[std::max<qsizetype>(i - 1, 0)], next = pts[std::min<qsizetype>(i + 2, n - 1)];
        path.cubicTo(pts[i] + (pts[i + 1] - prev) / 6, pts[i + 1] - (next - pts[i]) / 6, pts[i + 1]);
    }
    if (closed) {
        path.lineTo(pts.last().x(), height);
        path.lineTo(pts.first().x(), height);
        path.closeSubpath();
    }
    return path;
}

View curve(const QList<double>& values, std::optional<double> min, std::optional<double> max, const QColor& color,
           const QColor& muted, double fontSize)
{
    const QList<double> series = values.mid(std::max<qsizetype>(0, values.size() - 24));
    // One point makes no line, and the x step below divides by the count minus one, so a dash is
    // shown instead.
    if (series.size() < 2)
        return Text(QStringLiteral("—")).font(Font::system(fontSize)).foreground(muted);
    return Canvas([series, min, max, color](QPainter& p, const QRectF& r) {
               p.setRenderHint(QPainter::Antialiasing);
               const auto [d0, d1] = std::minmax_element(series.begin(), series.end());
               // A given min can only widen the range downward: with min 10 and a smallest value
               // of 4 the scale starts at 4, so the line doesn't fall below its room.
               const double lo = std::min(min.value_or(*d0), *d0);
               const double hi = std::max(max.value_or(*d1), lo + 0.0001);
               const double range = hi - lo, W = r.width(), H = r.height();
               QList<QPointF> pts;
               // Two points stay free at the top and the bottom: on a height of 40 the low end of
               // the range lies at 38 and the high end at 2, so the line's thickness isn't cut.
               for (qsizetype i = 0; i < series.size(); ++i)
                   pts.append(r.topLeft() + QPointF(W * double(i) / double(series.size() - 1), H - 2 - (H - 4) * (series[i] - lo) / range));
               QLinearGradient g(0, r.top(), 0, r.bottom());
               g.setColorAt(0, faded(color, 0.32));
               g.setColorAt(1, faded(color, 0.02));
               // The closed path is only filled and the open one only stroked; stroking the closed
               // one would also draw its sides and base. The fill comes first, so the line lies
               // over it.
               p.fillPath(curvePath(pts, true, r.bottom()), g);
               p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
               p.drawPath(curvePath(pts, false, r.bottom()));
               p.setPen(Qt::NoPen);
               p.setBrush(color);
               p.drawEllipse(pts.last(), 2.5, 2.5);
           })
        .frame({.minWidth = 30, .maxWidth = kInfinity, .minHeight = std::max(fontSize * 1.8, 18.0), .maxHeight = kInfinity});
}

// Expects finite numbers, which `sparkline` sees to before it calls. Values 2, 4 and 3 on 100 × 20
// become (0, 20), (50, 0) and (100, 10).
QList<QPointF> sparklinePoints(const QList<double>& values, QSizeF canvas)
{
    QList<QPointF> out;
    if (values.size() < 2)
        return out;
    const auto [lo, hi] = std::minmax_element(values.begin(), values.end());
    // Halves: the span of numbers near the ends of the range of doubles is no finite number itself.
    const double range = *hi / 2 - *lo / 2;
    for (qsizetype i = 0; i < values.size(); ++i) {
        // Equal values have no range and run through the middle instead of dividing by zero.
        const double t = range > 0 ? std::clamp((values[i] / 2 - *lo / 2) / range, 0.0, 1.0) : 0.5;
        out.append(QPointF(canvas.width() * double(i) / double(values.size() - 1), (1 - t) * canvas.height()));
    }
    return out;
}

View sparkline(const QList<double>& given, const QColor& color, double minHeight)
{
    // Filtered before the count is tested, so a history with a single finite number gets the
    // dashed line too.
    QList<double> values;
    for (double v : given)
        if (std::isfinite(v))
            values.append(v);
    return Canvas([values, color](QPainter& p, const QRectF& r) {
               p.setRenderHint(QPainter::Antialiasing);
               if (values.size() < 2) {
                   QPen pen(faded(color, 0.35), 1.5, Qt::CustomDashLine, Qt::FlatCap);
                   pen.setDashPattern({2, 2}); // 3 on, 3 off at a width of 1.5
                   p.setPen(pen);
                   p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
                   return;
               }
               QPainterPath line, area;
               // The area follows the same points as the line but begins and ends at the bottom
               // corners, so that it closes along the base.
               area.moveTo(r.left(), r.bottom());
               const QList<QPointF> points = sparklinePoints(values, r.size());
               for (qsizetype i = 0; i < points.size(); ++i) {
                   const QPointF pt = points[i] + r.topLeft();
                   i == 0 ? line.moveTo(pt) : line.lineTo(pt);
                   area.lineTo(pt);
               }
               area.lineTo(r.right(), r.bottom());
               area.closeSubpath();
               QLinearGradient g(0, r.top(), 0, r.bottom());
               g.setColorAt(0, faded(color, 0.28));
               g.setColorAt(1, faded(color, 0.02));
               p.fillPath(area, g);
               p.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
               p.drawPath(line);
           })
        .frame({.minWidth = 24, .maxWidth = kInfinity, .minHeight = minHeight, .maxHeight = kInfinity});
}

} // namespace qv::CustomFigures
