#include "ui/kit/FlowLayout.h"

#include <QWidget>

namespace qv {

FlowLayout::Arrangement FlowLayout::arrange(const QList<QSizeF>& sizes, std::optional<qreal> width, qreal spacing)
{
    Arrangement out;
    qreal x = 0, y = 0, rowHeight = 0, widest = 0;
    for (const QSizeF& s : sizes) {
        if (width && x > 0 && x + s.width() > *width) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        out.origins << QPointF(x, y);
        x += s.width() + spacing;
        widest = std::max(widest, x - spacing);
        rowHeight = std::max(rowHeight, s.height());
    }
    out.size = QSizeF(widest, y + rowHeight);
    return out;
}

FlowLayout::FlowLayout(qreal spacing, QWidget* parent)
    : ItemLayout(parent)
    , m_spacing(spacing)
{
}

QList<QSizeF> FlowLayout::sizes() const
{
    QList<QSizeF> out;
    for (QLayoutItem* item : m_items)
        out << (item->isEmpty() ? QSizeF(0, 0) : QSizeF(item->sizeHint()));
    return out;
}

int FlowLayout::heightForWidth(int width) const
{
    return int(std::ceil(arrange(sizes(), qreal(width), m_spacing).size.height()));
}

QSize FlowLayout::sizeHint() const { return arrange(sizes(), std::nullopt, m_spacing).size.toSize(); }

QSize FlowLayout::minimumSize() const
{
    qreal w = 0;
    for (const QSizeF& s : sizes())
        w = std::max(w, s.width());
    return QSize(int(std::ceil(w)), heightForWidth(int(std::ceil(w))));
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const Arrangement a = arrange(sizes(), qreal(rect.width()), m_spacing);
    for (int i = 0; i < m_items.size(); ++i)
        m_items[i]->setGeometry(QRect((rect.topLeft() + a.origins[i]).toPoint(), m_items[i]->sizeHint()));
}

} // namespace qv
