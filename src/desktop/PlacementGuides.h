#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>
#include <optional>

namespace qv {

// What a placement shield shows over one screen while a new tile is placed:
// the other tiles outlined, and dashed lines through the edges of where the
// tile would go. Rectangles are global points (y up); the view covers the
// screen's visible frame, whose origin is `screenOrigin`.
class PlacementGuides : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    QPointF screenOrigin;
    QList<QRectF> neighbors;
    // Redraws only when the selection changes.
    void setSelection(const std::optional<QRectF>& selection);
    const std::optional<QRectF>& selection() const { return m_selection; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRectF toView(const QRectF& global) const;
    std::optional<QRectF> m_selection;
};

} // namespace qv
