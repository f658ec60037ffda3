/*
 * Shows a place's air quality as a ring gauge, pollutant chips, hourly bars and lines for UV and
 * pollen. Ticks, resizes, clicks, pointer moves and weather changes lead to relayout, which copies
 * the current reading and the display state into an AirLayout and runs the resulting view tree
 * through m_layout. The frames m_layout reports by id then place the two click areas, the bar hit
 * test and the breathing glow, so the ids tie both halves together. Apart from that, a single-shot
 * timer keeps asking the services for fresh data.
 */
#include "widgets/airquality/AirQualityView.h"
#include "kit/Symbol3D.h"
#include "widgets/airquality/AirQualityOptions.h"

#include "kit/Font.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "kit/AnimatedValue.h"
#include "parts/RollingNumber.h"
#include "parts/Sphere3D.h"
#include "parts/UnderGlowView.h"
#include "parts/TileTheme.h"
#include "parts/WidgetWaiting.h"
#include "services/weather/WeatherHub.h"
#include "services/weather/WeatherService.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "time/LocalCalendar.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/airquality/AirQualityWidget.h"
#include "host/TileOverlayLayer.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"
#include "widgets/common/WidgetPlace.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace qv {

using namespace kit;

namespace {

using Band = WxAirQuality::Band;

// A snapshot of what one layout pass needs, filled by relayout and turned into views by body().
// The paint lambdas can run after this object is gone, so they capture copies of values and never
// this. motion points into the view and glowSprite calls back to it, so the tree must not outlive
// the view.
struct AirLayout {
    WidgetSize size;
    Theme theme;
    // True gives bands, dots and the UV symbol the theme's accent in place of their own colours,
    // by way of tint().
    bool uniform = false;
    AirReading reading;
    // Settled beforehand by usesUSScale, so true means that the reading carries a US figure.
    bool us = false;
    Band band = Band::good;
    QString place;
    // Index into reading.hourly, in hours from the current one; empty when no bar is singled out.
    std::optional<int> hovered;
    bool showsExtras = false;
    QDateTime now;
    kit::Motion* motion = nullptr;
    // The glow: breathing on the overlay's layer, or still in the ring's
    // drawing at the breath's place (a sprite drawn once a tint and size).
    bool glowBreathes = false;
    double glowPhase = AirQualityView::glowStart;
    std::function<QImage(double side, const QColor& tint, double scale)> glowSprite;

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor tint(const QColor& c) const { return uniform ? theme.accent.toQColor() : c; }
    // Falls back to the European figure when the US one is absent, so the optional is never read
    // empty.
    int value() const { return us && reading.usAQI ? *reading.usAQI : reading.euAQI; }

    // The id "gauge" covers the 6 units of padding around the ring. placeGlow takes the same 6 off
    // again to find the ring's square, so the two have to change together.
    View gauge() const
    {
        const QColor t = tint(WxAirQuality::color(band));
        // The arc eases to a new fill over 0.8 s where changes may move.
        const auto eased = AnimatedValue::to(motion, QStringLiteral("fill"), AirQualityWidget::gaugeFill(value(), us),
                                             ValueMotion::ease(0.8, QEasingCurve::OutCubic));
        const QColor track = TileTheme::withOpacity(primary(), 0.1);
        // False while the overlay breathes, or the glow would be painted twice. It also keeps the
        // glow out of the content picture that placeGlow renders.
        const bool stillGlow = !glowBreathes && glowSprite;
        const double glowOpacity = UnderGlowView::opacityAt({}, glowPhase);
        const auto sprite = glowSprite;
        View ring = Canvas([t, eased, track, stillGlow, glowOpacity, sprite](QPainter& p, const QRectF& r) {
            const double side = std::min(r.width(), r.height());
            // The box below is 8 smaller than the side, so a side of 8 or less leaves no ring to
            // draw.
            if (side <= 8)
                return;
            const double fill = eased->value();
            // The stroke is 8 wide and centred on its path, so an inset of 4 puts its outer edge
            // on the square. In a frame of 60 the padding leaves a side of 48, and the box is 40.
            const QRectF box(r.center().x() - side / 2 + 4, r.center().y() - side / 2 + 4, side - 8, side - 8);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            // Behind the ring the glow where it stands still; breathing, the overlay's layer draws it.
            if (stillGlow) {
                const QImage glow = sprite(side, t, kit::pictureScale(p));
                const double reach = side + AirQualityView::glowMargin;
                p.setOpacity(glowOpacity);
                p.drawImage(QRectF(r.center().x() - reach / 2, r.center().y() - reach / 2, reach, reach), glow);
                p.setOpacity(1);
            }
            // A 270° arc open at the bottom, starting at the lower left.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(track, 8, Qt::SolidLine, Qt::RoundCap));
            // Qt takes sixteenths of a degree and counts anticlockwise, so the minus runs
            // clockwise from 225°, at the lower left, over the top to -45°, at the lower right.
            p.drawArc(box, 225 * 16, -270 * 16);
            // The gradient turns anticlockwise from 225° while the arc runs clockwise, so the arc
            // starts at position 1 and moves down. At a fill of 0.5 it covers 1 to 0.625: 55 % of
            // the tint at the start, the full tint at the moving end.
            QConicalGradient arc(box.center(), 225);
            arc.setColorAt(0, t);
            arc.setColorAt(1 - 0.75 * fill, t);
            arc.setColorAt(1, TileTheme::withOpacity(t, 0.55));
            p.setPen(QPen(QBrush(arc), 8, Qt::SolidLine, Qt::RoundCap));
            // A fill of 0.5 gives 2160 sixteenths, which is 135° or half of the track.
            p.drawArc(box, 225 * 16, -int(std::lround(270 * 16 * fill)));
            p.restore();
        });
        return ZStack({ring.id(QStringLiteral("fill")),
                       VStack({RollingNumber::view(motion, QStringLiteral("value"), QString::number(value()),
                                                   Font::system(26, Weight::Bold, Design::Rounded).monospacedDigit(), {},
                                                   0.5)
                                   .foreground(primary())
                                   .id(QStringLiteral("value")),
                               Text(QStringLiteral("AQI")).font(Font::system(8.5, Weight::Semibold)).foreground(secondary())})
                           .spacing(-2)})
            .padding(6)
            .id(QStringLiteral("gauge"));
    }

