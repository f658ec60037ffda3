/*
 * Looks up places by name: the text becomes a URL, the answer a list of suggestions, and a failure
 * a message for the user. An empty URL stands for text that is too short, an empty list for an
 * answer without matches, and no list for an answer that cannot be read; search keeps these three
 * apart.
 */
#include "services/weather/PlaceSearch.h"

#include "services/weather/WeatherFetch.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Localization.h"

#include <nlohmann/json.hpp>
#include <cmath>

namespace qv::PlaceSearch {

QUrl searchURL(const QString& text, const QUrl& origin)
{
    const QString name = text.trimmed();
    // Counted after trimming, so " a " has one character and gives no URL.
    if (name.size() < 2)
        return QUrl();
    const QUrl host = origin.isEmpty() ? WeatherHosts::origin(WeatherHosts::Host::geocoding) : origin;
    // The limit of six is only asked of the host; parse takes as many results as it is sent.
    return WeatherFetch::address(host, QStringLiteral("/v1/search"), {
        {QStringLiteral("name"), name},
        {QStringLiteral("count"), QStringLiteral("6")},
        {QStringLiteral("format"), QStringLiteral("json")},
    });
}

std::optional<QList<GeoSuggestion>> parse(const QByteArray& body)
{
    using Json = nlohmann::json;
    const Json root = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return std::nullopt;
    QList<GeoSuggestion> out;
    const auto results = root.find("results");
    // An answer without results is a valid one that found nothing, so it gives an empty list and
    // not a failure.
    if (results == root.end() || results->is_null())
        return out;
    if (!results->is_array())
        return std::nullopt;
    // An empty return already means that the field is absent, so a field of the wrong type is
    // reported through the flag.
    auto optionalText = [](const Json& r, const char* key, bool& bad) -> std::optional<QString> {
        const auto it = r.find(key);
        if (it == r.end() || it->is_null())
            return std::nullopt;
        if (!it->is_string()) {
            bad = true;
            return std::nullopt;
        }
        return QString::fromStdString(it->get<std::string>());
    };
    for (const Json& r : *results) {
        if (!r.is_object())
            return std::nullopt;
        const auto id = r.find("id");
        const auto name = r.find("name");
        const auto lat = r.find("latitude");
        const auto lon = r.find("longitude");
        // These four are required in each result, and one result without them rejects the whole
        // answer. Coordinates may be whole numbers, the id may not be a fraction.
        if (id == r.end() || !id->is_number_integer() || name == r.end() || !name->is_string() || lat == r.end()
            || !lat->is_number() || lon == r.end() || !lon->is_number())
            return std::nullopt;
        GeoSuggestion s;
        s.id = id->get<qint64>();
        s.name = QString::fromStdString(name->get<std::string>());
        s.latitude = lat->get<double>();
        s.longitude = lon->get<double>();
        if (!std::isfinite(s.latitude) || !std::isfinite(s.longitude))
            return std::nullopt;
        bool bad = false;
        s.admin = optionalText(r, "admin1", bad);
        s.country = optionalText(r, "country", bad);
        s.countryCode = optionalText(r, "country_code", bad);
        if (bad)
            return std::nullopt;
        // Codes are stored in capitals whatever the host sends: "de" becomes "DE".
        if (s.countryCode)
            s.countryCode = s.countryCode->toUpper();
        out.append(s);
    }
    return out;
}

QCoro::Task<Outcome> search(QString text)
{
    const QUrl url = searchURL(text);
    // Neither places nor a problem, so nothing is shown while the user has typed only one
    // character.
    if (url.isEmpty())
        co_return Outcome{};
    WeatherRequest request = WeatherFetch::request(url, 8000, WeatherFetch::SmallCap);
    const WeatherReply reply = co_await WeatherFetch::get(std::move(request));
    // Two paths share this message: a request that failed for a reason other than the connection,
    // and a body that parse refused.
    const auto unavailable = [] {
        return L(QStringLiteral("place.search.unavailable"), QStringLiteral("The city search is unavailable right now."));
    };
    if (reply.error) {
        // Only failures of the connection itself are shown as such; other errors mean that the
        // search is unavailable.
        switch (*reply.error) {
        case WxFetchError::offline:
        case WxFetchError::timedOut:
        case WxFetchError::network:
            co_return Outcome{{}, L(QStringLiteral("data.offline"), QStringLiteral("No connection"))};
        default:
            co_return Outcome{{}, unavailable()};
        }
    }
    const std::optional<QList<GeoSuggestion>> found = parse(reply.body);
    if (!found)
        co_return Outcome{{}, unavailable()};
    if (found->isEmpty())
        co_return Outcome{{}, L(QStringLiteral("place.notFound"), QStringLiteral("Place not found"))};
    co_return Outcome{*found, std::nullopt};
}

QCoro::Task<QList<GeoSuggestion>> searchCities(QString text)
{
    // Drops the message, so a caller cannot tell a failure from a search without matches.
    co_return (co_await search(std::move(text))).places;
}

} // namespace qv::PlaceSearch
