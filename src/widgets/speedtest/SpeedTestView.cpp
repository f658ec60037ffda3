/*
 * Draws the speed test tile and drives its test run. SpeedTestView collects the current values,
 * labels and colours into a SpeedLayout, whose body() turns them into a view tree for the tile's
 * size; relayout() runs that tree and reads back where the dial and the button ended up. Service
 * changes, example steps, presses, resizes and a new environment lead back to relayout(), while
 * the comet's frames just advance m_time and repaint the dial. Values come from the service when
 * the tile is live and has one, otherwise from an example.
 */
#include "widgets/speedtest/SpeedTestView.h"

#include "kit/AnimatedValue.h"
#include "kit/Font.h"
#include "kit/Symbol3D.h"
#include "kit/SymbolLibrary.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "parts/PlateMaterial.h"
#include "parts/TileTheme.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "time/Cadence.h"
#include "time/PacedTimelineView.h"
#include "time/SnapshotClock.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/TileMotion.h"
#include "widgets/speedtest/SpeedTestOptions.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace qv {

using namespace kit;
using SpeedPhase = SpeedTestService::Phase;

namespace {

// These ids tie the tree to the view: relayout() looks up both frames by them, and the dial's id
// is also the key of the needle's motion. An id missing from the tree yields an empty rectangle
// there.
const QString kSpeedDial = QStringLiteral("dial");
const QString kSpeedButton = QStringLiteral("start");

// Screen y grows downwards, so angles run clockwise from 3 o'clock: 0 is right, 90 the bottom, 270
// the top. The dial starts at 150 and spans 240 degrees to 390, which is 30, leaving a 120 degree
// gap centred on the bottom.
QPointF onDial(QPointF c, double radius, double degrees)
{
    const double a = degrees * M_PI / 180;
    return c + radius * QPointF(std::cos(a), std::sin(a));
}

// A snapshot of what one layout pass needs. It is a local in relayout() and is gone before later
// paints, so the Canvas closures copy what they use into locals and must not capture `this`.
struct SpeedLayout {
    WidgetSize size;
    Theme theme;
    bool keepPicked = false;
    SpeedTestWidget::Values v;
    QColor up;
    QString fullLabel;
    std::optional<QString> visibleLabel;
    std::optional<QString> lastResult;
    QList<double> chart;
    double scale = 2;
    // Points at the view's m_time and is read at paint time, so the comet moves without a new
    // layout. The view has to outlive the closures that hold it; the same goes for the paint
    // counter below. Null means no comet.
    const double* time = nullptr;
    int* paints = nullptr;
    // The needle as it eases to the reading (none: the reading itself).
    std::shared_ptr<const AnimatedValue> needleMotion;

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor accent() const { return theme.accent.toQColor(); }
    // Upload has a colour of its own; idle, ping, download and done share the accent.
    QColor phaseColor() const { return v.phase == SpeedPhase::upload ? up : accent(); }
    QColor ink(const QColor& c) const { return theme.labelInk(ThemeColor::fromQColor(c), keepPicked).toQColor(); }

