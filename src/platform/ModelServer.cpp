/*
 * Talks to a chat completion server over HTTP: it checks the base address, sends requests with an
 * optional key, and turns the replies into a listing, a text or an Error. complete() settles the
 * model name, if need be through list(), and both send through exchange(), which bounds the size
 * and time of one request. The reading functions work on status and body alone. The coroutines
 * share the network manager, the running reply and the stop flag, so these may change across a
 * co_await. ServerConversation keeps the history and sends it whole with each turn.
 */
#include "ModelServer.h"

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTimer>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <nlohmann/json.hpp>

namespace qv::platform {

namespace modelServer {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

// The result of one request. A status of 0 means that no HTTP status arrived; when tooLarge or
// timedOut is set the body is empty. More than one flag can be set, so the order in which a caller
// tests them matters.
struct Exchange {
    int status = 0;
    QByteArray body;
    bool tooLarge = false;
    bool timedOut = false;
    bool failed = false; // no answer at all (refused, reset, not found)
};

// One request with a cap on the body and a deadline on the whole exchange;
// redirects are never followed, since a key may ride along. The reply is
// never ended from inside one of its own signals: the end is queued.
QCoro::Task<Exchange> exchange(QNetworkAccessManager& network, QNetworkRequest request, QByteArray verb,
                               QByteArray payload, qint64 cap, int timeoutMs, QPointer<QNetworkReply>* running)
{
    constexpr qint64 buffer = 64 * 1024;
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Stored cookies and cached answers are kept out too, so the reply comes from the server
    // itself.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // Any verb other than "POST" is sent as GET and its payload is ignored.
    QNetworkReply* reply = verb == "POST" ? network.post(request, payload) : network.get(request);
    // Handed out before the first wait, so that stop() can reach the request while it runs.
    if (running)
        *running = reply;
    // The network thread holds no more than this unread; a posting reply
    // learns the limit only as its request goes out, so it is given again then.
    reply->setReadBufferSize(buffer);
    const auto limit = [reply] { reply->setReadBufferSize(buffer); };
    QObject::connect(reply, &QNetworkReply::socketStartedConnecting, reply, limit);
    QObject::connect(reply, &QNetworkReply::requestSent, reply, limit);
    // The handlers below are connected to the reply, which can outlive this coroutine's frame, so
    // what they write to is held by shared pointers and not by locals.
    auto shared = std::make_shared<Exchange>();
    auto body = std::make_shared<QByteArray>();
    auto ended = std::make_shared<bool>(false);
    // The first call marks the exchange as ended and drops the bytes collected; later calls do
    // nothing. By the time the queued abort runs the reply may have finished by itself, hence the
    // second test.
    const auto end = [reply, ended, body] {
        if (*ended)
            return;
        *ended = true;
        *body = QByteArray();
        QMetaObject::invokeMethod(reply, [reply] { if (!reply->isFinished()) reply->abort(); }, Qt::QueuedConnection);
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, shared, body, ended, cap, end] {
        if (*ended)
            return;
        // Reads at most one byte past the cap: with a cap of 10 and 8 bytes held, up to 3 are
        // taken, and a total of 11 proves the body too large while exactly 10 passes.
        body->append(reply->read(cap + 1 - body->size()));
        if (body->size() > cap) {
            shared->tooLarge = true;
            end();
        }
    });
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, shared, cap, end] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A declared length above the cap ends the exchange before the body is collected. The
        // header may be absent, and then the count in the readyRead handler decides.
        if (length.isValid() && length.toLongLong() > cap) {
            shared->tooLarge = true;
            end();
        }
    });
    // Owned by the reply and deleted with it. Arriving data does not restart it, so a slow trickle
    // of bytes cannot stretch the exchange.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, [shared, end] {
        shared->timedOut = true;
        end();
    });
    deadline->start(timeoutMs);
    QPointer<QNetworkReply> guard(reply);
    co_await reply;
    // The reply finishes inside its own calls (a signal of the network code,
    // or the queued end): go on from the event loop, so that whatever the
    // caller does next (dropping the server and its network manager) happens
    // once those calls have returned.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // The network manager owns its replies, so dropping it during the wait deletes this one. The
    // pointer must not be touched then, and the exchange counts as failed.
    if (!guard) {
        shared->failed = true;
        co_return *shared;
    }
    deadline->stop();
    // Bytes may still be buffered when the reply finishes; they are taken under the same cap.
    // After end() they are left alone, so the body stays empty.
    if (!*ended && reply->bytesAvailable() > 0) {
        body->append(reply->read(cap + 1 - body->size()));
        if (body->size() > cap) {
            shared->tooLarge = true;
            *body = QByteArray();
        }
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    shared->status = status.isValid() ? status.toInt() : 0;
    // Statuses such as 404 set a reply error too, but they are answers, so only an error without a
    // status counts as failed. An abort before the headers arrive also lands here, next to
    // timedOut.
    if (shared->status == 0 && reply->error() != QNetworkReply::NoError)
        shared->failed = true;
    // Clears the caller's pointer only while it still names this reply, so a reply stored there
    // since is kept.
    if (running && *running == reply)
        *running = nullptr;
    reply->deleteLater();
    Exchange out = *shared;
    out.body = std::move(*body);
    co_return out;
}

