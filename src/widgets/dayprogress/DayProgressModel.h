#pragma once

#include "model/WidgetInstance.h"
#include "services/weather/WxLive.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <optional>

namespace qv {

// What the day progress shows for one moment: the share of the day (or of
// the user's hours) that has passed, the time left, the sky's colours and
// whether the sun or the moon stands over the horizon. Pure computation.
struct DayProgressModel {
    struct SunHours {
        double rise = 6.5;
        double set = 19.25;
        friend bool operator==(const SunHours&, const SunHours&) = default;
    };
    struct Mark {
        int hour = 0;
        double at = 0;
        bool named = false;
        friend bool operator==(const Mark&, const Mark&) = default;
    };

    bool custom = false;
    int startHour = 0; // 0…23
    int endHour = 24;  // 0…24
    bool themed = false;

    // Reads "span", "start", "end" and "palette"; unreadable values give the defaults.
    static DayProgressModel read(const WidgetInstance* instance);
    // A whole hour in lo…hi ("+7" reads 7), else none.
    static std::optional<int> wholeHour(const QString& text, int lo, int hi);

    // The moment to show: today at "atHour" when it reads as an hour of today, else `now`.
    static QDateTime previewNow(const WidgetInstance* instance, const QDateTime& now);
    static double hourOf(const QDateTime& moment);

    // Share of the span passed (0…1) and seconds left, for seconds since local midnight.
    double fraction(qint64 secondsOfDay) const;
    double remaining(qint64 secondsOfDay) const;
    // The span's length in hours.
    int spanHours() const;
    QVector<Mark> scaleHours() const;

    // Sunrise and sunset of a weather reading, in hours, when its sunrise falls on the moment's day.
    static std::optional<SunHours> sunHours(const std::optional<WxLive>& reading, const QDateTime& moment);
    static double canonicalHour(double hour, std::optional<SunHours> sun);
    static QColor skyColor(double canonicalHour);
    static QColor arcColor(double canonicalHour);
    // 1 at night, 0 by day, from the sky's brightness at a canonical hour.
    static double night(double canonicalHour);
    static bool isDay(double hour, std::optional<SunHours> sun);
    // 0 new, 0.25 first quarter, 0.5 full, 0.75 last quarter.
    static double moonPhase(const QDateTime& moment);

    static QString percent(double fraction);
    static QString remainingText(double seconds);
    static QString hm(double hour);
    // The label of an hour mark, written the locale's way ("6 PM", "18"); the hour is taken modulo 24.
    static QString hourName(int hour);
};

} // namespace qv