    // relayout reads this text back by its id to name the scale button for screen readers.
    View title(double size, Weight weight, int lines, double minScale) const
    {
        return Text(WxAirQuality::title(band))
            .font(Font::system(size, weight))
            .foreground(primary())
            .lineLimit(lines)
            .minimumScaleFactor(minScale)
            .id(QStringLiteral("title"));
    }

    // The small, tall, wide and banner bodies leave this out; relayout then finds no "scale" text
    // and names the button by the band alone.
    View caption() const
    {
        return Text(us ? L(QStringLiteral("air.scale.us"), QStringLiteral("US AQI")) : L(QStringLiteral("air.scale.eu"), QStringLiteral("EU AQI")))
            .font(Font::system(9.5, Weight::Medium))
            .foreground(secondary())
            .lineLimit(1)
            .id(QStringLiteral("scale"));
    }

    View placeLabel(double size, Weight weight = Weight::Regular) const
    {
        return Text(place).font(Font::system(size, weight)).foreground(secondary()).lineLimit(1).id(QStringLiteral("place"));
    }

    // Lays out at most limit pollutants in rows of the given number of columns. The unit line is
    // added only in the roomier sizes, and only when there is a chip for it to describe.
    View chips(int columns, int limit) const
    {
        const auto list = AirQualityWidget::chips(reading, limit);
        Views rows;
        using S = WidgetSize;
        if (size != S::small && size != S::tall && size != S::wide && size != S::banner && !list.isEmpty())
            rows.push_back(Text(QStringLiteral("\u00B5g/m\u00B3")).font(Font::system(9, Weight::Medium)).foreground(secondary()));
        for (int i = 0; i < list.size(); i += columns) {
            Views cells;
            for (int j = i; j < std::min<int>(i + columns, list.size()); ++j) {
                const auto& c = list[j];
                const QColor dot = tint(WxAirQuality::color(c.band));
                cells.push_back(HStack({Canvas([dot](QPainter& p, const QRectF& r) { Sphere3D::paint(p, r, dot); }).frame(6, 6),
                                        Text(c.label).font(Font::system(10.5, Weight::Medium)).foreground(secondary()).fixedSize(),
                                        Text(QString::asprintf("%.0f", c.value))
                                            .font(Font::system(11, Weight::Semibold).monospacedDigit())
                                            .foreground(primary())
                                            .fixedSize()
                                            .id(QStringLiteral("chip.") + c.label)})
                                    .spacing(4)
                                    .frame({.minWidth = 10, .maxWidth = kInfinity, .alignment = Alignment::Leading}));
            }
            // A short last row is filled up with empty cells of the same flexible width, so its
            // chips line up with the columns above. Three chips in two columns leave one cell to
            // fill.
            for (int j = int(cells.size()); j < columns; ++j)
                cells.push_back(Spacer(0).frame({.minWidth = 10, .maxWidth = kInfinity}));
            rows.push_back(HStack(cells).spacing(8));
        }
        return VStack(rows).alignment(HAlign::Leading).spacing(2).id(QStringLiteral("chips"));
    }

