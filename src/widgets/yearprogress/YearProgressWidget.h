#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetSize.h"
#include "model/WidgetTraits.h"
#include "time/CalendarInterval.h"

#include <QDateTime>
#include <QTimeZone>
#include <array>
#include <optional>

namespace qv {

// The "yearprogress" kind: how much of the year, month, week or day has passed.
struct YearProgressWidget {
    YearProgressWidget() = delete;

    using Span = CalendarInterval::Unit;
    static constexpr std::array<Span, 4> allSpans{Span::year, Span::month, Span::week, Span::day};

    struct Progress {
        double fraction = 0; // of the span's time, 0...1
        int done = 0;        // whole days (hours for a day) passed
        int total = 1;       // days (hours) in the span
    };

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // The span's stored name ("year", ...), and the span a stored text names (year for any other).
    static QString name(Span span);
    static Span span(const QString& text);
    static QString title(Span span);
    static QString stepTitle(Span span);

    static std::optional<Progress> progress(Span span, const QDateTime& at, const QTimeZone& zone,
                                            Qt::DayOfWeek firstWeekday);

    // Whether the tile shows all four spans as rows for a stored style.
    static bool showsAll(const QString& style, WidgetSize size);
    // "47 %" on small tiles, "46.6 %" (interface locale) elsewhere.
    static QString percent(double fraction, bool small);
    // Segments of a bar over a span of `total` units.
    static int barSegments(int total, bool small);
};

} // namespace qv
