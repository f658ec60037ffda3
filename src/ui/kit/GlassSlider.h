#pragma once

#include "host/AccessibleControls.h"
#include "look/Theme.h"
#include "ui/kit/Binding.h"

#include <QWidget>

class QVariantAnimation;

namespace qv {

// The settings window's own slider of a fraction 0...1: a glassy track, a
// glowing accent fill and a pearl knob that grows a little under the pointer.
// Clicks and drags write the fraction; there are no steps and no keys. Screen
// readers meet a slider of the fraction, moved by twentieths.
class GlassSlider : public QWidget, public accessible::SliderSource {
    Q_OBJECT
public:
    GlassSlider(Binding<double> value, const Theme& theme, QWidget* parent = nullptr);

    // The knob's left edge for a width and a value (clamped to 0...1).
    static qreal knobX(qreal width, double value);
    static qreal fillWidth(qreal width, double value);
    // The fraction a pointer at `x` writes.
    static double fractionAt(qreal x, qreal width);

    static constexpr double accessibleIncrement = 0.05;
    double accessibleValue() const override;
    double accessibleMinimum() const override { return 0; }
    double accessibleMaximum() const override { return 1; }
    double accessibleStep() const override { return accessibleIncrement; }
    QString accessibleValueText() const override;
    void setAccessibleValue(double fraction) override;

    QSize sizeHint() const override { return {160, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    Binding<double> m_value;
    Theme m_theme;
    qreal m_hover = 0; // 0 at rest, 1 hovered
    QVariantAnimation* m_motion;
};

} // namespace qv
