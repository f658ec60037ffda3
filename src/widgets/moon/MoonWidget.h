#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "time/MoonMath.h"

#include <QDateTime>
#include <optional>

namespace qv {

// The "moon" kind: its catalogue metadata, traits and views, and the texts
// its tile shows.
struct MoonWidget {
    MoonWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // The browsing range, in days from today.
    static constexpr int earliestDay = -30;
    static constexpr int latestDay = 60;

    // "52 %": the lit share rounded half away from zero.
    static QString percent(double fraction);
    // "Day 1 of the lunar cycle" for an age of 0 to just under a day.
    static QString ageText(double ageDays);
    // The browsed offset after `steps` wheel steps, kept inside the range.
    static int browse(int offset, int steps);
    // The day "_days" scripts for snapshots and demos: an optional sign and digits, else none.
    static std::optional<int> daysSeed(const WidgetInstance* instance);
    // "Tue 10 Mar · in 7 days" / "· 7 days ago".
    static QString browseText(const QDateTime& date, int offset);
    // A rise or set time, "Up all day", "None today", or "–".
    static QString timeText(const std::optional<MoonMath::Times>& times, bool rise);
    // An instant in an ICU date pattern, in the zone the days and times are computed in.
    static QString dateText(const QString& pattern, const QDateTime& at);
    // The date `offset` days from `now` by the calendar; `now` when it cannot be formed.
    static QDateTime shownDate(const QDateTime& now, int offset);
};

} // namespace qv
