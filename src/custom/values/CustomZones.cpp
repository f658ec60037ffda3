/*
 * Turns place texts into time zones and formats moments in them. A token such as "time@Tokyo" is
 * cut at its "@" by split, whose place part goes to zone; that tries zone identifiers, then
 * abbreviations, then city names. The caller passes the zone found on to format. The city table is
 * built once on first use, and the formatters are shared by all callers behind a mutex.
 */
#include "CustomZones.h"

#include "CustomValue.h"
#include "settings/Formatters.h"

#include <QMutex>
#include <QMutexLocker>
#include <memory>

namespace qv::CustomZones {

namespace {

// No place or pattern anyone writes is longer; longer ones are refused at once.
constexpr qsizetype maxPlaceLength = 64;
constexpr qsizetype maxPatternLength = 64;
constexpr int maxFormatters = 256;

// QTimeZone reads no abbreviations, so these stand in for the system's table.
std::optional<QString> abbreviation(const QString& upper)
{
    // Keys are upper case, so the caller must convert first. Summer and winter names lead to the
    // same zone, and that zone's own rules decide the offset: "CEST" asked for a moment in January
    // still gives Paris winter time.
    static const QHash<QString, QString> table = {
        {QStringLiteral("UTC"), QStringLiteral("UTC")}, {QStringLiteral("GMT"), QStringLiteral("UTC")},
        {QStringLiteral("CET"), QStringLiteral("Europe/Paris")}, {QStringLiteral("CEST"), QStringLiteral("Europe/Paris")},
        {QStringLiteral("EST"), QStringLiteral("America/New_York")}, {QStringLiteral("EDT"), QStringLiteral("America/New_York")},
        {QStringLiteral("CST"), QStringLiteral("America/Chicago")}, {QStringLiteral("CDT"), QStringLiteral("America/Chicago")},
        {QStringLiteral("MST"), QStringLiteral("America/Denver")}, {QStringLiteral("MDT"), QStringLiteral("America/Denver")},
        {QStringLiteral("PST"), QStringLiteral("America/Los_Angeles")}, {QStringLiteral("PDT"), QStringLiteral("America/Los_Angeles")},
        {QStringLiteral("JST"), QStringLiteral("Asia/Tokyo")}, {QStringLiteral("IST"), QStringLiteral("Asia/Kolkata")},
        {QStringLiteral("AEST"), QStringLiteral("Australia/Sydney")},
    };
    const auto it = table.constFind(upper);
    if (it == table.constEnd())
        return std::nullopt;
    return *it;
}

// Yields a zone only when the system lists the identifier and the zone built from it is valid, so
// callers need no further check.
std::optional<QTimeZone> known(const QString& id)
{
    const QByteArray bytes = id.toUtf8();
    if (bytes.isEmpty() || !QTimeZone::isTimeZoneIdAvailable(bytes))
        return std::nullopt;
    QTimeZone z(bytes);
    if (!z.isValid())
        return std::nullopt;
    return z;
}

} // namespace

const QHash<QString, QString>& cities()
{
    // The table is filled on the first call, which walks through all zone identifiers of the
    // system. Initialization of a function's static is thread-safe, and the returned reference
    // stays valid afterwards.
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) {
            const QString name = QString::fromUtf8(id);
            // Only the last part of an identifier becomes the key:
            // "America/Argentina/Buenos_Aires" is found as "buenos_aires". When two identifiers
            // share that part, the one listed later replaces the earlier.
            const QString last = name.section(u'/', -1, -1, QString::SectionSkipEmpty).toLower();
            if (!last.isEmpty())
                m.insert(last, name);
        }
        static const char* const aliases[][2] = {
            {"san_francisco", "America/Los_Angeles"}, {"la", "America/Los_Angeles"}, {"nyc", "America/New_York"},
            {"washington", "America/New_York"}, {"boston", "America/New_York"}, {"miami", "America/New_York"},
            {"seattle", "America/Los_Angeles"}, {"munich", "Europe/Berlin"}, {"frankfurt", "Europe/Berlin"},
            {"hamburg", "Europe/Berlin"}, {"beijing", "Asia/Shanghai"}, {"bangalore", "Asia/Kolkata"},
            {"osaka", "Asia/Tokyo"}, {"melbourne", "Australia/Melbourne"}, {"sydney", "Australia/Sydney"},
            {"rio", "America/Sao_Paulo"}, {"geneva", "Europe/Zurich"}, {"barcelona", "Europe/Madrid"},
            {"milan", "Europe/Rome"}, {"abu_dhabi", "Asia/Dubai"}, {"doha", "Asia/Qatar"},
            {"mumbai", "Asia/Kolkata"}, {"delhi", "Asia/Kolkata"},
        };
        for (const auto& a : aliases) {
            const QString key = QString::fromLatin1(a[0]);
            // An alias never overrides a key that came from the system's identifiers. "sydney"
            // keeps the entry made from a listed zone, while "nyc" is added.
            if (!m.contains(key))
                m.insert(key, QString::fromLatin1(a[1]));
        }
        return m;
    }();
    return map;
}

