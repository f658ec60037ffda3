/*
 * Collects a reply's body under a byte cap, an idle time and a deadline. The constructor makes the
 * connections and starts the timers; after that the reply's signals drive take(), and a broken
 * limit goes through end(), which notes the reason and aborts the reply. The caller fetches the
 * result with takeBody() once the reply has finished.
 */
#include "services/network/BoundedReader.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <algorithm>
#include <atomic>

namespace qv {

namespace {

std::atomic<double> g_timeScale{1.0};

int scaled(int ms)
{
    // At least 1 ms, since a timer of 0 would fire at the next turn of the event loop.
    return std::max(1, int(ms * g_timeScale.load()));
}

} // namespace

void BoundedReader::setTimeScaleForTesting(double scale)
{
    // Readers already attached keep their times, as the scale is read in the constructor.
    g_timeScale = scale > 0 ? scale : 1.0;
}

BoundedReader* BoundedReader::attach(QNetworkReply* reply, const Limits& limits)
{
    return new BoundedReader(reply, limits);
}

BoundedReader::BoundedReader(QNetworkReply* reply, const Limits& limits)
    : QObject(reply)
    , m_reply(reply)
    , m_limits(limits)
{
    m_limits.capBytes = std::max<qint64>(0, m_limits.capBytes);
    m_reply->setReadBufferSize(bufferBytes);
    // A reply with a body to send starts its network-thread side only once
    // the body is taken, and that side does not learn a limit given before:
    // it is given again as the request goes out, before any answer can come.
    const auto limit = [this] { m_reply->setReadBufferSize(bufferBytes); };
    connect(reply, &QNetworkReply::socketStartedConnecting, this, limit);
    connect(reply, &QNetworkReply::requestSent, this, limit);

    m_idle = new QTimer(this);
    m_idle->setSingleShot(true);
    m_idle->setInterval(scaled(std::max(1, m_limits.idleMs)));
    connect(m_idle, &QTimer::timeout, this, [this] { end(Stop::timedOut); });
    m_deadline = new QTimer(this);
    m_deadline->setSingleShot(true);
    const int deadline = m_limits.deadlineMs > 0 ? m_limits.deadlineMs : 3 * std::max(1, m_limits.idleMs);
    connect(m_deadline, &QTimer::timeout, this, [this] { end(Stop::timedOut); });

    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        m_idle->start();
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > m_limits.capBytes)
            end(Stop::tooLarge);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this] {
        m_idle->start();
        take();
    });
    connect(reply, &QNetworkReply::finished, this, [this] {
        m_idle->stop();
        m_deadline->stop();
    });
    // A finished reply sends no further finished signal to stop the timers; its body is still read
    // by takeBody().
    if (!reply->isFinished()) {
        m_idle->start();
        m_deadline->start(scaled(deadline));
    }
}

void BoundedReader::take()
{
    if (m_stop != Stop::none || !m_reply->isOpen())
        return;
    // Asks for one byte more than the cap to tell full from too long: with a cap of 100, a body of
    // 100 passes and the 101st byte ends it.
    m_body += m_reply->read(m_limits.capBytes + 1 - m_body.size());
    if (m_body.size() > m_limits.capBytes)
        end(Stop::tooLarge);
}

void BoundedReader::end(Stop why)
{
    if (m_stop != Stop::none)
        return;
    // Set before abort(), which emits finished() at once: handlers must already see the reason,
    // and a nested call must return.
    m_stop = why;
    m_body = QByteArray();
    m_idle->stop();
    m_deadline->stop();
    if (!m_reply->isFinished())
        m_reply->abort();
}

QByteArray BoundedReader::takeBody()
{
    take(); // what came with the end
    if (m_stop != Stop::none)
        return QByteArray();
    return std::exchange(m_body, QByteArray());
}

} // namespace qv
