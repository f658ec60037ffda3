/*
 * Implements the layer tree, its nested clocks and the evaluation of its animations. A media time
 * is turned into a layer's local time by way of its superlayers; presentation() then copies the
 * model values and lets each animation, in the order added, overwrite the property it drives. The
 * model itself is not changed by this, so a property falls back to it once no animation applies.
 * Parents own their sublayers through shared pointers, while the link back up is a raw pointer
 * that each tree change has to keep right.
 */
#include "scene/Layer.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

LayerValue readValue(LayerProperty property, const LayerState& s)
{
    switch (property) {
    case LayerProperty::opacity:
        return s.opacity;
    case LayerProperty::position:
        return s.position;
    case LayerProperty::positionX:
        return s.position.x();
    case LayerProperty::positionY:
        return s.position.y();
    case LayerProperty::rotation:
        return s.rotation;
    // A uniform scale is read from scaleX alone, although writeValue sets both axes.
    case LayerProperty::scale:
    case LayerProperty::scaleX:
        return s.scaleX;
    case LayerProperty::scaleY:
        return s.scaleY;
    case LayerProperty::boundsWidth:
        return s.size.width();
    case LayerProperty::boundsHeight:
        return s.size.height();
    case LayerProperty::shadowOpacity:
        return s.shadowOpacity;
    case LayerProperty::shadowRadius:
        return s.shadowRadius;
    case LayerProperty::startPoint:
        return s.startPoint;
    case LayerProperty::endPoint:
        return s.endPoint;
    case LayerProperty::lineWidth:
        return s.lineWidth.value_or(1);
    case LayerProperty::path:
        return s.outline.value_or(std::vector<QPointF>{});
    case LayerProperty::unknown:
        break;
    }
    return {};
}

void writeValue(LayerProperty property, const LayerValue& v, LayerState& s)
{
    switch (property) {
    case LayerProperty::opacity:
        s.opacity = v.x;
        break;
    case LayerProperty::position:
        s.position = v.point();
        break;
    case LayerProperty::positionX:
        s.position.setX(v.x);
        break;
    case LayerProperty::positionY:
        s.position.setY(v.x);
        break;
    case LayerProperty::rotation:
        s.rotation = v.x;
        break;
    case LayerProperty::scale:
        s.scaleX = s.scaleY = v.x;
        break;
    case LayerProperty::scaleX:
        s.scaleX = v.x;
        break;
    case LayerProperty::scaleY:
        s.scaleY = v.x;
        break;
    case LayerProperty::boundsWidth:
        s.size.setWidth(v.x);
        break;
    case LayerProperty::boundsHeight:
        s.size.setHeight(v.x);
        break;
    case LayerProperty::shadowOpacity:
        s.shadowOpacity = v.x;
        break;
    case LayerProperty::shadowRadius:
        s.shadowRadius = v.x;
        break;
    case LayerProperty::startPoint:
        s.startPoint = v.point();
        break;
    case LayerProperty::endPoint:
        s.endPoint = v.point();
        break;
    case LayerProperty::lineWidth:
        // Giving this optional a value, like outline below, makes the animated one replace the
        // layer's own when drawn.
        s.lineWidth = v.x;
        break;
    case LayerProperty::path:
        s.outline = v.points.list();
        break;
    case LayerProperty::unknown:
        break;
    }
}

LayerValue mix(const LayerValue& a, const LayerValue& b, double f)
{
    if (!a.points.empty() || !b.points.empty()) {
        // Outlines move point by point; lists of different lengths cannot, and hold the first.
        if (a.points.size() != b.points.size())
            return a;
        std::vector<QPointF> out(a.points.size());
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = a.points[i] + f * (b.points[i] - a.points[i]);
        return LayerValue(std::move(out));
    }
    return { a.x + f * (b.x - a.x), a.y + f * (b.y - a.y) };
}

// A path animation whose outlines differ in length has no motion: it holds its first key.
bool outlinesMatch(const LayerAnimation& a)
{
    if (a.property != LayerProperty::path)
        return true;
    for (const LayerValue& v : a.values)
        if (v.points.size() != a.values.front().points.size())
            return false;
    return true;
}

double keyTimeAt(const LayerAnimation& a, size_t i, size_t keyCount)
{
    if (a.keyTimes.size() >= keyCount)
        return a.keyTimes[i];
    return keyCount > 1 ? double(i) / double(keyCount - 1) : 0;
}

std::optional<LayerValue> keyframeValue(const LayerAnimation& a, double f)
{
    const size_t n = a.values.size();
    if (n == 0)
        return std::nullopt;
    if (!outlinesMatch(a))
        return a.values[0];
    if (a.calculationMode == CalculationMode::discrete) {
        // n values hold over n spans; key times name the n + 1 span edges.
        const bool timed = a.keyTimes.size() >= n;
        size_t j = 0;
        for (size_t i = 1; i < n; ++i) {
            const double edge = timed ? a.keyTimes[i] : double(i) / double(n);
            if (f >= edge)
                j = i;
            else
                break;
        }
        return a.values[j];
    }
    if (n == 1)
        return a.values[0];
    // Key times are mostly evenly spread (sampled motions): the span is first
    // guessed from the fraction, which reads two neighbouring keys instead of
    // a search's scattered ones; a scene's many animations are read cold.
    size_t lo = std::min(size_t(std::max(f, 0.0) * double(n - 1)), n - 2);
    const bool guessed = (lo == 0 || f >= keyTimeAt(a, lo, n)) && (lo == n - 2 || f < keyTimeAt(a, lo + 1, n));
    if (!guessed) {
        lo = 0;
        size_t hi = n - 1;
        while (hi - lo > 1) {
            const size_t mid = (lo + hi) / 2;
            if (f >= keyTimeAt(a, mid, n))
                lo = mid;
            else
                hi = mid;
        }
    }
    const double t0 = keyTimeAt(a, lo, n), t1 = keyTimeAt(a, lo + 1, n);
    double g = t0 < t1 ? (f - t0) / (t1 - t0) : 1;
    if (!(g > 0))
        g = 0;
    g = std::min(g, 1.0);
    return mix(a.values[lo], a.values[lo + 1], g);
}

} // namespace

