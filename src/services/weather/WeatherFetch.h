#pragma once

#include "services/weather/WxFetchError.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QPair>
#include <QUrl>
#include <QUrlQuery>
#include <QCoro/QCoroTask>
#include <optional>

class QNetworkAccessManager;

namespace qv {

// One GET of a weather service.
struct WeatherRequest {
    QUrl url;
    int timeoutMs = 10000; // silence that ends the request; the whole answer gets three times this
    qint64 capBytes = 256 * 1024;
    bool exactly200 = false; // else any 2xx
    QList<QPair<QByteArray, QByteArray>> headers;
    QNetworkAccessManager* manager = nullptr; // a service's own; else the weather services' one
};

struct WeatherReply {
    std::optional<WxFetchError> error; // none: body holds the answer
    int status = 0;
    QByteArray body;
    QString contentType; // the Content-Type header as sent
    QList<QPair<QByteArray, QByteArray>> headers; // every header of an accepted answer
    QString detail; // the transport's description, for the log
};

// The one fetch helper of the web services of the sky widgets: a main-thread
// network access manager, no cookies, same-origin redirects only; the body is
// read through the program's bounded reader (cap, idle time, deadline).
namespace WeatherFetch {

inline constexpr qint64 ForecastCap = 4 * 1024 * 1024;
inline constexpr qint64 WarningsCap = 2 * 1024 * 1024 - 1;
inline constexpr qint64 SmallCap = 256 * 1024;

QNetworkAccessManager& manager();
// Loads the TLS backend and the system's certificates on a blocking-work
// thread, once per process, when the first HTTPS request of `get` asks: a
// fetch never pays for them on the main thread, and a desk that never
// fetches over HTTPS never maps the TLS libraries. Finished once they are set.
QFuture<void> warmUp();
// A plain request; build it into a named value before awaiting get(), since
// GCC 12 mishandles temporaries in co_await operands.
WeatherRequest request(const QUrl& url, int timeoutMs, qint64 capBytes);
QCoro::Task<WeatherReply> get(WeatherRequest request);

// An address on `origin` with `path` and the items fully percent-encoded, so
// that no value can add or change an item ("C++" arrives as it is typed).
QUrl address(const QUrl& origin, const QString& path, const QList<QPair<QString, QString>>& items);
// "%.4f" with a point; none for a non-finite number.
std::optional<QString> fixed(double value, int decimals);

} // namespace WeatherFetch
} // namespace qv