    // The label over the bar for hour k, where bar 0 is the current hour. At 14:37 the start is
    // 14:00, so k = 3 stands for 17:00, not 17:37.
    View readout(int k, std::optional<int> v) const
    {
        // The local hour's start: a zone half or three quarters of an hour off UTC starts it there too.
        const qint64 ms = now.toMSecsSinceEpoch();
        const auto hour = LocalCalendar::resolve(LocalCalendar::date(ms), LocalCalendar::time(ms).hour(), 0);
        // When the calendar cannot resolve the hour, now itself serves as the start. The start is
        // an absolute instant, so the steps added to it stay 3600 seconds apart across a clock
        // change.
        const QDateTime start = hour ? QDateTime::fromMSecsSinceEpoch(*hour, Qt::UTC) : now;
        const QString when = k == 0 ? L(QStringLiteral("air.hover.now"), QStringLiteral("now"))
                                    : Formatters::date(Formatters::DateStyle::none, Formatters::DateStyle::shortStyle)
                                          ->format(start.addSecs(qint64(k) * 3600));
        const Font f = Font::system(9, Weight::Bold).monospacedDigit();
        Views parts{Text(when).font(f).foreground(QColor(Qt::white)).fixedSize().id(QStringLiteral("readout.when"))};
        if (v) {
            // The hourly figures are European even when the gauge shows the US scale, so the band
            // comes from a value with only the European index filled in.
            const Band b = WxAirQuality{*v, std::nullopt, std::nullopt}.band();
            parts.push_back(Text(QString::number(*v)).font(f).foreground(tint(WxAirQuality::color(b))).fixedSize().id(QStringLiteral("readout.value")));
            parts.push_back(Text(WxAirQuality::title(b)).font(f).foreground(QColor(Qt::white)).fixedSize());
        } else {
            // An hour the answer left out.
            parts.push_back(Text(QStringLiteral("\u2014")).font(f).foreground(QColor(Qt::white)).fixedSize().id(QStringLiteral("readout.value")));
        }
        return HStack(parts)
            .spacing(4)
            .padding(Edge::Horizontal, 6)
            .padding(Edge::Vertical, 2)
            .background(Fill(QColor::fromRgbF(0, 0, 0, 0.55f)), Shape::capsule())
            .id(QStringLiteral("readout"));
    }

    // height is the fixed height of the strip or, with grows, the least it gets while it takes up
    // spare room. With no hours, or nothing but gaps, a dash replaces the strip and the id "bars"
    // is absent, so the pointer finds nothing to hit.
    View bars(double height, bool grows = false) const
    {
        const QVector<std::optional<int>>& h = reading.hourly;
        const bool any = std::any_of(h.begin(), h.end(), [](const std::optional<int>& v) { return v.has_value(); });
        Views row;
        // The strip keeps the European scale, so beside a US gauge it has to say so.
        if (us && any)
            row.push_back(Text(L(QStringLiteral("air.scale.eu"), QStringLiteral("EU AQI")))
                              .font(Font::system(8, Weight::Semibold))
                              .foreground(secondary())
                              .fixedSize());
        if (!any) {
            row.push_back(Text(QStringLiteral("\u2014")).font(Font::caption()).foreground(secondary()));
        } else {
            QVector<QColor> colours;
            int most = 40; // scaled against 40 until a value passes it
            // colours gets one entry per hour, gaps included, because the canvas indexes it
            // alongside h. If the highest value is 20, its bar reaches half the height (20 / 40);
            // if it is 80, that bar fills it.
            for (const std::optional<int>& v : h) {
                colours << (v ? tint(WxAirQuality::color(WxAirQuality{*v, std::nullopt, std::nullopt}.band())) : TileTheme::withOpacity(secondary(), 0.35));
                most = std::max(most, v.value_or(0));
            }
            const auto hov = hovered;
            View canvas = Canvas([h, colours, hov, most](QPainter& p, const QRectF& r) {
                              const int n = int(h.size());
                              const double gap = n < 2 ? 0 : 1.5;
                              const double top = most;
                              // n is at least 1 here, since any was true. At a width of 250, 24
                              // bars give up 23 gaps of 1.5 and get just under 9 each.
                              const double w = (r.width() - gap * (n - 1)) / n;
                              p.save();
                              p.setRenderHint(QPainter::Antialiasing);
                              p.setPen(Qt::NoPen);
                              for (int i = 0; i < n; ++i) {
                                  // A gap keeps its hour: a faint mark on the base line, no bar.
                                  const double bh = h[i] ? std::max(*h[i], 0) / top * r.height() : std::min(1.5, r.height());
                                  QColor c = colours[i];
                                  // Singling out one bar fades the others; with nothing hovered
                                  // they all keep their own colour.
                                  if (hov && *hov != i)
                                      c = TileTheme::withOpacity(c, 0.45);
                                  p.setBrush(c);
                                  p.drawRoundedRect(QRectF(r.left() + i * (w + gap), r.bottom() - bh, w, bh), 1.5, 1.5);
                              }
                              p.restore();
                          })
                              .id(QStringLiteral("bars"));
            View framed = grows ? canvas.frame({.maxWidth = kInfinity, .minHeight = height, .maxHeight = kInfinity})
                                : canvas.frame({.height = height, .maxWidth = kInfinity});
            // The index can outlast the reading it was taken from, and a later one may hold fewer
            // hours, so it is checked before h is read with it.
            if (hovered && *hovered >= 0 && *hovered < h.size())
                framed = framed.overlay(readout(*hovered, h[*hovered]).fixedSize().offset(0, -14), Alignment::Top);
            row.push_back(framed);
        }
        return HStack(row).alignment(VAlign::Bottom).spacing(3);
    }

