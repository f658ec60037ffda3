/*
 * Turns dates, numbers, money, durations and sizes into text for the interface language through
 * ICU. Many of the functions look a formatter up in Caches under a key made from the options,
 * create it on a miss and use it as a shared pointer after the cache lock is released. Pattern
 * dates go further and share one ICU format per locale, re-targeted under its own lock. Relative
 * texts use a separate cache and lock. ICU failures end as an empty text or a plain fallback, so
 * callers have no error to handle.
 */
#include "Formatters.h"

#include "Localization.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QTimeZone>
#include <cmath>
#include <ctime>
#include <string>
#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/measfmt.h>
#include <unicode/measunit.h>
#include <unicode/measure.h>
#include <unicode/numberformatter.h>
#include <unicode/reldatefmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>
#include <unicode/ucurr.h>
#include <unicode/uenum.h>

namespace qv {

namespace {
icu::UnicodeString toIcu(const QString& s)
{
    // The length is passed along, so embedded nulls survive; the constructor copies the
    // characters.
    return icu::UnicodeString(reinterpret_cast<const UChar*>(s.utf16()), int32_t(s.size()));
}

QString fromIcu(const icu::UnicodeString& s)
{
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

icu::Locale interfaceLocale()
{
    return icu::Locale(Localization::localeName().toUtf8().constData());
}
} // namespace

// --- DateFormatter

namespace {
// An ICU date format holds the locale's symbols, a calendar and number
// formatters (some 58 KB), the same whatever its pattern and zone: the
// pattern formatters of one locale share one, given the pattern and the zone
// of the formatter that formats when another one formatted last.
struct SharedDateFormat {
    QMutex lock; // ICU date formats keep a calendar they change while formatting
    std::unique_ptr<icu::SimpleDateFormat> format;
    icu::UnicodeString pattern; // the one applied now
    // Zero matches no formatter, because serials start at 1, so the first formatter to use the
    // format sets its zone.
    quint64 zoneOf = 0; // the formatter whose zone is applied now
};
} // namespace

struct DateFormatter::Impl {
    // Guards format only; the shared format brings its own lock. A formatter has either format or
    // shared, and with neither formatMs gives an empty text.
    QMutex lock;
    std::unique_ptr<icu::DateFormat> format; // a style's own
    std::shared_ptr<SharedDateFormat> shared; // or a pattern on the shared one,
    icu::UnicodeString pattern;
    std::unique_ptr<icu::TimeZone> zone; // in this zone
    quint64 serial = 0; // this formatter's, among the shared format's
};

DateFormatter::DateFormatter(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{
}

DateFormatter::~DateFormatter() = default;

QString DateFormatter::formatMs(double msSinceEpoch) const
{
    if ((!d->format && !d->shared) || !std::isfinite(msSinceEpoch))
        return {};
    icu::UnicodeString out;
    if (SharedDateFormat* shared = d->shared.get()) {
        QMutexLocker lock(&shared->lock);
        // Both settings are touched only when the last user differed: a formatter called twice in
        // a row formats directly, while two with one pattern and different zones swap only the
        // zone.
        if (shared->pattern != d->pattern) {
            shared->format->applyPattern(d->pattern);
            shared->pattern = d->pattern;
        }
        if (d->zone && shared->zoneOf != d->serial) {
            shared->format->setTimeZone(*d->zone);
            shared->zoneOf = d->serial;
        }
        shared->format->format(UDate(msSinceEpoch), out);
    } else {
        // A style's format also changes its calendar while formatting, and the cache hands the
        // same formatter to several callers, so it needs a lock of its own.
        QMutexLocker lock(&d->lock);
        d->format->format(UDate(msSinceEpoch), out);
    }
    return fromIcu(out);
}

QString DateFormatter::format(const QDateTime& moment) const
{
    if (!moment.isValid())
        return {};
    // Only the instant is passed on; the zone of the QDateTime is dropped and the formatter's own
    // zone decides the hour shown.
    return formatMs(double(moment.toMSecsSinceEpoch()));
}

// --- NumberFormatter

struct NumberFormatter::Impl {
    // Empty when currency() was given a code it cannot use; format() then returns an empty text.
    // ICU's localized number formatter is immutable, so no lock is needed here.
    std::optional<icu::number::LocalizedNumberFormatter> format;
};

NumberFormatter::NumberFormatter(std::unique_ptr<Impl> impl)
    : d(std::move(impl))
{
}

NumberFormatter::~NumberFormatter() = default;

QString NumberFormatter::format(double value) const
{
    if (!d->format)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString out = d->format->formatDouble(value, status).toString(status);
    if (U_FAILURE(status))
        return {};
    return fromIcu(out);
}

// Separate from the double overload so large integers stay exact: 9007199254740993 would become
// 9007199254740992 as a double.
QString NumberFormatter::format(qint64 value) const
{
    if (!d->format)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString out = d->format->formatInt(value, status).toString(status);
    if (U_FAILURE(status))
        return {};
    return fromIcu(out);
}

namespace Formatters {

namespace {
struct Caches {
    // Guards the members below. It is held while a formatter is looked up or made, not while text
    // is produced.
    QMutex lock;
    // The local zone the local-zone formatters were made in, as tzset() named it.
    long zoneOffset = 0;
    std::string standardName, summerName;
    // Keys start with p: for patterns or s: for styles and end with the zone id, or with - for the
    // local zone.
    QHash<QString, std::shared_ptr<const DateFormatter>> dates;
    // The pattern formatters' shared formats, by locale.
    QHash<QString, std::shared_ptr<SharedDateFormat>> patternFormats;
    // Counts up and is not reset by clearForTesting, so a serial stays unique to its formatter.
    quint64 patternSerial = 0;
    QHash<QString, std::shared_ptr<const NumberFormatter>> numbers;
    QHash<QString, std::shared_ptr<const NumberFormatter>> currencies;
};

Caches& caches()
{
    static Caches c;
    return c;
}

constexpr int MaxCurrencies = 32;

// ICU reads the host's zone once per process, and a formatter keeps the zone
// it was made in: the formatters of the local zone follow the zone of the last
// tzset() (the clock's look-up once a tick) instead, as local times do. The
// zone is named as Qt reads it, not by ICU's own look-up, which would call
// tzset() itself and move every local time to a zone not yet looked up.
void followLocalZoneLocked(Caches& c)
{
    // standardName is empty until the first call, so that call goes on to the work below.
    // Afterwards an offset or name that differs from the tzset() values marks a zone change.
    if (!c.standardName.empty() && c.zoneOffset == timezone && c.standardName == tzname[0] && c.summerName == tzname[1])
        return;
    c.zoneOffset = timezone;
    c.standardName = tzname[0];
    c.summerName = tzname[1];
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toIcu(QString::fromUtf8(QTimeZone::systemTimeZoneId()))));
    icu::UnicodeString id;
    // createTimeZone answers an unknown id with Etc/Unknown, not null; ICU's default is then left
    // alone. adoptDefault takes ownership, hence release().
    if (zone && zone->getID(id) != icu::UnicodeString(u"Etc/Unknown"))
        icu::TimeZone::adoptDefault(zone.release());
    // Formatters already handed out survive through their shared pointers; the next request for
    // the local zone builds a new one. Those keyed by a zone id stay cached.
    c.dates.removeIf([](const auto& entry) { return entry.key().endsWith(QLatin1String("|-")); });
}

int clampDigits(int n, int low)
{
    // Limits requested digits to the range from low to 10: with low 0, -3 gives 0 and 25 gives 10.
    return std::clamp(n, low, 10);
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// The zone of an id; none for the local zone (an empty id) and for an unknown
// id, which ICU would silently read as UTC: the local zone is the safer reading.
std::unique_ptr<icu::TimeZone> zoneNamed(const QString& timeZoneId)
{
    if (timeZoneId.isEmpty())
        return nullptr;
    // A fixed-offset zone is named "UTC+01:00" here and "GMT+01:00" by ICU.
    QString name = timeZoneId;
    // The size check comes first because name[3] is read after it; a plain UTC is left as it is.
    if (name.size() > 3 && name.startsWith(QLatin1String("UTC")) && (name[3] == u'+' || name[3] == u'-'))
        name.replace(0, 3, QStringLiteral("GMT"));
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(toIcu(name)));
    icu::UnicodeString id;
    if (!zone || zone->getID(id) == icu::UnicodeString(u"Etc/Unknown"))
        return nullptr;
    return zone;
}

void applyZone(icu::DateFormat& format, const QString& timeZoneId)
{
    // adoptTimeZone takes ownership. With no zone found, the format keeps the one it was created
    // in, ICU's default.
    if (std::unique_ptr<icu::TimeZone> zone = zoneNamed(timeZoneId))
        format.adoptTimeZone(zone.release());
}

std::shared_ptr<const DateFormatter> makeDate(std::unique_ptr<icu::DateFormat> format)
{
    auto impl = std::make_unique<DateFormatter::Impl>();
    impl->format = std::move(format);
    return std::make_shared<const DateFormatter>(std::move(impl));
}

std::shared_ptr<const NumberFormatter> makeNumber(std::optional<icu::number::LocalizedNumberFormatter> format)
{
    auto impl = std::make_unique<NumberFormatter::Impl>();
    impl->format = std::move(format);
    return std::make_shared<const NumberFormatter>(std::move(impl));
}

icu::number::LocalizedNumberFormatter decimalStyle(icu::number::Precision precision, bool grouping)
{
    return icu::number::NumberFormatter::with()
        .precision(precision)
        .grouping(grouping ? UNUM_GROUPING_AUTO : UNUM_GROUPING_OFF)
        .locale(interfaceLocale());
}

icu::DateFormat::EStyle icuStyle(DateStyle style)
{
    switch (style) {
    case DateStyle::shortStyle:
        return icu::DateFormat::kShort;
    case DateStyle::mediumStyle:
        return icu::DateFormat::kMedium;
    case DateStyle::longStyle:
        return icu::DateFormat::kLong;
    case DateStyle::fullStyle:
        return icu::DateFormat::kFull;
    case DateStyle::none:
        break;
    }
    return icu::DateFormat::kNone;
}

// Requires c.lock to be held. make runs only on a miss and before this returns, so callers may
// capture locals by reference.
std::shared_ptr<const NumberFormatter> numberLocked(Caches& c, const QString& key,
                                                    const std::function<icu::number::LocalizedNumberFormatter()>& make)
{
    if (auto it = c.numbers.constFind(key); it != c.numbers.constEnd())
        return *it;
    auto f = makeNumber(make());
    c.numbers.insert(key, f);
    return f;
}
} // namespace

std::shared_ptr<const DateFormatter> date(const QString& pattern, const QString& timeZoneId)
{
    // The prefix keeps pattern keys apart from style keys, and the |- ending is what
    // followLocalZoneLocked looks for when it drops local-zone formatters.
    const QString key = QStringLiteral("p:") + pattern + QLatin1Char('|')
        + (timeZoneId.isEmpty() ? QStringLiteral("-") : timeZoneId);
    Caches& c = caches();
    QMutexLocker lock(&c.lock);
    // Runs before the look-up, or a formatter of the previous zone could still be returned.
    if (timeZoneId.isEmpty())
        followLocalZoneLocked(c);
    if (auto it = c.dates.constFind(key); it != c.dates.constEnd())
        return *it;
    const QString sharedKey = Localization::localeName();
    // A reference into the hash: operator[] inserts a null entry on a miss, which the block below
    // fills or the else branch removes, so a later uncached request tries again.
    std::shared_ptr<SharedDateFormat>& shared = c.patternFormats[sharedKey];
    if (!shared) {
        UErrorCode status = U_ZERO_ERROR;
        auto format = std::make_unique<icu::SimpleDateFormat>(toIcu(pattern), interfaceLocale(), status);
        if (U_SUCCESS(status)) {
            shared = std::make_shared<SharedDateFormat>();
            // Must match what the constructor was given, as formatMs skips applyPattern when the
            // two are equal.
            shared->pattern = toIcu(pattern);
            shared->format = std::move(format);
        }
    }
    auto impl = std::make_unique<DateFormatter::Impl>();
    if (shared) {
        impl->shared = shared;
        impl->pattern = toIcu(pattern);
        // The local zone as it is now: a formatter made in the next one is
        // another (followLocalZoneLocked).
        impl->zone = zoneNamed(timeZoneId);
        // Reached for an empty and for an unknown id alike; createDefault hands over a copy that
        // the formatter owns.
        if (!impl->zone)
            impl->zone.reset(icu::TimeZone::createDefault());
        impl->serial = ++c.patternSerial;
    } else {
        c.patternFormats.remove(sharedKey);
    }
    auto f = std::make_shared<const DateFormatter>(std::move(impl));
    c.dates.insert(key, f);
    return f;
}

QString skeletonPattern(const QString& skeleton, const QString& localeName)
{
    const QString name = localeName.isEmpty() ? Localization::localeName() : localeName;
    const QString key = name + u'|' + skeleton;
    static QMutex lock;
    static QHash<QString, QString> patterns;
    QMutexLocker locked(&lock);
    if (const auto it = patterns.constFind(key); it != patterns.constEnd())
        return *it;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> gen(
        icu::DateTimePatternGenerator::createInstance(icu::Locale(name.toUtf8().constData()), status));
    // The skeleton itself is the fallback. For US English, yMMMd gives MMM d, y. Either result is
    // cached, so a failure is not retried.
    QString result = skeleton;
    if (U_SUCCESS(status) && gen) {
        const icu::UnicodeString best = gen->getBestPattern(toIcu(skeleton), status);
        if (U_SUCCESS(status) && !best.isEmpty())
            result = fromIcu(best);
    }
    patterns.insert(key, result);
    return result;
}

std::shared_ptr<const DateFormatter> date(DateStyle dateStyle, DateStyle timeStyle, const QString& timeZoneId)
{
    const QString key = QStringLiteral("s:%1|%2|%3")
                            .arg(int(dateStyle))
                            .arg(int(timeStyle))
                            .arg(timeZoneId.isEmpty() ? QStringLiteral("-") : timeZoneId);
    Caches& c = caches();
    QMutexLocker lock(&c.lock);
    if (timeZoneId.isEmpty())
        followLocalZoneLocked(c);
    if (auto it = c.dates.constFind(key); it != c.dates.constEnd())
        return *it;
    std::unique_ptr<icu::DateFormat> format;
    // With both styles none no format is made, and the cached formatter gives empty texts.
    if (dateStyle != DateStyle::none || timeStyle != DateStyle::none)
        format.reset(icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle), icuStyle(timeStyle), interfaceLocale()));
    if (format)
        applyZone(*format, timeZoneId);
    auto f = makeDate(std::move(format));
    c.dates.insert(key, f);
    return f;
}