std::optional<nlohmann::json> parsed(const QByteArray& body)
{
    // The parser throws on malformed text, and on an empty body as well; both become nullopt.
    try {
        auto json = nlohmann::json::parse(body.constBegin(), body.constEnd());
        return json;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

QString hostOf(const QUrl& base)
{
    return base.port() > 0 ? base.host() + QLatin1Char(':') + QString::number(base.port()) : base.host();
}

} // namespace modelServer

using namespace modelServer;

std::optional<QUrl> ModelServer::acceptedBase(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 2048)
        return std::nullopt;
    QUrl url(trimmed, QUrl::StrictMode);
    // Credentials in the address are refused, and so are a query and a fragment, which would stay
    // on the URL when serverRequest extends its path.
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    // Plain http would carry the key and the messages unencrypted, so it is accepted for loopback
    // hosts only.
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && isLoopbackHost(url.host())))
        return std::nullopt;
    QString path = url.path();
    // Trailing slashes go because the request tails begin with one: "/v1/" becomes "/v1", and a
    // lone "/" becomes empty.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path);
    return url;
}

QString ModelServer::defaultBase() { return QStringLiteral("http://127.0.0.1:11434/v1"); }

ModelServer::ModelServer(Settings settings) : m_settings(std::move(settings)) {}
ModelServer::~ModelServer() = default;

namespace {
QNetworkRequest serverRequest(const ModelServer::Settings& settings, const QString& tail)
{
    // Appends to the base path as it stands, "/v1" and "/models" giving "/v1/models", so the
    // settings should hold a URL that acceptedBase() returned, without a trailing slash.
    QUrl url = settings.base;
    url.setPath(url.path() + tail);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/json");
    // The key goes to the server's own origin only: the request is built on
    // the accepted base and redirects are never followed.
    if (settings.key && !settings.key->isEmpty())
        request.setRawHeader("Authorization", "Bearer " + settings.key->toUtf8());
    return request;
}
} // namespace

ModelServer::Listing ModelServer::readListing(int status, const QByteArray& body)
{
    Listing listing;
    const auto json = status == 200 ? parsed(body) : std::nullopt;
    if (json && json->is_object()) {
        const auto data = json->find("data");
        if (data != json->end() && data->is_array()) {
            // A "data" array is enough for ready, even when it yields no models; callers test the
            // list separately. Entries without a non-empty string id are skipped.
            listing.state = State::ready;
            for (const auto& entry : *data) {
                if (!entry.is_object())
                    continue;
                const auto id = entry.find("id");
                if (id != entry.end() && id->is_string() && !id->get<std::string>().empty())
                    listing.models.append(QString::fromStdString(id->get<std::string>()));
            }
            return listing;
        }
    }
    // Reached when there was no usable list. Status 503, or "loading" anywhere in the body in any
    // letter case, is read as a server still starting up; otherwise the state keeps its default.
    if (status == 503 || body.toLower().contains("loading"))
        listing.state = State::preparing;
    return listing;
}

QCoro::Task<ModelServer::Listing> ModelServer::list()
{
    // A refused address ends here, before a request with the key is built.
    if (!acceptedBase(m_settings.base.toString()))
        co_return Listing{};
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    const Exchange answer = co_await exchange(*m_network, serverRequest(m_settings, QString::fromLatin1("/models")), "GET", {},
                                              largestList, m_settings.listTimeoutMs, nullptr);
    if (answer.failed || answer.timedOut || answer.tooLarge)
        co_return Listing{};
    co_return readListing(answer.status, answer.body);
}

