/*
 * Paints one frame of the guide's stage from the step, the times and the accent in the input. Each
 * step asks GuideFrames for the numbers of that moment (places, scales, opacities) and draws them
 * with the small helpers here: mock tiles, their contents, symbols and the pointer. In a live
 * frame the thread-local t_pictures points at the stage's kept pictures, and what holds its look
 * goes through kept() under a key; in a still frame the same code draws directly. That pointer
 * must be set before the scene is drawn and put back on leaving, because the helpers read it on
 * their own. The wallpaper is rendered once per scale and size and serves both as the background
 * and as what the lens surfaces show.
 */
#include "GuideStage.h"

#include "kit/Drawing.h"

#include "GuideFrames.h"
#include "GuideMotion.h"
#include "host/GlassLook.h"
#include "kit/SymbolLibrary.h"
#include "look/PreviewWallpaper.h"
#include "look/Theme.h"
#include "model/WidgetRegistry.h"
#include "model/WidgetShowcase.h"
#include "settings/Localization.h"
#include "ui/kit/UIStyle.h"
#include "parts/ClockDial.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QThread>
#include <QtMath>
#include <atomic>
#include <functional>

namespace qv {

namespace {

using Content = std::function<void(QPainter&, const QRectF&)>;

// The kept pictures of the live frame being painted on this thread, if any.
thread_local kit::MovingPictures* t_pictures = nullptr;

// Draws what holds its look between frames: kept as a picture in a live frame,
// in place otherwise (pictures). `key` names all that `draw` shows.
void kept(QPainter& p, const QString& key, const QRectF& bounds, const std::function<void(QPainter&)>& draw)
{
    // The callback has to paint through the painter it is handed, not one captured outside, and
    // set its own pens and brushes, so that both branches look alike. Anything that can change the
    // drawing belongs in the key, otherwise an older picture is shown again.
    if (t_pictures)
        t_pictures->draw(p, key, bounds, draw);
    else
        draw(p);
}

// Clamped because QColor::fromRgbF takes an alpha from 0 to 1 and yields an invalid colour outside
// it. Callers can therefore pass sums and products of animation values unchecked.
QColor white(qreal a) { return QColor::fromRgbF(1, 1, 1, float(std::clamp(a, 0.0, 1.0))); }
QColor black(qreal a) { return QColor::fromRgbF(0, 0, 0, float(std::clamp(a, 0.0, 1.0))); }
using kit::rgb;
QColor faded(QColor c, qreal a)
{
    c.setAlphaF(float(std::clamp(c.alphaF() * a, 0.0, 1.0)));
    return c;
}

QFont guideFont(qreal size, QFont::Weight weight = QFont::Normal) { return UI::font(size, weight); }

// The rectangle is given by its middle, which suits the Place frames below: around {0, 0}, a size
// of 92 by 92 runs from -46 to 46 on both axes.
QRectF centred(QPointF c, qreal w, qreal h) { return {c.x() - w / 2, c.y() - h / 2, w, h}; }

QPainterPath rounded(const QRectF& r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

// Leaves its font and pen on the painter. A shape filled right after it gets an outline in the
// text colour unless the pen is set again.
void text(QPainter& p, const QRectF& r, const QString& s, const QFont& f, const QColor& c, int align = Qt::AlignCenter)
{
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, align | Qt::TextSingleLine, s);
}

// The advance width, used to size pills, chips and columns before their text is drawn, so that
// translated words still fit their shapes.
qreal textWidth(const QString& s, const QFont& f) { return QFontMetricsF(f).horizontalAdvance(s); }

void symbol(QPainter& p, const QString& name, QPointF centre, qreal size, const QBrush& brush)
{
    // The size is a point size; the square the symbol is fitted into is larger or smaller by
    // kBoxPerPoint. The stars of the welcome step work out the same box for their kept bounds, so
    // the two must agree.
    const qreal box = size * SymbolLibrary::kBoxPerPoint;
    SymbolLibrary::instance().draw(p, name, centred(centre, box, box), brush);
}

// A soft shadow: a few widening layers of the shadow colour.
void shadow(QPainter& p, const QRectF& r, qreal corner, qreal opacity, qreal radius, QPointF offset)
{
    // Skips the work for a shadow that has faded out. Both layers are filled shapes under the
    // whole tile, so through a translucent tile the shadow also darkens its inside.
    if (opacity <= 0)
        return;
    p.save();
    p.setPen(Qt::NoPen);
    const int layers = 2;
    for (int i = layers; i >= 1; --i) {
        // The larger layer is drawn first. With a radius of 6 the two grow by 3.6 and 1.8, each at
        // half the opacity, so the middle where they overlap is darkest. The reach of 0.6 times
        // the radius is what keptTile reckons with.
        const qreal grow = radius * i / layers * 0.6;
        p.setBrush(black(opacity / layers));
        p.drawPath(rounded(r.translated(offset).adjusted(-grow, -grow, grow, grow), corner + grow));
    }
    p.restore();
}

void strokeInside(QPainter& p, const QRectF& r, qreal corner, const QBrush& brush, qreal width, Qt::PenStyle style = Qt::SolidLine)
{
    // Keeps the whole stroke inside the rectangle, so an outlined tile is no larger than a plain
    // one. It leaves the pen set and the brush off, and a caller that fills next has to set both.
    QPen pen(brush, width);
    pen.setStyle(style);
    // Qt measures dash patterns in pen widths. Dividing by the width gives dashes and gaps of 4
    // units at any width: at 1.5 the pattern is 2.67, and 2.67 times 1.5 is 4 again. The width
    // must not be zero here.
    if (style == Qt::DashLine)
        pen.setDashPattern({4 / width, 4 / width});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // The path runs half a pen width inside the edge, and its corner shrinks by the same amount to
    // stay concentric with the fill. The lower bound of 0 covers corners smaller than half the
    // pen.
    const qreal h = width / 2;
    p.drawPath(rounded(r.adjusted(h, h, -h, -h), std::max<qreal>(0, corner - h)));
}

// A glass tile with frosting, a top sheen, a bright rim and its content.
void mockTile(QPainter& p, const QRectF& r, double frost, qreal corner, const Content& content, double shadowOpacity = 0.22,
              qreal shadowRadius = 6, QPointF shadowOffset = {0, 3})
{
    // Painted from back to front: shadow, frost, sheen, rim, content. The frost value drives three
    // of them; at 0.15 the fill has alpha 0.15, the sheen starts at 0.135 and the rim at 0.34.
    shadow(p, r, corner, shadowOpacity, shadowRadius, shadowOffset);
    p.setPen(Qt::NoPen);
    p.setBrush(white(frost));
    p.drawPath(rounded(r, corner));
    // The gradient ends at the tile's middle height and stays at its last, clear colour beyond
    // that, so filling the whole tile brightens the upper half alone.
    QLinearGradient sheen(r.topLeft(), QPointF(r.left(), r.center().y()));
    sheen.setColorAt(0, white(frost * 0.5 + 0.06));
    sheen.setColorAt(1, white(0));
    p.setBrush(sheen);
    p.drawPath(rounded(r, corner));
    QLinearGradient rim(r.topLeft(), r.bottomLeft());
    rim.setColorAt(0, white(frost * 0.6 + 0.25));
    rim.setColorAt(1, white(0.05));
    strokeInside(p, r, corner, rim, 1);
    // Content may be empty, as for the rear tile of the stack. The save and restore around the
    // call let content clip, move or scale the painter without undoing it; scaled() and the
    // flipping stack tile depend on that.
    if (content) {
        p.save();
        content(p, r);
        p.restore();
    }
}

// A mock tile whose content holds still: kept between live frames under `key`.
void keptTile(QPainter& p, const QString& key, const QRectF& r, double frost, qreal corner, const Content& content,
              double shadowOpacity = 0.22, qreal shadowRadius = 6, QPointF shadowOffset = {0, 3})
{
    // The shadow's widest layer reaches 0.6 of its radius around the offset tile.
    const qreal grow = shadowRadius * 0.6 + 1;
    // The bounds have to hold the tile and its shadow. With the default radius 6 and offset 3,
    // grow is 4.6, so the kept area reaches 4.6 to each side, 1.6 above and 7.6 below the tile.
    const QRectF bounds = r.united(r.translated(shadowOffset).adjusted(-grow, -grow, grow, grow));
    kept(p, key, bounds, [&](QPainter& q) { mockTile(q, r, frost, corner, content, shadowOpacity, shadowRadius, shadowOffset); });
}

// Draws `content` scaled about the rectangle's centre.
Content scaled(Content content, qreal k)
{
    // The wrapper owns the wrapped content, so it can outlive the caller's variable. It passes the
    // unscaled rectangle on, so a content that picks its layout by size decides by the tile's own
    // size and not by the smaller drawn one. The transform is left on the painter for mockTile to
    // undo.
    return [content = std::move(content), k](QPainter& p, const QRectF& r) {
        p.translate(r.center());
        p.scale(k, k);
        p.translate(-r.center());
        // Laid out in the tile's own frame, then drawn smaller.
        content(p, r);
    };
}

// Tile contents.

void batteryRing(QPainter& p, const QRectF& r)
{
    // Raised by 6 to leave room for the figure below. The ring is inset by its pen width, so its
    // outer diameter is 36 and its lowest point lies 18 under the centre, just above the text at
    // 19.
    const QPointF c(r.center().x(), r.center().y() - 6);
    const QRectF ring = centred(c, 36 - 4.5, 36 - 4.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(white(0.15), 4.5));
    p.drawEllipse(ring);
    p.setPen(QPen(rgb(0.24, 0.84, 0.43), 4.5, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arcs in sixteenths of a degree, from three o'clock and anticlockwise. Starting at
    // 90 degrees with a negative span fills clockwise from the top; 0.72 of the circle matches the
    // 72 % written below, so change the two together.
    p.drawArc(ring, 90 * 16, int(-0.72 * 360 * 16));
    symbol(p, QStringLiteral("laptopcomputer"), c, 10, Qt::white);
    text(p, QRectF(r.left(), c.y() + 19, r.width(), 14), QStringLiteral("72 %"), guideFont(9.5, QFont::Bold), Qt::white);
}

// The processor tile's still labels; `cpuBars` draws them and its moving bars.
void cpuLabels(QPainter& p, const QRectF& r)
{
    // The same origin as in cpuBarsOnly, which draws the bars in a separate call: seven bars of
    // 4.5 and six gaps of 2.5 make 46.5 across. Changing one of the two functions alone would
    // shift the labels against the bars.
    const qreal w = 7 * 4.5 + 6 * 2.5;
    const qreal left = r.center().x() - w / 2;
    const qreal top = r.center().y() - (12 + 3 + 26) / 2;
    text(p, QRectF(left, top, 20, 12), QStringLiteral("CPU"), guideFont(7, QFont::Black), white(0.7), Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(left + 18, top, 30, 12), QStringLiteral("23 %"), guideFont(9.5, QFont::Bold), Qt::white,
         Qt::AlignLeft | Qt::AlignVCenter);
}

void cpuBarsOnly(QPainter& p, const QRectF& r, double t, bool reduceMotion)
{
    // The bar heights are the part of this tile that depends on time, which is why the bars have
    // their own function beside the kept labels.
    const auto h = GuideFrames::cpuBars(t, reduceMotion);
    const qreal w = 7 * 4.5 + 6 * 2.5;
    const qreal left = r.center().x() - w / 2;
    const qreal top = r.center().y() - (12 + 3 + 26) / 2;
    const qreal bottom = top + 15 + 26;
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 7; ++i) {
        // Bars stand on a common bottom line and grow upward, so the top is the bottom less the
        // height. The step of 7 is a bar of 4.5 and a gap of 2.5.
        const QRectF bar(left + i * 7.0, bottom - h[size_t(i)], 4.5, h[size_t(i)]);
        QLinearGradient g(bar.topLeft(), bar.bottomLeft());
        g.setColorAt(0, rgb(0.6, 0.45, 1.0));
        g.setColorAt(1, rgb(0.36, 0.62, 1.0));
        p.setBrush(g);
        p.drawRoundedRect(bar, 1.5, 1.5);
    }
}

void cpuBars(QPainter& p, const QRectF& r, double t, bool reduceMotion)
{
    // The order matches the live frame, where the kept tile with its labels comes first and the
    // bars go over it.
    cpuLabels(p, r);
    cpuBarsOnly(p, r, t, reduceMotion);
}

void dial(QPainter& p, QPointF centre, double d, const QColor& accent)
{
    ClockDialSpec spec;
    spec.d = d;
    spec.detailed = false;
    spec.showsSecondHand = true;
    spec.now = QDateTime::currentDateTime();
    // The hands stand at a fixed 9:41:12, the time the sample texts show, so a kept dial does not
    // go stale with each second. The spec's now is the real clock, which is why the keys of tiles
    // with a dial carry the day.
    spec.handTime = QDateTime(QDate(2024, 7, 24), QTime(9, 41, 12));
    spec.colors = {white(0.55), Qt::white, accent};
    ClockDial::paint(p, centred(centre, d, d), spec);
}

void clockContent(QPainter& p, const QRectF& r, const QColor& accent)
{
    const QFont big = guideFont(17, QFont::Bold), date = guideFont(8, QFont::Medium), alarm = guideFont(7.5, QFont::Medium);
    const QString dateText = L(QStringLiteral("guide.sample.date"), QStringLiteral("Mon, 24 Jul"));
    const QString alarmText = L(QStringLiteral("guide.sample.alarm"), QStringLiteral("Alarm 7:00"));
    // The date and alarm lines are translated, so the column is as wide as the widest of the three
    // texts in the current language.
    const qreal column = std::max({textWidth(QStringLiteral("09:41"), big), textWidth(dateText, date), textWidth(alarmText, alarm)});
    const qreal wide = 8 + 50 + 8 + column + 8;
    // Dial, column and three margins need 74 plus the column width. Where that does not fit, the
    // dial stands alone: a 60 wide tile gets just the dial, while a 132 wide one has room for a
    // column of up to 58.
    if (wide > r.width()) {
        dial(p, r.center(), 46, accent);
        return;
    }
    // The outer margins of 8 are taken off before centring, so left is the dial's own edge. Its
    // centre is 25 further on, and the text begins at 58, after the 50 of the dial and a gap of 8.
    const qreal left = r.center().x() - (wide - 16) / 2;
    dial(p, QPointF(left + 25, r.center().y()), 50, accent);
    const qreal x = left + 58, top = r.center().y() - 21;
    text(p, QRectF(x, top, column, 21), QStringLiteral("09:41"), big, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(x, top + 22, column, 11), dateText, date, white(0.75), Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(x, top + 33, column, 10), alarmText, alarm, white(0.55), Qt::AlignLeft | Qt::AlignVCenter);
}

void weatherContent(QPainter& p, const QRectF& r)
{
    // The layout follows the height of the rectangle: the 80 high welcome tile gets place,
    // temperature and range, the 60 high one of the arranging step the short form. The full form
    // ends 66 below the top, so a lower threshold would let it run to the edge.
    if (r.height() >= 70) {
        const qreal x = r.left() + 9, w = r.width() - 18;
        qreal y = r.top() + 7;
        symbol(p, QStringLiteral("location.fill"), QPointF(x + 3, y + 9), 6, Qt::white);
        text(p, QRectF(x + 9, y, w, 18), QStringLiteral("Berlin"), guideFont(8, QFont::DemiBold), Qt::white,
             Qt::AlignLeft | Qt::AlignVCenter);
        symbol(p, QStringLiteral("sun.max.fill"), QPointF(r.right() - 9 - 9, y + 9), 15, rgb(1.0, 0.8, 0.1));
        text(p, QRectF(x, y + 19, w, 28), QStringLiteral("21°"), guideFont(22, QFont::Bold), Qt::white,
             Qt::AlignLeft | Qt::AlignVCenter);
        text(p, QRectF(x, y + 48, w, 11), L(QStringLiteral("guide.weather.hilo"), QStringLiteral("Sunny · H 24° L 12°")),
             guideFont(7.5, QFont::Medium), white(0.75), Qt::AlignLeft | Qt::AlignVCenter);
        return;
    }
    const QFont t = guideFont(18, QFont::DemiBold);
    // Centred by the symbol and the temperature; the word beneath starts at the same left edge and
    // is not measured.
    const qreal w = 19 + 6 + textWidth(QStringLiteral("21°"), t);
    const qreal left = r.center().x() - w / 2;
    symbol(p, QStringLiteral("sun.max.fill"), QPointF(left + 9.5, r.center().y()), 16, rgb(1.0, 0.8, 0.1));
    text(p, QRectF(left + 25, r.center().y() - 15, 60, 22), QStringLiteral("21°"), t, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    text(p, QRectF(left + 25, r.center().y() + 6, 60, 9), L(QStringLiteral("guide.weather.sunny"), QStringLiteral("Sunny")),
         guideFont(7, QFont::Medium), white(0.75), Qt::AlignLeft | Qt::AlignVCenter);
}

void eventLine(QPainter& p, QPointF at, qreal width, const QColor& colour, const QString& label)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(at.x(), at.y(), 2.5, 9), 1, 1);
    const QFont f = guideFont(7.5, QFont::DemiBold);
    p.setFont(f);
    p.setPen(white(0.85));
    // Labels are translated and may be longer than the tile, so they are cut with an ellipsis to
    // what is left after the 2.5 wide colour bar and a gap of 4.
    const QString cut = QFontMetricsF(f).elidedText(label, Qt::ElideRight, width - 6.5);
    p.drawText(QRectF(at.x() + 6.5, at.y() - 1, width - 6.5, 11), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cut);
}

void calendarContent(QPainter& p, const QRectF& r)
{
    // Two event lines end 70 below the top, so they need a tall tile. The 84 high tile of the
    // welcome step shows them; the 60 high one of the arranging step falls through to the month
    // and day.
    if (r.height() >= 76) {
        const qreal x = r.left() + 9, w = r.width() - 18;
        const qreal y = r.top() + 7;
        QFont wd = guideFont(7, QFont::Black);
        wd.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
        text(p, QRectF(x, y, w, 9), L(QStringLiteral("guide.sample.weekday"), QStringLiteral("MONDAY")), wd,
             rgb(1.0, 0.38, 0.38), Qt::AlignLeft | Qt::AlignVCenter);
        text(p, QRectF(x, y + 10, w, 28), QStringLiteral("24"), guideFont(22, QFont::Bold), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
        eventLine(p, QPointF(x, y + 41), w, rgb(0.36, 0.62, 1.0), L(QStringLiteral("guide.sample.event1"), QStringLiteral("10:00 Team")));
        eventLine(p, QPointF(x, y + 53), w, rgb(0.98, 0.62, 0.25), L(QStringLiteral("guide.sample.event2"), QStringLiteral("18:30 Sport")));
        return;
    }
    QFont m = guideFont(8, QFont::Black);
    m.setLetterSpacing(QFont::AbsoluteSpacing, 1);
    text(p, QRectF(r.left(), r.center().y() - 17, r.width(), 10), L(QStringLiteral("tutorial.monthAbbr"), QStringLiteral("JUL")), m,
         rgb(1.0, 0.35, 0.35));
    text(p, QRectF(r.left(), r.center().y() - 7, r.width(), 24), QStringLiteral("24"), guideFont(20, QFont::Bold), Qt::white);
}

void moonContent(QPainter& p, const QRectF& r)
{
    const QPointF c = r.center();
    // Gradients are placed in painter coordinates, not relative to the symbol. From 26 to 4 above
    // the centre is the span of a symbol of size 22 centred 15 above it, so moving the moon means
    // moving these points too.
    QLinearGradient g(QPointF(0, c.y() - 26), QPointF(0, c.y() - 4));
    g.setColorAt(0, Qt::white);
    g.setColorAt(1, white(0.7));
    symbol(p, QStringLiteral("moon.fill"), QPointF(c.x(), c.y() - 15), 22, g);
    text(p, QRectF(r.left(), c.y() + 1, r.width(), 15), QStringLiteral("93 %"), guideFont(12, QFont::Bold), Qt::white);
    text(p, QRectF(r.left(), c.y() + 16, r.width(), 9), L(QStringLiteral("guide.sample.waxing"), QStringLiteral("Waxing")),
         guideFont(7, QFont::Medium), white(0.7));
}

void weatherBig(QPainter& p, const QRectF& r)
{
    // Has no short form: the forecast row ends 77 below the top and about 78 from the left edge,
    // so the caller has to pass a tile larger than that.
    const qreal x = r.left() + 10, w = r.width() - 20;
    const qreal y = r.top() + 10;
    text(p, QRectF(x, y, w, 30), QStringLiteral("21°"), guideFont(24, QFont::Bold), Qt::white, Qt::AlignLeft | Qt::AlignTop);
    symbol(p, QStringLiteral("sun.max.fill"), QPointF(r.right() - 10 - 10, y + 10), 17, rgb(1.0, 0.8, 0.1));
    text(p, QRectF(x, y + 30, w, 11), L(QStringLiteral("guide.weather.sunny"), QStringLiteral("Sunny")), guideFont(8.5, QFont::Medium),
         white(0.8), Qt::AlignLeft | Qt::AlignVCenter);
    // Four columns counting down from 21°, so they read 21, 20, 19 and 18; the third has the
    // clouded sun.
    for (int i = 0; i < 4; ++i) {
        const QPointF c(x + 8 + i * 17, y + 52);
        symbol(p, i == 2 ? QStringLiteral("cloud.sun.fill") : QStringLiteral("sun.max.fill"), c, 8,
               i == 2 ? QBrush(white(0.9)) : QBrush(rgb(1.0, 0.8, 0.1)));
        text(p, QRectF(c.x() - 9, c.y() + 6, 18, 9), QStringLiteral("%1°").arg(21 - i), guideFont(7, QFont::DemiBold), Qt::white);
    }
}

void cursor(QPainter& p, QPointF tip, bool pressed, qreal opacity)
{
    // Takes the tip, not a centre or a corner: both shapes are drawn from the origin, so the point
    // given is the one the pointer touches.
    if (opacity <= 0)
        return;
    p.save();
    // Multiplied into the opacity already on the painter, so a pointer inside a fading layer fades
    // along with it.
    p.setOpacity(p.opacity() * opacity);
    p.translate(tip);
    // Scaling after the move to the tip shrinks the hand towards the touched point, which
    // therefore stays where it was when the press begins.
    if (pressed)
        p.scale(0.88, 0.88);
    if (pressed) {
        const QString name = QStringLiteral("hand.point.up.left.fill");
        SymbolLibrary::instance().draw(p, name, QRectF(1, 2, 19.2, 19.2), black(0.55));
        SymbolLibrary::instance().draw(p, name, QRectF(0, 0, 19.2, 19.2), Qt::white);
    } else {
        // The arrow itself, its tip on the point (the icon font has no arrow pointer).
        const QPolygonF arrow{{0, 0}, {0, 15}, {3.8, 11.4}, {6.4, 17.2}, {9, 16.1}, {6.5, 10.5}, {11.2, 10.5}};
        p.setPen(Qt::NoPen);
        p.setBrush(black(0.35));
        p.drawPolygon(arrow.translated(0, 1));
        p.setPen(QPen(black(0.85), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::white);
        p.drawPolygon(arrow);
    }
    p.restore();
}

// Layers at an offset from the stage centre, with scale, rotation and opacity.
struct Place {
    QPainter& p;
    Place(QPainter& painter, QPointF at, qreal scale = 1, qreal rotation = 0, qreal opacity = 1) : p(painter)
    {
        // Saves the painter for as long as the object lives. It has to be a named variable, since
        // a temporary would restore before anything is drawn, and nested ones end in reverse order
        // with their blocks. Within it {0, 0} is the given point, and rotation and scale turn
        // about it.
        p.save();
        p.translate(at);
        p.rotate(rotation);
        // FreeType's transform is 16.16 fixed point: text at a scale this near
        // 1 (a spring's last frames) fills the glyphs Qt keeps for upright
        // text with glyphs drawn the transformed way, and every later picture
        // of the process would show them.
        if (std::abs(scale - 1) < 1.0 / 65536)
            scale = 1;
        p.scale(scale, scale);
        // The layer's own factor is clamped and then multiplied in, so nested layers compound: 0.5
        // inside 0.5 draws at 0.25.
        p.setOpacity(p.opacity() * std::clamp(opacity, 0.0, 1.0));
    }
    ~Place() { p.restore(); }
};

} // namespace

const QImage& GuideStage::wallpaper(QPainter& painter, QSizeF size)
{
    // Device pixels per stage unit, from the screen's ratio and the painter's horizontal scale, so
    // the picture is rendered at the resolution it is shown in. A stage of 100 units at ratio 2
    // gets 200 pixels. A painter without a device counts as 1.
    const qreal scale = painter.device() ? painter.device()->devicePixelRatioF() * painter.worldTransform().m11() : 1;
    if (m_wallpaper.isNull() || m_wallpaperScale != scale || m_wallpaperSize != size) {
        // A picture rather than a pixmap: the stage is painted off the GUI thread.
        m_wallpaper = QImage((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        m_wallpaper.fill(Qt::transparent);
        // With the ratio set, the wallpaper is painted in stage units, the same ones as size.
        // QImage::size still counts pixels, which is why the source rectangles in paint are built
        // from paper.size().
        m_wallpaper.setDevicePixelRatio(scale);
        QPainter p(&m_wallpaper);
        p.setRenderHint(QPainter::Antialiasing);
        PreviewWallpaper::paint(p, size);
        m_wallpaperScale = scale;
        m_wallpaperSize = size;
    }
    // A reference to the member: it holds until a call with another scale or size replaces the
    // picture. paint asks once per frame and uses that one throughout.
    return m_wallpaper;
}

namespace {
// Shared by all stages of the process and raised from whichever thread paints, hence atomic.
std::atomic<long long> s_paintedApart{0};
} // namespace

long long GuideStage::paintedApart() { return s_paintedApart.load(); }

void GuideStage::paint(QPainter& p, const Input& in)
{
    // Compares with the thread the application object lives in, so an application object must
    // exist before the first paint.
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        ++s_paintedApart;
    // A live frame keeps what holds its look; the keys name the accent and the
    // day a dial's date shows.
    struct Keeping {
        // Takes the old pointer before the assignment below and puts it back on every way out,
        // including the early return without a scene. Declared after the assignment, it would keep
        // the new pointer alive on this thread.
        kit::MovingPictures* before = t_pictures;
        ~Keeping() { t_pictures = before; }
    } keeping;
    // Set to null, not left as it was, when this frame is not to be kept, so the helpers draw in
    // place even if an outer paint on this thread was keeping.
    t_pictures = in.keep && in.scene ? &m_pictures : nullptr;
    if (t_pictures)
        m_pictures.beginFrame();
    // Appended to the keys of pictures that show the accent or a dial. A new accent or a new day
    // then gives a new key and a fresh picture; a picture with neither, such as a star, can do
    // without it.
    const QString salt = in.accent.name(QColor::HexArgb) + QDate::currentDate().toString(Qt::ISODate);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF stage(0, 0, width, height);
    // Tiles, shadows and the pointer may reach past the edge; intersecting keeps them in while
    // respecting a clip the caller has set.
    p.setClipRect(stage, Qt::IntersectClip);
    // Fetched even when the background is not to be drawn, because the lens surfaces show it as
    // well.
    const QImage& paper = wallpaper(p, stage.size());
    // Live, the welcome's wallpaper, bar, glow and dock are one kept backdrop.
    const bool welcomeBackdrop = t_pictures && in.wallpaper && std::clamp(in.step, 0, 5) == 0;
    if (in.wallpaper && !welcomeBackdrop)
        p.drawImage(stage, paper, QRectF(QPointF(0, 0), paper.size()));
    // Without a scene the background is the whole frame. The painter is restored here because the
    // restore at the end is not reached.
    if (!in.scene) {
        p.restore();
        return;
    }
    // From here on {0, 0} is the middle of the stage; the coordinates in the steps below are
    // offsets from it.
    p.translate(width / 2, height / 2);
    const QColor accent = in.accent;
    const bool rm = in.reduceMotion;
    const double t = in.t;
    // Fits the whole wallpaper into a rectangle around the tile's centre, magnify times as large,
    // and clips it to the tile. At 1 the entire wallpaper shows in small; at 1.6 the middle 1/1.6
    // of it, about 63 % each way. It does not depend on where the tile stands on the stage.
    auto lens = [&paper](QPainter& q, const QRectF& r, qreal corner, qreal magnify) {
        q.save();
        q.setClipPath(rounded(r, corner), Qt::IntersectClip);
        const QRectF big = centred(r.center(), r.width() * magnify, r.height() * magnify);
        q.drawImage(big, paper, QRectF(QPointF(0, 0), paper.size()));
        q.restore();
    };
    // Entrances run on shownFor and the loops on t, so an entrance is not tied to the position in
    // the loop.
    auto pop = [&](double delay) { return GuideFrames::popIn(in.shownFor, delay, rm); };
    // The accent is captured by value, since the lambda is copied into Content objects and wrapped
    // by scaled().
    auto clockC = [accent](QPainter& q, const QRectF& r) { clockContent(q, r, accent); };

    // Steps outside 0 to 5 show the nearest one: -1 draws the welcome and 9 the looks, which are
    // the default branch.
    switch (std::clamp(in.step, 0, 5)) {
    case 0: {
        const auto f = GuideFrames::welcome(t, rm);
        // Menu bar with a neutral glyph, no maker's logo.
        const auto bar = [&](QPainter& q) {
            q.setPen(Qt::NoPen);
            q.setBrush(black(0.18));
            q.drawRect(QRectF(-width / 2, -height / 2, width, 20));
            qreal x = -width / 2 + 12;
            const qreal barY = -height / 2;
            symbol(q, QStringLiteral("square.grid.2x2.fill"), QPointF(x + 5, barY + 10), 8.5, white(0.7));
            x += 19;
            for (const auto& [key, english, weight] :
                 {std::tuple{"illus.finder", "Files", QFont::DemiBold}, std::tuple{"illus.finder.file", "File", QFont::Normal},
                  std::tuple{"illus.finder.edit", "Edit", QFont::Normal}}) {
                const QString s = L(QString::fromLatin1(key), QString::fromLatin1(english));
                const QFont fo = guideFont(8.5, weight);
                text(q, QRectF(x, barY, 80, 20), s, fo, white(0.7), Qt::AlignLeft | Qt::AlignVCenter);
                // Each title moves the next one on by its measured width and a gap of 9, so
                // translated menu names do not overlap.
                x += textWidth(s, fo) + 9;
            }
            const QString clockText = L(QStringLiteral("tutorial.menubarClock"), QStringLiteral("MON 09:41"));
            const QFont cf = guideFont(8.5, QFont::Medium);
            const qreal cw = textWidth(clockText, cf);
            text(q, QRectF(width / 2 - 12 - cw, barY, cw, 20), clockText, cf, white(0.7), Qt::AlignRight | Qt::AlignVCenter);
            // The right side is laid out from the edge inwards: the clock's measured width decides
            // where the battery stands, and the battery where the next symbol goes. A longer clock
            // text pushes both to the left.
            symbol(q, QStringLiteral("battery.75"), QPointF(width / 2 - 12 - cw - 9 - 5, barY + 10), 8, white(0.7));
            symbol(q, QStringLiteral("wifi"), QPointF(width / 2 - 12 - cw - 9 - 10 - 9 - 5, barY + 10), 8, white(0.7));
        };
        // Glow.
        const auto glowPop = pop(0);
        const auto glow = [&](QPainter& q) {
            Place at(q, {0, -8}, glowPop.scale, 0, glowPop.opacity);
            // The gradient is clear at 120, inside the ellipse's radius of 130, so no edge of the
            // ellipse can be seen.
            QRadialGradient gradient(QPointF(0, 0), 120);
            gradient.setColorAt(0, faded(accent, 0.55));
            gradient.setColorAt(1, faded(accent, 0));
            q.setPen(Qt::NoPen);
            q.setBrush(gradient);
            q.drawEllipse(centred({0, 0}, 260, 260));
        };
        // The dock.
        static constexpr double colours[6][3] = {{0.04, 0.52, 1.0}, {0.69, 0.32, 0.87}, {0.96, 0.36, 0.55},
                                                 {1.0, 0.45, 0.09}, {0.2, 0.78, 0.35}, {0.19, 0.69, 0.78}};
        // Six icons of 22, five gaps of 6 and 5 at either end make 172; 32 is an icon with 5 above
        // and below. The step of 28 in the loop is icon plus gap, so these numbers change
        // together.
        const qreal dockW = 6 * 22 + 5 * 6 + 10, dockH = 32;
        const QRectF dock(-dockW / 2, height / 2 - 50 - 8 - dockH, dockW, dockH);
        const auto dockDraw = [&](QPainter& q) {
            q.setBrush(white(0.12));
            q.setPen(Qt::NoPen);
            q.drawPath(rounded(dock, 13));
            strokeInside(q, dock, 13, white(0.14), 1);
            for (int i = 0; i < 6; ++i) {
                const QRectF ic(dock.left() + 5 + i * 28, dock.top() + 5, 22, 22);
                const QColor c = rgb(colours[i][0], colours[i][1], colours[i][2]);
                QLinearGradient g(ic.topLeft(), ic.bottomLeft());
                g.setColorAt(0, faded(c, 0.95));
                g.setColorAt(1, faded(c, 0.7));
                q.setPen(Qt::NoPen);
                q.setBrush(g);
                q.drawPath(rounded(ic, 6));
                strokeInside(q, ic, 6, white(0.25), 0.5);
            }
        };
        if (welcomeBackdrop) {
            // Nothing that moves lies under the dock: drawn with the backdrop,
            // before the tiles, it looks as drawn last.
            const QString key = QStringLiteral("welcome.backdrop|%1|%2|")
                                    .arg(qRound(glowPop.scale * 1e4))
                                    .arg(qRound(glowPop.opacity * 1e4))
                + salt;
            // The key holds the glow's scale and opacity in steps of a ten-thousandth, so while
            // the glow pops in the backdrop is repainted as they change, and once they settle the
            // same picture serves every frame.
            const QRectF whole(-width / 2, -height / 2, width, height);
            kept(p, key, whole, [&](QPainter& q) {
                // Wallpaper first, then the bar, the glow and the dock, the order of the
                // uncombined drawing. Here the picture covers the whole stage and replaces the
                // background left out above.
                q.drawImage(whole, paper, QRectF(QPointF(0, 0), paper.size()));
                bar(q);
                glow(q);
                dockDraw(q);
            });
        } else {
            bar(p);
            glow(p);
        }
        struct Tile {
            double x, w, h, delay;
            Content content;
        };
        const double tt = t;
        // The position in this array is also the index into f.tileY, and the last entry is picked
        // out by number below as the one with moving bars. Reordering the tiles means adjusting
        // both. The last field but one is the delay before a tile pops in, 0.15 later for each.
        const Tile tiles[6] = {
            {-184, 132, 78, 0.15, clockC},
            {184, 124, 80, 0.30, weatherContent},
            {-160, 96, 84, 0.45, calendarContent},
            {160, 80, 80, 0.60, moonContent},
            {-262, 66, 70, 0.75, batteryRing},
            {262, 66, 70, 0.90, [tt, rm](QPainter& q, const QRectF& r) { cpuBars(q, r, tt, rm); }},
        };
        for (size_t i = 0; i < 6; ++i) {
            const auto g = pop(tiles[i].delay);
            // The horizontal place is fixed and the vertical one comes from the loop, so a tile
            // pops in and floats at the same time.
            Place at(p, {tiles[i].x, f.tileY[i]}, g.scale, 0, g.opacity);
            const QRectF tile = centred({0, 0}, tiles[i].w, tiles[i].h);
            if (!t_pictures) {
                mockTile(p, tile, 0.15, 12, tiles[i].content);
            } else if (i == 5) {
                // The processor bars move: the tile and its labels are kept, the bars drawn.
                keptTile(p, QStringLiteral("welcome.tile5"), tile, 0.15, 12, cpuLabels);
                // Drawn in the same Place as the kept tile, so the bars follow its floating and
                // its pop-in.
                cpuBarsOnly(p, tile, tt, rm);
            } else {
                keptTile(p, QStringLiteral("welcome.tile%1").arg(i) + salt, tile, 0.15, 12, tiles[i].content);
            }
        }
        // Offset from the centre and size; the index is shared with f.starOpacity.
        static constexpr double stars[6][3] = {{-72, -62, 11}, {80, -48, 9}, {-96, 18, 8}, {96, 30, 12}, {-120, -92, 7}, {46, -92, 8}};
        for (size_t i = 0; i < 6; ++i) {
            const QPointF at(stars[i][0], stars[i][1]);
            const qreal size = stars[i][2];
            if (!t_pictures) {
                symbol(p, QStringLiteral("sparkle"), at, size, white(f.starOpacity[i]));
                continue;
            }
            // Kept whole, it twinkles through the painter's opacity.
            const qreal box = size * SymbolLibrary::kBoxPerPoint;
            p.save();
            // The picture is kept in full white and dimmed on the way to the screen, so its key
            // stays the same while the star twinkles. Baking the brightness in would need a new
            // picture for every change.
            p.setOpacity(p.opacity() * std::clamp(f.starOpacity[i], 0.0, 1.0));
            kept(p, QStringLiteral("welcome.star%1").arg(i), centred(at, box, box),
                 [&](QPainter& q) { symbol(q, QStringLiteral("sparkle"), at, size, Qt::white); });
            p.restore();
        }
        // The application icon.
        {
            const auto g = pop(0.05);
            // The icon is laid out 72 wide and enlarged by 1.25 on top of the pop-in, so at a
            // pop-in scale of 1 it measures 90.
            Place at(p, {0, f.iconY}, 1.25 * g.scale, 0, g.opacity);
            // It bobs whole: kept with its shadow.
            kept(p, QStringLiteral("welcome.icon"), centred({0, 0}, 72, 72).adjusted(-12, -12, 12, 18), [&](QPainter& q) {
                const QColor v = rgb(0.6, 0.45, 1.0);
                const QRectF icon = centred({0, 0}, 72, 72);
                // Radius 16 and offset 6 reach 9.6 to the sides and 15.6 below, within the 12 and
                // 18 of the kept bounds. A wider shadow needs wider bounds.
                shadow(q, icon, 18, 0.3, 16, {0, 6});
                QLinearGradient body(icon.topLeft(), icon.bottomLeft());
                body.setColorAt(0, rgb(0.16, 0.15, 0.27));
                body.setColorAt(1, rgb(0.07, 0.07, 0.14));
                q.setPen(Qt::NoPen);
                q.setBrush(body);
                q.drawPath(rounded(icon, 18));
                QLinearGradient rim(icon.topLeft(), icon.bottomLeft());
                rim.setColorAt(0, white(0.35));
                rim.setColorAt(1, white(0.05));
                strokeInside(q, icon, 18, rim, 1);
                const QColor fills[4] = {white(0.22), white(0.14), white(0.12), v};
                for (int i = 0; i < 4; ++i) {
                    // A two by two grid: the remainder gives the column, the quotient the row.
                    // Squares run from -25 to -3 and from 3 to 25, even about the centre, and
                    // number 3 at the lower right is the lit one.
                    const QRectF sq(-25 + (i % 2) * 28, -25 + (i / 2) * 28, 22, 22);
                    const bool lit = i == 3;
                    if (lit)
                        shadow(q, sq, 6, 0.5, 6, {0, 0});
                    q.setPen(QPen(white(lit ? 0.6 : 0.25), 0.8));
                    q.setBrush(fills[i]);
                    q.drawPath(rounded(sq.adjusted(0.4, 0.4, -0.4, -0.4), 6));
                    if (lit) {
                        q.setPen(Qt::NoPen);
                        q.setBrush(white(0.75));
                        q.drawRoundedRect(QRectF(sq.center().x() - 6, sq.top() + 3, 12, 2), 1, 1);
                    }
                }
            });
        }
        // In a still picture, or without the wallpaper, the dock comes last; in the live backdrop
        // it is already there.
        if (!welcomeBackdrop)
            dockDraw(p);
        break;
    }
    case 1: {
        const auto f = GuideFrames::add(t, rm);
        p.setPen(Qt::NoPen);
        // Faint dots for the free desktop, seven across and four down, from 24 to 276 to the right
        // of the centre, where the mock window does not lie.
        p.setBrush(white(0.15 * 0.8));
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 7; ++col)
                p.drawEllipse(centred({150 + 42.0 * (col - 3), 36.0 * row - 54}, 2.5, 2.5));
        // Decided at the full 92 width and then drawn at 0.85, because scaled() hands clockContent
        // the unscaled tile.
        keptTile(p, QStringLiteral("add.clock") + salt, centred({176, -62}, 92, 44), 0.15, 12, scaled(clockC, 0.85));
        // The dashed place is 92 by 92 at {176, 30}. The ring below uses the same centre and the
        // carried tile the same size, so the three belong together when one is moved.
        if (f.slotOpacity > 0) {
            Place at(p, {176, 30}, 1, 0, f.slotOpacity);
            const QRectF slot = centred({0, 0}, 92, 92);
            p.setPen(Qt::NoPen);
            p.setBrush(faded(accent, 0.14));
            p.drawPath(rounded(slot, 13));
            strokeInside(p, slot, 13, faded(accent, 0.9), 1.5, Qt::DashLine);
        }
        {
            // The settings-window mock.
            const auto w = GuideFrames::windowMock(f.press, f.row, f.chip);
            Place at(p, {-140, 4}, f.windowScale, 0, f.windowOpacity);
            const QRectF win = centred({0, 0}, 270, 160);
            // All of the mock's changing state goes into the key, with the accent in the salt.
            // Anything new drawn below that varies has to be added here; the window's own place,
            // scale and opacity need not be, as they are applied outside the picture.
            const QString mockKey = QStringLiteral("add.window.%1.%2x%3.%4.%5")
                                        .arg(w.activeRow)
                                        .arg(w.tileSize.width())
                                        .arg(w.tileSize.height())
                                        .arg(w.chip)
                                        .arg(w.tileScale)
                                    + salt;
            kept(p, mockKey, win.adjusted(-12, -12, 12, 18), [&](QPainter& q) {
                shadow(q, win, 11, 0.35, 14, {0, 6});
                q.setPen(Qt::NoPen);
                const Theme& chrome = Theme::appChromeDark();
                q.setBrush(chrome.surface.toQColor());
                q.drawPath(rounded(win, 11));
                strokeInside(q, win, 11, chrome.separator.toQColor(), 1);
                const qreal sx = win.left() + 10, sy = win.top() + 10;
                const QColor lights[3] = {rgb(1, 0.37, 0.34), rgb(1, 0.75, 0.18), rgb(0.22, 0.79, 0.26)};
                for (int i = 0; i < 3; ++i) {
                    q.setPen(Qt::NoPen);
                    q.setBrush(lights[i]);
                    q.drawEllipse(QRectF(sx + i * 8, sy, 5, 5));
                }
                const QRectF search(sx, sy + 9, 84, 12);
                q.setBrush(white(0.06));
                q.drawPath(rounded(search, 4));
                symbol(q, QStringLiteral("magnifyingglass"), {sx + 7, sy + 15}, 5.5, white(0.55));
                text(q, search.adjusted(12, 0, 0, 0), L(QStringLiteral("sidebar.search"), QStringLiteral("Search")), guideFont(6), white(0.55),
                     Qt::AlignLeft | Qt::AlignVCenter);
                // The kinds that play the drawn sidebar's rows, each with its symbol and colour.
                static QList<ShowcaseEntry> rows;
                // Filled at first use and reused by later frames; an empty answer is not settled
                // on, and the next drawing asks again.
                if (rows.isEmpty())
                    rows = WidgetShowcase::cast(Showcase::guideSidebar);
                for (int i = 0; i < int(rows.size()); ++i) {
                    const QList<double>& c = rows[i].slot.figures;
                    const QRectF row(sx, sy + 25 + i * 20, 84, 16);
                    const bool active = i == w.activeRow;
                    if (active) {
                        q.setPen(Qt::NoPen);
                        q.setBrush(accent);
                        q.drawPath(rounded(row, 5));
                    }
                    const QRectF badge(row.left() + 4, row.center().y() - 5.5, 11, 11);
                    q.setPen(Qt::NoPen);
                    // Only an entry with exactly three figures is read as a colour; others take
                    // the accent, which also keeps the indexing within the list.
                    q.setBrush(c.size() == 3 ? rgb(c[0], c[1], c[2]) : accent);
                    q.drawPath(rounded(badge, 3));
                    symbol(q, rows[i].slot.tag, badge.center(), 6, Qt::white);
                    // The kind's name from the registry, else the kind itself.
                    const QString& kind = rows[i].kind;
                    const WidgetDefinitionPtr definition = WidgetRegistry::definition(kind);
                    const QFont rf = guideFont(6.5, active ? QFont::DemiBold : QFont::Normal);
                    const QString title = QFontMetricsF(rf).elidedText(definition ? definition->metadata.displayName : kind,
                                                                       Qt::ElideRight, 60);
                    text(q, QRectF(badge.right() + 4, row.top(), 60, row.height()), title,
                         rf, active ? QColor(Qt::white) : white(0.85),
                         Qt::AlignLeft | Qt::AlignVCenter);
                }
                // What remains of the window right of the sidebar: 84 for the rows, a gap of 9 and
                // 10 of margin leave 157 of the 270.
                const QRectF content(sx + 84 + 9, sy, win.right() - 10 - (sx + 84 + 9), 140);
                const QRectF preview(content.left(), content.top(), content.width(), 74);
                lens(q, preview, 8, 1.0);
                {
                    Place tile(q, preview.center(), w.tileScale);
                    // The first row previews the weather in the size of the moment; other rows
                    // show the clock in a fixed 96 by 44.
                    if (w.activeRow == 0)
                        mockTile(q, centred({0, 0}, w.tileSize.width(), w.tileSize.height()), 0.18, 9, scaled(weatherContent, 0.78));
                    else
                        mockTile(q, centred({0, 0}, 96, 44), 0.18, 9, scaled(clockC, 0.8));
                }
                const QStringList chips = {QStringLiteral("1×1"), QStringLiteral("2×1"), QStringLiteral("2×2"), QStringLiteral("4×3")};
                const QFont cf = guideFont(6.5, QFont::DemiBold);
                qreal total = 0;
                for (const QString& c : chips)
                    total += textWidth(c, cf) + 8 + 3;
                // Each chip was counted with a gap of 3 after it, so the last gap is taken off
                // before the row is centred.
                qreal cx = content.center().x() - (total - 3) / 2;
                for (const QString& c : chips) {
                    const QRectF chip(cx, preview.bottom() + 6, textWidth(c, cf) + 8, 12);
                    // Compared as text, so the labels here have to be spelled as windowMock spells
                    // them, multiplication sign included; with no match no chip is lit.
                    const bool on = c == w.chip;
                    q.setPen(Qt::NoPen);
                    q.setBrush(on ? accent : white(0.07));
                    q.drawPath(rounded(chip, 3));
                    text(q, chip, c, cf, on ? QColor(Qt::white) : white(0.55));
                    cx += chip.width() + 3;
                }
                const QString add = L(QStringLiteral("placement.title"), QStringLiteral("Place on Desktop"));
                const QFont af = guideFont(8, QFont::DemiBold);
                // The centre lies 33 below the preview: a gap of 6, the chip's 12, another gap of
                // 6 and half the button's height of 18.
                const QRectF button = centred({content.center().x(), preview.bottom() + 6 + 12 + 6 + 9}, textWidth(add, af) + 20, 18);
                q.setBrush(accent);
                q.drawRoundedRect(button, 9, 9);
                text(q, button, add, af, Qt::white);
            });
        }
        // Painted anew in each frame and not kept, since its shadow changes while it is carried.
        if (f.tileOpacity > 0) {
            Place at(p, f.tile, f.tileScale, f.tileRotation, f.tileOpacity);
            mockTile(p, centred({0, 0}, 92, 92), 0.16, 12, weatherBig, f.tileShadow, 12, {0, 8});
        }
        if (f.ringOpacity > 0) {
            Place at(p, {176, 30}, 1, 0, f.ringOpacity);
            strokeInside(p, centred({0, 0}, f.ringSize, f.ringSize), 16, accent, 2);
        }
        // Last, so that the pointer lies above the window, the tile and the ring.
        cursor(p, f.pointer, f.pressed, f.pointerOpacity);
        break;
    }
    case 2: {
        const auto f = GuideFrames::arrange(t, rm);
        // The grid and the tiles that stay put; the pulse rings the weather
        // tile, which no other tile's shadow reaches.
        kept(p, QStringLiteral("arrange.grid"), QRectF(-width / 2, -height / 2, width, height), [&](QPainter& q) {
            // Cells of 60 stand 70 apart, with columns at -175 to 175 and rows at -70, 0 and 70. A
            // tile of 130 covers two cells and the gap of 10: centred at -140 it spans the columns
            // at -175 and -105.
            for (int row = 0; row < 3; ++row)
                for (int col = 0; col < 6; ++col)
                    strokeInside(q, centred({70.0 * col - 175, 70.0 * (row - 1)}, 60, 60), 10, white(0.1), 1);
            mockTile(q, centred({-140, -70}, 130, 60), 0.15, 12, weatherContent);
            mockTile(q, centred({-175, 0}, 60, 60), 0.15, 12, scaled(calendarContent, 0.8));
            mockTile(q, centred({70, 70}, 130, 60), 0.15, 12, scaled(batteryRing, 0.8));
        });
        // Drawn over the kept picture because the pulse changes from frame to frame; at a pulse of
        // 0 the outline is fully clear.
        strokeInside(p, centred({-140, -70}, 130, 60), 12, faded(accent, 0.8 * f.pulse), 1.5);
        if (f.targetOpacity > 0) {
            Place at(p, f.target, 1, 0, f.targetOpacity);
            p.setPen(Qt::NoPen);
            p.setBrush(faded(accent, 0.13));
            p.drawPath(rounded(centred({0, 0}, 60, 60), 12));
            strokeInside(p, centred({0, 0}, 60, 60), 12, faded(accent, 0.9), 1.5, Qt::DashLine);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(faded(accent, 0.95 * f.pulse));
        // Alignment lines that light with the pulse: this one lies on the upper edge of the top
        // row, 30 above its centre at -70, the next in the middle of the gap between the columns
        // at -105 and -35.
        p.drawRect(centred({0, -100}, 300, 1));
        p.drawRect(centred({-70, -60}, 1, 120));
        if (f.presence > 0) {
            // Presence is both the opacity and the last tenth of the size: at 0.5 the tile is half
            // visible and drawn at 0.95 of its scale.
            Place at(p, f.tile, f.scale * (0.9 + 0.1 * f.presence), f.tilt, f.presence);
            // At 60 wide the clock has no room for its texts, so this tile shows the dial alone.
            mockTile(p, centred({0, 0}, 60, 60), 0.16, 12, scaled(clockC, 0.78), f.shadowOpacity, f.shadowRadius, {0, f.shadowY});
        }
        if (f.ringOpacity > 0) {
            // The centre of the third column in the top row, right beside the pulsing weather
            // tile.
            Place at(p, {-35, -70}, 1, 0, f.ringOpacity);
            strokeInside(p, centred({0, 0}, f.ringSide, f.ringSide), 15, Qt::white, 1.5);
        }
        cursor(p, f.pointer, f.pressed, f.pointerPresence);
        break;
    }
    case 3: {
        const auto f = GuideFrames::menu(t, rm);
        // The side is the tile's present size and q how far it has turned to liquid glass, from 0
        // to 1. In this step q is a number, not a painter.
        const qreal s = f.side, q = f.liquid;
        {
            // Held by its upper left corner, so it grows to the right and downwards when the size
            // changes.
            const QRectF tile(-210, -70, s, s);
            shadow(p, tile, 14, 0.25, 8, {0, 4});
            p.setPen(Qt::NoPen);
            // Frost and lens cross: at q 0.5 the frost has alpha 0.08 and the lens half its
            // opacity. At 0 the lens is left out altogether.
            p.setBrush(white(0.16 * (1 - q)));
            p.drawPath(rounded(tile, 14));
            if (q > 0) {
                p.save();
                p.setOpacity(q);
                lens(p, tile, 14, 1.7);
                p.restore();
            }
            QRadialGradient glint(tile.topLeft(), 90);
            glint.setColorAt(0, white(0.32 * q));
            glint.setColorAt(1, white(0));
            p.setBrush(glint);
            p.drawPath(rounded(tile, 14));
            QLinearGradient rim(tile.topLeft(), tile.bottomRight());
            rim.setColorAt(0, white(0.35 + 0.5 * q));
            rim.setColorAt(1, white(0.06));
            strokeInside(p, tile, 14, rim, 1 + 0.6 * q);
            p.save();
            // The large layout takes over once the side passes 110, where its forecast row has
            // room. Below that, weatherContent chooses its own form by the height.
            if (s > 110)
                weatherBig(p, tile);
            else
                weatherContent(p, tile);
            p.restore();
        }
        if (f.captionOpacity > 0) {
            const QString caption = f.captionLiquid ? L(QStringLiteral("appearance.liquid"), QStringLiteral("Liquid")) : QStringLiteral("2×2");
            const QFont cf = guideFont(10, QFont::Bold);
            // Half the side from the tile's left edge keeps the caption over the middle as the
            // tile grows: a side of 130 puts it at -145.
            Place at(p, {s / 2 - 210, -84}, 1, 0, f.captionOpacity);
            const QRectF pill = centred({0, 0}, textWidth(caption, cf) + 16, 19);
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            p.drawRoundedRect(pill, 9.5, 9.5);
            text(p, pill, caption, cf, Qt::white);
        }
        const QPointF clicks[2] = {{-158, -26}, {-114, 14}};
        for (size_t i = 0; i < 2; ++i) {
            // A negative value means this click's ring is not running. From 0 to 1 the ring widens
            // from 6 to 36 while its alpha falls from 0.8 to 0.
            const double e = f.ripple[i];
            if (e < 0)
                continue;
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(white(0.8 * (1 - e)), 1.5));
            p.drawEllipse(centred(clicks[i], 6 + 30 * e, 6 + 30 * e));
        }
        if (f.menu > 0) {
            // The origin becomes the menu's upper left corner, so it opens from its anchor,
            // growing from 0.92 to full size as it fades in.
            Place at(p, f.anchor, 0.92 + 0.08 * f.menu, 0, f.menu);
            auto panel = [&](const QRectF& r) {
                shadow(p, r, 9, 0.4, 12, {0, 6});
                p.setPen(Qt::NoPen);
                p.setBrush(black(0.62));
                p.drawPath(rounded(r, 9));
                strokeInside(p, r, 9, white(0.18), 1);
            };
            // The height follows the rows: the fourth row, the 6.5 of the separator gap, the last
            // row of 19 and 5 of padding. The same sum places the last row below.
            panel(QRectF(0, 0, 166, GuideFrames::MenuGeo::itemY(3) + 19 + 1 + 4.5 + 1 + 19 + 5));
            struct Item {
                const char* key;
                const char* english;
                int index;
                bool chevron;
            };
            const Item items[5] = {{"widget.settings", "Widget Settings…", 0, false},
                                   {"widget.size", "Size", 1, true},
                                   {"widget.glass", "Glass", 2, true},
                                   {"widget.lock", "Lock Position", 3, false},
                                   {"widget.removeWidget", "Remove Widget", 4, false}};
            for (const Item& it : items) {
                // The last row follows a second separator, so its place is worked out from the
                // fourth row: 19 for that row and 6.5 for the gap.
                const qreal y = it.index <= 3 ? GuideFrames::MenuGeo::itemY(it.index) : GuideFrames::MenuGeo::itemY(3) + 19 + 1 + 4.5 + 1;
                const QRectF row(5, y, 156, 19);
                if (f.highlight == it.index) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(faded(accent, 0.9));
                    p.drawPath(rounded(row, 5));
                }
                // The English texts are read as UTF-8 because one of them ends in an ellipsis
                // character; the keys are plain Latin letters.
                text(p, row.adjusted(8, 0, -8, 0), L(QString::fromLatin1(it.key), QString::fromUtf8(it.english)),
                     guideFont(10, QFont::Medium), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
                if (it.chevron)
                    symbol(p, QStringLiteral("chevron.right"), {row.right() - 12, row.center().y()}, 7, white(0.7));
                // A separator follows the first and the fourth row. Its half unit starts 22 below
                // the row's top, in the middle of the gap from 19 to 25.5.
                if (it.index == 0 || it.index == 3) {
                    p.setPen(Qt::NoPen);
                    p.setBrush(white(0.14));
                    p.drawRect(QRectF(11, y + 19 + 1 + 2, 144, 0.5));
                }
            }
            if (f.showsSub > 0) {
                const QStringList labels = f.glassMenu
                    ? QStringList{L(QStringLiteral("appearance.frosted"), QStringLiteral("Frosted")),
                                  L(QStringLiteral("appearance.clear"), QStringLiteral("Clear")),
                                  L(QStringLiteral("appearance.liquid"), QStringLiteral("Liquid")),
                                  L(QStringLiteral("appearance.liquidDark"), QStringLiteral("Liquid Dark"))}
                    : QStringList{QStringLiteral("1×1"), QStringLiteral("2×1"), QStringLiteral("2×2"), QStringLiteral("3×2"),
                                  QStringLiteral("4×3")};
                p.save();
                p.setOpacity(p.opacity() * f.showsSub);
                // Raised by its own padding of 5, so its first entry lines up with the row it
                // opens from, and 2 clear of the 166 wide menu. The height follows the number of
                // labels: four give 83, five 101.5.
                const QRectF sub(168, GuideFrames::MenuGeo::itemY(f.subRow) - 5, 92, 10 + labels.size() * 18.5 - 1);
                panel(sub);
                for (int i = 0; i < labels.size(); ++i) {
                    const QRectF row(sub.left() + 5, sub.top() + 5 + i * 18.5, 82, 17.5);
                    if (f.subHighlight == i) {
                        p.setPen(Qt::NoPen);
                        p.setBrush(faded(accent, 0.9));
                        p.drawPath(rounded(row, 5));
                    }
                    text(p, row.adjusted(8, 0, -8, 0), labels[i], guideFont(9.5, QFont::Medium), Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
                }
                p.restore();
            }
        }
        // Outside the menu's Place, so the pointer is neither scaled nor faded with it.
        cursor(p, f.pointer, f.pressed, f.pointerOpacity);
        break;
    }
    case 4: {
        const auto f = GuideFrames::stacks(t, rm);
        // The rear tile is narrower and 7 lower than the front one, so its lower edge shows
        // beneath it. It has no content, which mockTile allows.
        if (f.extras > 0) {
            Place at(p, {-40, 17}, 1, 0, f.extras);
            mockTile(p, centred({0, 0}, 138, 96), 0.1, 12, {});
        }
        if (f.droppedOpacity > 0) {
            Place at(p, f.drop, f.droppedScale, 0, f.droppedOpacity);
            // The clock's opacity is separate from the tile's, so the face can fade while the
            // glass stays.
            const double content = f.droppedContent;
            mockTile(p, centred({0, 0}, 150, 96), 0.16, 12, [&](QPainter& q, const QRectF& r) {
                q.setOpacity(q.opacity() * content);
                clockContent(q, r, accent);
            });
        }
        {
            Place at(p, {-40, 10}, f.stackScale);
            const QRectF tile = centred({0, 0}, 150, 96);
            mockTile(p, tile, 0.16, 12, [&](QPainter& q, const QRectF& r) {
                // Both pages are drawn side by side and cut to the tile; without the clip the
                // neighbour would show outside it.
                q.setClipPath(rounded(r, 12), Qt::IntersectClip);
                // The pages move by the tile's width of 150: at flip 0 the weather fills the tile,
                // at 0.5 each is half out, at 1 the clock has taken its place.
                weatherContent(q, r.translated(-150 * f.flip, 0));
                clockContent(q, r.translated(150 * (1 - f.flip), 0), accent);
            });
            if (f.glow > 0)
                strokeInside(p, tile, 12, faded(accent, f.glow), 2);
            if (f.extras > 0) {
                p.setPen(Qt::NoPen);
                // The dots trade brightness with the pages: 0.95 for the one in view, 0.35 for the
                // other, both faded by extras.
                p.setBrush(white((0.35 + 0.6 * (1 - f.flip)) * f.extras));
                p.drawEllipse(centred({-4.25, 48 - 5 - 2.25}, 4.5, 4.5));
                p.setBrush(white((0.35 + 0.6 * f.flip) * f.extras));
                p.drawEllipse(centred({4.25, 48 - 5 - 2.25}, 4.5, 4.5));
            }
            if (f.arrows > 0) {
                symbol(p, QStringLiteral("chevron.left"), {-75 + 6 + 5, 0}, 9, white(0.9 * f.arrows));
                symbol(p, QStringLiteral("chevron.right"), {75 - 6 - 5, 0}, 9, white(0.9 * f.arrows));
            }
        }
        if (f.extras > 0) {
            const QString badge = L(QStringLiteral("guide.stacks.badge"), QStringLiteral("Stack"));
            const QFont bf = guideFont(9.5, QFont::Bold);
            Place at(p, {-40, -52}, f.badgeScale, 0, f.extras);
            const QRectF pill = centred({0, 0}, textWidth(badge, bf) + 16, 18);
            p.setPen(Qt::NoPen);
            p.setBrush(accent);
            p.drawRoundedRect(pill, 9, 9);
            text(p, pill, badge, bf, Qt::white);
        }
        // As large as the stack's tile, 150 by 96, with a shadow that changes while it is carried.
        if (f.draggedOpacity > 0) {
            Place at(p, f.dragged, f.draggedScale, f.draggedRotation, f.draggedOpacity);
            mockTile(p, centred({0, 0}, 150, 96), 0.16, 12, clockC, f.shadowOpacity, f.shadowRadius, {0, f.shadowY});
        }
        if (f.trackpad > 0) {
            Place at(p, {105, 34}, 1, 0, f.trackpad);
            const QRectF pad = centred({0, 0}, 84, 54);
            p.setPen(Qt::NoPen);
            p.setBrush(white(0.14));
            p.drawPath(rounded(pad, 9));
            strokeInside(p, pad, 9, white(0.45), 1);
            // Set after the pad is painted, so this fades the fingers alone; the end of the Place
            // undoes it.
            p.setOpacity(p.opacity() * std::max(0.0, f.fingerOpacity));
            for (const qreal dx : {-8.0, 8.0}) {
                const QPointF c(f.fingers + dx, 0);
                p.setBrush(black(0.3));
                p.drawEllipse(centred(c + QPointF(0, 1), 11, 11));
                p.setBrush(white(0.95));
                p.drawEllipse(centred(c, 10, 10));
            }
        }
        // Both ends are left out, so nothing is drawn at rest. Halfway the ring is 19 across and
        // at its brightest, as the sine rises and falls once.
        if (f.clickRing > 0 && f.clickRing < 1) {
            const qreal d = 8 + 22 * f.clickRing;
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(white(0.9 * std::sin(M_PI * f.clickRing)), 1.5));
            // The spot is the left arrow's: the stack stands at -40 and the arrow 64 to its left.
            // Moving either means moving this point.
            p.drawEllipse(centred({-104, 10}, d - 1.5, d - 1.5));
        }
        cursor(p, f.pointer, f.pressed, f.pointerOpacity);
        break;
    }
    default: {
        const GuideFrames::LooksPick pick = GuideFrames::looksPick(t, rm);
        // Matched to the looks by position, so title i stands under look i of GlassLooks::all().
        // Both lists have to keep the same order.
        static const char* titles[6][2] = {{"appearance.frosted", "Frosted"}, {"appearance.solidDark", "Solid Dark"},
                                           {"appearance.solidLight", "Solid Light"}, {"appearance.clear", "Clear"},
                                           {"appearance.liquid", "Liquid"}, {"appearance.liquidDark", "Liquid Dark"}};
        const QList<GlassLook>& looks = GlassLooks::all();
        // Stops at the end of the shorter list, since the titles end at six and the looks are
        // indexed without a check.
        for (int i = 0; i < 6 && i < looks.size(); ++i) {
            const GlassLook look = looks[i];
            // How picked the tile is: the new pick springs in, the old one out.
            const double lit = i == pick.picked ? pick.progress : (i == pick.previous ? 1 - pick.progress : 0);
            const int row = i / 3, col = i % 3;
            // Three columns 130 apart, a tile of 112 and a gap of 18, in two rows of 49 above and
            // below the middle.
            const QPointF c((col - 1) * (112 + 18), row == 0 ? -49 : 49);
            Place at(p, c + QPointF(0, -10), 1 + 0.07 * lit);
            const QRectF R = centred({0, 0}, 112, 64);
            // Clamped for the opacities, while the scale above takes lit as it is, so a value past
            // 1 shows as extra size and not as an opacity out of range.
            const double shown = std::clamp(lit, 0.0, 1.0);
            // Each look is kept whole, picked or not; between the two they cross.
            for (const bool on : {false, true}) {
                const double opacity = on ? shown : 1 - shown;
                // A tile at rest draws one of its two pictures; both are drawn during a change. At
                // lit 0.3 the unpicked one has 0.7 and the picked one 0.3.
                if (opacity <= 0.001)
                    continue;
                const double before = p.opacity();
                p.setOpacity(before * opacity);
                kept(p, QStringLiteral("looks.%1.%2").arg(i).arg(on), R.adjusted(-12, -12, 12, 24), [&](QPainter& q) {
                    // The kept bounds leave 24 below the tile, enough for the title, whose shadow
                    // ends 21 below it. Neither picture shows the accent or a dial, so their keys
                    // need just the look's number and its state.
                    shadow(q, R, 13, 0.25, 8, {0, 4});
                    q.setPen(Qt::NoPen);
                    switch (look) {
                    case GlassLook::frosted: {
                        q.setBrush(white(0.17));
                        q.drawPath(rounded(R, 13));
                        QLinearGradient g(R.topLeft(), QPointF(R.left(), R.center().y()));
                        g.setColorAt(0, white(0.14));
                        g.setColorAt(1, white(0));
                        q.setBrush(g);
                        q.drawPath(rounded(R, 13));
                        break;
                    }
                    case GlassLook::solidDark:
                        q.setBrush(rgb(0.09, 0.09, 0.14));
                        q.drawPath(rounded(R, 13));
                        break;
                    case GlassLook::solidLight:
                        q.setBrush(rgb(0.97, 0.97, 0.99));
                        q.drawPath(rounded(R, 13));
                        break;
                    case GlassLook::clear:
                        q.setBrush(white(0.04));
                        q.drawPath(rounded(R, 13));
                        break;
                    case GlassLook::liquid:
                    case GlassLook::liquidDark: {
                        lens(q, R, 13, 1.6);
                        q.setPen(Qt::NoPen);
                        q.setBrush(look == GlassLook::liquid ? white(0.08) : black(0.42));
                        q.drawPath(rounded(R, 13));
                        QRadialGradient g(R.topLeft(), 70);
                        g.setColorAt(0, white(0.35));
                        g.setColorAt(1, white(0));
                        q.setBrush(g);
                        q.drawPath(rounded(R, 13));
                        break;
                    }
                    }
                    const bool liquid = GlassLooks::isLiquid(look);
                    // The bright end of the rim: strong for liquid glass, none on the light tile,
                    // faint on the others.
                    const double o = liquid ? 0.85 : (look == GlassLook::solidLight ? 0 : 0.4);
                    QLinearGradient rim(R.topLeft(), R.bottomRight());
                    rim.setColorAt(0, white(o));
                    rim.setColorAt(1, white(0.06));
                    strokeInside(q, R, 13, rim, liquid ? 1.6 : 1);
                    // The light tile needs dark ink; the weather line below takes the same ink at
                    // three quarters of its alpha.
                    const QColor ink = look == GlassLook::solidLight ? black(0.85) : QColor(Qt::white);
                    text(q, QRectF(R.left(), -14, R.width(), 21), QStringLiteral("09:41"), guideFont(17, QFont::Bold), ink);
                    text(q, QRectF(R.left(), 7, R.width(), 10), L(QStringLiteral("guide.looks.sample"), QStringLiteral("Snow · -3°")),
                         guideFont(7.5, QFont::Medium), faded(ink, 0.75));
                    // Set 4 outside the tile with a corner of 17, which is 13 and 4, so it runs
                    // parallel to the tile's edge.
                    if (on)
                        strokeInside(q, R.adjusted(-4, -4, 4, 4), 17, white(0.95), 2);
                    const QRectF title(R.left() - 10, R.bottom() + 6, R.width() + 20, 14);
                    const QString name = L(QString::fromLatin1(titles[i][0]), QString::fromLatin1(titles[i][1]));
                    // A dark copy one unit lower keeps the name readable on a bright wallpaper;
                    // the picked name is fully white.
                    text(q, title.translated(0, 1), name, guideFont(10.5, QFont::Bold), black(0.5));
                    text(q, title, name, guideFont(10.5, QFont::Bold), white(on ? 1 : 0.75));
                });
                // Put back before the second picture, so that its factor starts from the same
                // opacity and not from the first one's.
                p.setOpacity(before);
            }
        }
        break;
    }
    }
    // Pairs with the save before the clip and undoes the clip, the move to the centre and whatever
    // pens and opacities the steps left.
    p.restore();
}

} // namespace qv
