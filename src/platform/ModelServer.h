#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>
#include <variant>

#include <QNetworkReply>
#include <QPointer>

class QNetworkAccessManager;

namespace qv::platform {

// A local model server that speaks the common chat-completions HTTP API
// (GET <base>/models, POST <base>/chat/completions). Only https addresses, or
// http to this computer, are ever asked; the optional key goes as a Bearer
// token to that origin only and no redirect is followed. Main thread.
class ModelServer {
public:
    struct Settings {
        QUrl base;                       // e.g. http://127.0.0.1:11434/v1
        QString model;                   // empty: the server's first model
        std::optional<QString> key;      // sent as "Authorization: Bearer …"
        int listTimeoutMs = 3000;
        int turnTimeoutMs = 180000;
    };

    static constexpr qint64 largestList = 256 * 1024;
    static constexpr qint64 largestAnswer = 1024 * 1024;

    enum class State { ready, preparing, unavailable };
    struct Listing {
        State state = State::unavailable;
        QStringList models; // the `data[].id` entries, in order
    };

    struct Message {
        QString role; // "system", "user", "assistant"
        QString content;
        bool operator==(const Message&) const = default;
    };
    struct Error {
        QString message;         // names the host and the status; never the request's text
        std::optional<int> status;
        bool overflow = false;   // the model's context window is full
        bool timedOut = false;   // no whole answer within the turn's time
        bool stopped = false;    // ended by stop()
        bool operator==(const Error&) const = default;
    };
    using Answer = std::variant<QString, Error>;

    // The base address when it may be asked: https anywhere, http only to a
    // loopback host; no user info, no query, no fragment.
    static std::optional<QUrl> acceptedBase(const QString& text);
    static QString defaultBase();

    explicit ModelServer(Settings settings);
    ~ModelServer();
    ModelServer(const ModelServer&) = delete;
    ModelServer& operator=(const ModelServer&) = delete;

    const Settings& settings() const { return m_settings; }

    // What the server answers to GET /models: a `data` list is ready; 503 or
    // an answer that says it is loading is preparing; anything else
    // (nothing listening, a refused base, a larger answer) is unavailable.
    QCoro::Task<Listing> list();

    // One completion of the whole dialogue: "temperature" 0.2, no stream, no
    // token limit; the answer is `choices[0].message.content`.
    QCoro::Task<Answer> complete(QList<Message> messages);
    // Closes the request in flight (the server sees its connection end) and
    // refuses every later one: a stopped build asks nothing more.
    void stop();

    // Pure readings of the server's answers (tested alone).
    static Listing readListing(int status, const QByteArray& body);
    static Answer readCompletion(const QString& host, int status, const QByteArray& body);
    static bool saysOverflow(int status, const QByteArray& body);

private:
    QCoro::Task<QString> modelName(); // empty: the server names none
    static Error stoppedError();

    Settings m_settings;
    std::optional<QString> m_resolvedModel;
    std::unique_ptr<QNetworkAccessManager> m_network;
    QPointer<QNetworkReply> m_running;
    bool m_stopped = false;
};

// One dialogue with the server: the instructions as the "system" message,
// then every answered turn. A turn that overflows the context window is sent
// once more after the system message alone.
class ServerConversation {
public:
    ServerConversation(std::shared_ptr<ModelServer> server, QString instructions);

    QCoro::Task<ModelServer::Answer> reply(QString text);
    // Ends the turn in flight and every later one.
    void stop() { m_server->stop(); }
    const QList<ModelServer::Message>& history() const { return m_history; }

private:
    std::shared_ptr<ModelServer> m_server;
    QList<ModelServer::Message> m_history;
};

} // namespace qv::platform
