/*
 * Collects what the pieces of one plan have in common, so that coins, currencies and exchange
 * rates can be asked for together instead of piece by piece. `shared` first fills the surroundings
 * through `completed` and then walks the pieces once, keeping the order of first appearance. The
 * resulting `Shared` is passed on by reference: `place` uses it as a cache for geocoding answers,
 * and `weatherAddress` reads units and hosts from it. The remaining helpers turn zones and locale
 * patterns into display text.
 */
#include "CustomAIPlanShared.h"

#include "CustomAIPlanHosts.h"
#include "CustomAIPlanReaders.h"
#include "CustomAIPlanText.h"
#include "DateDetector.h"
#include "custom/runtime/CustomApps.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"

#include <QLocale>
#include <QUrl>
#include <memory>
#include <nlohmann/json.hpp>

namespace qv::CustomAIPlan {

const QSet<QString>& coinMoney()
{
    static const QSet<QString> codes{
        QStringLiteral("usd"), QStringLiteral("eur"), QStringLiteral("gbp"), QStringLiteral("jpy"),
        QStringLiteral("chf"), QStringLiteral("cad"), QStringLiteral("aud"), QStringLiteral("cny"),
        QStringLiteral("inr"), QStringLiteral("brl"), QStringLiteral("krw"), QStringLiteral("pln"),
        QStringLiteral("try"), QStringLiteral("sek"), QStringLiteral("nok"), QStringLiteral("dkk")};
    return codes;
}

// Fills only absent values, so whatever a test or caller has set stays. The clock pattern, the
// preferences and the recogniser are passed through untouched; `clockPattern(around)` does its own
// fallback.
Surroundings completed(Surroundings around)
{
    const QLocale system = QLocale::system();
    // Only the US variant counts. A locale with the UK imperial system gets false here, and so
    // Celsius in `weatherAddress`.
    if (!around.usUnits)
        around.usUnits = system.measurementSystem() == QLocale::ImperialUSSystem;
    if (!around.country) {
        // `territoryToCode` can also give a numeric region code such as "001"; the length check
        // sends that, like a missing territory, to "US".
        const QString code = system.territory() == QLocale::AnyTerritory ? QString()
                                                                        : QLocale::territoryToCode(system.territory());
        around.country = code.size() == 2 ? code : QStringLiteral("US");
    }
    if (!around.zone)
        around.zone = QTimeZone::systemTimeZone();
    if (!around.monthFirst)
        around.monthFirst = DateDetector::usRegion();
    // The finder sits behind a shared pointer because `Surroundings` is copied around: copies of
    // this function share one finder, so it is built at most once for all of them.
    if (!around.findApp)
        around.findApp = [finder = std::make_shared<std::function<std::optional<QString>(const QString&)>>()](
                             const QString& word) {
            // The folders are walked only when a button asks.
            if (!*finder)
                *finder = CustomApps::finder();
            return (*finder)(word);
        };
    return around;
}

Shared shared(const Plan& plan, const QString& wish, const QDateTime& now, const Surroundings& given)
{
    Shared s;
    // Must come before the lines that dereference `usUnits` and `country`; `completed` guarantees
    // that both hold a value.
    s.around = completed(given);
    s.now = now;
    s.wish = wish;
    s.usUnits = *s.around.usUnits;
    s.country = *s.around.country;
    for (const Piece& piece : plan.pieces) {
        if (piece.kind == QLatin1String("crypto")) {
            if (const auto field = piece.field(QStringLiteral("coin")))
                if (const auto id = coin(*field); id && !s.coins.contains(*id))
                    s.coins.append(*id);
            // A crypto piece whose currency is absent or not recognised is priced in USD. The code
            // is lower-cased before the lookup because `coinMoney` holds lower-case codes.
            QString code = currency(piece.field(QStringLiteral("currency"))).value_or(QStringLiteral("USD"));
            code = Text::lower(code);
            // A currency outside `coinMoney` is left out of the list without an error; the coin
            // itself stays.
            if (coinMoney().contains(code) && !s.currencies.contains(code))
                s.currencies.append(code);
        } else if (piece.kind == QLatin1String("rate") && piece.field(QStringLiteral("from"))) {
            const auto from = currency(piece.field(QStringLiteral("from")));
            const auto to = currency(piece.field(QStringLiteral("to")));
            // A pair with an unknown side, or one that converts a currency to itself, needs no
            // rate and is skipped.
            if (!from || !to || *from == *to)
                continue;
            // Groups the targets by source currency. Pieces for USD to EUR, USD to GBP and USD to
            // EUR again end as one entry, USD with EUR and GBP.
            auto it = std::find_if(s.rates.begin(), s.rates.end(), [&](const auto& p) { return p.first == *from; });
            if (it == s.rates.end()) {
                s.rates.append({*from, {*to}});
            } else if (!it->second.contains(*to)) {
                it->second.append(*to);
            }
        }
    }
    // Keeps the promise that the list is never empty, also for a plan without crypto pieces or one
    // whose currencies were all left out.
    if (s.currencies.isEmpty())
        s.currencies = {QStringLiteral("usd")};
    return s;
}

namespace {

QString queryValue(const QString& value)
{
    // Everything but the unreserved characters encoded: "+", "&", "=" and "#"
    // in a value never change the query's structure.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

} // namespace

// The text is taken by value because the coroutine outlives the call expression, while `shared`
// and `fetch` are references and must stay alive until the task has finished.
QCoro::Task<std::optional<Place>> place(QString text, Shared& shared, const Fetch& fetch)
{
    // "Paris" and "paris" share one entry. The request itself is sent with the text as written.
    const QString key = Text::lower(text);
    if (const auto it = shared.places.constFind(key); it != shared.places.constEnd())
        co_return *it;
    const QString url = Hosts::address(shared.around, ServiceHosts::Host::geocoding,
                                       QStringLiteral("/v1/search?name=") + queryValue(text)
                                           + QStringLiteral("&count=1&format=json"));
    std::optional<Place> found;
    if (!url.isEmpty()) {
        const Fetched answer = co_await fetch(CustomSource(url, 3600));
        if (const auto* json = std::get_if<CustomJSON>(&answer)) {
            const auto lat = json->number(QStringLiteral("results.0.latitude"));
            const auto lon = json->number(QStringLiteral("results.0.longitude"));
            const auto isText = [&](const QString& path) -> std::optional<QString> {
                const auto v = json->value(path);
                if (v && v->is_string())
                    return QString::fromStdString(v->get<std::string>());
                return std::nullopt;
            };
            // Both coordinates are needed for a place. The name falls back to the text asked for,
            // and the zone may stay absent.
            if (lat && lon)
                found = Place{isText(QStringLiteral("results.0.name")).value_or(text), *lat, *lon,
                              isText(QStringLiteral("results.0.timezone"))};
        }
    }
    // Stored whether or not a place was found, so a text without an address, a failed fetch and an
    // empty result are not asked again with this `Shared`.
    shared.places.insert(key, found);
    co_return found;
}

QString city(const QString& zone)
{
    // The last part names the city: "America/Argentina/Buenos_Aires" gives "Buenos Aires". An
    // identifier without a slash, such as "UTC", is its own last part.
    const QStringList parts = zone.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString last = parts.isEmpty() ? zone : parts.last();
    return last.replace(QLatin1Char('_'), QLatin1Char(' '));
}

QString city(const QTimeZone& zone)
{
    return city(QString::fromUtf8(zone.id()));
}

// Coordinates are written with two decimals and a point whatever the locale, so 48.8566 becomes
// 48.86. Places that round alike get the same address.
Address weatherAddress(const Place& p, const Shared& shared)
{
    QString path = QStringLiteral("/v1/forecast?latitude=") + Text::fixed(p.latitude, 2) + QStringLiteral("&longitude=")
                   + Text::fixed(p.longitude, 2)
                   + QStringLiteral("&current=temperature_2m,apparent_temperature,relative_humidity_2m,wind_speed_10m,"
                                    "weather_code&hourly=temperature_2m")
                   + QStringLiteral("&daily=temperature_2m_max,temperature_2m_min,sunrise,sunset,precipitation_"
                                    "probability_max&forecast_days=1&timezone=auto");
    if (shared.usUnits)
        path += QStringLiteral("&temperature_unit=fahrenheit&wind_speed_unit=mph");
    return Address{Hosts::address(shared.around, ServiceHosts::Host::forecast, path), 900, false};
}

QString clockPattern(const Surroundings& around)
{
    if (around.clockPattern)
        return *around.clockPattern;
    return clockPattern();
}

QString clockPattern()
{
    // "j" asks for the locale's preferred hour form. Only the presence of a day period is taken
    // from the answer, not its layout.
    QString pattern = Formatters::skeletonPattern(QStringLiteral("j"), Localization::localeName());
    if (pattern.isEmpty())
        pattern = QStringLiteral("HH");
    // Quoted literals are no day period.
    QString bare;
    // A doubled quote, which stands for a literal apostrophe, flips the flag twice and so leaves
    // the state as it was.
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted)
            bare += c;
    }
    return bare.contains(QLatin1Char('a')) || bare.contains(QLatin1Char('b')) || bare.contains(QLatin1Char('B'))
               ? QStringLiteral("h:mm a")
               : QStringLiteral("HH:mm");
}

} // namespace qv::CustomAIPlan
