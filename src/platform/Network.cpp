#include "platform/Network.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkRequest>
#include <QThread>

namespace qv::Network {

namespace {

// Shared by every service, so it keeps nothing: no cookie set by one host's
// answer can ride along on another service's request.
class KeepNoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

} // namespace

QNetworkAccessManager& manager()
{
    Q_ASSERT(!QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread());
    static QNetworkAccessManager* shared = [] {
        auto* m = new QNetworkAccessManager; // lives as long as the process
        m->setCookieJar(new KeepNoCookies(m));
        m->setCache(nullptr);
        m->setStrictTransportSecurityEnabled(false); // one service's answer sets no rule for the others
        m->setAutoDeleteReplies(false); // each service reads its reply after finished, then deletes it
        // A request that names no policy follows nothing.
        m->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
        return m;
    }();
    return *shared;
}

} // namespace qv::Network