    View gauge() const
    {
        const QColor track = TileTheme::withOpacity(secondary(), 0.16), marks = secondary(), hand = primary();
        const QColor color = phaseColor();
        const bool running = v.running();
        const double reading = v.needle;
        const auto eased = needleMotion;
        const double* clock = time;
        int* counter = paints;
        View dial = Canvas([=](QPainter& p, const QRectF& r) {
            if (counter)
                ++*counter;
            // Read inside the paint so each repaint picks up the eased value of that moment; a
            // value taken outside would freeze the needle until the next layout.
            const double needle = eased ? eased->value() : reading;
            const double side = std::min(r.width(), r.height());
            // The stroke is 7.5% of the shorter side but at least 5, and the radius leaves a full
            // stroke width of margin. A side of 100 gives a stroke of 7.5 and a radius of 42.5; a
            // side of 12 gives 5 and 1, which is too small to draw.
            const double line = std::max(side * 0.075, 5.0);
            const double radius = side / 2 - line;
            if (radius <= 1)
                return;
            const QPointF c = r.center();
            const QRectF box(c.x() - radius, c.y() - radius, 2 * radius, 2 * radius);
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(Qt::NoBrush);
            // Qt's angles turn counter-clockwise from 3 o'clock; ours clockwise on screen.
            p.setPen(QPen(track, line, Qt::SolidLine, Qt::RoundCap));
            // Qt counts arcs in sixteenths of a degree, hence the factor 16, and the negative span
            // makes the arc run clockwise.
            p.drawArc(box, -150 * 16, -240 * 16);
            const double t = SpeedTestWidget::dialFraction(needle);
            const double angle = 150 + 240 * t;
            // Near zero the arc is skipped, because its round cap would still leave a blob at the
            // start of the track. At t = 0.5 the needle stands at 270, straight up, and the filled
            // span is 120 degrees.
            if (t > 0.001) {
                QLinearGradient g(onDial(c, radius, 150), onDial(c, radius, angle));
                g.setColorAt(0, TileTheme::withOpacity(color, 0.55));
                g.setColorAt(1, color);
                p.setPen(QPen(QBrush(g), line, Qt::SolidLine, Qt::RoundCap));
                p.drawArc(box, -150 * 16, -int(std::lround(240 * t * 16)));
            }
            if (running && clock) {
                // The fractional part runs from 0 to 1 about every 1.67 seconds, so the comet
                // crosses the whole scale in that time whatever the reading is.
                const double sweep = *clock * 0.6 - std::floor(*clock * 0.6);
                p.setPen(Qt::NoPen);
                for (int i = 0; i < 10; ++i) {
                    // Each dot trails the one before by 0.012 of the scale, or 2.88 degrees, and
                    // is smaller and fainter. Dots that would lie before the start are skipped, so
                    // the tail emerges from the dial's beginning instead of showing in the open
                    // gap.
                    const double u = sweep - 0.012 * i;
                    if (u <= 0)
                        continue;
                    const double dot = line * 0.42 * (1 - i / 10.0);
                    p.setBrush(TileTheme::withOpacity(color, 0.9 * (1 - i / 10.0)));
                    p.drawEllipse(onDial(c, radius, 150 + 240 * u), dot, dot);
                }
            }
            const QFont labelFont = drawnFont(std::max(radius * 0.1, 7.0), QFont::Medium);
            for (double mark : SpeedTestWidget::scaleMarks()) {
                // The needle is placed at 150 + 240 * dialFraction(), so dialAngle() has to
                // describe the same span for the needle to meet the marks.
                const double a = SpeedTestWidget::dialAngle(mark);
                p.setPen(QPen(TileTheme::withOpacity(marks, 0.5), 1));
                // The track reaches half a stroke inwards from the radius, so ticks that begin
                // 0.95 strokes in stay clear of it.
                p.drawLine(onDial(c, radius - 0.95 * line, a), onDial(c, radius - 1.45 * line, a));
                // Numbers need room: a radius above 46 means a side of a little over 108. Smaller
                // dials keep the ticks alone.
                if (radius > 46) {
                    const QString text = mark >= 1000 ? QStringLiteral("1G") : QString::number(int(mark));
                    p.setFont(labelFont);
                    p.setPen(TileTheme::withOpacity(marks, 0.75));
                    const QPointF at = onDial(c, radius - 2.3 * line, a);
                    p.drawText(QRectF(at.x() - 20, at.y() - 10, 40, 20), Qt::AlignCenter, text);
                }
            }
            // The hand is a triangle whose tip stops just inside the track and whose base runs
            // through the centre, 1.1 strokes wide. The hub drawn afterwards has the same half
            // width and covers that base, so the order matters.
            QPainterPath hand3;
            hand3.moveTo(onDial(c, radius - 0.6 * line, angle));
            hand3.lineTo(onDial(c, 0.55 * line, angle + 90));
            hand3.lineTo(onDial(c, 0.55 * line, angle - 90));
            hand3.closeSubpath();
            p.setPen(Qt::NoPen);
            p.fillPath(hand3, TileTheme::withOpacity(hand, 0.85));
            p.setBrush(color);
            p.drawEllipse(c, 0.55 * line, 0.55 * line);
            p.restore();
        });
        // The readout sits in the open bottom of the dial.
        const QString label = SpeedTestWidget::phaseLabel(v.phase, v.failure);
        const QColor labelColor = running ? color : secondary();
        const QColor text = primary();
        View readout = Canvas([=](QPainter& p, const QRectF& r) {
            // The digits count with the needle.
            const double needle = eased ? eased->value() : reading;
            // A dash stands for no reading. While a test runs, zero is a real value and is
            // formatted as a number.
            const QString number = needle > 0 || running ? SpeedTestWidget::format(needle) : QStringLiteral("\u2014");
            // The side, stroke and radius repeat the dial's formulas, because this canvas is
            // stacked on the dial and must line up with it. Change both together.
            const double side = std::min(r.width(), r.height());
            const double line = std::max(side * 0.075, 5.0);
            const double radius = side / 2 - line;
            const QPointF centre(r.center().x(), r.center().y() + radius * 0.58);
            const QFont big = drawnFont(std::max(side * 0.17, 1.0), QFont::Bold);
            const QFont small = drawnFont(std::max(side * 0.075, 8.0), QFont::DemiBold);
            const double bigH = QFontMetricsF(big).height(), smallH = QFontMetricsF(small).height();
            const double top = centre.y() - (bigH + smallH) / 2;
            const double width = std::max(2 * radius, 10.0);
            p.save();
            p.setFont(big);
            p.setPen(text);
            p.drawText(QRectF(centre.x() - width / 2, top, width, bigH), Qt::AlignCenter, number);
            p.setFont(small);
            p.setPen(labelColor);
            // The label can be a failure text of any length, so it is cut to the dial's diameter.
            const QString elided = QFontMetricsF(small).elidedText(label, Qt::ElideRight, width);
            p.drawText(QRectF(centre.x() - width / 2, top + bigH, width, smallH), Qt::AlignCenter, elided);
            p.restore();
        });
        return ZStack({dial, readout}).id(kSpeedDial);
    }

