#pragma once

#include "CustomCanvasMath.h"
#include "look/Theme.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace qv {

// The editing surface over the editor's preview, in tile coordinates (the
// mouse position ÷ `scale`): it outlines the selected row, selects rows by
// clicking (deepest first, then outwards), drags rows of a free canvas with
// snapping (Alt or Ctrl: tenths, no snapping) and moves the selected one with
// the arrow keys. It takes every mouse event over the tile; keys it does not
// use pass on.
class CustomCanvasOverlay : public QWidget {
    Q_OBJECT
public:
    struct Drag {
        QList<int> path; // empty: nothing can be dragged in this gesture
        QRectF area;
        QPointF start{50, 50};
        bool moving = false;
        double x = 50;
        double y = 50;
        bool guideX = false;
        bool guideY = false;
    };
    static constexpr qreal dragThreshold = 3; // screen points

    CustomCanvasOverlay(CustomCanvasBinding canvas, const Theme& chrome, QWidget* parent = nullptr);

    void setCanvas(CustomCanvasBinding canvas);
    void setFrames(const CustomCanvasGeometry& geometry);
    void setScale(qreal scale);
    qreal scale() const { return m_scale; }
    const CustomCanvasBinding& canvas() const { return m_canvas; }
    const CustomCanvasMath::Layout& layout() const { return m_layout; }
    const std::optional<Drag>& drag() const { return m_drag; }
    // The position label's rectangle on screen while a drag moves; empty otherwise.
    QRectF labelRect() const;
    QString labelText() const;
    static QString positionText(double x, double y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void begin(const QPointF& at);
    void changed(const QPointF& translation, Qt::KeyboardModifiers modifiers);
    void ended(const QPointF& at);
    QPointF tilePoint(const QPointF& screen) const;
    std::optional<CustomCanvasMath::Item> selectedItem() const;
    std::optional<QList<int>> selection() const;
    void select(const std::optional<QList<int>>& path);

    CustomCanvasBinding m_canvas;
    Theme m_chrome;
    CustomCanvasGeometry m_geometry;
    CustomCanvasMath::Layout m_layout;
    qreal m_scale = 1;
    std::optional<Drag> m_drag;
    QPointF m_pressAt; // tile coordinates
    bool m_pressed = false;
};

// Lays the overlay over a preview's tile while the editor hands it a canvas:
// the tile then reports its frames (`reports()`), and the overlay sits over
// the tile's rectangle on screen at the preview's scale (at least 0.1).
class CustomCanvasEditingModifier {
public:
    CustomCanvasEditingModifier(std::optional<CustomCanvasBinding> canvas, qreal scale);
    bool active() const { return m_canvas.has_value(); }
    qreal scale() const { return m_scale; }
    // Places, updates or removes `overlay` over `tile` (screen rectangle in `host`).
    void apply(QWidget* host, QPointer<CustomCanvasOverlay>& overlay, const QRectF& tile,
               const CustomCanvasGeometry& geometry, const Theme& chrome) const;

private:
    std::optional<CustomCanvasBinding> m_canvas;
    qreal m_scale;
};

} // namespace qv
