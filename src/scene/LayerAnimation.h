#pragma once

#include <QPointF>
#include <QString>

#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

// The animatable properties of a Layer, parsed once from their key paths.
enum class LayerProperty {
    unknown,
    opacity,
    position,
    positionX,
    positionY,
    rotation, // "transform.rotation.z", radians, clockwise on screen
    scale, // "transform.scale", both axes
    scaleX,
    scaleY,
    boundsWidth,
    boundsHeight,
    shadowOpacity,
    shadowRadius,
    startPoint,
    endPoint,
    lineWidth, // "lineWidth" of a shape layer
    path, // "path": a closed outline through a list of points
};

LayerProperty layerPropertyFromKeyPath(const QString& keyPath);
bool isPointProperty(LayerProperty property);

// The points of an animated outline, held apart from the value: nearly every
// value is a number or a point, and a scene's layers hold thousands of them.
class LayerOutline {
public:
    LayerOutline() = default;
    LayerOutline(std::vector<QPointF> points)
        : m_points(points.empty() ? nullptr : std::make_unique<std::vector<QPointF>>(std::move(points)))
    {
    }
    LayerOutline(const LayerOutline& other)
        : m_points(other.m_points ? std::make_unique<std::vector<QPointF>>(*other.m_points) : nullptr)
    {
    }
    LayerOutline(LayerOutline&&) noexcept = default;
    LayerOutline& operator=(const LayerOutline& other)
    {
        if (this != &other)
            m_points = other.m_points ? std::make_unique<std::vector<QPointF>>(*other.m_points) : nullptr;
        return *this;
    }
    LayerOutline& operator=(LayerOutline&&) noexcept = default;

    bool empty() const { return !m_points; }
    size_t size() const { return m_points ? m_points->size() : 0; }
    const QPointF& operator[](size_t i) const { return (*m_points)[i]; }
    std::vector<QPointF> list() const { return m_points ? *m_points : std::vector<QPointF>(); }
    friend bool operator==(const LayerOutline& a, const LayerOutline& b)
    {
        return a.m_points == b.m_points || (a.size() == b.size() && a.m_points && b.m_points && *a.m_points == *b.m_points);
    }

private:
    std::unique_ptr<std::vector<QPointF>> m_points; // none: no points
};

// One animated value: a number in x, a point in (x, y), or a list of points
// (an outline, animated point by point between lists of equal length).
struct LayerValue {
    double x = 0;
    double y = 0;
    LayerOutline points;

    LayerValue() = default;
    LayerValue(double v)
        : x(v)
    {
    }
    LayerValue(double vx, double vy)
        : x(vx)
        , y(vy)
    {
    }
    LayerValue(QPointF p)
        : x(p.x())
        , y(p.y())
    {
    }
    LayerValue(std::vector<QPointF> outline)
        : points(std::move(outline))
    {
    }
    QPointF point() const { return { x, y }; }
    friend bool operator==(const LayerValue&, const LayerValue&) = default;
};

// A cubic-bezier pacing curve from (0,0) to (1,1).
struct TimingFunction {
    double c1x = 0, c1y = 0, c2x = 1, c2y = 1;

    static TimingFunction linear() { return { 0, 0, 1, 1 }; }
    static TimingFunction easeIn() { return { 0.42, 0, 1, 1 }; }
    static TimingFunction easeOut() { return { 0, 0, 0.58, 1 }; }
    static TimingFunction easeInEaseOut() { return { 0.42, 0, 0.58, 1 }; }
    static TimingFunction cubicBezier(double x1, double y1, double x2, double y2) { return { x1, y1, x2, y2 }; }

    bool isLinear() const { return c1x == c1y && c2x == c2y; }
    double apply(double x) const;
    friend bool operator==(const TimingFunction&, const TimingFunction&) = default;
};

// Preferred frame rates of one animation; all zero means no preference.
struct FrameRateRange {
    float minimum = 0;
    float maximum = 0;
    float preferred = 0;

    bool isSet() const { return preferred > 0; }
    // A rate above 0 is clamped to 1...120 and asks for max(r/2, 1) to r, r preferred.
    static FrameRateRange forRate(double rate);
    friend bool operator==(const FrameRateRange&, const FrameRateRange&) = default;
};

enum class FillMode { removed, forwards, backwards, both };
enum class CalculationMode { linear, discrete };

// A basic, keyframe or group animation of a layer, as a value. Times follow
// the usual media-timing model: begin time and time offset in the parent's
// time, speed, repeat count or duration, autoreverse and fill modes.
class LayerAnimation {
public:
    enum class Kind { basic, keyframe, group };

    static LayerAnimation basic(const QString& keyPath);
    static LayerAnimation keyframe(const QString& keyPath);
    static LayerAnimation group(std::vector<LayerAnimation> animations);

    Kind kind = Kind::basic;
    QString keyPath;
    LayerProperty property = LayerProperty::unknown;

    double beginTime = 0;
    double duration = 0; // 0: 0.25 s alone, the group's duration inside a group
    double speed = 1;
    double timeOffset = 0;
    double repeatCount = 0; // infinity repeats for ever
    double repeatDuration = 0;
    bool autoreverses = false;
    bool removedOnCompletion = true;
    FillMode fillMode = FillMode::removed;
    TimingFunction timingFunction;
    FrameRateRange preferredFrameRateRange;

    // basic
    std::optional<LayerValue> fromValue;
    std::optional<LayerValue> toValue;

    // keyframe
    std::vector<LayerValue> values;
    std::vector<double> keyTimes;
    CalculationMode calculationMode = CalculationMode::linear;

    // group
    std::vector<LayerAnimation> animations;

    static constexpr double infinite = std::numeric_limits<double>::infinity();

    // The animation's progress at `parentTime`: false when it has no effect then.
    // Inside a group children hold their ends over the group's whole span (`holdEnds`).
    bool progress(double parentTime, double defaultDuration, double& fraction, double& localTime,
        bool holdEnds = false) const;

    // Whether a removable animation has run its whole course at `parentTime`.
    bool isFinished(double parentTime) const;

    double effectiveDuration(double defaultDuration) const { return duration > 0 ? duration : defaultDuration; }
};

} // namespace qv