    struct Reading {
        QString symbol, title, unit;
        std::optional<double> value;
        QColor color;
        bool active;
    };
    // The index is shared by stat(), card() and idOf(): 0 is download, 1 is upload and anything
    // else is ping. `active` is true while that very phase runs, which is what highlights its row
    // or card.
    Reading reading(int which) const
    {
        switch (which) {
        case 0:
            return {QStringLiteral("arrow.down"), L(QStringLiteral("speedtest.down"), QStringLiteral("Download")),
                    QStringLiteral("Mbit/s"), v.down, accent(), v.phase == SpeedPhase::download};
        case 1:
            return {QStringLiteral("arrow.up"), L(QStringLiteral("speedtest.up"), QStringLiteral("Upload")),
                    QStringLiteral("Mbit/s"), v.up, up, v.phase == SpeedPhase::upload};
        default:
            return {QStringLiteral("dot.radiowaves.left.and.right"), L(QStringLiteral("speedtest.ping"), QStringLiteral("Ping")),
                    QStringLiteral("ms"), v.ping, secondary(), v.phase == SpeedPhase::ping};
        }
    }
    static QString idOf(int which) { return which == 0 ? QStringLiteral("down") : which == 1 ? QStringLiteral("up") : QStringLiteral("ping"); }

    // `relief`: drawn as the 3D symbol (flat below 12 points), else as the plain glyph.
    View symbol(const QString& wanted, double points, const QColor& color, double box, bool relief = true) const
    {
        // The drawn square follows from the point size and is centred in the frame, while `box`
        // sets just the width the symbol takes in its row. Symbols of different shapes can thus
        // share one column width.
        const double g = points * SymbolLibrary::kBoxPerPoint;
        // The ping's radio waves, where the library lacks them: the nearest waves it has.
        const QString name = SymbolLibrary::instance().contains(wanted) ? wanted : QStringLiteral("wifi");
        return Canvas([=](QPainter& p, const QRectF& r) {
                   const QRectF square(r.center().x() - g / 2, r.center().y() - g / 2, g, g);
                   if (relief)
                       Symbol3DPictures::paint(p, name, points, square, QBrush(color));
                   else
                       SymbolLibrary::instance().draw(p, name, square, QBrush(color));
               })
            .frame(box, std::max(points, 10.0));
    }

    View stat(int which) const
    {
        const Reading r = reading(which);
        return HStack({symbol(r.symbol, 10, r.color, 13),
                       Text(SpeedTestWidget::statText(r.value, r.unit))
                           .font(Font::system(13, Weight::Bold).monospacedDigit())
                           .foreground(r.active ? ink(r.color) : primary())
                           .lineLimit(1)
                           .fixedSize()
                           .id(idOf(which)),
                       Text(r.unit).font(Font::system(9, Weight::Medium)).foreground(secondary()).lineLimit(1).fixedSize(),
                       Spacer(0)})
            .alignment(VAlign::FirstTextBaseline)
            .spacing(size == WidgetSize::tall ? 3 : 5);
    }

