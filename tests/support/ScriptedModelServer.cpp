/*
 * Plays a chat-completions server over LocalHttpServer. A test queues turns with script(), and
 * respond() picks one for each request by how its system message begins, recording the request
 * body as it goes. The test then reads back what was asked through completions() and asked().
 * Requests are served on another thread than the test's, so the scripts, counters and records are
 * touched under `m_lock`.
 */
#include "ScriptedModelServer.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qv::test {

// Wraps the text in the envelope a client unpacks as choices[0].message.content; status and
// content type keep Turn's defaults, 200 and JSON.
ScriptedModelServer::Turn ScriptedModelServer::says(const QString& content)
{
    QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")}, {QStringLiteral("content"), content}};
    QJsonObject choice{{QStringLiteral("index"), 0}, {QStringLiteral("message"), message}};
    QJsonObject root{{QStringLiteral("id"), QStringLiteral("scripted")}, {QStringLiteral("choices"), QJsonArray{choice}}};
    Turn t;
    t.body = QJsonDocument(root).toJson(QJsonDocument::Compact);
    return t;
}

ScriptedModelServer::Turn ScriptedModelServer::fails(int status, const QByteArray& body)
{
    Turn t;
    t.status = status;
    t.body = body;
    return t;
}

ScriptedModelServer::ScriptedModelServer() : m_http(std::make_unique<LocalHttpServer>())
{
    // Needs no lock, since the serving thread does not run before start().
    m_models.body = "{\"object\":\"list\",\"data\":[{\"id\":\"scripted-model\",\"object\":\"model\"}]}";
    m_http->setResponder([this](const QByteArray& line, const QByteArray& body) { return respond(line, body); });
}

ScriptedModelServer::~ScriptedModelServer() = default;

bool ScriptedModelServer::start() { return m_http->startOnOwnThread(); }

QUrl ScriptedModelServer::base() const
{
    QUrl url = m_http->origin();
    // The same prefix respond() compares against: a client that appends /models asks for
    // /v1/models.
    url.setPath(QStringLiteral("/v1"));
    return url;
}

void ScriptedModelServer::setModels(int status, const QByteArray& body)
{
    // Status and body change under one lock, so no answer pairs the new status with the old body.
    QMutexLocker lock(&m_lock);
    m_models.status = status;
    m_models.body = body;
}

void ScriptedModelServer::script(const QString& systemStart, QList<Turn> turns)
{
    QMutexLocker lock(&m_lock);
    // Entries are searched in the order added, so a longer, more specific beginning must be
    // scripted before a shorter one that also matches it.
    m_scripts.append({systemStart, std::move(turns)});
}

QString systemOf(const QJsonObject& completion)
{
    const QJsonArray messages = completion.value(QStringLiteral("messages")).toArray();
    for (const auto& m : messages)
        if (m.toObject().value(QStringLiteral("role")).toString() == QLatin1String("system"))
            return m.toObject().value(QStringLiteral("content")).toString();
    return {};
}

// Walks backwards, so earlier user turns of the history are passed over. Content that is not a
// plain string, such as an array of parts, reads as empty.
QString lastUserOf(const QJsonObject& completion)
{
    const QJsonArray messages = completion.value(QStringLiteral("messages")).toArray();
    for (auto it = messages.end(); it != messages.begin();) {
        --it;
        if (it->toObject().value(QStringLiteral("role")).toString() == QLatin1String("user"))
            return it->toObject().value(QStringLiteral("content")).toString();
    }
    return {};
}

std::optional<LocalHttpServer::Answer> ScriptedModelServer::respond(const QByteArray& line, const QByteArray& body)
{
    QMutexLocker lock(&m_lock);
    const QList<QByteArray> parts = line.split(' ');
    // value() gives an empty array where a malformed request line has too few parts, where
    // indexing would be out of range.
    const QByteArray method = parts.value(0);
    const QByteArray target = parts.value(1);
    if (method == "GET" && target == "/v1/models") {
        ++m_modelLists;
        return m_models;
    }
    if (method != "POST" || target != "/v1/chat/completions")
        return std::nullopt;
    const QJsonObject completion = QJsonDocument::fromJson(body).object();
    // Recorded before a script is looked for, so a request that ends in the 500 below still shows
    // up in completions(). A body that is not JSON is kept as an empty object.
    m_completions.append(completion);
    const QString system = systemOf(completion);
    for (const auto& [start, turns] : m_scripts) {
        if (!system.startsWith(start) || turns.isEmpty())
            continue;
        // The counter goes by the script's beginning, not by connection. With two turns, requests
        // one to four see n = 0, 1, 2, 3 and get turns 0, 1, 1, 1.
        const int n = m_next.value(start);
        m_next[start] = n + 1;
        const Turn& turn = turns.at(std::min<qsizetype>(n, turns.size() - 1));
        LocalHttpServer::Answer answer;
        answer.status = turn.status;
        answer.body = turn.body;
        answer.hang = turn.hang;
        answer.contentType = turn.contentType;
        answer.endless = turn.endless;
        answer.endlessLimit = turn.endlessLimit;
        answer.paceMs = turn.paceMs;
        return answer;
    }
    // An unscripted conversation gets an error that names the cause, so the client fails at once.
    LocalHttpServer::Answer none;
    none.status = 500;
    none.body = "{\"error\":{\"message\":\"no script for this conversation\"}}";
    return none;
}

QList<QJsonObject> ScriptedModelServer::completions() const
{
    QMutexLocker lock(&m_lock);
    return m_completions;
}

QList<QJsonObject> ScriptedModelServer::completions(const QString& systemStart) const
{
    QList<QJsonObject> out;
    // Takes no lock here: completions() locks and returns a copy, and locking the non-recursive
    // mutex around that call would deadlock.
    for (const QJsonObject& c : completions())
        if (systemOf(c).startsWith(systemStart))
            out.append(c);
    return out;
}

QStringList ScriptedModelServer::asked(const QString& systemStart) const
{
    QStringList out;
    for (const QJsonObject& c : completions(systemStart))
        out.append(lastUserOf(c));
    return out;
}

int ScriptedModelServer::modelLists() const
{
    QMutexLocker lock(&m_lock);
    return m_modelLists;
}

} // namespace qv::test
