/*
 * Maps each market service to its host and provides the network pieces these services share. An
 * origin comes from a preference with a built-in default, a manager carries the connection
 * settings, and marketGet sends one request through it. pathSegment prepares a text for use inside
 * a path.
 */
#include "services/markets/MarketHosts.h"

#include "services/network/IdleConnections.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Preferences.h"

#include <QNetworkAccessManager>
#include <QNetworkCookieJar>

Q_LOGGING_CATEGORY(lcCrypto, "quorvane.crypto")
Q_LOGGING_CATEGORY(lcCurrency, "quorvane.currency")
Q_LOGGING_CATEGORY(lcStocks, "quorvane.stocks")

namespace qv {

namespace MarketHosts {

QString preferenceKey(Host host)
{
    switch (host) {
    case Host::crypto: return QStringLiteral("quorvane.crypto.host");
    case Host::currency: return QStringLiteral("quorvane.currency.host");
    case Host::stocks: return QStringLiteral("quorvane.stocks.host");
    }
    // Reached only by a value outside the enum; the switch has no default case.
    return {};
}

QString defaultOrigin(Host host)
{
    switch (host) {
    case Host::crypto: return QStringLiteral("https://api.coingecko.com");
    case Host::currency: return QStringLiteral("https://api.frankfurter.app");
    case Host::stocks: return QStringLiteral("https://query1.finance.yahoo.com");
    }
    return {};
}

QUrl origin(Host host, const Preferences& preferences)
{
    return WeatherHosts::preferredOrigin(preferences, preferenceKey(host), defaultOrigin(host));
}

QUrl origin(Host host)
{
    return origin(host, Preferences::standard());
}

bool isHostKey(const QString& key)
{
    // A new host must be added to this list as well as to both switches above.
    for (Host h : {Host::crypto, Host::currency, Host::stocks})
        if (key == preferenceKey(h))
            return true;
    return false;
}

} // namespace MarketHosts

QNetworkAccessManager* makeMarketManager(QObject* parent)
{
    auto* m = new QNetworkAccessManager(parent);
    m->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    IdleConnections::letGoWhenIdle(m);
    return m;
}

QCoro::Task<WeatherReply> marketGet(QNetworkAccessManager* manager, QUrl url, int timeoutMs, qint64 cap,
                                    QList<QPair<QByteArray, QByteArray>> headers)
{
    WeatherRequest request = WeatherFetch::request(url, timeoutMs, cap);
    request.exactly200 = true;
    request.headers = std::move(headers);
    request.manager = manager;
    co_return co_await WeatherFetch::get(std::move(request));
}

std::optional<QByteArray> pathSegment(const QString& text)
{
    // Dots are unreserved and would pass through unchanged, so "." and ".." would act as steps in
    // the path, and an empty text would leave two slashes side by side.
    if (text.isEmpty() || text == QLatin1String(".") || text == QLatin1String(".."))
        return std::nullopt;
    // toPercentEncoding leaves only A-Z a-z 0-9 - . _ ~ as they are.
    return QUrl::toPercentEncoding(text);
}

} // namespace qv
