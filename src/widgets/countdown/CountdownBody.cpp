/*
 * Lays out the countdown tile as a tree of views for one moment. The constructor derives the
 * target, the remaining time and the progress from the stored settings and a single time; view()
 * then picks a layout by widget size and builds it from shared pieces such as the header, the row
 * of units and the footer. Numbers that change go through rolling(), which keeps its state in the
 * Motion given to setMotion(). tick() describes the same layouts as plain text without building
 * views, so a change to layout() usually needs one there too.
 */
#include "widgets/countdown/CountdownBody.h"

#include "kit/Drawing.h"
#include "kit/Fill.h"
#include "kit/Font.h"
#include "kit/Symbol3D.h"
#include "parts/PlateMaterial.h"
#include "parts/RingGauge.h"
#include "parts/RollingNumber.h"
#include "parts/Sphere3D.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"

#include <QPainter>
#include <QTimeZone>
#include <algorithm>
#include <iterator>
#include <cmath>

namespace qv {

using namespace kit;
using TileTheme::withOpacity;

namespace {

double countdownDisplayScale(const QPainter& p)
{
    const QTransform t = p.deviceTransform();
    // The length of the transformed x unit vector, so rotation does not disturb it: at 2x turned
    // by 90 degrees, m11 is 0 and m12 is 2 in size, which still gives 2. A zero or non-finite
    // result falls back to 1.
    const double s = std::hypot(t.m11(), t.m12());
    return std::isfinite(s) && s > 0 ? s : 1.0;
}

// A capsule plate, raised or sunken, filling the view's rectangle.
View capsulePlate(const QBrush& fill, bool raised, double depth, double strength, double protrude = 0)
{
    // Captured by value because painting happens after this function has returned. The plate grows
    // by protrude above and below: 2 on a rectangle 20 high gives a plate 24 high that starts 2
    // higher.
    return Canvas([=](QPainter& p, const QRectF& r) {
        p.save();
        p.translate(r.topLeft() - QPointF(0, protrude));
        // Painted again every second, the same for hours: kept as pixels.
        PlateMaterial{InsettableShape::capsule(), fill, raised, depth, strength, countdownDisplayScale(p), true}.paint(
            p, QSizeF(r.width(), r.height() + 2 * protrude));
        p.restore();
    });
}

Font rounded(double size, Weight weight = Weight::Semibold)
{
    return Font::system(size, weight, Design::Rounded);
}

} // namespace

CountdownBody::CountdownBody(WidgetSize size, const QDateTime& now, const WidgetInstance* instance,
                             const Theme& theme)
    : CountdownBody(size, now, CountdownModel::stored(instance), theme)
{
}

// Members are initialised in the order the class declares them, and m_remaining and m_progress
// both read m_target, so it must stay declared before them. Using one time for everything keeps
// the numbers and the progress in step.
CountdownBody::CountdownBody(WidgetSize size, const QDateTime& now, const CountdownModel::Stored& stored,
                             const Theme& theme)
    : m_size(size)
    , m_now(now)
    , m_theme(theme)
    , m_title(stored.title)
    , m_target(CountdownModel::target(stored, now))
    , m_remaining(now, m_target)
    , m_progress(CountdownModel::progress(stored, m_target, now))
{
}

// Its antialiased edge can reach a pixel beyond its rectangle: the kept
// pixels hold that one too.
View CountdownBody::capsuleOutline(const QColor& color, double lineWidth)
{
    return Canvas([=](QPainter& p, const QRectF& r) {
        // A pen straddles its path, so the path moves in by half the width: a line of 0.8 runs
        // along 0.4 and covers 0 to 0.8 from the edge.
        const QRectF inner = r.adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);
        // Written as negated comparisons so that NaN is turned away along with zero and negative
        // values.
        if (!(inner.width() > 0) || !(inner.height() > 0) || !(lineWidth > 0))
            return;
        const QRgb rgba = color.rgba();
        // The key names what the picture depends on: size, line width and colour. Anything new
        // that alters the drawing must join it, or pixels kept for another look would be laid
        // instead.
        kit::drawKept(p, kit::keptKey(QLatin1StringView("countdown.outline"), r.width(), r.height(), lineWidth, rgba),
                      r.adjusted(-1, -1, 1, 1), [&](QPainter& q) {
                          QPen pen(QBrush(color), lineWidth);
                          pen.setJoinStyle(Qt::MiterJoin);
                          pen.setCapStyle(Qt::FlatCap);
                          q.strokePath(Shape::capsule().path(inner), pen);
                      });
    });
}

