#pragma once

#include "scene/LayerView.h"

#include <QColor>

#include <optional>
#include <vector>

namespace qv {

// A conic gradient turning round a rounded border, or filling the rounded rectangle.
struct TurningGradientEdge {
    std::vector<QColor> colors;
    double cornerRadius = 12;
    std::optional<double> lineWidth; // absent: the whole shape
    double period = 6;
    double stillTurn = 0;
    bool reduceMotion = false;
    bool snapshot = false;
    // The window's pace holds its motion: the still form shows.
    bool paused = false;

    bool isStill() const { return reduceMotion || snapshot || paused; }
    // The still form in `rect`: first stop at stillTurn of a turn.
    void paintStill(QPainter& painter, const QRectF& rect) const;
};

// Shows a TurningGradientEdge: the still form, or a gradient layer whose end
// point walks round the centre once per period under a rounded mask.
class TurningGradientView : public LayerView {
    Q_OBJECT
public:
    explicit TurningGradientView(QWidget* parent = nullptr);

    void configure(const TurningGradientEdge& edge);

    const std::shared_ptr<Layer>& gradient() const { return m_gradient; }
    const std::shared_ptr<Layer>& maskLayer() const { return m_mask; }

protected:
    void layoutLayers() override;
    void windowChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    void startTurning();

    TurningGradientEdge m_edge;
    std::shared_ptr<Layer> m_gradient, m_mask;
    std::vector<QColor> m_colorsSet;
};

} // namespace qv