    // `compact` must agree with SpeedTestView::compactButton(), which decides the text in
    // visibleLabel. The two are set separately: here by body() for each size, there by the view.
    View button(bool compact) const
    {
        const bool running = v.running();
        const QColor content = running ? primary() : theme.prominentLabel().toQColor();
        const QColor fill = running ? TileTheme::withOpacity(primary(), 0.12)
                                    : theme.prominentFill(false, false).toQColor(); // the dark control fill in the dark window chrome
        const QColor progressColor = TileTheme::withOpacity(phaseColor(), 0.35);
        // Clamped so that a progress outside 0 to 1 can't give a bar wider than the button or a
        // negative width.
        const double progress = std::clamp(v.progress, 0.0, 1.0);
        const bool showsProgress = running && !compact;
        const double dpr = scale;
        const QString glyph = running ? QStringLiteral("stop.fill") : QStringLiteral("play.fill");
        Views row{symbol(glyph, compact ? 9 : 10, content, compact ? 11 : 12)};
        // Without a visible label the button is just its glyph, as on compact sizes during a run.
        if (visibleLabel)
            row.push_back(Text(*visibleLabel)
                              .font(Font::system(compact ? 10 : 11, Weight::Semibold))
                              .foreground(content)
                              .lineLimit(1)
                              .minimumScaleFactor(0.8)
                              .id(QStringLiteral("start.label")));
        View content_ = HStack(row).spacing(5).padding(Edge::Horizontal, compact ? 9 : 12).padding(Edge::Vertical, compact ? 4 : 6);
        if (!compact)
            content_ = content_.frame({.maxWidth = kInfinity});
        return content_
            .background(Canvas([=](QPainter& p, const QRectF& r) {
                PlateMaterial{InsettableShape::capsule(), QBrush(fill), true, 1, 1, dpr}.paint(p, r.size());
                if (showsProgress && progress > 0) {
                    // The progress plate is never narrower than the button is high, since a
                    // capsule needs that much for its round ends. With a button of 120 by 24, a
                    // progress of 0.05 would be 6 wide and is drawn 24 wide. The clip keeps the
                    // plate within the button's outline.
                    QPainterPath clip;
                    clip.addRoundedRect(r, r.height() / 2, r.height() / 2);
                    p.save();
                    p.setClipPath(clip);
                    PlateMaterial{InsettableShape::capsule(), QBrush(progressColor), true, 1, 1, dpr}.paint(
                        p, QSizeF(std::max(r.width() * progress, r.height()), r.height()));
                    p.restore();
                }
            }))
            .id(kSpeedButton);
    }

    View header() const
    {
        Views row{HStack({symbol(QStringLiteral("speedometer"), 12, secondary(), 15, false),
                          Text(L(QStringLiteral("widget.speedtest.name"), QStringLiteral("Speed Test")))
                              .font(Font::system(12, Weight::Semibold))
                              .foreground(secondary())
                              .lineLimit(1)
                              .fixedSize()})
                      .spacing(4),
                  Spacer(0)};
        // There is no last result during a run, on example tiles or before the first result; the
        // title then stands alone.
        if (lastResult)
            row.push_back(Text(*lastResult)
                              .font(Font::system(10.5, Weight::Medium))
                              .foreground(TileTheme::withOpacity(secondary(), 0.8))
                              .lineLimit(1)
                              .minimumScaleFactor(0.7)
                              .id(QStringLiteral("last")));
        return HStack(row);
    }