CountdownLayout CountdownBody::layoutFor(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small:
        return CountdownLayout::small;
    case WidgetSize::tall:
        return CountdownLayout::tall;
    case WidgetSize::wide:
        return CountdownLayout::wide;
    case WidgetSize::large:
        return CountdownLayout::large;
    case WidgetSize::banner:
        return CountdownLayout::banner;
    // Sizes not named above share the wideTall layout.
    default:
        return CountdownLayout::wideTall;
    }
}

// The id links a number to its rolling state between passes, so it has to stay the same from one
// time step to the next and agree with the id tick() reports.
View CountdownBody::rolling(const QString& id, const QString& text, const Font& font) const
{
    // Each number is one plain colour: its roll's frames are laid from kept pictures.
    return RollingNumber::view(m_motion, id, text, font, {0.28, QEasingCurve::OutCubic, true});
}

// The three renderings share one frame size and one id, so switching between them does not move
// the header around the dot.
View CountdownBody::pulseDot() const
{
    using R = CountdownPulseDot::Rendering;
    const QColor accent = m_theme.accent.toQColor();
    const double side = CountdownPulseDot::side;
    // Only holds the place, since the dot itself is drawn by a separate layer.
    if (m_dot == R::layer)
        return Rect().fill(Qt::transparent).frame(side, side).id(QStringLiteral("pulse"));
    if (m_dot == R::still)
        return Canvas([accent](QPainter& p, const QRectF& r) { Sphere3D::paint(p, r, QBrush(accent)); })
            .frame(side, side)
            .opacity(CountdownPulseDot::stillOpacity)
            .id(QStringLiteral("pulse"));
    // Holds copies, so painting does not need this body to be alive. The shared pointer is read at
    // paint time, which lets a mere repaint show a later moment of the breath without building a
    // new view.
    return Canvas([accent, time = m_pacedTime, now = m_now](QPainter& p, const QRectF& r) {
               // Without a paced time, or with an invalid one, the dot shows the breath at the
               // body's own time.
               const double w = CountdownPulseDot::breath(time && time->isValid() ? *time : now);
               p.save();
               if (w > 0) {
                   // The glow: soft rings of the accent fading outwards.
                   for (int i = 3; i >= 1; --i) {
                       // Works out as w times i: a full breath gives rings 3, 2 and 1 beyond the
                       // dot, painted from the largest inwards. Their faint fills add up towards
                       // the middle, and the glow leaves the view's rectangle by up to 3.
                       const double grow = 3 * w * i / 3.0;
                       p.setPen(Qt::NoPen);
                       p.setBrush(withOpacity(accent, 0.5 * w / 3));
                       p.drawEllipse(r.adjusted(-grow, -grow, grow, grow));
                   }
               }
               // Set only after the glow, whose strength already comes from its own colour;
               // earlier it would dim the glow a second time.
               p.setOpacity(CountdownPulseDot::opacity(w));
               Sphere3D::paint(p, r, QBrush(accent));
               p.restore();
           })
        .frame(side, side)
        .id(QStringLiteral("pulse"));
}

// The spacer pushes the dot to the far edge. Without a pulse an empty view takes its place.
View CountdownBody::header(bool showsPulse) const
{
    return HStack({
                      Text(m_title).font(rounded(12, Weight::Bold)).foreground(m_theme.textPrimary.toQColor())
                          .lineLimit(1).minimumScaleFactor(0.75).id(QStringLiteral("title")),
                      Spacer(0),
                      showsPulse ? pulseDot() : View(),
                  })
        .spacing(6);
}

