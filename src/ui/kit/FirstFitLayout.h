#pragma once

#include <QLayout>
#include <QList>

namespace qv {

// The first arrangement that fits the width: its items side by side (the
// first one taking the room left, at least its `leadMinimum`; a negative one
// means the first item's own natural width), else stacked leading-aligned,
// or with the items after the first at the trailing edge.
class FirstFitLayout : public QLayout {
    Q_OBJECT
public:
    FirstFitLayout(qreal leadMinimum, qreal rowSpacing, qreal columnSpacing, QWidget* parent = nullptr);
    ~FirstFitLayout() override;

    // Whether the items stand side by side at this width.
    bool fitsInRow(int width) const;
    void setStackedTrailing(bool trailing) { m_stackedTrailing = trailing; }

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
    static int heightAt(QLayoutItem* item, int width);
    qreal lead() const;

    QList<QLayoutItem*> m_items;
    qreal m_lead;
    qreal m_rowSpacing;
    qreal m_columnSpacing;
    bool m_stackedTrailing = false;
};

} // namespace qv
