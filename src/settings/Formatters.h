#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <memory>

namespace qv {

// A shared date formatter in the interface locale. Formatting is safe from
// any thread.
class DateFormatter {
public:
    ~DateFormatter();
    // The formatted moment; an empty text when it cannot be formatted.
    QString format(const QDateTime& moment) const;
    // The same for milliseconds since 1970 (UTC).
    QString formatMs(double msSinceEpoch) const;

    struct Impl;
    explicit DateFormatter(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> d;
};

// A shared number or currency formatter in the interface locale. Immutable,
// so safe from any thread.
class NumberFormatter {
public:
    ~NumberFormatter();
    // The formatted value; a null text when it cannot be formatted.
    QString format(double value) const;
    QString format(qint64 value) const;

    struct Impl;
    explicit NumberFormatter(std::unique_ptr<Impl> impl);

private:
    std::unique_ptr<Impl> d;
};

// The application's shared formatters, built once per configuration on ICU
// (Qt has no date skeletons or intervals) and then reused by every caller.
// Digit counts are clamped before they pick a formatter, so out-of-range
// requests share the clamped one.
namespace Formatters {

enum class DateStyle { none = 0, shortStyle = 1, mediumStyle = 2, longStyle = 3, fullStyle = 4 };

// A date pattern in ICU's letters ("yyyy-MM-dd", "EEE d MMM"); the time zone
// (an IANA id) only when given, else the local one.
std::shared_ptr<const DateFormatter> date(const QString& pattern, const QString& timeZoneId = QString());
std::shared_ptr<const DateFormatter> date(DateStyle dateStyle, DateStyle timeStyle,
                                          const QString& timeZoneId = QString());
// The locale's best pattern for a skeleton ("yMMMd" gives "MMM d, y" in
// English); `localeName` empty means the interface locale. Cached, and safe
// from any thread.
QString skeletonPattern(const QString& skeleton, const QString& localeName = QString());
// Decimal style with exactly `decimals` fraction digits (0...10).
std::shared_ptr<const NumberFormatter> number(int decimals, bool grouping);
// Currency style for an ISO 4217 code with exactly `decimals` fraction digits.
// At most 32 are kept; the cache starts afresh when it is full.
std::shared_ptr<const NumberFormatter> currency(const QString& code, int decimals);

// Money in the currency's own format of the interface locale, from exact
// decimal text ("-1486.20"): `usual` with the currency's fraction digits,
// `whole` without any, `compact` abbreviated ("€1.2M") with 0 to 2 of them.
// A null text for a code ICU does not know or unreadable text.
enum class MoneyForm { usual, whole, compact };
QString money(const QString& decimalText, const QString& code, MoneyForm form);
// Whether `code` is a current ISO 4217 currency code (upper case, three letters).
bool isCurrencyCode(const QString& code);
// The fraction digits the currency is usually written with (2 when unknown).
int currencyDigits(const QString& code);

// The shortest text that reads back as `value`, in the C locale, always with a
// decimal point for a whole number: 2.0, 0.8, 29.97 (machine texts, never the
// interface's).
QString shortestDecimal(double value);
// The value with `decimals` fraction digits.
QString decimal(double value, int decimals, bool grouping = true);
// The value with at most `maxDecimals` fraction digits, trailing zeros dropped.
QString trimmed(double value, int maxDecimals, bool grouping = true);
// The value with at most `digits` (1...10) significant digits, grouped.
QString significant(double value, int digits);

// A fraction as a whole percentage in the interface locale (0.423 gives
// "42%"); empty for a value that is not finite.
QString percent(double fraction);
// A byte count in memory units (1024 bytes a kilobyte) in the interface
// locale, zero spelled out ("Zero KB"); empty for a value that is not finite.
QString byteCount(double bytes);
// A file or disk size in decimal units (1000 bytes a kilobyte), as file
// managers write it: "812 bytes", "64 KB", "3.5 MB", "1.29 GB"; kilobytes
// whole, megabytes to one digit and larger to two, without trailing zeros.
// "—" for a negative count.
QString fileSize(qint64 bytes, const QLocale& locale);
QString fileSize(qint64 bytes); // in the interface locale

// A named relative phrase for `moment` seen from `reference`, with full unit
// names ("yesterday", "3 hours ago", "in 2 weeks", "now"), in the interface
// locale or the ICU locale named. The largest unit that fits is taken, as
// whole units toward zero. Empty when either moment is invalid.
QString relative(const QDateTime& moment, const QDateTime& reference, const QString& localeName = QString());

// The same moment as a numeric phrase with abbreviated units ("in 1 day",
// "3 hr. ago", "in 2 wk."), the largest unit that fits.
QString relativeShort(const QDateTime& moment, const QDateTime& reference, const QString& localeName = QString());
// How long ago `moment` was, seen from `reference`, as one abbreviated unit
// of the interface locale ("40 min", "5 hr", "1 day", "3 wk"): the largest
// that fits, whole units toward zero; a moment ahead counts as 0 s. Empty
// when either moment is invalid.
QString age(const QDateTime& moment, const QDateTime& reference);
// A day in the medium date style of the interface locale, named ("Today",
// "Tomorrow", "Yesterday") when it is within a day of `today`.
QString relativeDay(const QDate& day, const QDate& today);

// A time span in abbreviated units of the interface locale ("3 hr, 10 min",
// "59 min"): whole hours and minutes from an hour up, else minutes alone;
// empty when it cannot be formatted.
QString duration(qint64 hours, qint64 minutes);

// The cache sizes and the cache's empty start, for tests.
int dateCacheSize();
int numberCacheSize();
int currencyCacheSize();
void clearForTesting();

} // namespace Formatters
} // namespace qv
