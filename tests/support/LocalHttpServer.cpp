/*
 * Each accepted socket gathers bytes until one whole request is in, logs it, picks an answer under
 * m_lock, then sends it outside the lock, at once or from a timer. The setters and log readers
 * take the same lock, so a test may call them while another thread answers; the two counters are
 * atomics instead. A plain answer closes its connection after writing, while an endless one is
 * handed to streamEndless(), which keeps writing from socket signals or a timer. The server has to
 * be listening before origin() gives a usable port.
 */
#include "support/LocalHttpServer.h"

#include <QCoreApplication>
#include <algorithm>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <memory>

namespace qv::test {

LocalHttpServer::LocalHttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::onConnection);
}

LocalHttpServer::~LocalHttpServer()
{
    if (!m_thread)
        return;
    // Everything the thread made ends on it, then the server comes home.
    QThread* home = QCoreApplication::instance()->thread();
    // An object can only be pushed to another thread from the one it lives in, so this runs over
    // there. The call blocks until it is done and would deadlock if the server were destroyed on
    // its own thread.
    QMetaObject::invokeMethod(
        this,
        [this, home] {
            m_server.close();
            // Accepted sockets are children of m_server. Their answer timers go with them, so none
            // fires during the move.
            qDeleteAll(m_server.findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly));
            m_server.moveToThread(home);
            moveToThread(home);
        },
        Qt::BlockingQueuedConnection);
    m_thread->quit();
    // A QThread must have finished before it is destroyed, which m_thread does right after this
    // body.
    m_thread->wait();
}

bool LocalHttpServer::start()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

bool LocalHttpServer::startOnOwnThread()
{
    // Qt refuses to move an object that has a parent. The thread is kept even when listening
    // fails, so a second call returns false as well.
    if (parent() || m_thread)
        return false;
    m_thread = std::make_unique<QThread>();
    m_thread->start();
    moveToThread(m_thread.get());
    // m_server is a member, not a QObject child, so moving this object does not take it along.
    m_server.moveToThread(m_thread.get());
    bool listening = false;
    // Listening has to happen on the thread that will get the socket's events. Blocking keeps the
    // captured reference to `listening` valid.
    QMetaObject::invokeMethod(
        this, [this, &listening] { listening = m_server.listen(QHostAddress::LocalHost, 0); }, Qt::BlockingQueuedConnection);
    return listening;
}

QStringList LocalHttpServer::requestLines() const
{
    QMutexLocker locker(&m_lock);
    return m_lines;
}

QList<QByteArray> LocalHttpServer::requestHeaders() const
{
    QMutexLocker locker(&m_lock);
    return m_headers;
}

QList<QByteArray> LocalHttpServer::requestBodies() const
{
    QMutexLocker locker(&m_lock);
    return m_bodies;
}

void LocalHttpServer::clearLog()
{
    QMutexLocker locker(&m_lock);
    m_lines.clear();
    m_headers.clear();
    m_bodies.clear();
}

QUrl LocalHttpServer::origin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void LocalHttpServer::serve(const QString& path, const Answer& answer)
{
    QMutexLocker locker(&m_lock);
    m_answers.insert(path, answer);
}

void LocalHttpServer::servePrefix(const QString& prefix, const Answer& answer)
{
    QMutexLocker locker(&m_lock);
    // The first registered match wins, not the longest: "/a" added before "/a/b" also answers
    // "/a/b/c".
    m_prefixes.append({prefix, answer});
}

void LocalHttpServer::setResponder(Responder responder)
{
    QMutexLocker locker(&m_lock);
    m_responder = std::move(responder);
}

void LocalHttpServer::serveAll(const Answer& answer)
{
    QMutexLocker locker(&m_lock);
    m_fallback = answer;
}

void LocalHttpServer::serve(const QString& path, const QByteArray& body, int status)
{
    Answer a;
    a.body = body;
    a.status = status;
    // The other overload takes m_lock. It is not recursive, so it must not be held here.
    serve(path, a);
}

