/*
 * Makes a manager drop its connections after a quiet spell: a finished reply restarts a
 * single-shot timer, which clears the connection cache when it runs out.
 */
#include "services/network/IdleConnections.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <algorithm>

namespace qv::IdleConnections {

void letGoWhenIdle(QNetworkAccessManager* manager, int afterMs)
{
    auto* rest = new QTimer(manager);
    rest->setSingleShot(true);
    rest->setInterval(afterMs);
    QObject::connect(manager, &QNetworkAccessManager::finished, rest, qOverload<>(&QTimer::start));
    QObject::connect(rest, &QTimer::timeout, manager, [manager, rest] {
        // Its replies are its children; one still running waits for its own end.
        const QList<QNetworkReply*> replies = manager->findChildren<QNetworkReply*>();
        // Nothing is lost by returning, since that reply's own end starts the timer again.
        if (std::any_of(replies.begin(), replies.end(), [](const QNetworkReply* r) { return r->isRunning(); }))
            return;
        manager->clearConnectionCache();
    });
}

} // namespace qv::IdleConnections
