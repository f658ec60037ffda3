/*
 * Lays out and draws the clock tile: an upper-cased date line and, below it, the time as glyph
 * paths in the chosen style. Painting splits the height between the two, then sends the time to
 * paintText, or to paintOutline for the outline style. With a KeptOutline set, the outline is
 * first planned against what that object holds; its picture is then redrawn whole or around the
 * changed characters, and copied to the painter. outlineChange makes the same plan without
 * drawing, so it has to be asked before the paint that brings the kept picture up to date.
 */
#include "widgets/simpleclock/SimpleClockFace.h"

#include "kit/Drawing.h"
#include "parts/DateTexts.h"
#include "parts/TileTheme.h"
#include "settings/Formatters.h"
#include "time/LocalCalendar.h"
#include "widgets/simpleclock/OutlineText.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Replaces NaN and infinity, so that a tile without a usable size lays out as 0 instead of
// spreading through the sums below.
double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// A path of `text` at `size` whose width is shrunk to `maxWidth` (not below
// `minScale` of the size), centred in `frame`.
QFont dateFont(double size)
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    // Pixel sizes are whole numbers and must be above 0, hence the rounding and the floor of 1.
    // The letter spacing still follows the unrounded size: 1.82 pixels at size 13.
    f.setPixelSize(std::max(1, int(std::lround(size))));
    f.setLetterSpacing(QFont::AbsoluteSpacing, 0.14 * size);
    return f;
}

QPainterPath fittedText(const QString& text, const QFont& font, double size, double minScale, const QRectF& frame)
{
    QPainterPath glyphs;
    glyphs.addText(QPointF(0, 0), font, text);
    const QFontMetricsF fm(font);
    const double unit = font.pixelSize() > 0 ? font.pixelSize() : 1.0;
    // The font holds a whole and possibly capped pixel size, so k makes up the difference to the
    // size asked for: 3000 asked of a 2000 pixel font gives 1.5. A text too wide shrinks further,
    // by frame width over advance but not below minScale: an advance of 200 in a frame of 150
    // gives 0.75. At that floor the text may still overhang the frame.
    double k = size / unit;
    const double advance = fm.horizontalAdvance(text) * k;
    if (advance > frame.width() && advance > 0)
        k = std::max(k * frame.width() / advance, k * minScale);
    // Centre on the line box (ascent + descent), as a text line is centred.
    const double lineTop = -fm.ascent();
    const double lineHeight = fm.ascent() + fm.descent();
    // The calls apply to the glyphs in reverse: the middle of the line box moves to the origin, is
    // scaled there, then lands on the frame's centre.
    QTransform t;
    t.translate(frame.center().x(), frame.center().y());
    t.scale(k, k);
    t.translate(-fm.horizontalAdvance(text) / 2, -(lineTop + lineHeight / 2));
    return t.map(glyphs);
}

// A hard copy of the path one point lower, without blur. The outline's bounds add one point at the
// bottom for it, so a larger offset here needs more room there.
void dropShadow(QPainter& p, const QPainterPath& path)
{
    p.fillPath(path.translated(0, 1), QColor(0, 0, 0, int(0.18 * 255)));
}

} // namespace

// Options and theme are copied, while the kept outline stays null until keepOutlineIn sets it.
// That pointer is borrowed: the KeptOutline has to outlive the paints of this face.
SimpleClockFace::SimpleClockFace(WidgetSize size, const QDateTime& now, const SimpleClockOptions& options,
                                 const Theme& theme, bool keepsPickedColors)
    : m_size(size)
    , m_now(now)
    , m_options(options)
    , m_theme(theme)
    , m_keepPicked(keepsPickedColors)
{
}