QStringList LocalHttpServer::targets() const
{
    QStringList out;
    // "GET /x?n=0 HTTP/1.1" gives "/x?n=0". The loop walks a copy, so the lock is not held
    // meanwhile.
    for (const QString& line : requestLines())
        out << line.section(QLatin1Char(' '), 1, 1);
    return out;
}

int LocalHttpServer::count(const QString& path) const
{
    int n = 0;
    // The query is cut from the logged target only, so count("/x") includes "/x?n=0" while
    // count("/x?n=0") is 0.
    for (const QString& target : targets())
        if (target.section(QLatin1Char('?'), 0, 0) == path)
            ++n;
    return n;
}

static QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 304: return "Not Modified";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

void LocalHttpServer::onConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // A request may arrive over several readyRead signals; the lambda's shared pointer keeps
        // the bytes between them.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer->left(end);
            // A request with a body is answered once the whole body has arrived.
            qint64 length = 0;
            // Splitting at '\n' leaves a '\r' on each field, which trimmed() removes. Without the
            // header, length stays 0 and the request is complete at the blank line.
            for (const QByteArray& field : head.split('\n'))
                if (field.trimmed().toLower().startsWith("content-length:"))
                    length = field.mid(field.indexOf(':') + 1).trimmed().toLongLong();
            // The 4 is the blank line's "\r\n\r\n". With a 100-byte head, a length of 20 and 110
            // bytes read, 6 body bytes are in and the wait goes on.
            if (buffer->size() - (end + 4) < length)
                return;
            const QByteArray body = buffer->mid(end + 4, length);
            buffer->clear();
            const QByteArray line = head.left(head.indexOf("\r\n") < 0 ? head.size() : head.indexOf("\r\n"));
            const QString target = QString::fromLatin1(line.split(' ').value(1));
            const QString path = target.section(QLatin1Char('?'), 0, 0);
            Answer answer;
            {
                // One lock covers all three log lists, so the same index means the same request in
                // each, even around clearLog().
                QMutexLocker locker(&m_lock);
                m_lines << QString::fromLatin1(line);
                m_headers << head;
                m_bodies << body;
                // The responder runs with m_lock held, so calling serve() or requestLines() from
                // it would deadlock.
                const std::optional<Answer> made = m_responder ? m_responder(line, body) : std::nullopt;
                if (made)
                    answer = *made;
                else if (m_answers.contains(target)) // an answer for this query alone
                    answer = m_answers.value(target);
                else if (m_answers.contains(path))
                    answer = m_answers.value(path);
                else if (const auto prefixed = std::find_if(m_prefixes.cbegin(), m_prefixes.cend(),
                                                            [&](const auto& p) { return path.startsWith(p.first); });
                         prefixed != m_prefixes.cend())
                    answer = prefixed->second;
                else if (m_fallback)
                    answer = *m_fallback;
                else
                    answer.status = 404;
            }
            if (answer.hang) {
                connect(socket, &QTcpSocket::disconnected, this, [this] { ++m_hungClosed; });
                return;
            }
            // The client may leave during the delay and the socket delete itself; the guard then
            // turns null.
            QPointer<QTcpSocket> guard(socket);
            auto send = [this, guard, answer] {
                if (!guard)
                    return;
                QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status) + "\r\n";
                out += "Content-Type: " + answer.contentType + "\r\n";
                for (const auto& [name, value] : answer.headers)
                    out += name + ": " + value + "\r\n";
                if (answer.endless && answer.declaredLength >= 0) {
                    out += "Content-Length: " + QByteArray::number(answer.declaredLength) + "\r\n\r\n";
                    guard->write(out);
                    streamEndless(guard, answer);
                    return;
                }
                if (answer.endless) {
                    out += "Transfer-Encoding: chunked\r\n\r\n";
                    guard->write(out);
                    streamEndless(guard, answer);
                    return;
                }
                // A 304 carries no body, so it gets neither a length nor body bytes.
                if (!answer.omitLength && answer.status != 304)
                    out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
                out += "Connection: close\r\n\r\n";
                if (answer.status != 304) {
                    out += answer.body;
                    m_bodyBytes += answer.body.size();
                }
                guard->write(out);
                // Closes only after the pending bytes are written.
                guard->disconnectFromHost();
            };
            if (answer.delayMs > 0)
                QTimer::singleShot(answer.delayMs, socket, send);
            else
                send();
        });
    }
}