std::optional<QTimeZone> zone(const QString& rawPlace)
{
    // Blanks are removed before the length is checked, so padding does not count towards the
    // limit.
    const QString place = CustomValue::trimBlanks(rawPlace).toString();
    if (place.isEmpty() || place.size() > maxPlaceLength)
        return std::nullopt;
    // Identifiers come first, so where the system lists an abbreviation such as "EST" as a zone of
    // its own, that zone is used and not the table's city.
    if (auto z = known(place))
        return z;
    // A hit in the abbreviation table is final: if the system lacks that zone the answer is none,
    // and the cities are not tried.
    if (const auto id = abbreviation(place.toUpper()))
        return known(*id);
    // "New York" becomes "new_york" and finds America/New_York. Each space turns into one
    // underscore, so two spaces in a row do not match.
    QString key = place.toLower();
    key.replace(u' ', u'_');
    const auto it = cities().constFind(key);
    if (it != cities().constEnd())
        return known(*it);
    return std::nullopt;
}

std::optional<Place> split(const QString& token)
{
    // The last "@" separates the place, so a date pattern may hold an "@" itself.
    const qsizetype at = token.lastIndexOf(u'@');
    if (at < 0)
        return std::nullopt;
    const QString base = token.left(at);
    // The comparison is exact, in lower case and without trimming. A supported token with an
    // unknown place still returns a Place, only with no zone, so callers can tell "time@Nowhere"
    // from a token that takes no place at all.
    if (base == QLatin1String("time") || base == QLatin1String("date") || base == QLatin1String("weekday")
        || base.startsWith(QLatin1String("time:")) || base.startsWith(QLatin1String("date:")))
        return Place{base, zone(token.mid(at + 1))};
    return std::nullopt;
}

QString format(const QDateTime& moment, const QString& pattern, const QTimeZone& zone)
{
    // A null pattern has size 0 and passes, since it stands for the short time style.
    if (pattern.size() > maxPatternLength || !zone.isValid())
        return {};
    static QMutex lock;
    static QHash<QString, std::shared_ptr<const DateFormatter>> formatters;
    const QString id = QString::fromUtf8(zone.id());
    const QString key = (pattern.isNull() ? QStringLiteral("~short") : pattern) + u'@' + id;
    // The lock is held until the text is formatted, not just for the lookup. Another thread could
    // otherwise clear the table while the iterator is in use.
    QMutexLocker locker(&lock);
    auto it = formatters.find(key);
    if (it == formatters.end()) {
        // With 256 formatters stored, the next new key empties the table and is then its only
        // entry. Clearing invalidates the iterator, which is set again by the insert below.
        if (formatters.size() >= maxFormatters)
            formatters.clear();
        auto made = pattern.isNull()
            ? Formatters::date(Formatters::DateStyle::none, Formatters::DateStyle::shortStyle, id)
            : Formatters::date(pattern, id);
        it = formatters.insert(key, std::move(made));
    }
    return (*it)->format(moment);
}

} // namespace qv::CustomZones
