#pragma once

#include "kit/Motion.h"
#include "kit/Spring.h"

namespace qv::kit {

// A number inside a tile that moves to each new target (a needle's reading, a
// fill's fraction, a checkmark's scale, a grid's slide). The body reads its
// value when it paints and places what it draws under the same id, so a frame
// repaints only that place. A new target mid-move starts from where the value
// stands (it retargets, nothing queues); a target that is not a finite number
// is ignored; the first target and every target while motion is held are
// taken at once.
class AnimatedValue final : public AnimatedPart {
public:
    // The value kept under `id` in `motion` (a lone one without a motion), moving to `target`.
    static std::shared_ptr<AnimatedValue> to(Motion* motion, const QString& id, double target, const ValueMotion& how);

    void setTarget(double target, const ValueMotion& how);
    // Takes `value` at once, ending any move.
    void jumpTo(double value);
    double target() const { return m_target; }
    double valueAt(double t) const;
    double value() const { return valueAt(now()); }
    // How far the current move has come (1 at rest).
    double progressAt(double t) const;
    double progress() const { return progressAt(now()); }
    // Where the current move started.
    double origin() const { return m_from; }

    View resting() const override { return m_content; }
    bool movingAt(double t) const override { return m_moving && t < m_start + m_how.length(); }
    void paintAt(QPainter&, const QRectF&, const Env&, double) const override {}
    void settle() override { m_moving = false; }
    bool drawsOnlyInItsFrame() const override { return m_layer == Layer::opacity; }
    std::optional<double> layerOpacityAt(double t) const override
    {
        return m_layer == Layer::opacity ? std::optional<double>(valueAt(t)) : std::nullopt;
    }
    std::optional<double> layerScaleAt(double t) const override
    {
        return m_layer == Layer::scale ? std::optional<double>(valueAt(t)) : std::nullopt;
    }
    QPointF layerAnchor() const override { return m_anchor; }

private:
    friend View Faded(Motion* motion, const QString& id, double opacity, const ValueMotion& how, View content);
    friend View Scaled(Motion* motion, const QString& id, double scale, const ValueMotion& how, View content, QPointF anchor);
    // What the value does to the content it holds, if it holds one.
    enum class Layer { none, opacity, scale };
    View m_content;
    Layer m_layer = Layer::none;
    QPointF m_anchor{0.5, 0.5};
    bool m_set = false;
    bool m_moving = false;
    double m_from = 0;
    double m_target = 0;
    double m_start = 0;
    ValueMotion m_how;
};

// Places `content` under `id`, painted at an opacity that moves to `opacity`
// along `how`: the content is laid out and painted as it stands (a spring
// inside it keeps springing), only its opacity moves.
View Faded(Motion* motion, const QString& id, double opacity, const ValueMotion& how, View content);

// Places `content` under `id`, drawn scaled about `anchor` (parts of its
// size) by a scale that moves to `scale` along `how`: only the drawing
// grows, the layout keeps its frames.
View Scaled(Motion* motion, const QString& id, double scale, const ValueMotion& how, View content,
            QPointF anchor = {0.5, 0.5});

// The look of a control a film is pressing: 90 % about its centre and 0.12
// brighter, the scale easing out there and back over 0.12 s. The control's
// frame is reported under `name`, where the film's pointer finds it.
View FilmPressed(Motion* motion, const QString& name, bool pressed, View content);

} // namespace qv::kit
