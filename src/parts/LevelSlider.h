#pragma once

#include "host/AccessibleControls.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;

namespace qv {

// A compact level control for tiles: a recessed capsule track with a raised
// fill from the leading edge to the level, set by a click or a drag anywhere
// on it, and a slider (0…1, steps of 5 %) to screen readers. It never keeps
// the level: it shows what its owner passes, reports every step of a drag
// unrounded, and shows the owner's value again when the drag ends. On a
// desktop panel a drag that starts on it moves the level, not the tile.
class LevelSlider : public QWidget, public accessible::SliderSource {
    Q_OBJECT
public:
    static constexpr double controlHeight = 18;
    static constexpr double levelStep = 0.05;

    explicit LevelSlider(QWidget* parent = nullptr);

    void setValue(double value);
    double value() const { return m_value; }
    void setLabel(const QString& label);
    const QString& label() const { return m_label; }
    void setColors(const QColor& tint, const QColor& track);
    void setBarHeight(double height);
    void setOnChange(std::function<void(double)> onChange) { m_onChange = std::move(onChange); }
    // Shown over `rect` (its height is the control's 18 points, centred);
    // hidden when empty.
    void place(const QRectF& rect);

    // The level under the pointer while a drag is under way.
    std::optional<double> dragging() const { return m_dragging; }
    // What is drawn: the drag's level, else the value, clamped to 0…1.
    double shownLevel() const;
    // The level at `x` of a control `width` wide: x / width when wider than
    // 1 point, else x itself; clamped to 0…1, not a number gives 0.
    static double levelAt(double x, double width);
    // The fill's width for a level within a track of `width`: never beyond it.
    static double fillWidth(double level, double width);
    static QString percentText(double level);
    // Draws track and fill into `rect` (18 points high).
    static void paint(QPainter& painter, const QRectF& rect, double level, const QColor& tint, const QColor& track,
                      double barHeight);

    // What screen readers and keys set.
    void report(double level);

    double accessibleValue() const override { return m_value; }
    double accessibleMinimum() const override { return 0; }
    double accessibleMaximum() const override { return 1; }
    double accessibleStep() const override { return levelStep; }
    QString accessibleValueText() const override;
    void setAccessibleValue(double level) override;
    void stepAccessibleValue(int direction) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void dragTo(double x);

    double m_value = 0;
    QString m_label;
    QColor m_tint = Qt::white;
    QColor m_track = QColor(255, 255, 255, 56);
    double m_barHeight = 6;
    std::function<void(double)> m_onChange;
    std::optional<double> m_dragging;
};

} // namespace qv
