/*
 * Runs single HTTP GETs for the weather services and sorts each outcome into a WeatherReply.
 * Callers build a request with address() and request(), then await get(), which waits for the TLS
 * set-up, sends, reads through the bounded reader and judges transport errors before the status.
 * The default network manager and the warm-up future are created on first use and shared by later
 * requests.
 */
#include "services/weather/WeatherFetch.h"

#include "platform/OffMainThread.h"
#include "services/network/IdleConnections.h"
#include "services/network/BoundedReader.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QPromise>
#include <QSslConfiguration>
#include <QSslSocket>
#include <cmath>
#include <memory>

namespace qv::WeatherFetch {

// The manager belongs to the thread of the first call, and Qt allows its use from that thread
// only.
QNetworkAccessManager& manager()
{
    static QNetworkAccessManager* nam = [] {
        auto* m = new QNetworkAccessManager; // lives as long as the process
        m->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        IdleConnections::letGoWhenIdle(m);
        return m;
    }();
    return *nam;
}

QFuture<void> warmUp()
{
    static const QFuture<void> done = [] {
        // The job shares ownership of the promise because this lambda returns before the work need
        // be done; a QPromise destroyed unfinished would cancel its future.
        auto promise = std::make_shared<QPromise<void>>();
        promise->start();
        platform::runBlocking([promise] {
            // What the first HTTPS request reads (Qt guards both with its own locks).
            if (QSslSocket::supportsSsl())
                QSslConfiguration::defaultConfiguration();
            promise->finish();
        });
        return promise->future();
    }();
    return done;
}

// The reader's stop reason comes before Qt's code: a cancelled reply alone would read as timedOut,
// even when the size cap ended it.
static WxFetchError transportError(QNetworkReply::NetworkError error, BoundedReader::Stop stop)
{
    if (stop == BoundedReader::Stop::tooLarge)
        return WxFetchError::tooLarge;
    if (stop == BoundedReader::Stop::timedOut)
        return WxFetchError::timedOut;
    switch (error) {
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
        return WxFetchError::offline;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // how the transfer timeout surfaces in Qt 6.4
        return WxFetchError::timedOut;
    default:
        return WxFetchError::network;
    }
}

QCoro::Task<WeatherReply> get(WeatherRequest request)
{
    WeatherReply result;
    if (!request.url.isValid() || request.url.isEmpty()) {
        result.error = WxFetchError::badURL;
        co_return result;
    }
    // A desk that never fetches over HTTPS never loads the TLS libraries; the
    // first request waits for their set-up off the main thread.
    if (request.url.scheme() == QLatin1String("https")) {
        const QFuture<void> ready = warmUp();
        if (!ready.isFinished())
            co_await ready;
    }
    QNetworkRequest nr(request.url);
    // Set on each request too, since request.manager may be a caller's own with another redirect
    // policy.
    nr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    nr.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    nr.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    for (const auto& [name, value] : request.headers)
        nr.setRawHeader(name, value);

    QNetworkReply* reply = (request.manager ? request.manager : &manager())->get(nr);
    // Attached before the first wait on the reply, so the limits are in place when data starts to
    // arrive.
    BoundedReader* reader = BoundedReader::attach(reply, {request.capBytes, request.timeoutMs, 0});

    // The reply can be destroyed while this coroutine is suspended; the guard then turns null and
    // the raw pointer must not be touched.
    QPointer<QNetworkReply> guard(reply);
    co_await reply;
    if (!guard) {
        result.error = WxFetchError::network;
        co_return result;
    }
    // Frees the reply on every return below. Deletion is deferred because the coroutine may be
    // resumed from one of the reply's own signals.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    QByteArray body = reader->takeBody();
    const BoundedReader::Stop stop = reader->stop();
    // Statuses outside 2xx come as content errors; judge them by the status.
    if (stop != BoundedReader::Stop::none || (error != QNetworkReply::NoError && (result.status == 0 || error < QNetworkReply::ContentAccessDenied))) {
        // A connection lost after a 200 header ends here, its error code being below
        // ContentAccessDenied; a 404 has a content error and passes on to the status check.
        result.error = transportError(error, stop);
        result.detail = reply->errorString();
        co_return result;
    }
    const bool accepted = request.exactly200 ? result.status == 200 : (result.status >= 200 && result.status <= 299);
    if (!accepted) {
        result.error = WxFetchError::badStatus;
        co_return result;
    }
    result.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    result.headers = reply->rawHeaderPairs();
    // Filled only for an accepted status, so a reply with an error has an empty body.
    result.body = std::move(body);
    co_return result;
}

WeatherRequest request(const QUrl& url, int timeoutMs, qint64 capBytes)
{
    WeatherRequest r;
    r.url = url;
    r.timeoutMs = timeoutMs;
    r.capBytes = capBytes;
    return r;
}

QUrl address(const QUrl& origin, const QString& path, const QList<QPair<QString, QString>>& items)
{
    if (origin.isEmpty() || !origin.isValid())
        return QUrl();
    QByteArray query;
    for (const auto& [key, value] : items) {
        if (!query.isEmpty())
            query += '&';
        // Encoding both halves leaves the separators added here as the only bare ones: "a&b"
        // becomes "a%26b". StrictMode below keeps these escapes as written.
        query += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    QUrl url = origin;
    // Replaces a path the origin already has, rather than adding to it.
    url.setPath(path);
    if (!items.isEmpty())
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

std::optional<QString> fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return std::nullopt;
    // QString::number ignores the locale, so the decimal separator is a point everywhere.
    return QString::number(value, 'f', decimals);
}

} // namespace qv::WeatherFetch
