#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "time/SunMath.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVector>
#include <optional>
#include <utility>

namespace qv {

// The "sun" kind (Sunrise & Sunset): its catalogue metadata, traits and
// views, the day's numbers its tile shows and their texts.
struct SunWidget {
    SunWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // The browsing range, in days either side of today.
    static constexpr int browseLimit = 183;
    static int browse(int offset, int steps);

    // One shown day at one place.
    struct Day {
        SunMath::Times today, tomorrow, yesterday;
        QVector<double> heights;              // 97 altitudes, every 15 minutes from midnight
        std::optional<double> marker;         // the sun's place now, not while browsing
        std::pair<double, double> window{0, 1};
        std::optional<std::pair<bool, QDateTime>> next; // rise?, when; not while browsing
        double dayLength = 0;                 // seconds
        double delta = 0;                     // today's length minus yesterday's
    };
    static Day day(const QDateTime& now, const QDateTime& shown, const QTimeZone& zone, double latitude,
                   double longitude, int offset);
    // Seconds of daylight: 24 h or 0 without a rise or set.
    static double dayLength(const SunMath::Times& times);
    static std::optional<std::pair<bool, QDateTime>> nextEvent(const SunMath::Times& today,
                                                               const SunMath::Times& tomorrow, const QDateTime& now);

    // "16h 50m" / "2m 5s": whole seconds, zero units dropped; seconds only under an hour when asked.
    static QString duration(double seconds, bool withSeconds);
    // "2m 5s shorter than yesterday", "As long as yesterday".
    static QString changeText(double delta);
    // "+1h 2m vs. yesterday", "−1m 30s vs. yesterday", "±0 vs. yesterday".
    static QString versusText(double delta);
    static std::optional<QString> polarLine(const SunMath::Times& times);
    static double dayFraction(const QDateTime& date, const QTimeZone& zone);
    // A time of day in the zone in the interface locale's form; "–" when absent.
    static QString clock(const std::optional<QDateTime>& date, const QTimeZone& zone);
    static QString dateText(const QString& pattern, const QDateTime& at, const QTimeZone& zone);
    // "Mon 24 Jun · in 3 days".
    static QString browseLabel(const QDateTime& day, int offset, const QTimeZone& zone, bool shortForm);
};

} // namespace qv
