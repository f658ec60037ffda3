/*
 * Finds an approximate place by asking several network-address services in turn. fetchIPLocation
 * takes the addresses from ipProviders, reads each body with parseIPLocation and drops a place
 * whose network names looksLikeProxy recognises, because such a place would be the proxy's and not
 * the user's. The first answer that passes ends the search. No state is kept between calls, so
 * each call starts again from the first provider.
 */
#include "services/weather/IPLocation.h"

#include "platform/PlainName.h"
#include "services/weather/WeatherFetch.h"
#include "services/weather/WeatherHosts.h"
#include "services/weather/WeatherLog.h"
#include "settings/Numbers.h"

#include <nlohmann/json.hpp>
#include <cmath>

namespace qv::IPLocator {

namespace {

using Json = nlohmann::json;

// Accepts a number or a number written as text, so 52.5 and "52.5" read alike; a missing field or
// another kind gives none.
std::optional<double> number(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    if (it->is_number()) {
        const double d = it->get<double>();
        return std::isfinite(d) ? std::optional<double>(d) : std::nullopt;
    }
    if (it->is_string()) // "NaN" and "inf" are not numbers here
        return Numbers::fractional(QString::fromStdString(it->get<std::string>()));
    return std::nullopt;
}

std::optional<QString> string(const Json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

std::optional<IPAnswer> parseIPLocation(const QByteArray& body)
{
    const Json root = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return std::nullopt;
    // Only an explicit false refuses the answer; a provider that sends no such field is read
    // normally.
    if (const auto s = root.find("success"); s != root.end() && s->is_boolean() && !s->get<bool>())
        return std::nullopt;
    std::optional<double> lat = number(root, "latitude");
    std::optional<double> lon = number(root, "longitude");
    // When either coordinate is missing, a "loc" such as "52.52, 13.40" replaces both, so a pair
    // is never mixed from two sources. If it does not split into exactly two pieces, the check
    // below refuses the answer.
    if ((!lat || !lon)) {
        if (const auto loc = string(root, "loc")) {
            QStringList pieces;
            for (const QString& p : loc->split(QLatin1Char(','), Qt::SkipEmptyParts))
                pieces << p.trimmed();
            if (pieces.size() == 2) {
                lat = Numbers::fractional(pieces[0]);
                lon = Numbers::fractional(pieces[1]);
            }
        }
    }
    if (!lat || !lon)
        return std::nullopt;
    // The point 0, 0 is refused although it lies in range; a single zero, as in 0, 32.5, passes.
    if (*lat < -90 || *lat > 90 || *lon < -180 || *lon > 180 || (*lat == 0 && *lon == 0))
        return std::nullopt;

    IPAnswer answer;
    answer.location.latitude = *lat;
    answer.location.longitude = *lon;
    // The city is drawn on the tile: one plain line, however long or odd the answer's.
    if (const auto city = string(root, "city"))
        if (QString plain = platform::plainName(*city); !plain.isEmpty())
            answer.location.city = std::move(plain);
    // The first key that holds text ends the search, even when that text is not a two-letter code.
    // "country_code": "de" gives "DE", while "country": "Germany" alone leaves the country unset.
    for (const char* key : {"country_code", "countryCode", "country"}) {
        if (const auto c = string(root, key)) {
            if (c->size() == 2)
                answer.location.country = c->toUpper();
            break;
        }
    }
    std::optional<QString> org = string(root, "org");
    auto join = [](const QList<std::optional<QString>>& parts) {
        QStringList present;
        for (const auto& p : parts)
            if (p)
                present << *p;
        return present.join(QLatin1Char(' '));
    };
    // Gathers every network name into one text for looksLikeProxy, since the telling name may
    // stand in any of these fields. An org "Alpha" and an isp "Beta" become "Alpha Beta". With no
    // names in the connection object the text is empty, which looksLikeProxy treats like an absent
    // one.
    if (const auto c = root.find("connection"); c != root.end() && c->is_object())
        org = join({org, string(*c, "org"), string(*c, "isp")});
    if (const auto isp = string(root, "isp"))
        org = join({org, isp});
    answer.org = org;
    return answer;
}

bool looksLikeProxy(const std::optional<QString>& organisation)
{
    if (!organisation || organisation->isEmpty())
        return false;
    // Compared with lower-cased text, so entries must be lower case. They match anywhere in the
    // name; the space after "tor" keeps it from matching "storage".
    static const char* const words[] = {
        "cloudflare", "private relay", "icloud", "akamai", "fastly", "zscaler", "vpn", "nordvpn", "mullvad",
        "proton", "surfshark", "expressvpn", "m247", "datacamp", "tefincom", "cyberghost", "windscribe", "tor ",
        "amazon", "aws", "google cloud", "google llc", "microsoft corp", "azure", "digitalocean", "ovh", "hetzner",
        "linode", "vultr", "choopa", "leaseweb", "hosting", "datacenter", "data center", "colocation", "quadranet"};
    const QString lower = organisation->toLower();
    for (const char* word : words)
        if (lower.contains(QLatin1String(word)))
            return true;
    return false;
}

QList<QUrl> ipProviders()
{
    using Host = WeatherHosts::Host;
    const std::pair<Host, const char*> providers[] = {{Host::ipProvider1, "/json/"}, {Host::ipProvider2, "/"}, {Host::ipProvider3, "/json"}};
    QList<QUrl> urls;
    for (const auto& [host, path] : providers)
        urls << WeatherFetch::address(WeatherHosts::origin(host), QString::fromLatin1(path), {});
    return urls;
}

// The providers are awaited one at a time, so three that never answer cost about 24 seconds.
QCoro::Task<IPLookup> fetchIPLocation()
{
    bool sawProxy = false;
    bool answered = false;
    const QList<QUrl> providers = ipProviders();
    for (const QUrl& url : providers) {
        WeatherRequest request = WeatherFetch::request(url, 8000, WeatherFetch::SmallCap);
        const WeatherReply reply = co_await WeatherFetch::get(std::move(request));
        // A host that answered, however badly, was reached.
        if (!reply.error || *reply.error == WxFetchError::badStatus || *reply.error == WxFetchError::tooLarge)
            answered = true;
        const std::optional<IPAnswer> answer = reply.error ? std::nullopt : parseIPLocation(reply.body);
        if (!answer) {
            qCInfo(lcWeather).noquote() << "IP provider unavailable (" + url.host() + ") \u2014 trying next";
            continue;
        }
        if (looksLikeProxy(answer->org)) {
            qCInfo(lcWeather).noquote() << "IP provider" << url.host() << "names a proxy network \u2014 not used";
            sawProxy = true;
            continue;
        }
        co_return IPLookup{answer->location, false};
    }
    // A proxy answer also counts as reached, so the two flags are never both true. A timeout, then
    // a proxy, then an error status gives unreliable; three timeouts give unreachable.
    co_return IPLookup{std::nullopt, sawProxy, !answered};
}

} // namespace qv::IPLocator