View CountdownBody::reached(double iconSize, bool showsText, bool centered) const
{
    const QColor accent = m_theme.accent.toQColor();
    const View row = HStack({
                                Symbol3D(QStringLiteral("checkmark.seal.fill"), iconSize)
                                    .foreground(accent).shadow(withOpacity(accent, 0.5), 5).id(QStringLiteral("seal")),
                                showsText ? Text(L(QStringLiteral("countdown.reached"), QStringLiteral("Reached")))
                                                .font(Font::system(17, Weight::Bold))
                                                .foreground(m_theme.textPrimary.toQColor())
                                                .lineLimit(1)
                                                .minimumScaleFactor(0.7)
                                                .id(QStringLiteral("reached"))
                                          : View(),
                            })
                         .spacing(6);
    // The row is stretched to the full width first, as the alignment has no room to act in a frame
    // that hugs its content.
    return row.frame({.maxWidth = kInfinity, .alignment = centered ? Alignment::Center : Alignment::Leading});
}

View CountdownBody::tileRow(double numberFont) const
{
    const auto cells = CountdownModel::units(m_remaining);
    const QColor primary = m_theme.textPrimary.toQColor();
    const QColor hairline = withOpacity(m_theme.separator.toQColor(), 0.4);
    // Three-digit days take a smaller size, and the other numbers with them:
    // one number standing smaller than its neighbours reads as a fault.
    const bool long_ = !cells.isEmpty() && cells.front().value.size() >= 3;
    // With a first value of "120", a font of 26 becomes 20.8 for the whole row; "99" leaves it at
    // 26.
    const double size = long_ ? numberFont * 0.8 : numberFont;
    Views row;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        View cell = VStack({
                               rolling(QStringLiteral("unit%1").arg(i), cells[i].value,
                                       rounded(size).monospacedDigit())
                                   .foreground(primary).lineLimit(1).minimumScaleFactor(0.5),
                               Text(cells[i].label.toUpper()).font(Font::system(9, Weight::Semibold).tracking(0.5))
                                   .foreground(TileTheme::quietInk(m_theme, primary, 0.77)),
                           })
                        .spacing(1.5)
                        .padding(Edge::All, 2)
                        .frame({.maxWidth = kInfinity});
        // The line is an overlay on the cell's trailing edge, so it takes no width from the row.
        // The last cell has none: four cells get three lines.
        if (i + 1 < cells.size())
            cell = cell.overlay(Rect().fill(hairline).frame(0.5, kInfinity).padding(Edge::Vertical, 6),
                                Alignment::Trailing);
        row.push_back(cell.id(QStringLiteral("cell%1").arg(i)));
    }
    return HStack(std::move(row)).spacing(0);
}

View CountdownBody::milestoneTrack() const
{
    const double p = m_progress;
    const QColor accent = m_theme.accent.toQColor();
    const QColor secondary = m_theme.textSecondary.toQColor();
    return Canvas([p, accent, secondary](QPainter& painter, const QRectF& r) {
               const double scale = countdownDisplayScale(painter);
               const double W = r.width();
               // The top of a groove 5 high, centred on the view's middle.
               const double y = r.center().y() - 2.5;
               painter.save();
               painter.translate(r.left(), y);
               PlateMaterial{InsettableShape::capsule(), QBrush(withOpacity(secondary, 0.14)), false, 0, 0, scale, true}
                   .paint(painter, QSizeF(W, 5));
               // Keeps the bar at least 5 long and no longer than the track. On a track of 200,
               // progress 0.01 gives 5 instead of 2, 0.5 gives 100, and anything above 1 stays at
               // 200. The inner max keeps the upper limit from falling below 5 on a very narrow
               // track.
               const double bar = std::min(std::max(W * p, 5.0), std::max(W, 5.0));
               QLinearGradient g(QPointF(0, 0), QPointF(bar, 0));
               g.setColorAt(0, withOpacity(accent, 0.7));
               g.setColorAt(1, accent);
               // Added to the shift above: the bar is 8 high and the groove 5, so moving up by
               // half the difference centres one on the other.
               painter.translate(0, -1.5);
               PlateMaterial{InsettableShape::capsule(), QBrush(g), true, 1, 1, scale, true}.paint(painter,
                                                                                                   QSizeF(bar, 8));
               // The dots and the flag below use the view's own coordinates, so the shift has to
               // be undone first.
               painter.restore();
               for (double m : CountdownModel::milestones) {
                   // Reaching a milestone exactly already lights it.
                   const bool lit = p >= m;
                   const QRectF dot(r.left() + W * m - 4, r.center().y() - 4, 8, 8);
                   Sphere3D::paint(painter, dot, QBrush(lit ? accent : withOpacity(secondary, 0.35)));
                   painter.setPen(QPen(withOpacity(Qt::white, lit ? 0.5 : 0.15), 1));
                   painter.setBrush(Qt::NoBrush);
                   // Drawn in by half the pen's width, so the rim stays inside the dot's 8 by 8
                   // square.
                   painter.drawEllipse(dot.adjusted(0.5, 0.5, -0.5, -0.5));
               }
               // The finish flag at the far end.
               const QColor flag = p >= 1 ? accent : withOpacity(secondary, 0.5);
               painter.setPen(QPen(flag, 1.2));
               // The pole stands 6 before the end and the flag is 5 wide, which leaves 1 free at
               // the edge.
               const double fx = r.left() + W - 6;
               const double top = r.center().y() - 5;
               painter.drawLine(QPointF(fx, top), QPointF(fx, top + 10));
               painter.setPen(Qt::NoPen);
               painter.setBrush(flag);
               painter.drawRect(QRectF(fx, top, 5, 4));
           })
        .frame({.height = 14})
        .id(QStringLiteral("track"));
}

