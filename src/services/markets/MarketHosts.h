#pragma once

#include "services/weather/WeatherFetch.h"

#include <QLoggingCategory>
#include <QUrl>

class QNetworkAccessManager;

Q_DECLARE_LOGGING_CATEGORY(lcCrypto)
Q_DECLARE_LOGGING_CATEGORY(lcCurrency)
Q_DECLARE_LOGGING_CATEGORY(lcStocks)

namespace qv {

class Preferences;

// The hosts of the market services: preferences "quorvane.<name>.host", kept
// on this computer only (never in backups or boards). A value that is not a
// bare https origin (http only on loopback) gives the default host, so an
// imported file cannot point a request elsewhere.
namespace MarketHosts {

enum class Host { crypto, currency, stocks };

QString preferenceKey(Host host);
QString defaultOrigin(Host host);
QUrl origin(Host host);
QUrl origin(Host host, const Preferences& preferences);
// Whether a preference key is one of these hosts.
bool isHostKey(const QString& key);

} // namespace MarketHosts

// A network access manager of a market service's own: no cookies kept,
// same-origin redirects only.
QNetworkAccessManager* makeMarketManager(QObject* parent);

// One GET on `manager` with the bounded reader (`cap` checked against the
// announced length first, then while it arrives); only status 200 counts.
QCoro::Task<WeatherReply> marketGet(QNetworkAccessManager* manager, QUrl url, int timeoutMs, qint64 cap,
                                    QList<QPair<QByteArray, QByteArray>> headers = {});

// A text as one path segment: everything outside the unreserved characters
// percent-encoded; none for "", "." and "..".
std::optional<QByteArray> pathSegment(const QString& text);

} // namespace qv