    // The UV line appears only if the reading has a figure, while pollen gets something in either
    // case: up to three kinds in the reading's order, or a note that the region has none.
    View extras() const
    {
        Views lines;
        if (reading.uv)
            lines.push_back(HStack({Symbol3D(QStringLiteral("sun.max.fill"), 10).foreground(tint(QColor::fromRgbF(1, 0.58f, 0))),
                                    Text(L(QStringLiteral("air.uv"), QStringLiteral("UV"))).font(Font::system(10.5, Weight::Medium)).foreground(secondary()),
                                    Text(QString::asprintf("%.1f \u00B7 ", *reading.uv) + AirReading::uvTitle(*reading.uv))
                                        .font(Font::system(11, Weight::Semibold))
                                        .foreground(primary())
                                        .lineLimit(1)
                                        .id(QStringLiteral("uv"))})
                                .spacing(6));
        if (reading.pollen.isEmpty()) {
            lines.push_back(Text(L(QStringLiteral("air.pollen.none"), QStringLiteral("No pollen data for this region.")))
                                .font(Font::system(10))
                                .foreground(secondary())
                                .id(QStringLiteral("pollen")));
        } else {
            for (int i = 0; i < std::min<int>(3, reading.pollen.size()); ++i) {
                const auto& pol = reading.pollen[i];
                const QColor dot = tint(AirQualityWidget::pollenColor(AirQualityWidget::pollenLevel(pol.value)));
                lines.push_back(HStack({Canvas([dot](QPainter& p, const QRectF& r) { Sphere3D::paint(p, r, dot); }).frame(6, 6),
                                        Text(pol.title()).font(Font::system(10.5, Weight::Medium)).foreground(secondary()),
                                        Text(QString::asprintf("%.0f", pol.value))
                                            .font(Font::system(11, Weight::Semibold).monospacedDigit())
                                            .foreground(primary())
                                            .id(QStringLiteral("pollen.") + pol.kind)})
                                    .spacing(6));
            }
        }
        return VStack(lines).alignment(HAlign::Leading).spacing(3).id(QStringLiteral("extras"));
    }

    // The id marks where a click flips the scale, as relayout lays the scale button over this
    // frame. Small, tall, wide and banner wrap their whole content in it, the other sizes just the
    // gauge and the texts that go with it.
    View headerBlock(View content) const { return content.id(QStringLiteral("header")); }

    // One arrangement per size, put together from the same parts. The gauge frame, from 60 in
    // small to 130 in wideTall, includes the padding, so the ring itself is 12 less.
    View body() const
    {
        using S = WidgetSize;
        const auto full = [](View v) { return v.frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}); };
        switch (size) {
        case S::small:
            return headerBlock(VStack({gauge().frame(60, 60), title(10.5, Weight::Semibold, 1, 0.7)}).spacing(2));
        case S::tall:
            return headerBlock(VStack({gauge().frame(66, 66), title(11, Weight::Semibold, 1, 0.7), full(chips(1, 3)),
                                       Spacer(0), bars(18)})
                                   .spacing(4)
                                   .padding(Edge::Vertical, 2));
        case S::wide:
            return headerBlock(HStack({gauge().frame(72, 72),
                                       full(VStack({title(14, Weight::Semibold, 1, 0.7), chips(1, 2), bars(16)})
                                                .alignment(HAlign::Leading)
                                                .spacing(4))})
                                   .spacing(10)
                                   .padding(Edge::Horizontal, 2));
        case S::banner:
            return headerBlock(HStack({gauge().frame(74, 74),
                                       VStack({title(14, Weight::Semibold, 1, 0.7), chips(2, 4)})
                                           .alignment(HAlign::Leading)
                                           .spacing(4)
                                           .fixedSize(Axes::Horizontal),
                                       bars(46).frame({.maxWidth = kInfinity})})
                                   .spacing(12)
                                   .padding(Edge::Horizontal, 2));
        case S::wideTall:
            return HStack({headerBlock(VStack({gauge().frame(130, 130), title(13, Weight::Semibold, 0, 1), caption()}).spacing(4)),
                           VStack({chips(2, 4), bars(36), extras()}).alignment(HAlign::Leading).spacing(8)})
                .spacing(14)
                .padding(Edge::Horizontal, 8);
        // Here and in panorama the bars grow, so the strip takes the height that the parts above
        // it leave.
        case S::huge:
            return VStack({headerBlock(HStack({gauge().frame(100, 100),
                                               VStack({title(18, Weight::Bold, 2, 0.7), placeLabel(11.5), caption()})
                                                   .alignment(HAlign::Leading)
                                                   .spacing(4),
                                               Spacer(0)})
                                           .spacing(14)),
                           chips(2, 4), extras(), bars(38, true)})
                .alignment(HAlign::Leading)
                .spacing(7)
                .padding(Edge::Horizontal, 8);
        case S::panorama:
            return HStack({headerBlock(VStack({gauge().frame(118, 118), title(13, Weight::Semibold, 1, 0.7), caption()}).spacing(4)),
                           full(VStack({HStack({full(VStack({placeLabel(12, Weight::Semibold), chips(2, 4)})
                                                         .alignment(HAlign::Leading)
                                                         .spacing(6)),
                                                extras().frame({.width = 104, .alignment = Alignment::Leading})})
                                            .alignment(VAlign::Top)
                                            .spacing(14),
                                        bars(40, true)})
                                    .alignment(HAlign::Leading)
                                    .spacing(8))})
                .spacing(16)
                .padding(Edge::Horizontal, 8);
        // large lands here. The id "details" sits outside the swap, so the details button finds
        // its frame under one name whether chips or extras are inside.
        default:
            return VStack({headerBlock(HStack({gauge().frame(88, 88),
                                               VStack({title(15, Weight::Bold, 2, 0.75), placeLabel(10.5), caption()})
                                                   .alignment(HAlign::Leading)
                                                   .spacing(3),
                                               Spacer(0)})
                                           .spacing(10)),
                           full(showsExtras ? extras() : chips(2, 4)).id(QStringLiteral("details")),
                           bars(30)})
                .spacing(6)
                .padding(Edge::Horizontal, 6)
                .padding(Edge::Bottom, 2);
        }
    }
};

