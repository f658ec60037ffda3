#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <optional>

class QPainter;

namespace qv {

// A ring of 60 ticks whose first ones light up in proportion to a fraction,
// brightening toward the end of the run, with a glowing knob there. The
// centre content is a child view, padded by 15% of the side.
class DialRing : public QWidget {
    Q_OBJECT
public:
    DialRing(double side, double fraction, const QColor& color, const std::optional<QColor>& track = {},
             bool whitePlate = false, double glow = 0, QWidget* center = nullptr, QWidget* parent = nullptr);

    struct Tick {
        bool lit = false;
        double opacity = 0; // of the lit colour; unlit ticks take the track
        double width = 0;
        double length = 0;
    };
    struct Geometry {
        double tickWidth = 0;
        double outerRadius = 0;
        double tickLength = 0;
    };
    static Geometry geometry(double side);
    static Tick tick(int index, double fraction, double side);
    // Whether the knob shows, and its angle in degrees clockwise from 12 o'clock.
    static std::optional<double> knobAngle(double fraction);
    static QColor trackColor(const std::optional<QColor>& track, bool whitePlate);
    static void paint(QPainter& painter, const QRectF& square, double fraction, const QColor& color,
                      const std::optional<QColor>& track, bool whitePlate, double glow);

    void setFraction(double fraction);
    double fraction() const { return m_fraction; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    double m_side;
    double m_fraction;
    QColor m_color;
    std::optional<QColor> m_track;
    bool m_whitePlate;
    double m_glow;
    QPointer<QWidget> m_center;
};

} // namespace qv