    View card(int which) const
    {
        // The number keeps the primary colour in each variant, and the plate's tint shows which
        // reading is being measured. The inks below are worked out against that plate, so the
        // plate has to be chosen first.
        const Reading r = reading(which);
        const QString text = SpeedTestWidget::statText(r.value, r.unit);
        const QColor plate = r.active ? TileTheme::withOpacity(r.color, 0.18) : TileTheme::withOpacity(primary(), 0.06);
        // Text on the card reads against the card's plate.
        const QColor cardInk = TileTheme::inkOn(theme, ink(r.color), plate, keepPicked);
        const QColor unitInk = TileTheme::inkOn(theme, TileTheme::withOpacity(secondary(), 0.8), plate, keepPicked);
        View content;
        double vertical = 6;
        // The large card has no title, so its symbol is what tells the three readings apart.
        if (size == WidgetSize::large) {
            content = VStack({symbol(r.symbol, 9, r.color, 11),
                              Text(text).font(Font::system(15, Weight::Bold).monospacedDigit()).foreground(primary())
                                  .lineLimit(1).minimumScaleFactor(0.7).id(QStringLiteral("card.") + idOf(which)),
                              Text(r.unit).font(Font::system(8.5, Weight::Medium)).foreground(unitInk)})
                          .alignment(HAlign::Leading)
                          .spacing(2);
        } else if (size == WidgetSize::wideTall || size == WidgetSize::panorama) {
            // Less padding here, because these cards share a column with the chart and the button.
            vertical = 4;
            content = HStack({symbol(r.symbol, 9, cardInk, 11),
                              Text(r.title).font(Font::system(10, Weight::Semibold)).foreground(cardInk).lineLimit(1).minimumScaleFactor(0.76),
                              Spacer(0),
                              Text(text).font(Font::system(15, Weight::Bold).monospacedDigit()).foreground(primary())
                                  .lineLimit(1).minimumScaleFactor(0.76).id(QStringLiteral("card.") + idOf(which)),
                              Text(r.unit).font(Font::system(9, Weight::Medium)).foreground(unitInk).fixedSize()})
                          .alignment(VAlign::FirstTextBaseline)
                          .spacing(3);
        } else {
            // This is the huge size: body() makes cards for large, huge, wideTall and panorama,
            // and the other three are handled above.
            content = VStack({HStack({symbol(r.symbol, 9, cardInk, 11),
                                      Text(r.title).font(Font::system(9, Weight::Semibold)).foreground(cardInk).lineLimit(1).minimumScaleFactor(0.7)})
                                  .spacing(3),
                              HStack({Text(text).font(Font::system(16, Weight::Bold).monospacedDigit()).foreground(primary())
                                          .lineLimit(1).id(QStringLiteral("card.") + idOf(which)),
                                      Text(r.unit).font(Font::system(8.5, Weight::Medium)).foreground(unitInk)})
                                  .alignment(VAlign::LastTextBaseline)
                                  .spacing(2)})
                          .alignment(HAlign::Leading)
                          .spacing(2);
        }
        const double dpr = scale;
        return content.padding(Edge::Horizontal, 8)
            .padding(Edge::Vertical, vertical)
            .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})
            .background(Canvas([=](QPainter& p, const QRectF& rect) {
                PlateMaterial{InsettableShape::rounded(9), QBrush(plate), true, 2, 1, dpr}.paint(p, rect.size());
            }));
    }

    View history() const
    {
        const QList<double> values = chart;
        const QColor sec = secondary(), acc = accent(), line = ink(accent());
        const QString empty = L(QStringLiteral("speedtest.history.empty"), QStringLiteral("Your results will show up here"));
        return Canvas([=](QPainter& p, const QRectF& r) {
                   const double w = r.width(), h = r.height();
                   p.save();
                   p.translate(r.topLeft());
                   p.setRenderHint(QPainter::Antialiasing);
                   if (values.isEmpty()) {
                       p.setFont(drawnFont(9.5, QFont::Normal));
                       p.setPen(sec);
                       p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, empty);
                       p.restore();
                       return;
                   }
                   // Starting at 1 keeps the division below valid when all values are zero, and
                   // draws them along the bottom.
                   double top = 1;
                   for (double v : values)
                       top = std::max(top, v);
                   const int n = int(values.size());
                   QPainterPath path;
                   for (int i = 0; i < n; ++i) {
                       // The 2.5 inset keeps the line and the end dot of radius 2 inside the
                       // canvas. In a canvas of 105 by 45, the values 100 and 400 land at (2.5,
                       // 32.5) and (102.5, 2.5). A single value goes to the right edge, which also
                       // avoids dividing by n - 1 = 0.
                       const double x = n == 1 ? (w < 5 ? 2.5 : w - 2.5) : 2.5 + std::max(w - 5, 0.0) * i / (n - 1);
                       const double y = (h - 2.5) - std::max(values[i], 0.0) * std::max(h - 5, 0.0) / top;
                       i == 0 ? path.moveTo(x, y) : path.lineTo(x, y);
                   }
                   // Taken before the outline is closed: the end dot belongs on the newest value.
                   // The area is a copy, so the stroked line doesn't get the closing edges along
                   // the bottom.
                   const QPointF last = path.currentPosition();
                   QPainterPath area = path;
                   area.lineTo(w, h);
                   area.lineTo(0, h);
                   area.closeSubpath();
                   QLinearGradient fade(0, 0, 0, h);
                   fade.setColorAt(0, TileTheme::withOpacity(acc, 0.28));
                   fade.setColorAt(1, TileTheme::withOpacity(acc, 0));
                   p.fillPath(area, fade);
                   p.setPen(QPen(line, 1.7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                   p.drawPath(path);
                   p.setPen(Qt::NoPen);
                   p.setBrush(line);
                   p.drawEllipse(last, 2, 2);
                   p.restore();
               })
            .id(QStringLiteral("history"));
    }

    // Chooses the arrangement for each size. The gauge fills the room that is left, except on
    // banner and in the default case, where it keeps an aspect ratio of 1.15 beside the readings.
    View body() const
    {
        using S = WidgetSize;
        const View fill = gauge().frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        switch (size) {
        case S::small:
            return VStack({fill, button(true)}).spacing(4);
        case S::tall:
            // The tall size has rows for upload and ping but none for download.
            return VStack({fill, VStack({stat(1), stat(2)}).alignment(HAlign::Leading).spacing(4), button(true)}).spacing(6);
        case S::banner:
            // The gauge gives way: the readings and the button keep their widths.
            return HStack({gauge().aspectRatio(1.15).frame({.maxWidth = 64}), VStack({stat(0), stat(1), stat(2)}).alignment(HAlign::Leading).spacing(4),
                           Spacer(0),
                           // 96 points, or as wide as its label needs.
                           button(false).frame({.minWidth = 96, .idealWidth = 96}).fixedSize(Axes::Horizontal)})
                .spacing(16);
        case S::large:
        case S::huge:
            return VStack({header(), fill, HStack({card(0), card(1), card(2)}).spacing(6), button(false)}).spacing(8);
        case S::wideTall:
        case S::panorama:
            // The right column has a fixed width, so extra tile width goes to the gauge. Within
            // the column the chart takes the spare height and keeps at least 28.
            return HStack({VStack({header(), fill}).spacing(6).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}),
                           VStack({card(0), card(1), card(2),
                                   history().frame({.maxWidth = kInfinity, .minHeight = 28, .maxHeight = kInfinity}), button(false)})
                               .spacing(6)
                               .frame({.width = size == S::panorama ? 172.0 : 148.0, .maxHeight = kInfinity})})
                .spacing(12);
        default:
            return HStack({gauge().aspectRatio(1.15),
                           VStack({stat(0), stat(1), stat(2), Spacer(0), button(true)})
                               .alignment(HAlign::Leading)
                               .spacing(3)
                               .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Leading})})
                .spacing(12);
        }
    }
};

} // namespace


