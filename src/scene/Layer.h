#pragma once

#include "scene/LayerAnimation.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace qv {

// The values of a layer's animatable properties at one moment.
struct LayerState {
    QPointF position;
    QSizeF size;
    double opacity = 1;
    double rotation = 0; // radians, clockwise
    double scaleX = 1;
    double scaleY = 1;
    double shadowOpacity = 0;
    double shadowRadius = 3;
    QPointF startPoint { 0.5, 0 };
    QPointF endPoint { 0.5, 1 };
    // Animated shape values; unset, the layer's own lineWidth and path draw.
    std::optional<double> lineWidth;
    std::optional<std::vector<QPointF>> outline;
};

// One node of a retained layer tree: geometry, content and looping animations,
// drawn by LayerRenderer at a media time. Coordinates have their origin at the
// top left with y growing downwards; a positive angle turns clockwise.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    enum class Gravity { resize, resizeAspect };
    enum class GradientType { none, conic, axial };

    static std::shared_ptr<Layer> create() { return std::shared_ptr<Layer>(new Layer); }

    // Model values (what shows where no animation applies).
    LayerState model;
    QPointF anchorPoint { 0.5, 0.5 };
    bool hidden = false;
    bool masksToBounds = false;
    double cornerRadius = 0;
    QColor backgroundColor; // invalid: none

    QImage contents;
    double contentsScale = 1;
    Gravity contentsGravity = Gravity::resize;

    // Shape content, in the layer's own coordinates.
    QPainterPath path;
    QColor fillColor; // invalid: no fill
    QColor strokeColor; // invalid: no stroke
    double lineWidth = 1;

    // Gradient content spread over the bounds.
    GradientType gradientType = GradientType::none;
    std::vector<QColor> gradientColors;

    // Text content, drawn from the top-left corner.
    QString text;
    QFont font;
    QColor textColor;

    QColor shadowColor = Qt::black;
    QPointF shadowOffset;

    // A simple layer (a shape or a plain rectangle) whose outline clips this one.
    std::shared_ptr<Layer> mask;

    // Local time = (parent time - beginTime) * speed + timeOffset.
    double speed = 1;
    double timeOffset = 0;
    double beginTime = 0;

    // Convenience for bounds (0, 0, size) and position from a frame.
    void setFrame(const QRectF& frame);
    QRectF frame() const;
    void setBounds(const QSizeF& size) { model.size = size; }
    QRectF bounds() const { return { QPointF(0, 0), model.size }; }

    // Tree.
    void addSublayer(const std::shared_ptr<Layer>& layer);
    void insertSublayer(const std::shared_ptr<Layer>& layer, int index);
    void removeFromSuperlayer();
    void removeAllSublayers();
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return m_sublayers; }
    Layer* superlayer() const { return m_superlayer; }

    // Animations, kept in the order they were added; adding under a key replaces it.
    void addAnimation(LayerAnimation animation, const QString& key);
    void removeAnimation(const QString& key);
    void removeAllAnimations() { m_animations.clear(); }
    const LayerAnimation* animation(const QString& key) const;
    std::vector<QString> animationKeys() const;
    bool hasAnimations() const { return !m_animations.empty(); }

    // Time.
    double localTime(double parentTime) const { return (parentTime - beginTime) * speed + timeOffset; }
    // This layer's local time at a media time, through every superlayer.
    double timeFromMedia(double mediaTime) const;

    // The state the layer shows at its own local time.
    LayerState presentation(double localTime) const;
    // The presented value of a key path at a media time (x only for numbers).
    std::optional<LayerValue> presentedValue(const QString& keyPath, double mediaTime) const;
    // The same for a property already parsed (a frame's read needs no look-up of its name).
    std::optional<LayerValue> presentedValue(LayerProperty property, double mediaTime) const;

    // Drops removable animations that have finished, through the tree, as of a media time.
    void removeFinishedAnimations(double mediaTime);

    // The whole tree below (and including) this layer carries a running animation.
    bool isAnimating() const;
    // The highest preferred frame rate any animation below asks for; 0 for none.
    double preferredFrameRate() const;

    // Cached blurred shadow of the layer's own content (used by the renderer).
    struct ShadowCache {
        QImage image;
        QPointF origin;
        double radius = -1;
        double deviceScale = 0;
        qint64 contentKey = 0;
        QRgb color = 0;
    };
    mutable ShadowCache shadowCache;

private:
    Layer() = default;

    std::vector<std::shared_ptr<Layer>> m_sublayers;
    Layer* m_superlayer = nullptr;
    std::vector<std::pair<QString, LayerAnimation>> m_animations;
};

// Applies one animation to a state at the owner's local time.
void applyLayerAnimation(const LayerAnimation& animation, double time, double defaultDuration, LayerState& state,
    const LayerState& model, bool inGroup = false);

} // namespace qv
