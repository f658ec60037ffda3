#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QUrl>
#include <atomic>
#include <functional>
#include <optional>
#include <memory>

class QTcpSocket;
class QThread;

namespace qv::test {

// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for tests of the
// network clients: it serves recorded answers by path, can delay, hang,
// stream without a length or set any status, and logs each request line.
// Started on a thread of its own it keeps sending while the thread under
// test is busy, as a host on the network would.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    struct Answer {
        int status = 200;
        QByteArray body{};
        QByteArray contentType = "application/json";
        int delayMs = 0;
        bool hang = false;        // read the request, never answer
        bool omitLength = false;  // no Content-Length: the body runs until the connection closes
        // Chunked, with no end: the body is sent again as one more chunk every
        // `paceMs` once the last one has left, until the client goes away (or
        // after `endlessLimit` bytes, so that a test always ends). A pace of 0
        // sends the next chunk as soon as the last one has left.
        bool endless = false;
        int paceMs = 2;
        // With `endless`: "Content-Length" says this many bytes, but the body
        // runs on without end and without chunks (a lying length).
        qint64 declaredLength = -1;
        qint64 endlessLimit = 64 * 1024 * 1024;
        QList<QPair<QByteArray, QByteArray>> headers{};
    };

    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;
    bool start();
    // Serves from a thread of its own (the server must have no parent).
    bool startOnOwnThread();
    QUrl origin() const; // http://127.0.0.1:<port>

    // Answers requests whose path (without the query) is `path`; unknown paths get 404.
    // A `path` with a query ("/x?n=0") answers that exact target before the path's own answer.
    void serve(const QString& path, const Answer& answer);
    void serve(const QString& path, const QByteArray& body, int status = 200);
    // Answers every path that begins with `prefix` and has no answer of its own.
    void servePrefix(const QString& prefix, const Answer& answer);
    // Answers every path that has no answer of its own.
    void serveAll(const Answer& answer);
    // Asked first for every request (on the server's thread, under its lock):
    // an answer made from the request line and body, or none to go on with
    // the recorded answers.
    using Responder = std::function<std::optional<Answer>(const QByteArray& requestLine, const QByteArray& body)>;
    void setResponder(Responder responder);

    QStringList requestLines() const;
    // The request targets ("/path?query") in arrival order.
    QStringList targets() const;
    QList<QByteArray> requestHeaders() const;
    // The bodies of the requests, in arrival order (empty for those without).
    QList<QByteArray> requestBodies() const;
    int count(const QString& path) const;
    // Body bytes written to clients so far (endless answers count each chunk).
    qint64 bodyBytesSent() const { return m_bodyBytes; }
    // Connections held by a hanging answer that the client has closed.
    int hungClosed() const { return m_hungClosed; }
    // What one loopback connection may hold in flight beyond what its reader
    // took: the largest send buffer and receive window the kernel grows for
    // it (a loaded machine lets the window grow while the reader waits), at
    // least 16 MiB.
    static qint64 kernelInFlightBytes();
    void clearLog();

private:
    void onConnection();
    void streamEndless(QPointer<QTcpSocket> socket, const Answer& answer);

    QTcpServer m_server;
    mutable QMutex m_lock; // the answers and the log, read by the test's thread
    QHash<QString, Answer> m_answers;
    QList<QPair<QString, Answer>> m_prefixes;
    std::optional<Answer> m_fallback;
    Responder m_responder;
    QStringList m_lines;
    QList<QByteArray> m_headers;
    QList<QByteArray> m_bodies;
    std::atomic<qint64> m_bodyBytes{0};
    std::atomic<int> m_hungClosed{0};
    std::unique_ptr<QThread> m_thread;
};

// A recorded answer of the test data folder `folder`.
QByteArray recordedAnswer(const QString& folder, const QString& name);

} // namespace qv::test
