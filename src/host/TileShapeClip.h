#pragma once

#include <QGraphicsEffect>
#include <QImage>
#include <QPainterPath>
#include <QPoint>

#include <vector>

class QWidget;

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
    // Lets go of all it keeps while its window rests: the shape's coverage,
    // and the copy of `content` (the widget it is set on) Qt's pixmap cache
    // holds after each draw and never reads for a widget. The next draw
    // makes them whole, as it would anyway.
    void letGoAtRest(QWidget* content);

protected:
    void draw(QPainter* painter) override;

private:
    // Lays `picture` through the shape's kept coverage where the painter
    // paints whole pixels onto a 32-bit picture; false, with nothing laid,
    // anywhere else.
    bool layThroughCoverage(QPainter& painter, const QImage& picture, QPoint offset);
    void keepCoverage(QPainter& painter, QPoint at);

    QPainterPath m_shape;
    // The shape's coverage as Qt's antialiased fill makes it, at device
    // pixels with the shape moved by `m_coverageAt`: each line's reach
    // (from, to), the run inside it that is fully covered, and where the
    // coverage of the parts before and after that run lies in `m_edges`
    // (most of a tile is covered whole and keeps no bytes).
    struct Line {
        int from = 0, to = 0, fullFrom = 0, fullTo = 0;
        qsizetype before = 0, after = 0;
    };
    bool m_hasCoverage = false;
    QPoint m_coverageAt;
    QRect m_covered;
    std::vector<Line> m_lines;
    std::vector<uchar> m_edges;
};

// Has Qt's effect cache drop its copy of `widget`'s pixels, without a repaint.
void dropEffectCopy(QWidget* widget);

} // namespace qv
