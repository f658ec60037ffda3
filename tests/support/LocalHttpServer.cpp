#include "support/LocalHttpServer.h"

#include <QFile>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <memory>

namespace qv::test {

LocalHttpServer::LocalHttpServer(QObject* parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::onConnection);
}

bool LocalHttpServer::start()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QUrl LocalHttpServer::origin() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void LocalHttpServer::serve(const QString& path, const Answer& answer)
{
    m_answers.insert(path, answer);
}

void LocalHttpServer::serve(const QString& path, const QByteArray& body, int status)
{
    Answer a;
    a.body = body;
    a.status = status;
    serve(path, a);
}

QStringList LocalHttpServer::targets() const
{
    QStringList out;
    for (const QString& line : m_lines)
        out << line.section(QLatin1Char(' '), 1, 1);
    return out;
}

int LocalHttpServer::count(const QString& path) const
{
    int n = 0;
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
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = buffer->left(end);
            buffer->clear();
            const QByteArray line = head.left(head.indexOf("\r\n") < 0 ? head.size() : head.indexOf("\r\n"));
            m_lines << QString::fromLatin1(line);
            m_headers << head;
            const QString target = QString::fromLatin1(line.split(' ').value(1));
            const QString path = target.section(QLatin1Char('?'), 0, 0);
            Answer answer;
            if (m_answers.contains(path))
                answer = m_answers.value(path);
            else
                answer.status = 404;
            if (answer.hang)
                return;
            QPointer<QTcpSocket> guard(socket);
            auto send = [this, guard, answer] {
                if (!guard)
                    return;
                QByteArray out = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status) + "\r\n";
                out += "Content-Type: " + answer.contentType + "\r\n";
                for (const auto& [name, value] : answer.headers)
                    out += name + ": " + value + "\r\n";
                if (answer.endless) {
                    out += "Transfer-Encoding: chunked\r\n\r\n";
                    guard->write(out);
                    streamEndless(guard, answer);
                    return;
                }
                if (!answer.omitLength && answer.status != 304)
                    out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
                out += "Connection: close\r\n\r\n";
                if (answer.status != 304) {
                    out += answer.body;
                    m_bodyBytes += answer.body.size();
                }
                guard->write(out);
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
    const QByteArray chunk = QByteArray::number(answer.body.size(), 16) + "\r\n" + answer.body + "\r\n";
    auto* timer = new QTimer(socket);
    auto sent = std::make_shared<qint64>(0);
    connect(timer, &QTimer::timeout, socket, [this, socket, chunk, answer, sent, timer] {
        if (socket->state() != QAbstractSocket::ConnectedState || *sent >= answer.endlessLimit || answer.body.isEmpty()) {
            timer->stop();
            socket->disconnectFromHost();
            return;
        }
        if (socket->bytesToWrite() > 0)
            return; // only as fast as the client takes it
        socket->write(chunk);
        *sent += answer.body.size();
        m_bodyBytes += answer.body.size();
    });
    timer->start(answer.paceMs);
}

QByteArray recordedAnswer(const QString& folder, const QString& name)
{
    QFile file(folder + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

} // namespace qv::test