View CountdownBody::footerText(double opacity, double minScale) const
{
    // Made from the target alone, not from the remaining time, so the passing seconds do not enter
    // here.
    return Text(CountdownModel::footer(m_target))
        .font(Font::system(9, Weight::Medium))
        .foreground(TileTheme::quietInk(m_theme, m_theme.textSecondary.toQColor(), opacity))
        .lineLimit(1)
        .minimumScaleFactor(minScale)
        .id(QStringLiteral("footer"));
}

CountdownBody::Tick CountdownBody::tick(WidgetSize size, const CountdownModel::Remaining& remaining, double progress)
{
    // Follows layout(): the ids and texts of its rolling numbers, and what
    // chooses their fonts and places.
    // Asked every second: written straight into one string, the cells' ids
    // taken from a table (arg() and joined temporaries cost most of it).
    Tick t;
    const CountdownLayout which = layoutFor(size);
    t.still.reserve(48);
    // One character is enough while the layouts number ten or fewer. Beginning with the layout
    // keeps two layouts with the same units from giving equal strings.
    t.still += QChar(u'0' + int(which));
    t.still += u'|';
    // Once the target has passed, no rolling numbers are listed and the string no longer varies
    // with time.
    if (remaining.isPast) {
        t.still += QStringLiteral("past");
        return t;
    }
    // The digits go to the rolling list, while only their count enters the string. A small tile
    // showing 12 with the label D gives "0|D:2|"; 11 gives the same string, but 9 gives "0|D:1|".
    // The count matters because layout() picks font sizes by it.
    const auto addUnit = [&](const QString& id, const CountdownModel::Unit& unit) {
        t.rolling.push_back({id, unit.value});
        t.still += unit.label;
        t.still += u':';
        t.still += QString::number(unit.value.size());
        t.still += u'|';
    };
    // These ids must equal the ones tileRow() and the tall layout build from the cell's index, or
    // a new text would not find its number.
    const auto addCells = [&] {
        static const QString ids[] = {QStringLiteral("unit0"), QStringLiteral("unit1"), QStringLiteral("unit2"),
                                      QStringLiteral("unit3")};
        const auto cells = CountdownModel::units(remaining);
        t.rolling.reserve(cells.size() + 1);
        for (qsizetype i = 0; i < cells.size(); ++i)
            addUnit(i < qsizetype(std::size(ids)) ? ids[i] : QStringLiteral("unit%1").arg(i), cells[i]);
    };
    switch (which) {
    case CountdownLayout::small:
        addUnit(QStringLiteral("big"), CountdownModel::biggestUnit(remaining));
        break;
    case CountdownLayout::tall:
    case CountdownLayout::wide:
        addCells();
        break;
    case CountdownLayout::banner:
        addCells();
        // The same limit of 100 days at which layout() changes the banner's number font.
        t.still += remaining.days < 100 ? QStringLiteral("short") : QStringLiteral("long");
        break;
    case CountdownLayout::wideTall:
        addCells();
        // Rounded to a whole percent as layout() does it, so the string changes only when the
        // printed percentage does. Progress 0.426 gives 43.
        t.still += QString::number(qint64(std::floor(progress * 100 + 0.5))) + u'%';
        break;
    case CountdownLayout::large: {
        addUnit(QStringLiteral("big"), CountdownModel::biggestUnit(remaining));
        const QString clock = CountdownModel::clockText(remaining);
        // The chip's clock rolls under its own id, so only the length of its text counts as a
        // change of layout.
        t.rolling.push_back({QStringLiteral("chipClock"), clock});
        t.still += QString::number(clock.size());
        break;
    }
    }
    return t;
}