QCoro::Task<QString> ModelServer::modelName()
{
    // A configured name wins, then the one found earlier, and only then is the server asked.
    QString name = m_settings.model.trimmed();
    if (name.isEmpty())
        name = m_resolvedModel.value_or(QString());
    if (name.isEmpty()) {
        const Listing listing = co_await list();
        if (listing.state == State::ready && !listing.models.isEmpty())
            name = listing.models.first();
        // An empty result is not remembered, so after a failed listing the next turn asks again.
        if (!name.isEmpty())
            m_resolvedModel = name;
    }
    co_return name;
}

bool ModelServer::saysOverflow(int status, const QByteArray& body)
{
    // Only these two statuses can report a full context window; the same words under status 500 do
    // not count.
    if (status != 400 && status != 413)
        return false;
    QString code;
    QString message;
    if (const auto json = parsed(body); json && json->is_object()) {
        // The details are looked up inside an "error" object when there is one and at the top
        // level otherwise. An "error" that is a plain string serves as the message.
        const nlohmann::json* error = &*json;
        if (const auto e = json->find("error"); e != json->end() && e->is_object())
            error = &*e;
        if (const auto c = error->find("code"); c != error->end() && c->is_string())
            code = QString::fromStdString(c->get<std::string>());
        if (const auto m = error->find("message"); m != error->end() && m->is_string())
            message = QString::fromStdString(m->get<std::string>());
        else if (const auto e = json->find("error"); e != json->end() && e->is_string())
            message = QString::fromStdString(e->get<std::string>());
    } else {
        message = QString::fromUtf8(body.left(4096));
    }
    if (code == QLatin1String("context_length_exceeded"))
        return true;
    message = message.toLower();
    // Without the exact code, the message must hold "context" and one of the words below. "Maximum
    // context length is 4096 tokens" passes through "length"; "invalid context" does not.
    if (!message.contains(QLatin1String("context")))
        return false;
    for (const char* word : {"length", "size", "window", "exceed"})
        if (message.contains(QLatin1String(word)))
            return true;
    return false;
}

ModelServer::Answer ModelServer::readCompletion(const QString& host, int status, const QByteArray& body)
{
    const QString where = QStringLiteral("The model server at %1").arg(host);
    if (status < 200 || status > 299) {
        // The overflow flag set here is what makes ServerConversation::reply() try again with a
        // shorter history.
        Error error{QStringLiteral("%1 answered with status %2.").arg(where).arg(status), status, saysOverflow(status, body)};
        return error;
    }
    const auto json = parsed(body);
    const auto unreadable = [&] {
        return Error{QStringLiteral("%1 gave an answer that is no chat completion (status %2).").arg(where).arg(status),
                     status, false};
    };
    if (!json || !json->is_object())
        return unreadable();
    const auto choices = json->find("choices");
    if (choices == json->end() || !choices->is_array() || choices->empty() || !(*choices)[0].is_object())
        return unreadable();
    // Only the first choice is read; any further ones are ignored.
    const auto& first = (*choices)[0];
    const auto message = first.find("message");
    if (message == first.end() || !message->is_object())
        return unreadable();
    const auto content = message->find("content");
    // A missing or null content gets its own error, apart from an unreadable answer. An empty
    // string is accepted as text.
    if (content == message->end() || !content->is_string())
        return Error{QStringLiteral("%1 gave no text (status %2).").arg(where).arg(status), status, false};
    return QString::fromStdString(content->get<std::string>());
}

namespace modelServer {
nlohmann::json completionPayload(const QString& model, const QList<ModelServer::Message>& messages)
{
    nlohmann::json list = nlohmann::json::array();
    for (const ModelServer::Message& m : messages) {
        nlohmann::json entry = nlohmann::json::object();
        entry["role"] = m.role.toStdString();
        entry["content"] = m.content.toStdString();
        list.push_back(std::move(entry));
    }
    nlohmann::json payload = nlohmann::json::object();
    payload["model"] = model.toStdString();
    payload["messages"] = std::move(list);
    payload["temperature"] = 0.2;
    // Without streaming the answer is one JSON document, which is what readCompletion() parses.
    payload["stream"] = false;
    return payload;
}
} // namespace modelServer

ModelServer::Error ModelServer::stoppedError()
{
    Error error{QString::fromLatin1("The build was stopped."), std::nullopt, false};
    error.stopped = true;
    return error;
}