// Takes the place of the whole layout when there is no reading. It carries none of the ids
// "header", "details" and "gauge", so the click areas and the glow go away with the figures.
View airMessage(const Theme& t, const QString& symbol, const QString& text, double padding)
{
    return VStack({Symbol3D(symbol, 26).foreground(TileTheme::withOpacity(t.textSecondary.toQColor(), 0.7)),
                   Text(text)
                       .font(Font::system(11))
                       .foreground(t.textSecondary.toQColor())
                       .multilineTextAlignment(TextAlign::Center)
                       .minimumScaleFactor(0.7)
                       .id(QStringLiteral("message"))})
        .spacing(6)
        .padding(padding);
}

} // namespace

// The order counts: relayout uses both buttons without a null check, so they are made before the
// time source, whose callback runs it.
AirQualityView::AirQualityView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    setMouseTracking(true);
    // The hub is optional. Without it a new reading shows up at the next relayout that something
    // else sets off, such as a resize.
    if (auto* hub = m_env.services.weatherChanges)
        connect(hub, &WeatherHub::changed, this, [this] { relayout(); });
    m_scaleButton = new DrawnButtonArea(this, QStringLiteral("airScale"), [this] { flipScale(); });
    m_scaleButton->hide();
    m_detailsButton = new DrawnButtonArea(this, QStringLiteral("airDetails"), [this] { toggleExtras(); });
    m_detailsButton->hide();
    // Single shot, since each round picks its own delay to the next: 1.5 s while a place is
    // awaited, 60 s otherwise.
    m_refresh.setSingleShot(true);
    connect(&m_refresh, &QTimer::timeout, this, [this] { refreshRound(); });
    followEnvironment(m_motion, m_env);
    restartRefresh();
    m_source = TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) {
        m_now = t;
        // The time shows only through a reading; a message or the waiting view stays as it is.
        if (shownReading())
            relayout();
    });
}

AirQualityView::~AirQualityView() = default;

WidgetWaiting* AirQualityView::waiting() const { return m_waiting; }

// x is the latitude and y the longitude, the order in which the air service is called. Demo
// content uses a fixed spot, so it depends on no stored place; otherwise an empty result means
// that no place is known yet.
std::optional<QPointF> AirQualityView::coordinate() const
{
    if (demo())
        return QPointF(52.52, 13.405);
    return WidgetPlace::coordinate(instance());
}

// Drawing, hit testing and flipping all get their reading here, so they agree on what is shown.
// Empty can mean no place, no service or no reading; relayout sorts out which message that calls
// for.
std::optional<AirReading> AirQualityView::shownReading() const
{
    if (demo())
        return AirReading::demo();
    if (const auto c = coordinate(); c && m_env.services.airQuality)
        return m_env.services.airQuality->reading(c->x(), c->y());
    return std::nullopt;
}

// Flipping inverts the stored choice and leaves the settings untouched: with "us" stored, one
// click gives the European scale and a second one the US scale again. Without a US figure the
// answer is false whatever is stored.
bool AirQualityView::usesUSScale(const AirReading& reading) const
{
    if (!reading.usAQI)
        return false;
    const bool stored = AirQualityOptions::scale().stored(instance()) == QStringLiteral("us");
    return stored != m_scaleFlipped;
}