std::shared_ptr<const NumberFormatter> number(int decimals, bool grouping)
{
    const int d = clampDigits(decimals, 0);
    Caches& c = caches();
    QMutexLocker lock(&c.lock);
    // Keys here begin with the digit count, as in 2|true; the other users of this map start theirs
    // with a letter, so they cannot collide.
    return numberLocked(c, QString::number(d) + QLatin1Char('|') + boolText(grouping),
                        [&] { return decimalStyle(icu::number::Precision::fixedFraction(d), grouping); });
}

std::shared_ptr<const NumberFormatter> currency(const QString& code, int decimals)
{
    const int d = clampDigits(decimals, 0);
    // The byte count in front marks where the code ends, even when it contains a | itself: EUR
    // with 2 digits gives 3:EUR|2.
    const QString key = QString::number(code.toUtf8().size()) + QLatin1Char(':') + code + QLatin1Char('|') + QString::number(d);
    Caches& c = caches();
    QMutexLocker lock(&c.lock);
    if (auto it = c.currencies.constFind(key); it != c.currencies.constEnd())
        return *it;
    // Bounds the cache whatever codes are passed in: a new key that finds 32 entries clears them
    // all first. Formatters in use live on through their shared pointers.
    if (c.currencies.size() >= MaxCurrencies)
        c.currencies.clear();
    std::optional<icu::number::LocalizedNumberFormatter> format;
    const QString upper = code.toUpper();
    // Tested after upper-casing, so eur and EUR both format, under separate cache keys. Another
    // shape leaves format empty, and that empty formatter is cached too.
    const bool wellFormed = upper.size() == 3 && std::all_of(upper.begin(), upper.end(), [](QChar ch) {
        return ch >= QLatin1Char('A') && ch <= QLatin1Char('Z');
    });
    if (wellFormed) {
        UErrorCode status = U_ZERO_ERROR;
        icu::CurrencyUnit unit(toIcu(upper).getTerminatedBuffer(), status);
        if (U_SUCCESS(status))
            format = icu::number::NumberFormatter::with()
                         .unit(unit)
                         .precision(icu::number::Precision::fixedFraction(d))
                         .locale(interfaceLocale());
    }
    auto f = makeNumber(std::move(format));
    c.currencies.insert(key, f);
    return f;
}