void ModelServer::stop()
{
    // Set before the abort, so that the waiting turn finds the flag when it resumes and reports a
    // stop instead of a server that does not answer.
    m_stopped = true;
    // Queued: the turn waiting on it resumes after this call has returned.
    if (QNetworkReply* reply = m_running.data())
        QMetaObject::invokeMethod(reply, [reply] { if (!reply->isFinished()) reply->abort(); }, Qt::QueuedConnection);
}

QCoro::Task<ModelServer::Answer> ModelServer::complete(QList<Message> messages)
{
    if (m_stopped)
        co_return stoppedError();
    const QString host = hostOf(m_settings.base);
    if (!acceptedBase(m_settings.base.toString()))
        co_return Error{QString::fromLatin1("The model server address is not used: only https, or http on this computer."),
                        std::nullopt, false};
    if (!m_network)
        m_network = std::make_unique<QNetworkAccessManager>();
    const QString model = co_await modelName();
    // modelName() may have waited for a listing. list() does not register its reply in m_running,
    // so stop() cannot abort it, and the flag is tested here instead.
    if (m_stopped)
        co_return stoppedError();
    if (model.isEmpty())
        co_return Error{QString::fromLatin1("The model server at %1 names no model.").arg(host), std::nullopt, false};
    // Built outside the coroutine: GCC 12 mishandles braced lists inside one.
    const nlohmann::json payload = completionPayload(model, messages);
    QNetworkRequest request = serverRequest(m_settings, QString::fromLatin1("/chat/completions"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // By default dump() throws on invalid UTF-8; with `replace` it puts in the replacement
    // character and the request still goes out.
    const std::string text = payload.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (m_stopped)
        co_return stoppedError();
    const Exchange answer = co_await exchange(*m_network, request, "POST", QByteArray::fromStdString(text), largestAnswer,
                                              m_settings.turnTimeoutMs, &m_running);
    // Tested before the other outcomes, since an aborted request would otherwise look like a
    // failed one.
    if (m_stopped)
        co_return stoppedError();
    // Comes before the test of `failed`, because a request aborted by its deadline can carry both
    // flags.
    if (answer.timedOut) {
        Error late{QString::fromLatin1("The model server at %1 did not answer in time.").arg(host), std::nullopt, false};
        late.timedOut = true;
        co_return late;
    }
    if (answer.tooLarge)
        co_return Error{QString::fromLatin1("The model server at %1 answered with more than 1 MiB.").arg(host), std::nullopt,
                        false};
    if (answer.failed || answer.status == 0)
        co_return Error{QString::fromLatin1("The model server at %1 does not answer.").arg(host), std::nullopt, false};
    co_return readCompletion(host, answer.status, answer.body);
}

ServerConversation::ServerConversation(std::shared_ptr<ModelServer> server, QString instructions)
    : m_server(std::move(server))
{
    // The instructions stay the first entry for the conversation's whole life; reply() relies on
    // that when it takes m_history.first().
    m_history.append({QStringLiteral("system"), std::move(instructions)});
}

QCoro::Task<ModelServer::Answer> ServerConversation::reply(QString text)
{
    // Held for the turn: the conversation may be dropped while it waits.
    const std::shared_ptr<ModelServer> server = m_server;
    const ModelServer::Message turn{QString::fromLatin1("user"), text};
    // The turn goes into a copy. m_history takes it only once a text has come back, so a failed
    // turn leaves no question without an answer in it.
    QList<ModelServer::Message> messages = m_history;
    messages.append(turn);
    ModelServer::Answer answer = co_await server->complete(messages);
    if (const auto* error = std::get_if<ModelServer::Error>(&answer); error && error->overflow) {
        // A full context window: the dialogue goes on after the instructions alone.
        const ModelServer::Message system = m_history.first();
        // The history is cut before the second attempt and stays cut even if that fails too. With
        // 9 entries the first request holds 10 messages and the second 2. There is no third
        // attempt.
        m_history.clear();
        m_history.append(system);
        QList<ModelServer::Message> again;
        again.append(system);
        again.append(turn);
        answer = co_await server->complete(std::move(again));
    }
    if (const auto* content = std::get_if<QString>(&answer)) {
        // Question and answer are added together, so after the instructions the roles keep
        // alternating between user and assistant.
        m_history.append(turn);
        ModelServer::Message said;
        said.role = QString::fromLatin1("assistant");
        said.content = *content;
        m_history.append(said);
    }
    co_return answer;
}

} // namespace qv::platform