// usAQI may be dereferenced here because usesUSScale is false when it is empty.
WxAirQuality::Band AirQualityView::band(const AirReading& reading) const
{
    return usesUSScale(reading) ? AirQualityWidget::usBand(*reading.usAQI) : reading.band();
}

QString AirQualityView::placeName() const
{
    if (demo())
        return QStringLiteral("Berlin");
    return WidgetPlace::name(instance(), m_env.services.place);
}

// The live pointer wins. Without one the seed from the settings applies, which is how pictures and
// the film show a bar as pointed at.
std::optional<int> AirQualityView::hoveredBar() const
{
    if (m_hoverBar)
        return m_hoverBar;
    return AirQualityWidget::hoverSeed(instance());
}

// Mouse moves arrive far more often than the bar changes, so an unchanged index returns early and
// spares a full layout.
void AirQualityView::hoverBar(std::optional<int> index)
{
    if (index == m_hoverBar)
        return;
    m_hoverBar = index;
    relayout();
}

// Without a US figure there is nothing to flip to. Returning before the change keeps
// m_scaleFlipped from turning unseen and then taking effect when a later reading brings one.
void AirQualityView::flipScale()
{
    const auto r = shownReading();
    if (!r || !r->usAQI)
        return;
    m_scaleFlipped = !m_scaleFlipped;
    relayout();
}

// Only the large body looks at this flag, and only in that size does relayout show the button for
// it.
void AirQualityView::toggleExtras()
{
    m_showsExtras = !m_showsExtras;
    relayout();
}

// Starts the rounds over when the place has changed or the timer stands still. setEnvironment
// calls this each time, so a running timer with the same key is left alone; otherwise frequent
// updates would keep resetting the wait count and asking the services again.
void AirQualityView::restartRefresh()
{
    if (demo()) {
        m_refresh.stop();
        return;
    }
    // Keyed on the whole place: another city, or the same name at another spot, starts afresh.
    const auto* i = instance();
    const QString key = WidgetPlace::loc().text(i) + u'|' + WidgetPlace::latitude().text(i) + u'|'
        + WidgetPlace::longitude().text(i);
    if (key == m_refreshKey && m_refresh.isActive())
        return;
    m_refreshKey = key;
    // A new place gets its full number of quick rounds, however many the last one used up.
    m_waitRounds = 0;
    m_refresh.stop();
    refreshRound();
}

// One step of the polling loop, which keeps going because each step arms the timer for the next.
// Demo content returns without arming it, so the loop ends there.
void AirQualityView::refreshRound()
{
    if (demo())
        return;
    // Staleness is judged by the system clock, not by m_now, which the tile's time source sets.
    const QDateTime now = SnapshotClock::systemNow();
    const auto c = coordinate();
    // 40 rounds of 1500 ms make up the minute. After that the place is still asked for, but at the
    // 60 s pace below. The count goes back to zero only in restartRefresh.
    if (!c && m_waitRounds < 40) {
        // Waiting for this computer's place, at most a minute.
        ++m_waitRounds;
        WeatherService::service(WidgetPlace::fixed(instance())).refreshIfStale(now);
        m_refresh.start(1500);
        return;
    }
    if (c) {
        if (auto* air = m_env.services.airQuality)
            air->refreshIfStale(c->x(), c->y(), now);
    } else // still no place: the weather service retries when its schedule says
        WeatherService::service(WidgetPlace::fixed(instance())).refreshIfStale(now);
    m_refresh.start(60000);
}

// m_env is replaced first because the calls after it read it. The waiting view is told separately,
// as relayout moves an existing one but does not pass it the new environment.
void AirQualityView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    followEnvironment(m_motion, m_env);
    if (m_waiting)
        m_waiting->setEnvironment(m_env);
    restartRefresh();
    relayout();
}

void AirQualityView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// The strip's width is shared out evenly, gaps between bars included, so a point on it always
// belongs to an hour. At 240 wide with 24 hours a slot is 10, and 57 from the left is bar 5. The
// right edge itself would give 24 and is clamped to 23.
void AirQualityView::mouseMoveEvent(QMouseEvent* event)
{
    const auto bars = m_layout.frame(QStringLiteral("bars"));
    const auto reading = shownReading();
    if (bars && reading && !reading->hourly.isEmpty() && bars->contains(event->position())) {
        const int n = int(reading->hourly.size());
        const double slot = bars->width() / (n < 2 ? 1 : n);
        hoverBar(std::clamp(int((event->position().x() - bars->left()) / std::max(slot, 1.0)), 0, n - 1));
    } else {
        hoverBar(std::nullopt);
    }
    TileView::mouseMoveEvent(event);
}

// With the pointer gone, hoveredBar falls back to the seed from the settings.
void AirQualityView::leaveEvent(QEvent* event)
{
    TileView::leaveEvent(event);
    hoverBar(std::nullopt);
}

