#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>

namespace qv {

class DateFormatter;

// Calendar texts and numbers the time widgets share, on ICU (Qt has no date
// skeletons and no regional week rules). Texts follow the interface locale;
// wall-clock fields follow the local time zone.
namespace DateTexts {

// The locale's best pattern for a skeleton ("EEEEdMMM" gives "EEEE, d MMM" in
// English); `localeName` empty means the interface locale. Cached.
QString skeletonPattern(const QString& skeleton, const QString& localeName = QString());
// Shared formatters in the interface locale: a template rearranged by the
// locale, or a fixed pattern ("HH:mm"). Both are made once and reused.
std::shared_ptr<const DateFormatter> skeleton(const QString& skeleton);
std::shared_ptr<const DateFormatter> pattern(const QString& pattern);

// The week of the year of a day under the region's rules (first weekday and
// minimal days of the first week); `localeName` empty means the interface
// locale. A first weekday given (1 Monday … 7 Sunday) replaces the region's.
int weekOfYear(const QDate& day, const QString& localeName = QString(), int firstWeekday = 0);

// How far the local day has run, 0...1, over its true length (23 or 25 hours
// on days the clocks change).
double dayFraction(const QDateTime& now);
// How far the local calendar year has run, 0...1.
double yearFraction(const QDateTime& now);

// The local zone's abbreviation at that moment, "GMT" when it has none.
QString zoneAbbreviation(const QDateTime& now);

// A fraction as a whole percentage, halves away from zero: 0.426 gives "43%".
// Values that are not numbers count as 0.
QString percentText(double fraction);

} // namespace DateTexts
} // namespace qv