SpeedTestView::SpeedTestView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // The motion settings and the service must be in place before the first relayout(), and so
    // must m_button, which relayout() uses without a null check.
    followEnvironment(m_motion, m_env);
    // One shot per phase: exampleStep() starts the timer again until the run is done. Three shots
    // of 600 ms take an example from ping to done in 1.8 seconds.
    m_example.setSingleShot(true);
    m_example.setInterval(600);
    connect(&m_example, &QTimer::timeout, this, [this] { exampleStep(); });
    m_button = new DrawnButtonArea(this, kSpeedButton, [this] { press(); });
    // Scheduled tests ride on the application clock's minutes.
    connect(&Cadence::shared(), &Cadence::minutes, this, [this](const QDateTime& date) { minute(date); });
    followService();
    relayout();
}

SpeedTestView::~SpeedTestView() = default;

void SpeedTestView::setEnvironment(const ViewEnvironment& environment)
{
    // The environment is stored first because live(), and through it the choice of service, reads
    // m_env.
    m_env = environment;
    followEnvironment(m_motion, m_env);
    followService();
    relayout();
}

bool SpeedTestView::live() const
{
    return !m_env.showsDemoContent && !m_env.snapshotMode && m_env.fetchesLiveData && !m_env.interactionDemo;
}

void SpeedTestView::followService()
{
    // The service comes from the host: a tile it hands none runs no test.
    SpeedTestService* wanted = live() ? m_env.services.speedTest : nullptr;
    // Returning early for the same service avoids a second connection, which would lay the tile
    // out twice per change. On a real switch the old connection is dropped first, so a former
    // service no longer reaches this tile.
    if (wanted == m_service)
        return;
    disconnect(m_serviceChange);
    m_service = wanted;
    if (m_service)
        m_serviceChange = connect(m_service, &SpeedTestService::changed, this, [this] {
            // Layout comes before the repaint so that the paint sees the new phase, labels and
            // button frame.
            relayout();
            update();
        });
}

