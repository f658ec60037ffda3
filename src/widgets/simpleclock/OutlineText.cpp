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
    const QPainterPath glyphs = outline(text, SimpleClockStyles::font(style, 100));
    const QTransform t = fit(glyphs.boundingRect(), rect.size());
    if (!t.isInvertible())
        return {};
    return t.map(glyphs);
}

// The contours of `all` grouped by the character whose advance holds their middle.
QList<QPainterPath> byCharacter(const QPainterPath& all, const QString& text, const QFont& font)
{
    const QFontMetricsF fm(font);
    QList<double> ends;
    for (int i = 1; i <= text.size(); ++i)
        ends << fm.horizontalAdvance(text.left(i));
    QList<QPainterPath> groups(text.size());
    for (QPainterPath& g : groups)
        g.setFillRule(all.fillRule());
    const auto group = [&](int from, int to) {
        QPainterPath contour;
        for (int i = from; i < to; ++i) {
            const QPainterPath::Element e = all.elementAt(i);
            if (e.isMoveTo())
                contour.moveTo(e);
            else if (e.isLineTo())
                contour.lineTo(e);
            else if (e.isCurveTo()) {
                contour.cubicTo(e, all.elementAt(i + 1), all.elementAt(i + 2));
                i += 2;
            }
        }
        const double middle = contour.boundingRect().center().x();
        const int at = int(std::lower_bound(ends.begin(), ends.end(), middle) - ends.begin());
        groups[std::min<int>(at, int(groups.size()) - 1)].addPath(contour);
    };
    int start = 0;
    for (int i = 1; i <= all.elementCount(); ++i)
        if (i == all.elementCount() || all.elementAt(i).isMoveTo()) {
            if (i > start)
                group(start, i);
            start = i;
        }
    return groups;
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
    Glyphs g;
    g.all = outline(text, font);
    g.box = g.all.boundingRect();
    g.perCharacter = byCharacter(g.all, text, font);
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
