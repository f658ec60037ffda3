#include "widgets/simpleclock/OutlineText.h"

#include <QTransform>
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
    const QRectF box = glyphs.boundingRect();
    if (!(box.width() > 0) || !(box.height() > 0) || !(rect.width() > 0) || !(rect.height() > 0))
        return {};
    const double k = std::min(rect.width() / box.width(), rect.height() / box.height());
    if (!std::isfinite(k) || k <= 0)
        return {};
    QTransform t;
    t.translate(rect.center().x(), rect.center().y());
    t.scale(k, k);
    t.translate(-box.center().x(), -box.center().y());
    return t.map(glyphs);
}

} // namespace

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
