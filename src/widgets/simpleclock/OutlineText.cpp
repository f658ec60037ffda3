#include "widgets/simpleclock/OutlineText.h"

#include <QFontMetricsF>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <deque>

namespace qv::OutlineText {

QPainterPath outline(const QString& text, const QFont& font)
{
    QPainterPath p;
    p.addText(QPointF(0, 0), font, text);
    return p;
}

namespace {

struct BuiltOutline {
    QString text;
    SimpleClockStyle style;
    QSizeF size;
    QPainterPath path; // fitted to a rectangle at the origin
};

int g_builds = 0;

QPainterPath build(const QString& text, SimpleClockStyle style, const QRectF& rect)
{
    ++g_builds;
    const Glyphs& laid = glyphs(text, style);
    const QTransform t = fit(laid.box, rect.size());
    if (!t.isInvertible())
        return {};
    return t.map(laid.all);
}

// A character's glyph outline with its pen at `x`, kept: a minute's new text
// is laid from the outlines of its characters where the text places them.
// Shaped where it stands (not moved there) it is, to the bit, the text's own.
struct Character {
    QPainterPath path;
    QList<QPainterPath> contours;
};

// The contours of a path, each a path of its own elements.
QList<QPainterPath> contoursOf(const QPainterPath& all)
{
    QList<QPainterPath> out;
    for (int i = 0; i < all.elementCount(); ++i) {
        const QPainterPath::Element e = all.elementAt(i);
        if (e.isMoveTo() || out.isEmpty()) {
            out.append(QPainterPath());
            out.last().setFillRule(all.fillRule());
        }
        QPainterPath& contour = out.last();
        if (e.isMoveTo())
            contour.moveTo(e);
        else if (e.isLineTo())
            contour.lineTo(e);
        else if (e.isCurveTo()) {
            contour.cubicTo(e, all.elementAt(i + 1), all.elementAt(i + 2));
            i += 2;
        }
    }
    return out;
}

const Character& characterAt(QChar c, double x, const QFont& font, SimpleClockStyle style)
{
    struct Kept {
        QChar c;
        double x;
        SimpleClockStyle style;
        Character character;
    };
    static std::deque<Kept> kept; // the characters of a clock at their few places
    for (const Kept& k : kept)
        if (k.c == c && k.x == x && k.style == style)
            return k.character;
    QPainterPath p;
    p.addText(QPointF(x, 0), font, QString(c));
    QList<QPainterPath> contours = contoursOf(p);
    kept.push_front(Kept{c, x, style, Character{std::move(p), std::move(contours)}});
    if (kept.size() > 160)
        kept.pop_back();
    return kept.front().character;
}

} // namespace

QTransform fit(const QRectF& box, const QSizeF& size)
{
    if (!(box.width() > 0) || !(box.height() > 0) || !(size.width() > 0) || !(size.height() > 0))
        return QTransform(0, 0, 0, 0, 0, 0);
    const double k = std::min(size.width() / box.width(), size.height() / box.height());
    if (!std::isfinite(k) || k <= 0)
        return QTransform(0, 0, 0, 0, 0, 0);
    QTransform t;
    t.translate(size.width() / 2, size.height() / 2);
    t.scale(k, k);
    t.translate(-box.center().x(), -box.center().y());
    return t;
}

QPainterPath placed(const QPainterPath& glyphs, const QTransform& fit, const QPointF& topLeft)
{
    return fit.map(glyphs).translated(topLeft);
}

const Glyphs& glyphs(const QString& text, SimpleClockStyle style)
{
    struct Kept {
        QString text;
        SimpleClockStyle style;
        Glyphs glyphs;
    };
    static std::deque<Kept> recent; // the minutes of a few clocks
    for (const Kept& k : recent)
        if (k.style == style && k.text == text)
            return k.glyphs;
    const QFont font = SimpleClockStyles::font(style, 100);
    const QFontMetricsF fm(font);
    Glyphs g;
    g.perCharacter.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const double x = i ? fm.horizontalAdvance(text.left(i)) : 0.0;
        const Character& laid = characterAt(text[i], x, font, style);
        g.perCharacter << laid.path;
        g.contours << laid.contours;
        if (!i)
            g.all.setFillRule(g.perCharacter.last().fillRule());
        g.all.addPath(g.perCharacter.last());
    }
    g.box = g.all.boundingRect();
    recent.push_front(Kept{text, style, std::move(g)});
    if (recent.size() > 16)
        recent.pop_back();
    return recent.front().glyphs;
}

int builds() { return g_builds; }

QPainterPath path(const QString& text, SimpleClockStyle style, const QRectF& rect)
{
    // A minute's clock draws the same text again and again: keep the last few.
    static std::deque<BuiltOutline> recent;
    for (const BuiltOutline& b : recent)
        if (b.style == style && b.size == rect.size() && b.text == text)
            return b.path.translated(rect.topLeft());
    BuiltOutline b{text, style, rect.size(), build(text, style, QRectF(QPointF(0, 0), rect.size()))};
    recent.push_front(b);
    if (recent.size() > 16)
        recent.pop_back();
    return b.path.translated(rect.topLeft());
}

} // namespace qv::OutlineText