void LocalHttpServer::streamEndless(QPointer<QTcpSocket> socket, const Answer& answer)
{
    const bool chunked = answer.declaredLength < 0;
    // The chunk size is in hexadecimal: a 26-byte body is framed as "1a", the body, and a line
    // end.
    const QByteArray chunk = chunked ? QByteArray::number(answer.body.size(), 16) + "\r\n" + answer.body + "\r\n" : answer.body;
    auto sent = std::make_shared<qint64>(0);
    // Writes up to `chunks` more; false once the answer is over.
    auto next = [this, socket, chunk, answer, sent](qint64 chunks = 1) {
        if (!socket)
            return false;
        // An empty body would never move `sent` towards the limit, so it ends here at once.
        if (socket->state() != QAbstractSocket::ConnectedState || *sent >= answer.endlessLimit || answer.body.isEmpty()) {
            socket->disconnectFromHost();
            return false;
        }
        if (socket->bytesToWrite() > 0)
            return true; // only as fast as the client takes it
        // The limit counts body bytes without framing and is checked before each write: limit 100
        // with a 30-byte body stops at 120.
        for (qint64 i = 0; i < chunks && *sent < answer.endlessLimit; ++i) {
            socket->write(chunk);
            *sent += answer.body.size();
            m_bodyBytes += answer.body.size();
        }
        return true;
    };
    if (answer.paceMs <= 0) {
        // Each drained write triggers the next one; the direct call below starts the cycle.
        connect(socket, &QTcpSocket::bytesWritten, socket, [next] { next(); });
        next();
        return;
    }
    // Paced by the clock, not by the count of ticks: a tick that a loaded
    // machine delays sends every chunk it owes, so the rate holds. A client
    // that does not take them banks nothing.
    auto* timer = new QTimer(socket);
    timer->setTimerType(Qt::PreciseTimer);
    auto clock = std::make_shared<QElapsedTimer>();
    auto paced = std::make_shared<qint64>(0); // chunks the clock has allowed so far
    clock->start();
    connect(timer, &QTimer::timeout, socket, [next, timer, socket, clock, paced, pace = answer.paceMs] {
        // With a pace of 2 ms, 11 ms elapsed and 2 chunks already allowed, 5 are owed and 3 go out
        // now.
        const qint64 owed = clock->elapsed() / pace;
        const qint64 chunks = socket && socket->bytesToWrite() == 0 ? owed - *paced : 0;
        *paced = std::max(owed, *paced);
        // Zero chunks still runs the end checks, so a closed connection stops the timer.
        if (!next(chunks))
            timer->stop();
    });
    timer->start(answer.paceMs);
}

QByteArray recordedAnswer(const QString& folder, const QString& name)
{
    QFile file(folder + QLatin1Char('/') + name);
    // An unreadable file and an empty one look the same to the caller.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

qint64 LocalHttpServer::kernelInFlightBytes()
{
    qint64 total = 0;
    for (const char* path : {"/proc/sys/net/ipv4/tcp_rmem", "/proc/sys/net/ipv4/tcp_wmem"}) {
        QFile file(QString::fromLatin1(path));
        const QList<QByteArray> fields = file.open(QIODevice::ReadOnly) ? file.readAll().simplified().split(' ') : QList<QByteArray>();
        // The third field is the maximum. Maxima of 6291456 and 4194304 add up to 10485760, below
        // the floor, so 16777216 is returned.
        total += fields.size() == 3 ? fields[2].toLongLong() : 0;
    }
    return std::max<qint64>(total, 16 * 1024 * 1024);
}

} // namespace qv::test
