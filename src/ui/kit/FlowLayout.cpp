/*
 * Two layouts that wrap their items into rows. FlowLayout gives each item its hinted size and
 * leaves the positions to a static function that works on sizes alone. GrowingFlowLayout fills
 * rows by least widths, then shares a row's spare width among the items that want to expand. In
 * both, the same arrange step serves measuring and placing, so heightForWidth agrees with the
 * geometry set later.
 */
#include "ui/kit/FlowLayout.h"

#include <QWidget>
#include <algorithm>
#include <cmath>

namespace qv {

// Fills rows greedily in item order; without a width everything stays in one row. Three items of
// 40 x 10 at width 100 and spacing 10 land at (0,0), (50,0) and (0,20), because the third would
// end at 140. The size is then 90 x 30.
FlowLayout::Arrangement FlowLayout::arrange(const QList<QSizeF>& sizes, std::optional<qreal> width, qreal spacing)
{
    Arrangement out;
    qreal x = 0, y = 0, rowHeight = 0, widest = 0;
    for (const QSizeF& s : sizes) {
        // The x > 0 test keeps an item wider than the whole width from first leaving an empty row
        // behind it.
        if (width && x > 0 && x + s.width() > *width) {
            y += rowHeight + spacing;
            x = 0;
            rowHeight = 0;
        }
        out.origins << QPointF(x, y);
        x += s.width() + spacing;
        // x already includes the gap after this item, which must not count towards the width.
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
    // An empty item, such as a hidden widget, still gets an entry, because setGeometry pairs
    // origins with m_items by index.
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

namespace {

// True for the Expanding and MinimumExpanding policies; an item without a widget never grows.
bool grows(QLayoutItem* item)
{
    return item->widget() && (item->widget()->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag);
}

// A growing item may be squeezed below its hint, down to its minimum; any other item holds its
// hinted width.
int leastWidth(QLayoutItem* item)
{
    return grows(item) ? std::max(item->widget()->minimumWidth(), item->minimumSize().width()) : item->sizeHint().width();
}

int heightAt(QLayoutItem* item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

} // namespace

GrowingFlowLayout::GrowingFlowLayout(int spacing, int rowSpacing, QWidget* parent)
    : ItemLayout(parent)
    , m_spacing(spacing)
    , m_rowSpacing(rowSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

int GrowingFlowLayout::heightForWidth(int width) const { return arrange(QRect(0, 0, width, 0), false); }

QSize GrowingFlowLayout::sizeHint() const
{
    int w = 0;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            w += (w > 0 ? m_spacing : 0) + std::max(leastWidth(item), item->sizeHint().width());
    return {w, heightForWidth(w)};
}

QSize GrowingFlowLayout::minimumSize() const
{
    int w = 0;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            w = std::max(w, leastWidth(item));
    return {w, 0};
}

void GrowingFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int GrowingFlowLayout::arrange(const QRect& rect, bool apply) const
{
    // Empty items are dropped first, so they take neither room nor a gap.
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : m_items)
        if (!item->isEmpty())
            shown << item;
    int y = rect.y();
    for (qsizetype first = 0; first < shown.size();) {
        // As many as fit at their least widths; at least one.
        qsizetype end = first + 1;
        // The first item is taken without a test, so each pass moves forward even when it is too
        // wide. At width 200 and spacing 10, least widths 80, 80 and 60 give a row of two using
        // 170, as the third would need 240.
        int used = leastWidth(shown[first]);
        while (end < shown.size() && used + m_spacing + leastWidth(shown[end]) <= rect.width())
            used += m_spacing + leastWidth(shown[end++]);
        int growing = 0;
        for (qsizetype i = first; i < end; ++i)
            growing += grows(shown[i]) ? 1 : 0;
        const int spare = std::max(0, rect.width() - used);
        QList<int> widths;
        int height = 0;
        for (qsizetype i = first, g = 0; i < end; ++i) {
            int w = leastWidth(shown[i]);
            if (grows(shown[i])) {
                // The leftover pixels go one each to the first growing items: a spare of 31
                // between two adds 16 and 15. `growing` is at least 1 whenever this line is
                // reached, so the division holds.
                w += spare / growing + (g < spare % growing ? 1 : 0);
                ++g;
            }
            // Matters for a single item whose least width exceeds the row: it is cut to the row's
            // width.
            w = std::min(w, rect.width());
            widths << w;
            height = std::max(height, heightAt(shown[i], w));
        }
        if (apply) {
            int x = rect.x();
            for (qsizetype i = first; i < end; ++i) {
                const int w = widths[i - first];
                const int h = std::min(height, heightAt(shown[i], w));
                // Lower items are centred vertically within the row's height.
                shown[i]->setGeometry(QRect(x, y + (height - h) / 2, w, h));
                x += w + m_spacing;
            }
        }
        y += height;
        first = end;
        // Row spacing is added only if another row follows, so the returned height ends at the
        // last row.
        if (first < shown.size())
            y += m_rowSpacing;
    }
    return y - rect.y();
}

} // namespace qv