QPair<QString, QString> SimpleClockFace::timeParts(const QDateTime& now, bool is24h)
{
    // Clocks hand instants in UTC: the face shows the local wall time.
    const QTime t = now.isValid() ? LocalCalendar::time(now.toMSecsSinceEpoch()) : QTime(0, 0);
    int hour = t.hour();
    // Hour 0 and hour 12 both leave 0 and show as 12, and 13 shows as 1. An invalid instant counts
    // as midnight: 0:00, or 12:00 on the 12-hour clock.
    if (!is24h) {
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    return {QString::number(hour), QStringLiteral("%1").arg(t.minute(), 2, 10, QLatin1Char('0'))};
}

QString SimpleClockFace::dateText(const QDateTime& now, WidgetSize size)
{
    const QString skeleton = size == WidgetSize::small ? QStringLiteral("EEEdMMM") : QStringLiteral("EEEEdMMMM");
    return DateTexts::skeleton(skeleton)->format(now).toUpper();
}

// Two groups of sizes have a fixed text size; the rest take 13 % of the height within 9 to 11. A
// height of 80 gives 10.4, and one of 150 would give 19.5 and stays at 11.
double SimpleClockFace::dateSize(WidgetSize size, double height)
{
    if (size == WidgetSize::small)
        return 9;
    if (size == WidgetSize::large || size == WidgetSize::wideTall)
        return 13;
    return std::clamp(finiteOr(0.13 * height, 9), 9.0, 11.0);
}

double SimpleClockFace::timeHeight(const QSizeF& tile) const
{
    const double w = std::max(0.0, finiteOr(tile.width(), 0));
    const double h = std::max(0.0, finiteOr(tile.height(), 0));
    // The date row is 1.45 times its text size. For a wide tile of 150 by 150 the date is 11 and
    // the row 15.95, which leaves 134.05; the cap of 0.52 times the width then brings the time
    // down to 78. The floor of 10 is applied before that cap, so a very narrow tile can still go
    // below it.
    const double row = m_options.showDate ? 1.45 * dateSize(m_size, h) : 0;
    double t = std::max(h - row, 10.0);
    if (m_options.showDate && m_options.faceStyle != SimpleClockStyle::stacked)
        t = std::min(t, 0.52 * w);
    return t;
}

QString SimpleClockFace::timeText() const
{
    const auto [hours, minutes] = timeParts(m_now, m_options.is24h);
    return hours + QLatin1Char(':') + minutes;
}

// The ink for the outline style and for plain fills. Neon and gradient pick their own colours in
// paintText, so accentTime does not alter them.
QColor SimpleClockFace::baseInk() const
{
    return m_options.accentTime ? m_theme.labelInk(m_theme.accent, m_keepPicked).toQColor()
                                : m_theme.textPrimary.toQColor();
}

// The same block paint computes for the time, in tile points. Keep the two sums alike:
// outlineChange plans from this one, and a frame that differs from the painted one no longer
// matches the kept layout.
QRectF SimpleClockFace::timeBlock(const QSizeF& tile) const
{
    const double w = std::max(0.0, finiteOr(tile.width(), 0));
    const double h = std::max(0.0, finiteOr(tile.height(), 0));
    const double row = m_options.showDate ? 1.45 * dateSize(m_size, h) : 0;
    const double t = timeHeight(tile);
    return QRectF(0, (h - row - t) / 2 + row, w, t);
}

void SimpleClockFace::paint(QPainter& p, const QSizeF& tile) const
{
    const double w = std::max(0.0, finiteOr(tile.width(), 0));
    const double h = std::max(0.0, finiteOr(tile.height(), 0));
    const double d = dateSize(m_size, h);
    const double row = m_options.showDate ? 1.45 * d : 0;
    const double t = timeHeight(tile);
    // Date row and time are centred as one group. With h 150, row 15.95 and t 78 the group starts
    // at 28.025 and the time at 43.975.
    const double top = (h - row - t) / 2;

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (m_options.showDate) {
        const QFont f = dateFont(d);
        const QString text = dateText(m_now, m_size);
        const QFontMetricsF fm(f);
        const double width = fm.horizontalAdvance(text);
        // One line, shrinking to 0.6 of its size at most.
        const double k = width > w && width > 0 ? std::max(w / width, 0.6) : 1.0;
        const QRectF rowRect(0, top, w, row);
        p.save();
        p.translate(rowRect.center());
        p.scale(k, k);
        p.setFont(f);
        p.setPen(m_theme.labelInk(m_theme.accent, m_keepPicked).toQColor());
        // The painter is scaled by k about the row's centre, so the rectangle is divided by k to
        // span the tile's width again: 200 wide at k 0.75 covers 150.
        p.drawText(QRectF(-w / (2 * k), -row / 2, w / k, row), Qt::AlignCenter | Qt::TextSingleLine, text);
        p.restore();
    }

    const QRectF block(0, top + row, w, t);
    const auto [hours, minutes] = timeParts(m_now, m_options.is24h);
    switch (m_options.faceStyle) {
    case SimpleClockStyle::stacked: {
        const double c = 0.5 * t / 0.78;
        const double spacing = -0.24 * c;
        const double line = (t - spacing) / 2;
        paintText(p, hours, QRectF(block.left(), block.top(), w, line), c, 0.2);
        paintText(p, minutes, QRectF(block.left(), block.top() + line + spacing, w, line), c, 0.2);
        break;
    }
    case SimpleClockStyle::outline:
        paintOutline(p, block);
        break;
    default:
        paintText(p, hours + QLatin1Char(':') + minutes,
                  QRectF(block.center().x() - 0.48 * w, block.top(), 0.96 * w, t), 0.9 * t, 0.15);
        break;
    }
    p.restore();
}

// Repeats the font choices of paint without drawing. The sizes and the cap of 2000 have to follow
// those in paint and paintText, or the fonts listed are not the ones used. The outline's is a
// fixed 100, since its glyphs are fitted to the tile by a transform.
QList<QFont> SimpleClockFace::heldFonts(const QSizeF& tile) const
{
    const double h = std::max(0.0, finiteOr(tile.height(), 0));
    const double t = timeHeight(tile);
    QList<QFont> fonts;
    if (m_options.showDate)
        fonts << dateFont(dateSize(m_size, h));
    switch (m_options.faceStyle) {
    case SimpleClockStyle::stacked:
        fonts << SimpleClockStyles::font(m_options.faceStyle, std::min(0.5 * t / 0.78, 2000.0));
        break;
    case SimpleClockStyle::outline:
        fonts << SimpleClockStyles::font(m_options.faceStyle, 100);
        break;
    default:
        fonts << SimpleClockStyles::font(m_options.faceStyle, std::min(0.9 * t, 2000.0));
        break;
    }
    return fonts;
}

namespace {

// The outline face drawn in place: the shadow, the faint fill, the accent's
// glow as wider strokes fading outwards, then the stroke.
void drawOutline(QPainter& p, const QPainterPath& path, const QRectF& frame, const QColor& ink, const QColor& accent,
                 double stroke)
{
    dropShadow(p, path);
    QLinearGradient fill(frame.topLeft(), frame.bottomLeft());
    fill.setColorAt(0, TileTheme::withOpacity(ink, 0.2));
    fill.setColorAt(1, TileTheme::withOpacity(ink, 0.04));
    p.fillPath(path, fill);
    // Widest first: a stroke of 2 gives glows 8, 6 and 4 wide, at an opacity of 0.15. Near the
    // contour all three overlap to about 0.39, and the outermost band keeps 0.15. Half of the
    // widest is twice the stroke, the distance that reach allows for.
    for (int i = 3; i >= 1; --i) {
        QPen glow(TileTheme::withOpacity(accent, 0.45 / 3), stroke * (1 + i), Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin);
        p.strokePath(path, glow);
    }
    QPen pen(ink, stroke, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    p.strokePath(path, pen);
}

} // namespace

// What one paint of a kept outline needs, worked out before any pixel is touched. If the fit
// cannot be inverted, reach, bounds and changed stay empty and paintOutline draws nothing.
struct SimpleClockFace::OutlinePlan {
    KeptOutline::Layout layout;
    QString text;
    QTransform fit;
    double reach = 0;
    QRectF bounds;  // the picture's, tile points
    QRectF changed; // of a kept fit, around the characters that differ from the kept pixels'
};

namespace {

// Whether a text is drawn at a kept fit rather than its own: the two scales
// within 2 %, the text's ink box centred within a point and inside the frame
// but for two points. The digits that stay then stay where they are.
bool keepsFit(const QTransform& kept, const QTransform& own, const QRectF& box, const QSizeF& frame)
{
    // Written as a negated comparison so that a NaN ratio is refused too. A kept scale of 1
    // against an own scale of 1.015 differs by 0.0148 and stays; against 1.03 it differs by 0.029
    // and is given up.
    if (!(std::abs(kept.m11() / own.m11() - 1) <= 0.02))
        return false;
    const QRectF ink = kept.mapRect(box);
    const QPointF off = ink.center() - QPointF(frame.width() / 2, frame.height() / 2);
    return std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1
        && QRectF(QPointF(0, 0), frame).adjusted(-2, -2, 2, 2).contains(ink);
}

} // namespace

// Works out frame, stroke, colours and fit, then decides whether the kept fit can stand in for the
// text's own. Null for `kept` gives the text's own fit.
SimpleClockFace::OutlinePlan SimpleClockFace::planOutline(const QRectF& block, const KeptOutline* kept) const
{
    const double w = block.width();
    const double t = block.height();
    OutlinePlan plan;
    plan.layout.style = m_options.faceStyle;
    plan.layout.frame = QRectF(block.center().x() - 0.48 * w, block.center().y() - 0.43 * t, 0.96 * w, 0.86 * t);
    // The stroke follows the smaller of the height and a third of the width, but is at least 1.2.
    // A block of 150 by 78 gives 0.03 * 49.5 = 1.485.
    plan.layout.stroke = std::max(0.03 * std::min(t, 0.33 * w), 1.2);
    plan.layout.ink = baseInk().rgba();
    plan.layout.accent = m_theme.accent.toQColor().rgba();
    plan.text = timeText();
    const QRectF& frame = plan.layout.frame;
    // This reference is used again after the glyphs call for the kept text below, so it has to
    // stay valid across that call.
    const OutlineText::Glyphs& glyphs = OutlineText::glyphs(plan.text, m_options.faceStyle);
    plan.fit = OutlineText::fit(glyphs.box, frame.size());
    if (!plan.fit.isInvertible())
        return plan;
    // The kept fit needs an equal layout and a text of the same length. From 9:41 to 9:42 it can
    // stay; from 9:59 to 10:00 a character is added and the new text takes its own fit.
    const bool keeps = kept && kept->m_layout == plan.layout && kept->m_fit.isInvertible()
        && kept->m_text.size() == plan.text.size() && keepsFit(kept->m_fit, plan.fit, glyphs.box, frame.size());
    if (keeps)
        plan.fit = kept->m_fit;
    plan.reach = 2 * plan.layout.stroke + 2;
    const double r = plan.reach;
    // keepsFit lets the ink stand two points outside the frame, hence the 2 beyond reach; the
    // third point at the bottom is for the shadow.
    plan.bounds = frame.adjusted(-r - 2, -r - 2, r + 2, r + 3);
    if (keeps && kept->m_text != plan.text) {
        const OutlineText::Glyphs& before = OutlineText::glyphs(kept->m_text, m_options.faceStyle);
        for (int i = 0; i < plan.text.size(); ++i) {
            if (plan.text[i] == kept->m_text[i])
                continue;
            // Both glyphs count: the old one's pixels have to be cleared, the new one's drawn.
            // From 9:41 to 9:42 the area joins the boxes of 1 and 2, then grows by the glow's
            // reach.
            for (const QPainterPath* g : {&before.perCharacter[i], &glyphs.perCharacter[i]})
                plan.changed |= OutlineText::placed(*g, plan.fit, frame.topLeft()).boundingRect();
        }
        plan.changed = plan.changed.adjusted(-r, -r, r, r + 1) & plan.bounds;
    }
    return plan;
}

QRectF SimpleClockFace::outlineChange(const KeptOutline& kept, const QSizeF& tile) const
{
    if (m_options.faceStyle != SimpleClockStyle::outline || kept.m_picture.isNull())
        return {};
    const OutlinePlan plan = planOutline(timeBlock(tile), &kept);
    // The fit differs when the kept one was refused, and then more than a few characters move. An
    // unchanged text also ends with an empty rectangle, so empty alone does not tell the two
    // apart.
    if (!(plan.fit == kept.m_fit))
        return {};
    return plan.changed;
}

void SimpleClockFace::paintOutline(QPainter& p, const QRectF& block) const
{
    if (m_kept) {
        const OutlinePlan plan = planOutline(block, m_kept);
        if (plan.fit.isInvertible())
            paintKeptOutline(p, plan);
        return;
    }
    const double w = block.width();
    const double t = block.height();
    // Frame and stroke use the same formulas as planOutline, so a preview and a live tile have the
    // same proportions. A change to one belongs in the other.
    const QRectF frame(block.center().x() - 0.48 * w, block.center().y() - 0.43 * t, 0.96 * w, 0.86 * t);
    const QPainterPath path = OutlineText::path(timeText(), m_options.faceStyle, frame);
    if (path.isEmpty())
        return;
    const QColor ink = baseInk();
    const QColor accent = m_theme.accent.toQColor();
    const double stroke = std::max(0.03 * std::min(t, 0.33 * w), 1.2);
    // Stroking the glyph outlines four times is most of a frame, and the face
    // changes once a minute: the frames between copy its pixels. The widest
    // glow reaches twice the stroke out; the shadow one point down.
    const double reach = 2 * stroke + 2;
    // The key names everything drawOutline depends on: text, style, frame, both colours and
    // stroke. A new input to the drawing has to join it, or pixels made with the old value could
    // be reused.
    const QString key = QStringLiteral("simpleclock.outline|%1|%2|%3,%4,%5,%6|%7|%8|%9")
                            .arg(timeText())
                            .arg(int(m_options.faceStyle))
                            .arg(frame.x())
                            .arg(frame.y())
                            .arg(frame.width())
                            .arg(frame.height())
                            .arg(ink.rgba())
                            .arg(accent.rgba())
                            .arg(stroke);
    const QRectF bounds = path.boundingRect().adjusted(-reach, -reach, reach, reach + 1);
    // With seconds shown the face is new every second: drawn whole on a pool
    // thread (paths only), where Qt does not split each soft-edged fill
    // across its painting threads and wait for them.
    kit::drawKept(p, key, bounds, [&](QPainter& into) {
        kit::paintAsOnePicture(into, bounds, [&](QPainter& q) { drawOutline(q, path, frame, ink, accent, stroke); });
    });
}

void SimpleClockFace::paintKeptOutline(QPainter& p, const OutlinePlan& plan) const
{
    KeptOutline& k = *m_kept;
    const KeptOutline::Layout& l = plan.layout;
    const QColor ink = QColor::fromRgba(l.ink);
    const QColor accent = QColor::fromRgba(l.accent);
    const OutlineText::Glyphs& glyphs = OutlineText::glyphs(plan.text, l.style);
    const auto draw = [&](QPainter& into, const QRectF& area, const QPainterPath& path) {
        kit::paintAsOnePicture(into, area,
                               [&](QPainter& q) { drawOutline(q, path, l.frame, ink, accent, l.stroke); });
    };
    const QTransform device = p.deviceTransform();
    // Pixels can be copied one to one only under a positive, equal scale without rotation or
    // shear. Otherwise, and when recording into a QPicture, the outline is drawn directly and the
    // kept state is left as it was.
    if (device.type() > QTransform::TxScale || device.m11() != device.m22() || !(device.m11() > 0) || !p.device()
        || p.device()->devType() == QInternal::Picture) {
        draw(p, plan.bounds, OutlineText::placed(glyphs.all, plan.fit, l.frame.topLeft()));
        return;
    }
    // Kept at device pixels, within a pixel's fraction of the painter's offset.
    const double s = device.m11();
    // An offset of 12.4 splits into 12 and 0.4. The picture is drawn for the 0.4, so a tile that
    // moves by whole pixels can reuse it. Rounding down keeps the fraction at 0 or above for
    // negative offsets too: -0.3 gives -1 and 0.7.
    const QPointF whole(std::floor(device.dx()), std::floor(device.dy()));
    const QPointF fraction = QPointF(device.dx(), device.dy()) - whole;
    const QTransform toPixels(s, 0, 0, s, fraction.x(), fraction.y());
    if (k.m_picture.isNull() || !(k.m_layout == l) || !(k.m_fit == plan.fit) || k.m_scale != s
        || k.m_fraction != fraction) {
        const QRect pixels = toPixels.mapRect(plan.bounds).toAlignedRect();
        k.m_picture = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        k.m_picture.fill(Qt::transparent);
        // The origin can be negative, as the glow reaches past the tile. For a block 150 wide at
        // scale 1 without a fraction, the bounds start at -3.97 and the origin is -4; the painter
        // below is shifted by 4 to bring that inside the picture.
        k.m_origin = pixels.topLeft();
        QPainter pp(&k.m_picture);
        pp.setRenderHints(p.renderHints());
        pp.setTransform(toPixels * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
        draw(pp, plan.bounds, OutlineText::placed(glyphs.all, plan.fit, l.frame.topLeft()));
        ++k.m_whole;
    } else if (k.m_text != plan.text && !plan.changed.isEmpty()) {
        // Only around the characters that changed: their pixels there are as
        // the whole face's, from the contours that reach them.
        const QTransform local = toPixels * QTransform::fromTranslate(-k.m_origin.x(), -k.m_origin.y());
        // Rounded out to whole pixels, so the clip cuts no pixel in part. The area is then taken
        // back from those pixels, because it is what has to be refilled and can be larger than
        // plan.changed.
        const QRect pixels = local.mapRect(plan.changed).toAlignedRect() & k.m_picture.rect();
        const QRectF area = local.inverted().mapRect(QRectF(pixels));
        // One device pixel more than the reach, for soft edges that spill into the next pixel.
        const double r = plan.reach + 1 / s;
        QPainterPath near;
        near.setFillRule(glyphs.all.fillRule());
        // Only the contours that reach it: one that does not can neither
        // stroke nor fill a pixel there, nor enclose one.
        const auto reaches = [&](const QPainterPath& placed) {
            return placed.boundingRect().adjusted(-r, -r, r, r + 1).intersects(area);
        };
        for (int i = 0; i < glyphs.perCharacter.size(); ++i) {
            if (!reaches(OutlineText::placed(glyphs.perCharacter[i], plan.fit, l.frame.topLeft())))
                continue;
            for (const QPainterPath& c : glyphs.contours[i])
                if (const QPainterPath placed = OutlineText::placed(c, plan.fit, l.frame.topLeft()); reaches(placed))
                    near.addPath(placed);
        }
        QPainter pp(&k.m_picture);
        // Transparent paint laid over the old pixels would leave them standing, so the clear
        // replaces them instead. Clear and clip are given in picture pixels and therefore come
        // before the transform is set.
        pp.setCompositionMode(QPainter::CompositionMode_Source);
        pp.fillRect(pixels, Qt::transparent);
        pp.setCompositionMode(QPainter::CompositionMode_SourceOver);
        pp.setClipRect(pixels);
        pp.setRenderHints(p.renderHints());
        pp.setTransform(local);
        // The fill's gradient still runs over the whole frame, not over this area, so the redrawn
        // part has the same shades as its neighbours.
        draw(pp, area, near);
        ++k.m_parts;
    }
    // Recorded whichever branch ran: the next planOutline and outlineChange compare against these
    // values.
    k.m_layout = l;
    k.m_fit = plan.fit;
    k.m_text = plan.text;
    k.m_scale = s;
    k.m_fraction = fraction;
    // Laid down one to one at whole device pixels.
    bool invertible = false;
    // Taking the world transform out leaves what the painter adds after it, such as a scale of 2
    // on a dense screen. Its inverse cancels that scale, so the picture is placed in plain device
    // pixels.
    const QTransform deviceOnly = p.worldTransform().inverted(&invertible) * device;
    const QTransform unscaled = invertible ? deviceOnly.inverted(&invertible) : QTransform();
    if (!invertible)
        return;
    p.save();
    p.setWorldTransform(QTransform::fromTranslate(whole.x() + k.m_origin.x(), whole.y() + k.m_origin.y()) * unscaled);
    p.drawImage(QPointF(0, 0), k.m_picture);
    p.restore();
}

void SimpleClockFace::paintText(QPainter& p, const QString& text, const QRectF& frame, double size,
                                double minScale) const
{
    // The negated test turns away NaN as well as zero and negative sizes.
    if (!(size > 0) || frame.isEmpty())
        return;
    const QFont font = SimpleClockStyles::font(m_options.faceStyle, std::min(size, 2000.0));
    const QPainterPath path = fittedText(text, font, size, minScale, frame);
    const QColor accent = m_theme.accent.toQColor();

    if (m_options.faceStyle == SimpleClockStyle::neon) {
        const double radius = 0.06 * size;
        // Neon glows instead of casting a shadow. At size 50 the radius is 3 and the strokes are
        // 6, 4 and 2 wide, drawn before the fill so that the glyphs stay crisp on top.
        for (int i = 3; i >= 1; --i)
            p.strokePath(path, QPen(TileTheme::withOpacity(accent, 0.85 / 4), radius * i / 1.5, Qt::SolidLine,
                                    Qt::RoundCap, Qt::RoundJoin));
    } else {
        dropShadow(p, path);
    }

    if (m_options.faceStyle == SimpleClockStyle::neon) {
        p.fillPath(path, m_theme.labelInk(m_theme.accent, m_keepPicked).toQColor());
    } else if (m_options.faceStyle == SimpleClockStyle::gradient) {
        // The gradient spans the glyphs' own box rather than the frame, so both end colours show
        // even when the text was shrunk.
        const QRectF box = path.boundingRect();
        QLinearGradient g(box.topLeft(), box.bottomLeft());
        g.setColorAt(0, m_theme.textPrimary.toQColor());
        g.setColorAt(1, accent);
        p.fillPath(path, g);
    } else {
        p.fillPath(path, baseInk());
    }
}

} // namespace qv
