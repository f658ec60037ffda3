/*
 * Computes and converts the settings window's content rectangle with stateless functions. In these
 * y-up frames QRectF's top() is the smallest y, so it means the lower edge on screen, and the
 * visible top edge is y plus height.
 */
#include "ConfigWindowFrame.h"

#include <QJsonObject>
#include <algorithm>
#include <cmath>

namespace qv {

QRectF ConfigWindowFrame::fitted(const QRectF& frame, const QSizeF& minimum, const std::optional<QRectF>& screen)
{
    qreal width = std::max(frame.width(), minimum.width());
    qreal height = std::max(frame.height(), minimum.height());
    qreal x = frame.x();
    // With y 100 and height 400 raised to 500, y becomes 0 and the top edge stays at 500.
    qreal y = frame.y() + frame.height() - height; // keeps the top edge (y up)
    if (!screen)
        return {x, y, width, height};
    const QRectF& s = *screen;
    width = std::min(width, std::max(minimum.width(), s.width()));
    height = std::min(height, std::max(minimum.height(), s.height()));
    // The upper bound never drops below the left edge, so an oversized window starts there. On a
    // screen 1920 wide from 0, a 1340 wide frame at x 900 moves to 580.
    x = std::min(std::max(s.left(), s.left() + s.width() - width), std::max(x, s.left()));
    y = std::min(std::max(s.top(), s.top() + s.height() - height), std::max(y, s.top()));
    return {x, y, width, height};
}

QRectF ConfigWindowFrame::migrated(const QRectF& frame)
{
    if (std::abs(frame.width() - 1260) > 1 || std::abs(frame.height() - 870) > 1)
        return frame;
    // Widens equally on both sides and grows downwards: 1260 x 870 at (200, 100) becomes 1340 x
    // 940 at (160, 30), with the top edge still at 970.
    return {frame.x() - 40, frame.y() - 70, frame.width() + 80, frame.height() + 70};
}

QSizeF ConfigWindowFrame::initialSize(const std::optional<QSizeF>& available)
{
    if (!available)
        return defaultSize;
    return {std::min(available->width(), defaultSize.width()), std::min(available->height(), defaultSize.height())};
}

std::optional<QRectF> ConfigWindowFrame::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    qreal numbers[4];
    const char* keys[4] = {"x", "y", "width", "height"};
    constexpr qreal limit = 1e6; // far beyond any screen; larger values are damage
    for (int i = 0; i < 4; ++i) {
        const QJsonValue v = object.value(QLatin1String(keys[i]));
        if (!v.isDouble() || !std::isfinite(v.toDouble()) || std::abs(v.toDouble()) > limit)
            return std::nullopt;
        numbers[i] = v.toDouble();
    }
    if (numbers[2] <= 0 || numbers[3] <= 0)
        return std::nullopt;
    return QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QJsonValue ConfigWindowFrame::toJson(const QRectF& frame)
{
    return QJsonObject{{"x", frame.x()}, {"y", frame.y()}, {"width", frame.width()}, {"height", frame.height()}};
}

QRectF ConfigWindowFrame::toYUp(const QRectF& rect, qreal primaryHeight)
{
    // With a primary height of 1080, a 940 high rectangle at y 100 goes to 40, and the same sum
    // takes 40 back to 100.
    return {rect.x(), primaryHeight - rect.y() - rect.height(), rect.width(), rect.height()};
}

QRectF ConfigWindowFrame::fromYUp(const QRectF& rect, qreal primaryHeight)
{
    return toYUp(rect, primaryHeight); // the flip is its own inverse
}

} // namespace qv