// Takes up the loop that hideEvent stopped, with a round at once instead of after a delay, so data
// that went stale in the meantime is asked for straight away.
void AirQualityView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    if (!demo() && !m_refresh.isActive())
        refreshRound();
}

void AirQualityView::hideEvent(QHideEvent* event)
{
    TileView::hideEvent(event);
    m_refresh.stop();
}

// Works in four steps: choose the content, run m_layout, put the buttons over the new frames, then
// update the glow. The later steps look up frames and texts by id, so they have to follow the run.
void AirQualityView::relayout()
{
    const Theme theme = TileTheme::resolve(m_env);
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    const bool narrow = m_size == WidgetSize::small || m_size == WidgetSize::tall;
    const auto reading = shownReading();
    const auto place = coordinate();
    const AirQualityService* air = m_env.services.airQuality;
    View body;
    bool loading = false;
    // A reading comes before any trouble with the place or the data: as long as the service
    // returns one, it is drawn and no message replaces it.
    if (reading) {
        AirLayout l;
        l.size = m_size;
        l.theme = theme;
        l.uniform = m_env.themeStore && m_env.themeStore->uniformColors();
        l.reading = *reading;
        l.us = usesUSScale(*reading);
        l.band = band(*reading);
        // Kept for placeGlow, so that the glow on the overlay has the ring's colour.
        m_layoutTint = l.tint(WxAirQuality::color(l.band));
        l.hovered = hoveredBar();
        l.showsExtras = m_showsExtras;
        // A pinned time comes first, then the last tick; the system clock serves until a tick has
        // set m_now.
        l.now = m_env.pinnedTime ? *m_env.pinnedTime : m_now.isValid() ? m_now : SnapshotClock::systemNow();
        l.motion = &m_motion;
        l.glowBreathes = glowBreathes();
        // When a breathing glow has to stand still, the ring draws it at the phase it had reached,
        // so its brightness does not jump.
        l.glowPhase = m_glow ? m_glow->phase() : m_glowPhase;
        l.glowSprite = [this](double side, const QColor& tint, double scale) { return glowSprite(side, tint, scale); };
        using S = WidgetSize;
        if (m_size == S::large || m_size == S::huge || m_size == S::panorama || m_size == S::wideTall)
            l.place = placeName();
        body = l.body();
    } else if (place && air && air->isMalformed(place->x(), place->y())) {
        // The answer came, but with values no air has: said so, never drawn.
        body = airMessage(theme, QStringLiteral("exclamationmark.triangle"),
                          L(QStringLiteral("air.malformed"), QStringLiteral("The air data for this place cannot be right.")), 8);
    } else if (place && air && air->isUnavailable(place->x(), place->y())) {
        body = airMessage(theme, QStringLiteral("wind"), L(QStringLiteral("air.unavailable"), QStringLiteral("No air data for this place.")), 8);
    } else {
        // With no reading and no verdict on the data, the state of the place lookup decides. Its
        // failures count only while there is no place; a known place whose answer is still due
        // goes to the waiting view.
        const auto status = WeatherService::service(WidgetPlace::fixed(instance())).state().status;
        using St = WeatherService::Status;
        if (!place && (status == St::permissionDenied || status == St::noLocation)) {
            body = airMessage(theme, QStringLiteral("mappin.slash"),
                              narrow ? L(QStringLiteral("weather.location.none.short"), QStringLiteral("No location"))
                                     : L(QStringLiteral("weather.location.none"),
                                         QStringLiteral("No location found (offline, or hidden by a VPN?). Choose a city, "
                                                        "or allow location access and try again.")),
                              narrow ? 4 : 8);
        } else if (!place && status == St::error) {
            // No host answered the place lookup; the weather service tries again on its schedule.
            const auto trouble = WidgetPlace::trouble(instance());
            body = airMessage(theme, trouble ? trouble->symbol : QStringLiteral("wifi.slash"),
                              trouble ? trouble->message : L(QStringLiteral("data.offline"), QStringLiteral("No connection")),
                              narrow ? 4 : 8);
        } else {
            loading = true;
        }
    }
    if (loading) {
        // An empty run drops the frames and texts of the last layout, so the buttons, the hit test
        // and the glow do not go by a picture that is no longer shown.
        m_layout.run(View(), size());
        // Made once and kept while loading lasts, so further passes just set its geometry. Qt
        // leaves a child hidden when it is added to a parent already on screen, hence the show().
        if (!m_waiting) {
            m_waiting = new WidgetWaiting({QStringLiteral("location"),
                                           narrow ? std::nullopt
                                                  : std::optional<QString>(L(QStringLiteral("air.loading"), QStringLiteral("Looking up the air…"))),
                                           theme, 26, false, std::nullopt},
                                          m_env, this);
            m_waiting->show();
        }
        m_waiting->setGeometry(rect().adjusted(8, 8, -8, -8));
    } else {
        delete m_waiting;
        m_layout.run(body.frame(w, h), size());
    }

    // Clickable only when there is a second scale to flip to; otherwise the area gets an empty
    // rectangle and is hidden.
    const bool flips = reading && reading->usAQI;
    m_scaleButton->place(flips ? m_layout.frame(QStringLiteral("header")).value_or(QRectF()) : QRectF());
    m_scaleButton->setVisible(flips && m_layout.frame(QStringLiteral("header")));
    const bool details = reading && m_size == WidgetSize::large;
    m_detailsButton->place(details ? m_layout.frame(QStringLiteral("details")).value_or(QRectF()) : QRectF());
    m_detailsButton->setVisible(details);
    // Named by what they show: the band with its scale, and the first line of the details.
    const QString band = m_layout.textLines(QStringLiteral("title")).join(QLatin1Char(' '));
    const QString scale = m_layout.textLines(QStringLiteral("scale")).join(QLatin1Char(' '));
    m_scaleButton->setAccessibleName(scale.isEmpty() ? band : band + QStringLiteral(", ") + scale);
    m_detailsButton->setAccessibleName(m_layout.textLines(QStringLiteral("details")).join(QLatin1Char(' ')));
    placeGlow(reading ? std::optional<QColor>(m_layoutTint) : std::nullopt);
    update();
}

