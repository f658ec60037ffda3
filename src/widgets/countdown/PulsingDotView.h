#pragma once

#include "scene/LayerView.h"
#include "scene/StraightFrames.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <optional>

namespace qv {

// The status dot as a layer whose opacity and glow breathe over 2 s, in
// phase with the wall clock; the frames run without repainting the tile. On a
// tile's lifted overlay layer it casts the content's shadow itself.
class PulsingDotView : public LayerView {
    Q_OBJECT
public:
    explicit PulsingDotView(QWidget* parent = nullptr);

    // Applies a colour and a preferred frame rate (0: none); the same pair again leaves the animations running.
    void update(const QColor& color, double frameRate);
    const std::shared_ptr<Layer>& dot() const { return m_dot; }
    // Room around the dot for its glow and, over a lifted overlay layer, the
    // content's shadow (a blur of up to 6 device pixels, moved 1 down).
    static constexpr double outset = 12;

    using LayerView::update;

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // A frame goes straight into the window over the pixels kept below the
    // dot, and only where the breath's step moved on.
    bool presentFrame() override;

private:
    // Draws the dot at a media time into the view's pixels (view points).
    void paintDot(QPainter& p, double now);
    // The breath's step (1/64 of its swing) at a media time; -1 when none.
    int stepAt(double now) const;

    StraightFrames m_straight;
    int m_shownStep = -1;
    std::shared_ptr<Layer> m_dot;
    // Over a lifted overlay layer: the dot with its shadow, kept by the
    // breath's step (1/64), as drawn at a scale; a frame whose step was
    // drawn before blurs nothing.
    QHash<int, QImage> m_frames;
    double m_framesScale = 0;
    QColor m_framesShadow;
    double m_framesRadius = 0;
    QPointF m_framesOffset;
    std::optional<QColor> m_current;
    double m_currentRate = 0;
};

} // namespace qv
