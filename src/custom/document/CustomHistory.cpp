/*
 * Fixes the stored name, the shown title and the bucket layout of each history span; spanFromRaw
 * searches by rawValue, so both directions agree.
 */
#include "CustomHistory.h"

#include "settings/Localization.h"

namespace qv {

QString CustomHistory::rawValue(Span span)
{
    switch (span) {
    case Span::day:
        return QStringLiteral("day");
    case Span::week:
        return QStringLiteral("week");
    case Span::month:
        return QStringLiteral("month");
    }
    return {};
}

std::optional<CustomHistory::Span> CustomHistory::spanFromRaw(const QString& raw)
{
    for (Span s : {Span::day, Span::week, Span::month})
        if (raw == rawValue(s))
            return s;
    return std::nullopt;
}

QString CustomHistory::title(Span span)
{
    switch (span) {
    case Span::day:
        return L(QStringLiteral("custom.span.day"), QStringLiteral("24 hours"));
    case Span::week:
        return L(QStringLiteral("custom.span.week"), QStringLiteral("7 days"));
    case Span::month:
        return L(QStringLiteral("custom.span.month"), QStringLiteral("30 days"));
    }
    return {};
}

double CustomHistory::bucketWidth(Span span)
{
    switch (span) {
    case Span::day:
        return 300;
    case Span::week:
        return 3600;
    case Span::month:
        return 86400;
    }
    return 300;
}

// Together with bucketWidth this sets the time covered: 288 buckets of 300 seconds are 24 hours,
// 168 of 3600 are 7 days, and 31 of 86400 are 31 days, one more than the title says. Change both
// together.
int CustomHistory::bucketsKept(Span span)
{
    switch (span) {
    case Span::day:
        return 288;
    case Span::week:
        return 168;
    case Span::month:
        return 31;
    }
    return 288;
}

} // namespace qv