QString money(const QString& decimalText, const QString& code, MoneyForm form)
{
    // The code must match exactly here: eur gives an empty text, though currency() would accept
    // it.
    if (!isCurrencyCode(code))
        return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::CurrencyUnit unit(toIcu(code).getTerminatedBuffer(), status);
    if (U_FAILURE(status))
        return {};
    // Without a change below, the currency's own number of decimals applies, two for EUR and none
    // for JPY. In compact form 1234567 shortens to 1.23M in English.
    auto f = icu::number::NumberFormatter::with().unit(unit);
    if (form == MoneyForm::whole)
        f = f.precision(icu::number::Precision::integer());
    else if (form == MoneyForm::compact)
        f = f.notation(icu::number::Notation::compactShort()).precision(icu::number::Precision::minMaxFraction(0, 2));
    const QByteArray text = decimalText.toLatin1();
    // formatDecimal parses the text itself, so an amount does not pass through a double and long
    // values keep their digits; text that is no number sets status and ends as an empty result.
    const icu::UnicodeString out = f.locale(interfaceLocale()).formatDecimal(icu::StringPiece(text.constData(), int32_t(text.size())), status).toString(status);
    if (U_FAILURE(status))
        return {};
    return fromIcu(out);
}

bool isCurrencyCode(const QString& code)
{
    // Built once per process, by the first caller. If ICU cannot open its list, the set stays
    // empty and every code is refused.
    static const QSet<QString> codes = [] {
        QSet<QString> out;
        UErrorCode status = U_ZERO_ERROR;
        UEnumeration* all = ucurr_openISOCurrencies(UCURR_COMMON | UCURR_NON_DEPRECATED, &status);
        if (U_FAILURE(status))
            return out;
        const char* next = nullptr;
        while ((next = uenum_next(all, nullptr, &status)) && U_SUCCESS(status))
            out.insert(QString::fromLatin1(next));
        uenum_close(all);
        return out;
    }();
    return code.size() == 3 && codes.contains(code);
}

