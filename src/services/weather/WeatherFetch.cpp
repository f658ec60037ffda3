#include "services/weather/WeatherFetch.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <cmath>
#include <memory>

namespace qv::WeatherFetch {

QNetworkAccessManager& manager()
{
    static QNetworkAccessManager* nam = [] {
        auto* m = new QNetworkAccessManager; // lives as long as the process
        m->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
        return m;
    }();
    return *nam;
}

static WxFetchError transportError(QNetworkReply::NetworkError error, bool capAborted)
{
    if (capAborted)
        return WxFetchError::tooLarge;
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
    QNetworkRequest nr(request.url);
    nr.setTransferTimeout(request.timeoutMs);
    nr.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    nr.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    nr.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    for (const auto& [name, value] : request.headers)
        nr.setRawHeader(name, value);

    QNetworkReply* reply = manager().get(nr);
    // The network thread waits while this much is unread, so a host faster
    // than this thread cannot queue an answer up in memory.
    reply->setReadBufferSize(64 * 1024);
    // The body is taken as it arrives, so an answer without a length (or
    // with a false one) is cut off at the cap instead of piling up unread.
    struct Intake {
        QByteArray body;
        bool capAborted = false;
    };
    auto intake = std::make_shared<Intake>();
    const qint64 cap = request.capBytes;
    auto overCap = [reply, intake] {
        intake->capAborted = true;
        intake->body = QByteArray();
        reply->abort();
    };
    auto take = [reply, cap, intake, overCap] {
        if (intake->capAborted || !reply->isOpen())
            return;
        intake->body += reply->read(cap + 1 - intake->body.size());
        if (intake->body.size() > cap)
            overCap();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cap, intake, overCap] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!intake->capAborted && length.isValid() && length.toLongLong() > cap)
            overCap();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, take);

    QPointer<QNetworkReply> guard(reply);
    co_await reply;
    if (!guard) {
        result.error = WxFetchError::network;
        co_return result;
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    take(); // what came with the end
    // Statuses outside 2xx come as content errors; judge them by the status.
    if (intake->capAborted || (error != QNetworkReply::NoError && (result.status == 0 || error < QNetworkReply::ContentAccessDenied))) {
        result.error = transportError(error, intake->capAborted);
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
    result.body = std::move(intake->body);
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
        query += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    QUrl url = origin;
    url.setPath(path);
    if (!items.isEmpty())
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

std::optional<QString> fixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return QString::number(value, 'f', decimals);
}

} // namespace qv::WeatherFetch