// The pace, reduced motion, snapshots and demo content can each stop the breath, and the ring then
// draws the glow itself. Both sides go by this one test, so the glow is drawn in one of the two
// places, not in both.
bool AirQualityView::glowBreathes() const
{
    return m_env.animationPace.fps(12) > 0 && !m_env.reduceMotion && !m_env.snapshotMode && !m_env.showsDemoContent;
}

// Holds just the last disc, keyed on what can vary in it. The scale is part of the key, so
// painting at another pixel density makes a new sprite instead of stretching the old one.
QImage AirQualityView::glowSprite(double side, const QColor& tint, double scale)
{
    const QString key = QStringLiteral("%1|%2|%3").arg(side).arg(tint.rgba()).arg(scale);
    if (key != m_spriteKey) {
        m_spriteKey = key;
        m_sprite = UnderGlowView::disc(side, glowMargin, 10, tint, scale);
    }
    return m_sprite;
}

// Puts the breathing glow on the overlay around the ring, or hides it when there is no reading, no
// gauge or no breath. It needs the finished layout, as it takes both the gauge's frame and the
// painted content from there.
void AirQualityView::placeGlow(const std::optional<QColor>& tint)
{
    const auto gauge = m_layout.frame(QStringLiteral("gauge"));
    if (!tint || !gauge || !glowBreathes()) {
        if (m_glow && !m_glow->isHidden()) {
            // The phase is saved so that the next call to breathe can be given it as its starting
            // point.
            m_glowPhase = m_glow->phase();
            m_glow->hide();
        }
        return;
    }
    const QRectF inner = gauge->adjusted(6, 6, -6, -6);
    const double side = std::min(inner.width(), inner.height());
    if (!(side > 8))
        return;
    const double reach = side + glowMargin;
    // A widget sits on whole units, so the square is rounded outwards: starting at 10.25 with a
    // reach of 90.5 it runs from 10 to 101 and is 91 wide.
    const QRect place = QRectF(inner.center().x() - reach / 2, inner.center().y() - reach / 2, reach, reach).toAlignedRect();
    const double scale = devicePixelRatioF();
    // The content over the glow's square, so that the glow leaves out what it lies under.
    QImage content(place.size() * scale, QImage::Format_ARGB32_Premultiplied);
    content.setDevicePixelRatio(scale);
    content.fill(Qt::transparent);
    {
        QPainter p(&content);
        p.setRenderHint(QPainter::Antialiasing);
        // Moves the square's corner to the image's origin, so that just this part of the tile
        // lands in the picture.
        p.translate(-place.topLeft());
        m_layout.paint(p);
    }
    QImage sprite = UnderGlowView::disc(side, glowMargin, 10, *tint, scale);
    // The disc was made for the exact reach, the content for the rounded square. Bringing the disc
    // to the content's pixel size lets the two be combined point by point.
    sprite = sprite.scaled(content.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    sprite.setDevicePixelRatio(scale);
    const QImage picture = UnderGlowView::underneath(sprite, content);
    // Hashed from the finished pixels, so a relayout that leaves the picture as it was hands over
    // the same key.
    const quint64 key = qHashBits(picture.constBits(), size_t(picture.sizeInBytes()));
    // Made at the first breath and reused afterwards, as the still state only hides it.
    if (!m_glow)
        m_glow = new UnderGlowView(overlayLayer());
    m_glow->setGeometry(place);
    m_glow->show();
    UnderGlowView::Breath breath;
    breath.frameRate = m_env.animationPace.fps(12);
    m_glow->breathe(picture, key, breath, m_glowPhase);
}

} // namespace qv
