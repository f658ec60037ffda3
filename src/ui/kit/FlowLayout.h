#pragma once

#include "ui/kit/ItemLayout.h"

#include <QLayout>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <optional>

namespace qv {

// Children left to right, wrapping like words: one starts a new row only when
// it is not the first of its row and would end beyond the width.
class FlowLayout : public ItemLayout {
    Q_OBJECT
public:
    struct Arrangement {
        QList<QPointF> origins;
        QSizeF size;
    };
    // The arrangement for a width; none lays everything on one row.
    static Arrangement arrange(const QList<QSizeF>& sizes, std::optional<qreal> width, qreal spacing);

    explicit FlowLayout(qreal spacing = 6, QWidget* parent = nullptr);

    Qt::Orientations expandingDirections() const override { return {}; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    QList<QSizeF> sizes() const;
    qreal m_spacing;
};

// Children left to right, wrapping like words, where a child that grows (a
// horizontal policy with the expand flag) is never narrower than its minimum
// width and the growing children of a row share the room left in it. A row
// of fields each showing its whole placeholder, or as many as fit.
class GrowingFlowLayout : public ItemLayout {
    Q_OBJECT
public:
    GrowingFlowLayout(int spacing, int rowSpacing, QWidget* parent = nullptr);

    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool apply) const;
    int m_spacing;
    int m_rowSpacing;
};

} // namespace qv
