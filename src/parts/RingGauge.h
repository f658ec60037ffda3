#pragma once

#include "host/ViewEnvironment.h"
#include "kit/Motion.h"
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

    // The same ring as a moving part of the tile's motion (kept under `id`
    // and placed under it): its frames are drawn by the part itself, so a
    // tile that draws its moving parts above its content (`MotionOverlayView`)
    // repaints only the ring while it glides. A change of less than
    // glideThreshold, the first value and every value while the motion is
    // held are shown at once.
    static kit::View gliding(kit::Motion* motion, const QString& id, double value, double lineWidth, const QColor& tint,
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

// The arc of a `RingGauge::gliding` ring: eases out over glideMs to each new
// fraction, from where it stands (a change mid-glide retargets).
class RingGlide final : public kit::AnimatedPart {
public:
    struct Style {
        double lineWidth = 4;
        QColor tint;
        QColor track;
        friend bool operator==(const Style&, const Style&) = default;
    };

    void set(double value, const Style& style);
    double target() const;
    double shownAt(double t) const;

    kit::View resting() const override;
    bool movingAt(double t) const override;
    void paintAt(QPainter& painter, const QRectF& rect, const kit::Env& env, double t) const override;
    void settle() override;

private:
    // Shared with the resting view, which a reading taken in place paints
    // again without a new layout: it draws the latest target and style.
    struct State {
        Style style;
        double from = 0;
        double to = 0;
        double start = 0;
        bool moving = false;
        bool set = false;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

} // namespace qv
