/*
 * Sends one authorised GET to a payment provider and reduces whatever happens to a body, a
 * cancellation or one of a few error kinds. data() builds the address, sends the request through a
 * shared manager without cookies, cache or redirects, and waits for the reply under a size and
 * time limit. The checks after the wait run from the most specific cause to the most general, so
 * their order decides which error the caller sees.
 */
#include "services/revenue/RevenueTransport.h"

#include "services/network/BoundedReader.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <memory>

namespace qv {

namespace revenuetransport {

// A jar that takes nothing and gives nothing.
class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

// Consulted only when no HTTP status arrived, to tell a connection problem from other failures. A
// host that is not found counts as offline, a failed TLS handshake does not.
bool offlineError(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // the transfer timeout ends a reply this way
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
        return true;
    default:
        return false;
    }
}

} // namespace revenuetransport

RevenueTransport& RevenueTransport::live()
{
    static RevenueTransport* transport = new RevenueTransport; // lives as long as the process
    return *transport;
}

QNetworkAccessManager& RevenueTransport::manager()
{
    // Made on first use and then kept. A network manager belongs to the thread that created it, so
    // later requests must come from that same thread.
    if (!m_manager) {
        m_manager = new QNetworkAccessManager;
        m_manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        m_manager->setCookieJar(new revenuetransport::NoCookies(m_manager));
        m_manager->setCache(nullptr);
        m_manager->setTransferTimeout(timeoutMs);
    }
    return *m_manager;
}

// Gives an empty address when the provider has none for the endpoint or it is not valid; data()
// turns that into unavailable without sending anything.
QUrl RevenueTransport::requestAddress(RevenueProvider provider, RevenueEndpoint endpoint, const RevenueQuery& query)
{
    QUrl url = Revenue::address(provider, endpoint);
    if (url.isEmpty() || !url.isValid())
        return QUrl();
    // QMap runs in ascending name order, as the items are sent.
    QByteArray encoded;
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
        if (!encoded.isEmpty())
            encoded += '&';
        // Names and values are encoded apart, so an & or = inside a value cannot split the item.
        // The pair a[b] and 1 2 becomes a%5Bb%5D=1%202.
        encoded += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value());
    }
    if (!encoded.isEmpty())
        url.setQuery(QString::fromLatin1(encoded), QUrl::StrictMode);
    return url;
}

// The parameters are taken by value because the coroutine outlives the call, and a reference could
// dangle after the wait.
QCoro::Task<RevenueOutcome<QByteArray>> RevenueTransport::data(RevenueProvider provider, RevenueEndpoint endpoint, RevenueQuery query,
                                                               QString token, QPointer<RevenueCancel> cancel)
{
    using Out = RevenueOutcome<QByteArray>;
    using K = RevenueError::Kind;
    const QUrl url = requestAddress(provider, endpoint, query);
    const QString scheme = url.scheme();
    // Plain http only on the loopback hosts a preference may name (tests).
    if (url.isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        co_return Out::fail(RevenueError::of(K::unavailable));
    // A flag raised before this point would send no further signal to the connection made below,
    // so it is checked before the request goes out.
    if (cancel && cancel->isCancelled())
        co_return Out::stop();

    QNetworkRequest request(url);
    // A redirect is not followed, so the bearer key goes to no second address. A 302 falls through
    // to the last return as unavailable.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(timeoutMs);
    request.setRawHeader("Authorization", QByteArray("Bearer ") + token.toUtf8());
    request.setRawHeader("Accept", provider == RevenueProvider::lemon ? "application/vnd.api+json" : "application/json");

    QNetworkReply* reply = manager().get(request);
    BoundedReader* reader = BoundedReader::attach(reply, {capBytes, timeoutMs, 0});
    // The reply can be destroyed during the wait; this turns null then, and neither reply nor
    // reader is touched.
    QPointer<QNetworkReply> guard(reply);
    QMetaObject::Connection abort;
    if (cancel)
        abort = QObject::connect(cancel, &RevenueCancel::cancelled, reply, &QNetworkReply::abort);
    co_await reply;
    // From here a late cancel no longer aborts the ended reply. Without a cancel flag the
    // connection is empty and disconnecting it does nothing.
    QObject::disconnect(abort);
    if (!guard)
        co_return Out::fail(RevenueError::of(K::unavailable));
    // Releases the reply on every return below. Deletion is deferred because the coroutine may be
    // resumed from inside the reply's own signal.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });
    // Only the load's own flag makes an ended reply a cancellation.
    if (cancel && cancel->isCancelled())
        co_return Out::stop();

    // Without an HTTP answer the attribute is missing and toInt() gives 0, the case tested further
    // down.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    QByteArray body = reader->takeBody();
    // The reader's own stops come before the status, because a 200 may already have arrived when
    // the body was cut off.
    if (reader->stop() == BoundedReader::Stop::tooLarge)
        co_return Out::fail(RevenueError::of(K::unavailable));
    if (reader->stop() == BoundedReader::Stop::timedOut)
        co_return Out::fail(RevenueError::of(K::offline));
    if (status == 0) {
        co_return Out::fail(RevenueError::of(error != QNetworkReply::NoError && revenuetransport::offlineError(error) ? K::offline : K::unavailable));
    }
    if (status == 200) {
        // A connection that breaks during the body still shows status 200, so the error is checked
        // too and a partial body is not passed on as an answer.
        if (error != QNetworkReply::NoError || body.size() > capBytes)
            co_return Out::fail(RevenueError::of(K::unavailable));
        co_return Out::ok(std::move(body));
    }
    if (status == 401)
        co_return Out::fail(RevenueError::of(K::credentials));
    // For Stripe a 403 names the endpoint the key may not read; for other providers it counts as a
    // bad key, like a 401.
    if (status == 403)
        co_return Out::fail(provider == RevenueProvider::stripe ? RevenueError::permission(endpoint) : RevenueError::of(K::credentials));
    // The rest, such as 429 or 500, ends as unavailable, which RevenueStore treats as passing and
    // asks again after two minutes.
    co_return Out::fail(RevenueError::of(K::unavailable));
}

} // namespace qv
