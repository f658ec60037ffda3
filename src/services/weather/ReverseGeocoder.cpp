/*
 * Turns a coordinate into a city and country code with one GET to the configured host. placeInfo
 * builds the address with reverseURL, awaits WeatherFetch::get and hands the body to parse.
 * Nothing is kept between calls, and a switched-off host, a failed request and a nameless answer
 * all come back as the same empty result.
 */
#include "services/weather/ReverseGeocoder.h"

#include "platform/PlainName.h"
#include "services/weather/WeatherFetch.h"
#include "services/weather/WeatherHosts.h"
#include "services/weather/WeatherService.h"

#include <nlohmann/json.hpp>

namespace qv::ReverseGeocoder {

QUrl reverseURL(double latitude, double longitude, const QUrl& origin)
{
    // Four decimals, so 13.405 is sent as "13.4050"; NaN or infinity gives none and ends in the
    // empty address.
    const auto lat = WeatherFetch::fixed(latitude, 4);
    const auto lon = WeatherFetch::fixed(longitude, 4);
    if (!lat || !lon || origin.isEmpty())
        return QUrl();
    return WeatherFetch::address(origin, QStringLiteral("/reverse"), {
        {QStringLiteral("format"), QStringLiteral("jsonv2")},
        {QStringLiteral("lat"), *lat},
        {QStringLiteral("lon"), *lon},
        {QStringLiteral("zoom"), QStringLiteral("10")},
    });
}

std::optional<PlaceInfo> parse(const QByteArray& body)
{
    using Json = nlohmann::json;
    // With exceptions off, broken JSON gives a discarded value instead of a throw.
    const Json root = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return std::nullopt;
    const auto address = root.find("address");
    if (address == root.end() || !address->is_object())
        return std::nullopt;
    auto text = [&](const char* key) -> std::optional<QString> {
        const auto it = address->find(key);
        if (it == address->end() || !it->is_string())
            return std::nullopt;
        // A name that plainName leaves empty counts as missing, so the next key gets its turn.
        QString plain = platform::plainName(QString::fromStdString(it->get<std::string>()));
        return plain.isEmpty() ? std::nullopt : std::optional<QString>(std::move(plain));
    };
    PlaceInfo info;
    // The first usable name wins: "state" serves only when the address has no city, town or
    // village.
    for (const char* key : {"city", "town", "village", "state"}) {
        if ((info.city = text(key)))
            break;
    }
    if (const auto code = text("country_code"); code && code->size() == 2)
        info.countryCode = code->toUpper();
    if (!info.city && !info.countryCode)
        return std::nullopt;
    return info;
}

QCoro::Task<std::optional<PlaceInfo>> placeInfo(double latitude, double longitude)
{
    const QUrl url = reverseURL(latitude, longitude, WeatherHosts::origin(WeatherHosts::Host::reverseGeocoding));
    if (url.isEmpty())
        co_return std::nullopt;
    WeatherRequest request = WeatherFetch::request(url, 8000, WeatherFetch::SmallCap);
    request.headers = {{"User-Agent", "Quorvane"}};
    const WeatherReply reply = co_await WeatherFetch::get(std::move(request));
    if (reply.error)
        co_return std::nullopt;
    co_return parse(reply.body);
}

} // namespace qv::ReverseGeocoder