SpeedTestWidget::Values SpeedTestView::values() const
{
    // An interaction demo shows the phase stored with the widget instance. A missing or unknown
    // value leaves it idle. This goes first, as live() is false for such a demo and it would
    // otherwise fall through to the example phase.
    if (m_env.interactionDemo) {
        const QString seed = SpeedTestOptions::phase().stored(instance()).value_or(QString());
        SpeedPhase p = SpeedPhase::idle;
        if (seed == QLatin1String("ping"))
            p = SpeedPhase::ping;
        else if (seed == QLatin1String("download"))
            p = SpeedPhase::download;
        else if (seed == QLatin1String("upload"))
            p = SpeedPhase::upload;
        else if (seed == QLatin1String("done"))
            p = SpeedPhase::done;
        return SpeedTestWidget::example(p);
    }
    if (live() && m_service)
        return SpeedTestWidget::of(*m_service);
    return SpeedTestWidget::example(m_examplePhase);
}

QString SpeedTestView::fullLabel() const
{
    const SpeedTestWidget::Values v = values();
    if (v.running())
        return L(QStringLiteral("speedtest.stop"), QStringLiteral("Stop"));
    // A live tile asks whether the service has any last result, so the label can read "Test again"
    // while the phase is idle. An example goes by its phase alone.
    const bool again = live() && m_service ? m_service->last().has_value() : v.phase == SpeedPhase::done;
    return again ? L(QStringLiteral("speedtest.again"), QStringLiteral("Test again"))
                 : L(QStringLiteral("speedtest.start"), QStringLiteral("Start test"));
}

bool SpeedTestView::compactButton() const
{
    using S = WidgetSize;
    return m_size == S::small || m_size == S::tall || m_size == S::wide;
}

std::optional<QString> SpeedTestView::visibleLabel() const
{
    const bool running = values().running();
    // A compact button drops its text during a run and keeps the stop glyph. The accessible name
    // still comes from fullLabel(), so the action stays announced.
    if (compactButton())
        return running ? std::nullopt : std::optional<QString>(L(QStringLiteral("speedtest.go"), QStringLiteral("Start")));
    return fullLabel();
}

void SpeedTestView::press()
{
    const bool running = values().running();
    // No relayout here: the service's changed signal brings the tile up to date. The example below
    // has no such signal and must refresh by itself.
    if (live() && m_service) {
        running ? m_service->cancel() : m_service->start();
        return;
    }
    if (running) {
        m_examplePhase = SpeedPhase::idle;
        m_example.stop();
    } else {
        m_examplePhase = SpeedPhase::ping;
        m_example.start();
    }
    relayout();
    update();
}

void SpeedTestView::exampleStep()
{
    // The timer may still fire after a new environment has made the tile live; the example then
    // stops where it is.
    if (live())
        return;
    switch (m_examplePhase) {
    case SpeedPhase::ping: m_examplePhase = SpeedPhase::download; break;
    case SpeedPhase::download: m_examplePhase = SpeedPhase::upload; break;
    case SpeedPhase::upload: m_examplePhase = SpeedPhase::done; break;
    default: return;
    }
    // The timer is single shot, so each phase but the last has to start it again.
    if (m_examplePhase != SpeedPhase::done)
        m_example.start();
    relayout();
    update();
}

void SpeedTestView::minute(const QDateTime& date)
{
    // Called once a minute, this leaves the question of whether a test is due to the service. An
    // interval of zero or less means no scheduled test.
    if (!live() || !m_service)
        return;
    const double every = SpeedTestWidget::interval(SpeedTestOptions::schedule().stored(instance()));
    if (every > 0)
        m_service->runIfDue(every, date);
}