int currencyDigits(const QString& code)
{
    // Two is the answer for unknown codes and on failure; known ones vary, such as 0 for JPY and 3
    // for KWD.
    if (!isCurrencyCode(code))
        return 2;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString u = toIcu(code);
    const int32_t digits = ucurr_getDefaultFractionDigits(u.getTerminatedBuffer(), &status);
    return U_SUCCESS(status) ? int(digits) : 2;
}

QString duration(qint64 hours, qint64 minutes)
{
    if (hours < 0 || minutes < 0)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::MeasureFormat format(interfaceLocale(), UMEASFMT_WIDTH_SHORT, status);
    if (U_FAILURE(status))
        return {};
    // Each Measure takes ownership of its unit pointer. Minutes are not carried into hours: 0
    // hours and 90 minutes reads as 90 minutes, and 2 hours with 0 minutes shows both parts.
    icu::Measure measures[2] = {
        icu::Measure(icu::Formattable(int64_t(hours)), icu::MeasureUnit::createHour(status), status),
        icu::Measure(icu::Formattable(int64_t(minutes)), icu::MeasureUnit::createMinute(status), status),
    };
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString out;
    icu::FieldPosition position;
    // Minutes alone below an hour.
    if (hours > 0)
        format.formatMeasures(measures, 2, out, position, status);
    else
        format.formatMeasures(measures + 1, 1, out, position, status);
    if (U_FAILURE(status))
        return {};
    return fromIcu(out);
}

