#pragma once

#include "host/ViewEnvironment.h"
#include "kit/View.h"

#include <QColor>
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace qv {

namespace kit {
class Motion;
}

// A fraction shown as a coloured arc over a full ring, starting at 12
// o'clock. It grows in when it first appears and glides to new values when
// motion is allowed; otherwise it shows the value at once.
class RingGauge : public QWidget {
    Q_OBJECT
public:
    static constexpr int growMs = 450;
    static constexpr int glideMs = 320;
    static constexpr int tintMs = 250;
    static constexpr double glideThreshold = 0.015;

    RingGauge(double value, double lineWidth, const QColor& tint, const QColor& track,
              const ViewEnvironment& environment = {}, QWidget* parent = nullptr);

    // The value limited to 0…1; not a number gives 0.
    static double fraction(double value);
    // Draws the ring with `shown` of it lit, in the largest circle of `bounds`.
    static void paint(QPainter& painter, const QRectF& bounds, double fraction, double shown, double lineWidth,
                      const QColor& tint, const QColor& track);

    // The ring inside a kit body, its arc gliding to a new value over
    // glideMs with the motion kept under `id` (at once without a motion or
    // while it is held); placed under `id`, so a frame repaints only it.
    static kit::View drawn(kit::Motion* motion, const QString& id, double value, double lineWidth, const QColor& tint,
                           const QColor& track);

    void setValue(double value);
    void setTint(const QColor& tint);
    double value() const { return m_value; }
    // The lit part currently drawn.
    double shownFraction() const;
    bool isGliding() const;

    QSize sizeHint() const override { return {44, 44}; }

public slots:
    void setEnvironment(const qv::ViewEnvironment& environment);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool animates() const;
    bool motionMode() const { return animates() && !m_environment.showsDemoContent; }
    void animateTo(double target, int ms);

    double m_value = 0;
    double m_lineWidth = 4;
    QColor m_tint;
    QColor m_shownTint;
    QColor m_track;
    ViewEnvironment m_environment;
    bool m_appeared = false;
    std::optional<double> m_settled;
    double m_shown = 0;
    QVariantAnimation* m_glide = nullptr;
    QVariantAnimation* m_tintFade = nullptr;
};

} // namespace qv
