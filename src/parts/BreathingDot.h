#pragma once

#include "scene/LayerView.h"

#include <QColor>

#include <optional>

namespace qv {

// A dot whose soft glow breathes.
struct BreathingDot {
    QColor color = QColor(80, 200, 120);
    double size = 5;
    bool reduceMotion = false;
    bool snapshot = false;

    bool isStill() const { return reduceMotion || snapshot; }
    // The still form: the dot with a soft shadow, centred in `rect`.
    void paintStill(QPainter& painter, const QRectF& rect) const;
    // The live view is framed size + 8 and reaches 4 points beyond the dot's place.
    static constexpr double outset = 4;
};

// The live form: a glow layer under a dot layer; the glow's opacity runs
// between 0.05 and 0.45 and back every 2.8 s once the view is on screen.
class BreathingDotView : public LayerView {
    Q_OBJECT
public:
    explicit BreathingDotView(const QColor& color, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    // Takes a dot's colour and form: the still form stops the breathing.
    void configure(const BreathingDot& dot);

    const std::shared_ptr<Layer>& glow() const { return m_glow; }
    const std::shared_ptr<Layer>& dot() const { return m_dot; }

protected:
    void layoutLayers() override;
    void windowChanged() override;
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<Layer> m_glow, m_dot;
    std::optional<BreathingDot> m_stillForm;
};

} // namespace qv
