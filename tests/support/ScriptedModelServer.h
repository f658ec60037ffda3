#pragma once

#include "LocalHttpServer.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace qv::test {

// A chat-completions model server on 127.0.0.1 that answers from a script:
// GET /v1/models lists one model, and each POST /v1/chat/completions takes
// the next recorded turn of the conversation whose system message begins
// with the given words (the last turn repeats). Every request body is kept.
// It serves from a thread of its own, so a test may wait on another process.
class ScriptedModelServer {
public:
    struct Turn {
        int status = 200;
        QByteArray body; // the whole HTTP body
        bool hang = false;
        QByteArray contentType = "application/json";
        // The body sent again and again, chunked, up to `endlessLimit` bytes
        // (see LocalHttpServer::Answer).
        bool endless = false;
        qint64 endlessLimit = 64 * 1024 * 1024;
        int paceMs = 0;
    };
    // A turn whose answer is `content`, as a server writes it.
    static Turn says(const QString& content);
    // A turn that fails with `status` and `body`.
    static Turn fails(int status, const QByteArray& body = "{\"error\":{\"message\":\"scripted failure\"}}");

    ScriptedModelServer();
    ~ScriptedModelServer();
    bool start();
    QUrl base() const; // http://127.0.0.1:<port>/v1

    void setModels(int status, const QByteArray& body);
    // The turns of the conversation whose instructions begin with `systemStart`.
    void script(const QString& systemStart, QList<Turn> turns);

    // The parsed bodies of the completions asked so far, in order.
    QList<QJsonObject> completions() const;
    // Those of one conversation.
    QList<QJsonObject> completions(const QString& systemStart) const;
    // The user message of the last entry of each completion of one conversation.
    QStringList asked(const QString& systemStart) const;
    int modelLists() const;
    // Held (hanging) turns whose connection the client has closed.
    int hungClosed() const { return m_http->hungClosed(); }
    QList<QByteArray> requestHeaders() const { return m_http->requestHeaders(); }

private:
    std::optional<LocalHttpServer::Answer> respond(const QByteArray& line, const QByteArray& body);

    std::unique_ptr<LocalHttpServer> m_http;
    mutable QMutex m_lock;
    LocalHttpServer::Answer m_models;
    QList<QPair<QString, QList<Turn>>> m_scripts;
    QHash<QString, int> m_next;
    QList<QJsonObject> m_completions;
    int m_modelLists = 0;
};

// The system message of one completion body, and its last user message.
QString systemOf(const QJsonObject& completion);
QString lastUserOf(const QJsonObject& completion);

} // namespace qv::test
