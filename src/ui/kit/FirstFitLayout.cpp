/*
 * Lays items out in one row when their widths fit, else one below the other. The first item is the
 * lead: it takes the room left in a row and the full width in a stack. Measuring and placing both
 * go through arrange, which moves items only when `apply` is set, so the height reported for a
 * width is the height used there.
 */
#include "FirstFitLayout.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace qv {

FirstFitLayout::FirstFitLayout(qreal leadMinimum, qreal rowSpacing, qreal columnSpacing, QWidget* parent)
    : QLayout(parent)
    , m_lead(leadMinimum)
    , m_rowSpacing(rowSpacing)
    , m_columnSpacing(columnSpacing)
{
    // arrange does not inset its rectangle, so the margins are set to zero to agree with it.
    setContentsMargins(0, 0, 0, 0);
}

// A QLayout subclass must delete its own items; this frees the layout items, not the widgets they
// manage. The loop ends when takeAt returns null.
FirstFitLayout::~FirstFitLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FirstFitLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* FirstFitLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index);
}

qreal FirstFitLayout::lead() const
{
    if (m_lead >= 0 || m_items.isEmpty())
        return m_lead;
    return m_items[0]->sizeHint().width();
}

bool FirstFitLayout::fitsInRow(int width) const
{
    // With a lead of 120, a gap of 8 and one more item of 60 the row needs 188: it fits at 188 and
    // stacks at 187.
    qreal need = lead();
    for (int i = 1; i < m_items.size(); ++i)
        need += m_columnSpacing + m_items[i]->sizeHint().width();
    return need <= width;
}

int FirstFitLayout::heightAt(QLayoutItem* item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

QSize FirstFitLayout::sizeHint() const
{
    // Each part is rounded up, so the hinted width is at least what fitsInRow asks for and the
    // hinted height is that of the row.
    int w = int(std::ceil(lead()));
    for (int i = 1; i < m_items.size(); ++i)
        w += int(std::ceil(m_columnSpacing)) + m_items[i]->sizeHint().width();
    return {w, heightForWidth(w)};
}

QSize FirstFitLayout::minimumSize() const
{
    int w = 0;
    // The lead is left out because it may shrink; the widest of the others sets the limit. The
    // height is 0 since it depends on the width.
    for (int i = 1; i < m_items.size(); ++i)
        w = std::max(w, m_items[i]->sizeHint().width());
    return {w, 0};
}

int FirstFitLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

void FirstFitLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FirstFitLayout::arrange(const QRect& rect, bool apply) const
{
    if (m_items.isEmpty())
        return 0;
    const int width = rect.width();
    if (fitsInRow(width)) {
        int trailing = 0;
        for (int i = 1; i < m_items.size(); ++i)
            trailing += int(std::ceil(m_columnSpacing)) + m_items[i]->sizeHint().width();
        // At width 300 with one trailing item of 60 and a gap of 8, the lead gets 232.
        const int leadWidth = std::max(0, width - trailing);
        int height = heightAt(m_items[0], leadWidth);
        for (int i = 1; i < m_items.size(); ++i)
            height = std::max(height, m_items[i]->sizeHint().height());
        if (apply) {
            // Items lower than the row are centred in it: 20 high in a row of 30 starts 5 down.
            m_items[0]->setGeometry(QRect(rect.x(), rect.y() + (height - heightAt(m_items[0], leadWidth)) / 2, leadWidth,
                                          heightAt(m_items[0], leadWidth)));
            int x = rect.x() + leadWidth;
            for (int i = 1; i < m_items.size(); ++i) {
                x += int(std::ceil(m_columnSpacing));
                const QSize hint = m_items[i]->sizeHint();
                m_items[i]->setGeometry(QRect(x, rect.y() + (height - hint.height()) / 2, hint.width(), hint.height()));
                x += hint.width();
            }
        }
        return height;
    }
    int y = rect.y();
    for (int i = 0; i < m_items.size(); ++i) {
        const int w = i == 0 ? width : std::min(width, m_items[i]->sizeHint().width());
        const int h = heightAt(m_items[i], w);
        // QRect::right() is one less than the true edge, hence the + 1. In a rectangle from 0 and
        // 100 wide, an item of 30 starts at 70.
        const int x = i > 0 && m_stackedTrailing ? rect.right() + 1 - w : rect.x();
        if (apply)
            m_items[i]->setGeometry(QRect(x, y, w, h));
        y += h;
        // The gap is added between items only, so the returned height has none after the last.
        if (i + 1 < m_items.size())
            y += qRound(m_rowSpacing);
    }
    return y - rect.y();
}

} // namespace qv