bool SpeedTestView::animated() const
{
    if (!values().running() || m_env.reduceMotion)
        return false;
    // A paused pace alone stops the comet, but an environment that allows transitions lets it move
    // all the same.
    return m_env.animationPace.kind() != AnimationPace::Kind::paused || m_env.allowsTransitions;
}

bool SpeedTestView::timelineRunning() const
{
    return m_timeline && !m_timeline->paused();
}

QColor SpeedTestView::upColor() const
{
    const Theme theme = TileTheme::resolve(m_env);
    if (m_env.themeStore && m_env.themeStore->uniformColors())
        return m_env.themeStore->tint(theme.accent.toQColor(), 2, &theme);
    return SpeedTestWidget::upColor(theme.accent.toQColor());
}

QList<double> SpeedTestView::chartValues() const
{
    if (!(live() && m_service))
        return {380, 402, 395, 430, 412, 388, 412};
    QList<double> out;
    const auto& h = m_service->history();
    // Takes the last 12 entries, oldest first. With 30 entries it starts at index 18; with 5 the
    // difference is -7 and the maximum makes it 0.
    for (qsizetype i = std::max<qsizetype>(0, h.size() - 12); i < h.size(); ++i)
        out.append(h[i].downMbps);
    return out;
}

std::optional<QString> SpeedTestView::lastResultText() const
{
    if (!(live() && m_service) || values().running())
        return std::nullopt;
    const auto last = m_service->last();
    if (!last)
        return std::nullopt;
    const QDateTime now = SnapshotClock::systemNow();
    // A result from the last minute reads "just now", not "0 seconds ago".
    if (std::abs(last->date.secsTo(now)) < 60)
        return L(QStringLiteral("speedtest.justNow"), QStringLiteral("just now"));
    return Formatters::relative(last->date, now);
}

// Creates the timeline the first time something has to move, so a tile that never animates has
// none. After that it is paused and resumed, never rebuilt. The tile is its parent and deletes it.
void SpeedTestView::updateTimeline()
{
    const bool paused = !animated();
    if (!m_timeline) {
        if (paused)
            return;
        m_timeline = new PacedTimelineView(1.0 / 30, paused, {}, this, [this](const PacedContext& c) {
            const double seconds = c.date.isValid() ? c.date.toMSecsSinceEpoch() / 1000.0 : 0.0;
            // The closures read m_time through the pointer in SpeedLayout, so storing it and
            // repainting is enough for a frame.
            m_time = m_scene.time(seconds, !animated());
            // Only the dial moves between the service's changes.
            update(m_dialRect.adjusted(-2, -2, 2, 2).toAlignedRect());
        });
        return;
    }
    m_timeline->setPaused(paused);
}

void SpeedTestView::resizeEvent(QResizeEvent* event)
{
    TileView::resizeEvent(event);
    relayout();
}

void SpeedTestView::relayout()
{
    // Built anew on each call; nothing carries over from the last layout except the motion, which
    // holds the needle's easing under the dial's id.
    SpeedLayout l;
    l.size = m_size;
    l.theme = TileTheme::resolve(m_env);
    l.keepPicked = TileTheme::keepsPickedColors(m_env);
    l.v = values();
    l.up = upColor();
    l.fullLabel = fullLabel();
    l.visibleLabel = visibleLabel();
    l.lastResult = lastResultText();
    l.chart = chartValues();
    l.scale = devicePixelRatioF();
    l.time = &m_time;
    l.paints = &m_dialPaints;
    // The whole gauge eases to a new reading over 0.35 s.
    l.needleMotion = AnimatedValue::to(&m_motion, kSpeedDial, l.v.needle, ValueMotion::ease(0.35, QEasingCurve::OutCubic));
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    // The frames below exist once the tree has been run, so this has to come before they are
    // looked up.
    m_layout.run(l.body().frame(w, h), size());
    m_dialRect = m_layout.frame(kSpeedDial).value_or(QRectF());
    m_button->place(m_layout.frame(kSpeedButton).value_or(QRectF()));
    m_button->setAccessibleName(fullLabel());
    // Every change of phase passes through here, which is how the comet starts with a run and
    // stops after it.
    updateTimeline();
}

} // namespace qv
