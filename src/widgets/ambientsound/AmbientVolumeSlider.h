#pragma once

#include <QAbstractSlider>
#include <functional>
#include <optional>

namespace qv {

// The invisible control over the volume track a tile draws: a drag on it
// (not on the tile) moves the volume, and assistive tools and the keyboard
// meet a standard slider from 0 to 100 % in steps of 5.
class AmbientVolumeSlider : public QAbstractSlider {
    Q_OBJECT
public:
    AmbientVolumeSlider(QWidget* parent, std::function<void(double)> changed);

    // Over `track` (hidden when empty), showing `volume`.
    void place(const QRectF& track, double volume);

    // The knob's diameter on a track of `width`, and the volume a drag at `x`
    // gives: none while the knob fills the track.
    static double knob(double width);
    static std::optional<double> volumeAt(double x, double width);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent*) override {}

private:
    void dragTo(double x);

    std::function<void(double)> m_changed;
};

} // namespace qv