void applyLayerAnimation(const LayerAnimation& a, double time, double defaultDuration, LayerState& state,
    const LayerState& model, bool inGroup)
{
    double f = 0, local = 0;
    if (!a.progress(time, defaultDuration, f, local, inGroup))
        return;
    switch (a.kind) {
    case LayerAnimation::Kind::basic: {
        const LayerValue from = a.fromValue.value_or(readValue(a.property, model));
        const LayerValue to = a.toValue.value_or(readValue(a.property, model));
        writeValue(a.property, mix(from, to, f), state);
        break;
    }
    case LayerAnimation::Kind::keyframe:
        if (auto v = keyframeValue(a, f))
            writeValue(a.property, *v, state);
        break;
    case LayerAnimation::Kind::group: {
        const double d = a.effectiveDuration(defaultDuration);
        for (const LayerAnimation& child : a.animations)
            applyLayerAnimation(child, f * d, d, state, model, true);
        break;
    }
    }
}

void Layer::setFrame(const QRectF& frame)
{
    model.size = frame.size();
    model.position = QPointF(frame.x() + anchorPoint.x() * frame.width(), frame.y() + anchorPoint.y() * frame.height());
}

QRectF Layer::frame() const
{
    return { model.position.x() - anchorPoint.x() * model.size.width(),
        model.position.y() - anchorPoint.y() * model.size.height(), model.size.width(), model.size.height() };
}

void Layer::addSublayer(const std::shared_ptr<Layer>& layer) { insertSublayer(layer, int(m_sublayers.size())); }

void Layer::insertSublayer(const std::shared_ptr<Layer>& layer, int index)
{
    if (!layer || layer.get() == this)
        return;
    const auto keep = layer; // removing it from its old parent must not end it
    keep->removeFromSuperlayer();
    index = std::clamp(index, 0, int(m_sublayers.size()));
    m_sublayers.insert(m_sublayers.begin() + index, keep);
    keep->m_superlayer = this;
}

void Layer::removeFromSuperlayer()
{
    Layer* parent = m_superlayer;
    if (!parent)
        return;
    m_superlayer = nullptr;
    auto& list = parent->m_sublayers;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& l) { return l.get() == this; }), list.end());
}

void Layer::removeAllSublayers()
{
    for (auto& l : m_sublayers)
        l->m_superlayer = nullptr;
    m_sublayers.clear();
}

void Layer::addAnimation(LayerAnimation animation, const QString& key)
{
    removeAnimation(key);
    m_animations.emplace_back(key, std::move(animation));
}

void Layer::removeAnimation(const QString& key)
{
    m_animations.erase(std::remove_if(m_animations.begin(), m_animations.end(),
                           [&](const auto& entry) { return entry.first == key; }),
        m_animations.end());
}

const LayerAnimation* Layer::animation(const QString& key) const
{
    for (const auto& entry : m_animations)
        if (entry.first == key)
            return &entry.second;
    return nullptr;
}

std::vector<QString> Layer::animationKeys() const
{
    std::vector<QString> keys;
    for (const auto& entry : m_animations)
        keys.push_back(entry.first);
    return keys;
}

double Layer::timeFromMedia(double mediaTime) const
{
    const double parent = m_superlayer ? m_superlayer->timeFromMedia(mediaTime) : mediaTime;
    return localTime(parent);
}

LayerState Layer::presentation(double time) const
{
    LayerState state = model;
    for (const auto& entry : m_animations)
        applyLayerAnimation(entry.second, time, 0.25, state, model);
    return state;
}

std::optional<LayerValue> Layer::presentedValue(const QString& keyPath, double mediaTime) const
{
    return presentedValue(layerPropertyFromKeyPath(keyPath), mediaTime);
}

std::optional<LayerValue> Layer::presentedValue(LayerProperty property, double mediaTime) const
{
    if (property == LayerProperty::unknown)
        return std::nullopt;
    return readValue(property, presentation(timeFromMedia(mediaTime)));
}

void Layer::removeFinishedAnimations(double mediaTime)
{
    const double t = timeFromMedia(mediaTime);
    std::erase_if(m_animations, [t](const auto& entry) { return entry.second.isFinished(t); });
    for (const auto& l : m_sublayers)
        l->removeFinishedAnimations(mediaTime);
}

bool Layer::isAnimating() const
{
    if (speed == 0)
        return false;
    if (!m_animations.empty())
        return true;
    for (const auto& l : m_sublayers)
        if (l->isAnimating())
            return true;
    return mask && mask->isAnimating();
}

double Layer::preferredFrameRate() const
{
    double best = 0;
    for (const auto& entry : m_animations)
        best = std::max(best, double(entry.second.preferredFrameRateRange.preferred));
    for (const auto& l : m_sublayers)
        best = std::max(best, l->preferredFrameRate());
    return best;
}

} // namespace qv
