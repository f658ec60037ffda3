#pragma once

#include <QLayout>
#include <QList>

namespace qv {

// Columns of at least `minimumColumn` points, as many as fit with `spacing`
// between them, sharing the width; each row as tall as its tallest item at
// the column width, every item stretched to its cell.
class AdaptiveGridLayout : public QLayout {
    Q_OBJECT
public:
    AdaptiveGridLayout(qreal minimumColumn, qreal columnSpacing, qreal rowSpacing, QWidget* parent = nullptr);
    ~AdaptiveGridLayout() override;

    // ⌊(W + s) ÷ (min + s)⌋, at least 1; 0 for a width with no room.
    static int columnCount(qreal width, qreal minimumColumn, qreal spacing);
    int columnsFor(qreal width) const { return columnCount(width, m_min, m_columnSpacing); }

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    qreal m_min;
    qreal m_columnSpacing;
    qreal m_rowSpacing;
};

} // namespace qv
