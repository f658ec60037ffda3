#include "widgets/simpleclock/OutlineText.h"

#include <QTransform>
#include <cmath>

namespace qv::OutlineText {

QPainterPath outline(const QString& text, const QFont& font)
{
    QPainterPath p;
    p.addText(QPointF(0, 0), font, text);
    return p;
}

QPainterPath path(const QString& text, SimpleClockStyle style, const QRectF& rect)
{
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

} // namespace qv::OutlineText
