#pragma once

#include "host/AccessibleControls.h"
#include "look/Theme.h"
#include "ui/kit/Binding.h"
#include "ui/kit/SettingsRow.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

namespace qv {

// The arithmetic of the kit's slider, apart from drawing. A range with a
// bound that is not finite, or reversed, has no span; a step is used only
// when it is finite and above zero; a value that is not a number is never
// written.
struct SliderModel {
    double lower = 0;
    double upper = 1;
    std::optional<double> step;

    double span() const;
    // Where `value` sits, 0...1 (0 without a span or for a value that is no number).
    double fraction(double value) const;
    // The value a fraction writes: clamped, stepped from the lower bound
    // (halves away from zero) and clamped again; none when nothing may be written.
    std::optional<double> valueAt(double fraction) const;
    // The value one arrow key (+1 or −1) moves to; none without a span.
    std::optional<double> adjusted(double value, int direction) const;
    // The step assistive technologies move by, as a fraction.
    double accessibleStep() const;
    // "37 %": the fraction as a whole percentage.
    static QString percent(double fraction);
};

// The kit's slider, drawn by the kit: a 4-point track, the accent part up
// to a 16-point thumb. Clicks and drags move it, the arrow keys step it
// (left and right mirrored in a right-to-left layout).
class SettingsSlider : public QWidget, public accessible::SliderSource {
    Q_OBJECT
public:
    SettingsSlider(Binding<double> value, SliderModel model, const Theme& chrome, QWidget* parent = nullptr);

    const SliderModel& model() const { return m_model; }
    double value() const;
    // The operations every input goes through.
    void setFraction(double fraction);
    void adjust(int direction);
    // The thumb's centre for the current value.
    qreal thumbX() const;

    // What screen readers hear for a value: the row's format, else the value in the locale's numbers.
    void setValueFormat(std::function<QString(double)> format) { m_format = std::move(format); }

    // Screen readers move the value within the range by the keys' step; a slider without a span is disabled.
    double accessibleValue() const override;
    double accessibleMinimum() const override { return m_model.span() > 0 ? m_model.lower : 0; }
    double accessibleMaximum() const override { return m_model.span() > 0 ? m_model.upper : 0; }
    double accessibleStep() const override;
    QString accessibleValueText() const override;
    void setAccessibleValue(double value) override;
    void stepAccessibleValue(int direction) override;
    bool accessibleAdjustable() const override { return m_model.span() > 0; }

    QSize sizeHint() const override { return {160, 16}; }
    QSize minimumSizeHint() const override { return {16, 16}; }

signals:
    void valueChanged(double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void write(std::optional<double> value);
    qreal usable() const;

    Binding<double> m_value;
    SliderModel m_model;
    Theme m_chrome;
    std::function<QString(double)> m_format;
};

// A row with a slider and, when a format is given, its value label.
class SettingsSliderRow : public SettingsRow {
    Q_OBJECT
public:
    using Format = std::function<QString(double)>;
    SettingsSliderRow(const QString& title, const std::optional<QString>& subtitle, Binding<double> value,
                      SliderModel model, Format format, bool divider, const Theme& chrome, QWidget* parent = nullptr);
    SettingsSlider* slider() const { return m_slider; }
    QLabel* valueLabel() const { return m_valueLabel; }

private:
    SettingsSlider* m_slider;
    QLabel* m_valueLabel = nullptr;
};

} // namespace qv