View CountdownBody::view(const QSizeF& size) const
{
    // Finiteness is tested first, so NaN and infinity become 0 like negative sizes, and the
    // layouts receive a finite width and height.
    const double w = std::isfinite(size.width()) ? std::max(size.width(), 0.0) : 0.0;
    const double h = std::isfinite(size.height()) ? std::max(size.height(), 0.0) : 0.0;
    return layout(layoutFor(m_size), w, h).frame(w, h);
}

View CountdownBody::layout(CountdownLayout which, double w, double h) const
{
    const QColor primary = m_theme.textPrimary.toQColor();
    const QColor secondary = m_theme.textSecondary.toQColor();
    const QColor ink = m_theme.labelInk(m_theme.accent, false).toQColor();
    const bool past = m_remaining.isPast;
    // Takes the whole tile and pins the content to the top left, which gives the spacers in the
    // layouts room to spread.
    const FrameSpec fill{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading};
    switch (which) {
    case CountdownLayout::small: {
        const auto big = CountdownModel::biggestUnit(m_remaining);
        // One or two characters are set at 40, three or more at 32: "99" is large, "100" smaller.
        const View content = past ? reached(20, false, false)
                                  : VStack({
                                               rolling(QStringLiteral("big"), big.value,
                                                       rounded(big.value.size() < 3 ? 40 : 32).monospacedDigit())
                                                   .foreground(primary).id(QStringLiteral("bigValue")),
                                               Text(big.label.toUpper())
                                                   .font(Font::system(8.5, Weight::Bold).tracking(1.2))
                                                   .foreground(ink).id(QStringLiteral("bigLabel")),
                                           })
                                        .spacing(1)
                                        .frame({.maxWidth = kInfinity});
        return VStack({header(false), Spacer(0), content, Spacer(0)})
            .alignment(HAlign::Leading).spacing(5).frame(fill);
    }
    case CountdownLayout::tall: {
        // The reached mark is the starting value and is replaced by the rows of units while time
        // remains.
        View content = reached(20, false, false);
        if (!past) {
            Views rows;
            const auto cells = CountdownModel::units(m_remaining);
            // Each row holds the label in a column 14 wide, then a spacer that sends the number to
            // the right edge, with a thin line laid along the bottom.
            for (qsizetype i = 0; i < cells.size(); ++i)
                rows.push_back(HStack({
                                          Text(cells[i].label).font(Font::system(9, Weight::Bold)).foreground(ink)
                                              .frame({.width = 14, .alignment = Alignment::Leading}),
                                          Spacer(),
                                          rolling(QStringLiteral("unit%1").arg(i), cells[i].value,
                                                  rounded(17).monospacedDigit())
                                              .foreground(primary),
                                      })
                                   .padding(EdgeInsets{4.5, 2, 4.5, 2})
                                   .overlay(Rect().fill(withOpacity(m_theme.separator.toQColor(), 0.35))
                                                .frame({.height = 0.5}),
                                            Alignment::Bottom));
            content = VStack(std::move(rows)).spacing(2);
        }
        return VStack({header(true), Spacer(0), content, Spacer(0)})
            .alignment(HAlign::Leading).spacing(6).frame(fill);
    }
    case CountdownLayout::wide:
        return VStack({header(true), Spacer(0), past ? reached(22, true, false) : tileRow(26), Spacer(0)})
            .alignment(HAlign::Leading).spacing(4).frame(fill);
    case CountdownLayout::banner: {
        // The fixed width of 100 keeps a long title or footer from pushing the numbers aside.
        const View column = VStack({
                                       HStack({pulseDot(),
                                               Text(m_title).font(Font::system(12, Weight::Bold)).foreground(primary)
                                                   .lineLimit(1).minimumScaleFactor(0.7).id(QStringLiteral("title"))})
                                           .spacing(5),
                                       footerText(0.8, 0.65),
                                   })
                                .alignment(HAlign::Leading)
                                .spacing(3)
                                .frame({.width = 100, .alignment = Alignment::Leading});
        // From 100 days on the row starts at 19 instead of 22, and tileRow() multiplies by 0.8
        // when its first value has three or more characters, which makes 15.2. The stack sets no
        // frame here, as view() adds one.
        return HStack({column, past ? reached(24, true, true) : tileRow(m_remaining.days < 100 ? 22 : 19)})
            .spacing(14);
    }
    case CountdownLayout::large: {
        // Leaves early because the ring and the clock chip have nothing to count once the time has
        // passed.
        if (past)
            return VStack({header(true), Spacer(0), reached(30, true, true), Spacer(0), footerText(0.75, 0.6)})
                .spacing(8).frame(w, h);
        const auto big = CountdownModel::biggestUnit(m_remaining);
        const double p = m_progress;
        const QColor accent = m_theme.accent.toQColor();
        const QColor track = withOpacity(secondary, 0.23);
        // The number lies over the gauge. Its side padding of 12 leaves 72 of the 96 for the text,
        // which may shrink to half its size to fit inside the arc.
        const View ring = ZStack({
                                     RingGauge::gliding(m_motion, QStringLiteral("arc"), p, 7, accent, track),
                                     VStack({
                                                rolling(QStringLiteral("big"), big.value, rounded(32))
                                                    .foreground(primary).lineLimit(1).minimumScaleFactor(0.5)
                                                    .id(QStringLiteral("bigValue")),
                                                Text(big.label.toUpper()).font(Font::system(9, Weight::Bold))
                                                    .foreground(secondary).id(QStringLiteral("bigLabel")),
                                            })
                                         .spacing(0)
                                         .padding(Edge::Horizontal, 12),
                                 })
                              .frame(96, 96)
                              .id(QStringLiteral("ring"));
        // Digits of equal width keep the chip from changing its width while the seconds run. The
        // sunken plate goes behind the text and the outline on top, both stretched to the padded
        // chip.
        const View chip = HStack({
                                     Symbol3D(QStringLiteral("clock"), 9).foreground(ink),
                                     rolling(QStringLiteral("chipClock"), CountdownModel::clockText(m_remaining),
                                             Font::system(13, Weight::Bold).monospacedDigit())
                                         .foreground(primary),
                                 })
                              .spacing(4)
                              .padding(EdgeInsets{3, 8, 3, 8})
                              .background(capsulePlate(QBrush(withOpacity(Qt::white, 0.045)), false, 0, 0))
                              .overlay(capsuleOutline(withOpacity(Qt::white, 0.07), 0.8))
                              .id(QStringLiteral("chip"));
        return VStack({header(true), Spacer(0), ring, chip, Spacer(0), footerText(0.75, 0.6)})
            .spacing(8)
            .frame(w, h);
    }
    case CountdownLayout::wideTall: {
        // Must stay the same formula as in tick(). Rounding lets 0.996 read as 100% while the flag
        // on the track still waits for progress to reach 1.
        const QString percent = QString::number(qint64(std::floor(m_progress * 100 + 0.5))) + u'%';
        return VStack({
                          header(true),
                          Spacer(0),
                          past ? reached(30, true, true) : tileRow(28),
                          Spacer(0),
                          milestoneTrack(),
                          HStack({footerText(0.75, 0.6), Spacer(6),
                                  rolling(QStringLiteral("percent"), percent, Font::system(10, Weight::Bold))
                                      .foreground(ink).id(QStringLiteral("percent"))}),
                      })
            .alignment(HAlign::Leading)
            .spacing(8)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Leading});
    }
    }
    // The cases above all return, so only a value outside the enum would get here, and it yields
    // an empty view.
    return View();
}

} // namespace qv