QString percent(double fraction)
{
    if (!std::isfinite(fraction))
        return {};
    std::shared_ptr<const NumberFormatter> f;
    {
        Caches& c = caches();
        QMutexLocker lock(&c.lock);
        // Scaling by ten to the second turns the fraction into a percentage before rounding: 0.256
        // becomes 25.6 and shows as 26%.
        f = numberLocked(c, QStringLiteral("percent"), [] {
            return icu::number::NumberFormatter::with()
                .unit(icu::NoUnit::percent())
                .scale(icu::number::Scale::powerOfTen(2))
                .precision(icu::number::Precision::integer())
                .locale(interfaceLocale());
        });
    }
    const QString text = f->format(fraction);
    return text.isEmpty() ? QString::number(std::round(fraction * 100), 'f', 0) + QLatin1Char('%') : text;
}

QString fileSize(qint64 count, const QLocale& locale)
{
    if (count < 0)
        return QStringLiteral("\u2014");
    if (count < 1000)
        return locale.toString(count) + (count == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    static const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double value = double(count) / 1000;
    int unit = 0;
    // Compares the value rounded to two decimals, so 999999 bytes, or 999.999 KB, moves on to 1 MB
    // instead of showing as 1000 KB. The limit of 5 keeps unit inside the array.
    while (unit < 5 && std::round(value * 100) / 100 >= 1000) {
        value /= 1000;
        ++unit;
    }
    const int digits = unit == 0 ? 0 : unit == 1 ? 1 : 2;
    QString text = locale.toString(value, 'f', digits);
    // Zeros are stripped only where decimals were written; without this check 10 KB would become 1
    // KB. 2.0 loses its zero first, then the bare point.
    if (digits > 0) {
        const QString point = locale.decimalPoint();
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(point))
            text.chop(point.size());
    }
    return text + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString fileSize(qint64 count)
{
    return fileSize(count, Localization::locale());
}

QString byteCount(double bytes)
{
    if (!std::isfinite(bytes))
        return {};
    // Amounts strictly between -1 and 1 count as zero. Larger negative amounts are formatted with
    // their sign.
    if (std::abs(bytes) < 1)
        return L(QStringLiteral("format.bytes.zero"), QStringLiteral("Zero KB"));
    struct Step {
        const char* key;
        icu::MeasureUnit unit;
        int decimals;
    };
    const Step steps[] = {{"b", icu::MeasureUnit::getByte(), 0},
                          {"kb", icu::MeasureUnit::getKilobyte(), 0},
                          {"mb", icu::MeasureUnit::getMegabyte(), 1},
                          {"gb", icu::MeasureUnit::getGigabyte(), 2},
                          {"tb", icu::MeasureUnit::getTerabyte(), 2}};
    int i = 0;
    double value = bytes;
    // Divides by 1024 and stops at the last entry: 1572864 becomes 1536, then 1.5, shown with the
    // mb entry. abs lets negative amounts climb the same way.
    while (i < 4 && std::abs(value) >= 1024) {
        value /= 1024;
        ++i;
    }
    const Step& s = steps[i];
    std::shared_ptr<const NumberFormatter> f;
    {
        Caches& c = caches();
        QMutexLocker lock(&c.lock);
        // Each step gets its own cached formatter, since unit and decimals are fixed in it.
        f = numberLocked(c, QStringLiteral("bytes:") + QLatin1String(s.key), [&s] {
            return icu::number::NumberFormatter::with()
                .unit(s.unit)
                .unitWidth(UNUM_UNIT_WIDTH_SHORT)
                .precision(icu::number::Precision::minMaxFraction(0, s.decimals))
                .locale(interfaceLocale());
        });
    }
    const QString text = f->format(value);
    return text.isEmpty() ? QString::number(value, 'f', s.decimals) : text;
}

QString shortestDecimal(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Marks whole values as decimals: 3 becomes 3.0, while 0.25 and 1e+30 already show it, and nan
    // and inf stay bare.
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

QString decimal(double value, int decimals, bool grouping)
{
    const QString text = number(decimals, grouping)->format(value);
    if (!text.isEmpty())
        return text;
    // Without an ICU text, plain C formatting stands in: the same clamped digits, no grouping and
    // a point as separator.
    return QString::asprintf("%.*f", clampDigits(decimals, 0), value);
}

QString trimmed(double value, int maxDecimals, bool grouping)
{
    const int m = clampDigits(maxDecimals, 0);
    std::shared_ptr<const NumberFormatter> f;
    {
        Caches& c = caches();
        QMutexLocker lock(&c.lock);
        // The t: prefix separates these from number() entries with the same digits and grouping,
        // where zeros are kept: at 2 decimals 2.5 gives 2.5 here and 2.50 there.
        f = numberLocked(c, QStringLiteral("t:") + QString::number(m) + QLatin1Char('|') + boolText(grouping),
                         [&] { return decimalStyle(icu::number::Precision::minMaxFraction(0, m), grouping); });
    }
    const QString text = f->format(value);
    return text.isEmpty() ? QString::asprintf("%g", value) : text;
}

QString significant(double value, int digits)
{
    // At least one digit, since none would leave no number to show. 1234.5 at 3 digits gives 1,230
    // in English.
    const int n = clampDigits(digits, 1);
    std::shared_ptr<const NumberFormatter> f;
    {
        Caches& c = caches();
        QMutexLocker lock(&c.lock);
        f = numberLocked(c, QStringLiteral("s:") + QString::number(n),
                         [&] { return decimalStyle(icu::number::Precision::maxSignificantDigits(n), true); });
    }
    const QString text = f->format(value);
    return text.isEmpty() ? QString::asprintf("%.*g", n, value) : text;
}

namespace {
struct Relatives {
    // Held for the look-up and for the formatting after it, since relativeFormatter hands out a
    // bare pointer to an object byLocale owns.
    QMutex lock;
    QHash<QString, std::shared_ptr<icu::RelativeDateTimeFormatter>> byLocale;
};

Relatives& relatives()
{
    static Relatives r;
    return r;
}
} // namespace

namespace {

// The largest whole unit that fits the span from `reference` to `moment`, toward zero.
std::pair<URelativeDateTimeUnit, qint64> relativeUnit(const QDateTime& moment, const QDateTime& reference)
{
    // Negative when moment lies before reference; span only picks the unit, while the signed value
    // is divided. Ten days ago is -864000 s, which gives weeks and -864000 / 604800 = -1.
    const qint64 seconds = reference.secsTo(moment);
    const qint64 span = seconds < 0 ? -seconds : seconds;
    constexpr qint64 minute = 60, hour = 3600, day = 86400;
    // Months count as 30 days and years as 365, so 364 days still reads as 12 months.
    if (span >= 365 * day)
        return {UDAT_REL_UNIT_YEAR, seconds / (365 * day)};
    if (span >= 30 * day)
        return {UDAT_REL_UNIT_MONTH, seconds / (30 * day)};
    if (span >= 7 * day)
        return {UDAT_REL_UNIT_WEEK, seconds / (7 * day)};
    if (span >= day)
        return {UDAT_REL_UNIT_DAY, seconds / day};
    if (span >= hour)
        return {UDAT_REL_UNIT_HOUR, seconds / hour};
    if (span >= minute)
        return {UDAT_REL_UNIT_MINUTE, seconds / minute};
    return {UDAT_REL_UNIT_SECOND, seconds};
}

QString ageText(const QDateTime& moment, const QDateTime& reference)
{
    if (!moment.isValid() || !reference.isValid())
        return {};
    // A moment after the reference is pulled back to it and shows as zero seconds, so count is
    // never positive and -count below never negative. 5400 s earlier gives hours and count -1,
    // shown as 1 hour.
    const QDateTime earlier = std::min(moment, reference);
    const auto [unit, count] = relativeUnit(earlier, reference);
    UErrorCode status = U_ZERO_ERROR;
    icu::MeasureUnit* measure = nullptr;
    switch (unit) {
    case UDAT_REL_UNIT_YEAR: measure = icu::MeasureUnit::createYear(status); break;
    case UDAT_REL_UNIT_MONTH: measure = icu::MeasureUnit::createMonth(status); break;
    case UDAT_REL_UNIT_WEEK: measure = icu::MeasureUnit::createWeek(status); break;
    case UDAT_REL_UNIT_DAY: measure = icu::MeasureUnit::createDay(status); break;
    case UDAT_REL_UNIT_HOUR: measure = icu::MeasureUnit::createHour(status); break;
    case UDAT_REL_UNIT_MINUTE: measure = icu::MeasureUnit::createMinute(status); break;
    default: measure = icu::MeasureUnit::createSecond(status); break;
    }
    if (U_FAILURE(status) || !measure)
        return {};
    icu::MeasureFormat format(interfaceLocale(), UMEASFMT_WIDTH_SHORT, status);
    const icu::Measure amount(icu::Formattable(int64_t(-count)), measure, status);
    if (U_FAILURE(status))
        return {};
    icu::UnicodeString out;
    icu::FieldPosition position;
    format.formatMeasures(&amount, 1, out, position, status);
    if (U_FAILURE(status))
        return {};
    return QString(reinterpret_cast<const QChar*>(out.getBuffer()), out.length());
}

// The shared relative formatter of a locale and style, made on first use;
// null when ICU has none. The lock is held by the caller.
icu::RelativeDateTimeFormatter* relativeFormatter(const QString& name, UDateRelativeDateTimeFormatterStyle style,
                                                  UDisplayContext capitalization = UDISPCTX_CAPITALIZATION_NONE)
{
    Relatives& r = relatives();
    const QString key = name + QLatin1Char('|') + QString::number(int(style)) + QLatin1Char('|') + QString::number(int(capitalization));
    // operator[] adds a null entry when the key is new; on failure it is removed again, and the
    // next call makes another attempt.
    std::shared_ptr<icu::RelativeDateTimeFormatter>& f = r.byLocale[key];
    if (!f) {
        UErrorCode status = U_ZERO_ERROR;
        auto made = std::make_shared<icu::RelativeDateTimeFormatter>(icu::Locale(name.toUtf8().constData()), nullptr, style,
                                                                     capitalization, status);
        if (U_FAILURE(status)) {
            r.byLocale.remove(key);
            return nullptr;
        }
        f = std::move(made);
    }
    return f.get();
}

} // namespace

QString relative(const QDateTime& moment, const QDateTime& reference, const QString& localeName)
{
    if (!moment.isValid() || !reference.isValid())
        return {};
    const QString name = localeName.isEmpty() ? Localization::localeName() : localeName;
    const auto [unit, count] = relativeUnit(moment, reference);
    QMutexLocker lock(&relatives().lock);
    icu::RelativeDateTimeFormatter* f = relativeFormatter(name, UDAT_STYLE_LONG);
    if (!f)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    // format() may choose words such as yesterday for -1 day, where formatNumeric in relativeShort
    // keeps the number, as in 1 day ago.
    f->format(double(count), unit, out, status);
    if (U_FAILURE(status))
        return {};
    return fromIcu(out);
}

QString age(const QDateTime& moment, const QDateTime& reference) { return ageText(moment, reference); }

QString relativeShort(const QDateTime& moment, const QDateTime& reference, const QString& localeName)
{
    if (!moment.isValid() || !reference.isValid())
        return {};
    const QString name = localeName.isEmpty() ? Localization::localeName() : localeName;
    const auto [unit, count] = relativeUnit(moment, reference);
    QMutexLocker lock(&relatives().lock);
    icu::RelativeDateTimeFormatter* f = relativeFormatter(name, UDAT_STYLE_SHORT);
    if (!f)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out;
    f->formatNumeric(double(count), unit, out, status);
    if (U_FAILURE(status))
        return {};
    return fromIcu(out);
}

QString relativeDay(const QDate& day, const QDate& today)
{
    if (!day.isValid())
        return {};
    // 99 only has to lie outside -1 to 1: without a valid today the plain date is shown.
    const qint64 offset = today.isValid() ? today.daysTo(day) : 99;
    if (offset >= -1 && offset <= 1) {
        const UDateDirection direction = offset < 0 ? UDAT_DIRECTION_LAST : offset > 0 ? UDAT_DIRECTION_NEXT : UDAT_DIRECTION_THIS;
        QMutexLocker lock(&relatives().lock);
        if (icu::RelativeDateTimeFormatter* f = relativeFormatter(Localization::localeName(), UDAT_STYLE_LONG,
                                                                  UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE)) {
            UErrorCode status = U_ZERO_ERROR;
            icu::UnicodeString out;
            // Gives the locale's word for yesterday, today or tomorrow, capitalised to begin a
            // sentence; a failure falls through to the date below.
            f->format(direction, UDAT_ABSOLUTE_DAY, out, status);
            if (U_SUCCESS(status))
                return fromIcu(out);
        }
    }
    // Midnight UTC formatted in UTC keeps the calendar day; in a zone west of it the same instant
    // would fall on the day before.
    return date(DateStyle::mediumStyle, DateStyle::none, QStringLiteral("UTC"))->format(day.startOfDay(QTimeZone::utc()));
}

int dateCacheSize()
{
    QMutexLocker lock(&caches().lock);
    return int(caches().dates.size());
}

int numberCacheSize()
{
    QMutexLocker lock(&caches().lock);
    return int(caches().numbers.size());
}

int currencyCacheSize()
{
    QMutexLocker lock(&caches().lock);
    return int(caches().currencies.size());
}

// Leaves the relative formatters, the skeleton patterns and the currency list in place; date
// formatters still held elsewhere keep their shared format alive.
void clearForTesting()
{
    QMutexLocker lock(&caches().lock);
    caches().dates.clear();
    caches().patternFormats.clear();
    caches().numbers.clear();
    caches().currencies.clear();
}

} // namespace Formatters
} // namespace qv
