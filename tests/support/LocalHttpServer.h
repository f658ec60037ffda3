#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace qv::test {

// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for tests of the
// network clients: it serves recorded answers by path, can delay, hang,
// stream without a length or set any status, and logs each request line.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        int delayMs = 0;
        bool hang = false;        // read the request, never answer
        bool omitLength = false;  // no Content-Length: the body runs until the connection closes
        // Chunked, with no end: the body is sent again as one more chunk every
        // `paceMs` once the last one has left, until the client goes away (or
        // after `endlessLimit` bytes, so that a test always ends).
        bool endless = false;
        int paceMs = 2;
        qint64 endlessLimit = 64 * 1024 * 1024;
        QList<QPair<QByteArray, QByteArray>> headers;
    };

    explicit LocalHttpServer(QObject* parent = nullptr);
    bool start();
    QUrl origin() const; // http://127.0.0.1:<port>

    // Answers requests whose path (without the query) is `path`; unknown paths get 404.
    void serve(const QString& path, const Answer& answer);
    void serve(const QString& path, const QByteArray& body, int status = 200);

    QStringList requestLines() const { return m_lines; }
    // The request targets ("/path?query") in arrival order.
    QStringList targets() const;
    QList<QByteArray> requestHeaders() const { return m_headers; }
    int count(const QString& path) const;
    // Body bytes written to clients so far (endless answers count each chunk).
    qint64 bodyBytesSent() const { return m_bodyBytes; }
    void clearLog() { m_lines.clear(); m_headers.clear(); }

private:
    void onConnection();
    void streamEndless(QPointer<QTcpSocket> socket, const Answer& answer);

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QStringList m_lines;
    QList<QByteArray> m_headers;
    qint64 m_bodyBytes = 0;
};

// A recorded answer of the test data folder `folder`.
QByteArray recordedAnswer(const QString& folder, const QString& name);

} // namespace qv::test
