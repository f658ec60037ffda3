#pragma once

#include "services/weather/WxLive.h"

#include <QDateTime>
#include <QList>
#include <QTimeZone>

namespace qv {

// Will there be 20 minutes without precipitation within the next two hours,
// and when: from the reading's 15-minute steps. Pure.
struct WeatherDryWindow {
    enum class Kind { window, noWindow, insufficientData };
    Kind kind = Kind::insufficientData;
    QDateTime start; // window only; it lasts `length` seconds
    static constexpr qint64 length = 1200;
    bool operator==(const WeatherDryWindow&) const = default;

    static WeatherDryWindow forecast(const QList<WxRainStep>& steps, const QDateTime& now);
    // "Likely dry · 14:15–14:35", or why there is no answer.
    QString summary(const QTimeZone& zone) const;
    // The window's start and end as short clock times joined by an en dash.
    static QString timeRange(const QDateTime& start, const QTimeZone& zone);
};

} // namespace qv
