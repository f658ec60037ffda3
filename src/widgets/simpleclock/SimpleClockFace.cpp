#include "widgets/simpleclock/SimpleClockFace.h"

#include "kit/Drawing.h"
#include "parts/DateTexts.h"
#include "parts/TileTheme.h"
#include "settings/Formatters.h"
#include "widgets/simpleclock/OutlineText.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv {

namespace {

double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// A path of `text` at `size` whose width is shrunk to `maxWidth` (not below
// `minScale` of the size), centred in `frame`.
QPainterPath fittedText(const QString& text, const QFont& font, double size, double minScale, const QRectF& frame)
{
    QPainterPath glyphs;
    glyphs.addText(QPointF(0, 0), font, text);
    const QFontMetricsF fm(font);
    const double unit = font.pixelSize() > 0 ? font.pixelSize() : 1.0;
    double k = size / unit;
    const double advance = fm.horizontalAdvance(text) * k;
    if (advance > frame.width() && advance > 0)
        k = std::max(k * frame.width() / advance, k * minScale);
    // Centre on the line box (ascent + descent), as a text line is centred.
    const double lineTop = -fm.ascent();
    const double lineHeight = fm.ascent() + fm.descent();
    QTransform t;
    t.translate(frame.center().x(), frame.center().y());
    t.scale(k, k);
    t.translate(-fm.horizontalAdvance(text) / 2, -(lineTop + lineHeight / 2));
    return t.map(glyphs);
}

void dropShadow(QPainter& p, const QPainterPath& path)
{
    p.fillPath(path.translated(0, 1), QColor(0, 0, 0, int(0.18 * 255)));
}

} // namespace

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
    const QTime t = now.time();
    int hour = t.hour();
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

QColor SimpleClockFace::baseInk() const
{
    return m_options.accentTime ? m_theme.labelInk(m_theme.accent, m_keepPicked).toQColor()
                                : m_theme.textPrimary.toQColor();
}

void SimpleClockFace::paint(QPainter& p, const QSizeF& tile) const
{
    const double w = std::max(0.0, finiteOr(tile.width(), 0));
    const double h = std::max(0.0, finiteOr(tile.height(), 0));
    const double d = dateSize(m_size, h);
    const double row = m_options.showDate ? 1.45 * d : 0;
    const double t = timeHeight(tile);
    const double top = (h - row - t) / 2;

    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    if (m_options.showDate) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setBold(true);
        f.setPixelSize(std::max(1, int(std::lround(d))));
        f.setLetterSpacing(QFont::AbsoluteSpacing, 0.14 * d);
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

void SimpleClockFace::paintOutline(QPainter& p, const QRectF& block) const
{
    const double w = block.width();
    const double t = block.height();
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

void SimpleClockFace::paintText(QPainter& p, const QString& text, const QRectF& frame, double size,
                                double minScale) const
{
    if (!(size > 0) || frame.isEmpty())
        return;
    const QFont font = SimpleClockStyles::font(m_options.faceStyle, std::min(size, 2000.0));
    const QPainterPath path = fittedText(text, font, size, minScale, frame);
    const QColor accent = m_theme.accent.toQColor();

    if (m_options.faceStyle == SimpleClockStyle::neon) {
        const double radius = 0.06 * size;
        for (int i = 3; i >= 1; --i)
            p.strokePath(path, QPen(TileTheme::withOpacity(accent, 0.85 / 4), radius * i / 1.5, Qt::SolidLine,
                                    Qt::RoundCap, Qt::RoundJoin));
    } else {
        dropShadow(p, path);
    }

    if (m_options.faceStyle == SimpleClockStyle::neon) {
        p.fillPath(path, m_theme.labelInk(m_theme.accent, m_keepPicked).toQColor());
    } else if (m_options.faceStyle == SimpleClockStyle::gradient) {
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
