/*
 * Lays items out row by row in equal columns, whose number follows from the available width.
 * Measuring and placing share arrange(): heightForWidth() runs it without touching the items,
 * setGeometry() runs it again to move them, so the promised height and the real one agree for the
 * same width. The layout owns its items until takeAt() hands one over.
 */
#include "AdaptiveGridLayout.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace qv {

AdaptiveGridLayout::AdaptiveGridLayout(qreal minimumColumn, qreal columnSpacing, qreal rowSpacing, QWidget* parent)
    : QLayout(parent)
    , m_min(minimumColumn)
    , m_columnSpacing(columnSpacing)
    , m_rowSpacing(rowSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGridLayout::~AdaptiveGridLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

int AdaptiveGridLayout::columnCount(qreal width, qreal minimumColumn, qreal spacing)
{
    // Written as a negated comparison so that NaN is turned away too.
    if (!(width > 0) || !std::isfinite(width))
        return 0;
    const qreal per = std::max<qreal>(1, minimumColumn + spacing);
    // n columns need n × min + (n − 1) × s, hence the added spacing. With min 100 and s 10, a
    // width of 320 gives 330 ÷ 110 = 3 columns, and 319 gives 2. The tiny addend keeps a quotient
    // just short of a whole number from losing a column.
    return std::max(1, int(std::floor((width + spacing) / per + 1e-9)));
}

void AdaptiveGridLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* AdaptiveGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

QSize AdaptiveGridLayout::sizeHint() const
{
    const int w = int(std::ceil(m_min));
    return {w, heightForWidth(w)};
}

QSize AdaptiveGridLayout::minimumSize() const { return {int(std::ceil(std::min<qreal>(m_min, 120))), 0}; }

int AdaptiveGridLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void AdaptiveGridLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int AdaptiveGridLayout::arrange(const QRect& rect, bool apply) const
{
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : m_items) {
        // Empty items, such as hidden widgets, take no cell, so later ones close the gap.
        if (!item->isEmpty())
            shown.append(item);
    }
    // A zero width yields 0 columns, which would divide by zero below and leave the row loop
    // without a step.
    const int columns = std::max(1, columnsFor(rect.width()));
    const qreal cell = std::max<qreal>(0, (rect.width() - (columns - 1) * m_columnSpacing) / columns);
    qreal y = rect.y();
    for (int start = 0; start < shown.size(); start += columns) {
        int rowHeight = 0;
        const int end = std::min<int>(int(shown.size()), start + columns);
        for (int i = start; i < end; ++i) {
            QLayoutItem* item = shown[i];
            const int h = item->hasHeightForWidth() ? item->heightForWidth(int(cell)) : item->sizeHint().height();
            rowHeight = std::max(rowHeight, h);
        }
        if (apply) {
            for (int i = start; i < end; ++i) {
                const qreal x = rect.x() + (i - start) * (cell + m_columnSpacing);
                // Rounds both edges rather than the width, so rounding errors don't add up: 100
                // points in three columns without spacing give widths 33, 34 and 33.
                shown[i]->setGeometry(QRect(qRound(x), qRound(y), qRound(x + cell) - qRound(x), rowHeight));
            }
        }
        y += rowHeight;
        if (end < shown.size())
            y += m_rowSpacing;
    }
    return qRound(y - rect.y());
}

} // namespace qv
