#pragma once

#include <QGraphicsEffect>
#include <QPainterPath>

namespace qv {

// Cuts a view (with its children) to a shape with smooth, antialiased edges:
// a full-bleed tile's own background takes the tile's rounded corners. A
// widget mask would cut only whole pixels and leave stepped corners.
class TileShapeClip : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit TileShapeClip(QObject* parent = nullptr);

    // The shape in the view's own coordinates.
    void setShape(const QPainterPath& shape);
    const QPainterPath& shape() const { return m_shape; }

protected:
    void draw(QPainter* painter) override;

private:
    QPainterPath m_shape;
};

} // namespace qv
