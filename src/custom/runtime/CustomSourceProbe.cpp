/*
 * Turns a custom source into parsed data or a failure worded for the user. answer() reads a
 * confirmed file on a worker thread, or sends a GET, follows same-origin redirects itself and
 * hands the body to parse() on a worker thread. parse() tries the stated format first and the
 * guesses of detectionOrder() after it. limitFor() gives the size cap to both the transfer and
 * parse(), so the two agree. Calls share just the network manager, made for the first web request;
 * the coroutine reads it and the timeout between awaits, so the probe must outlive a pending task.
 */
#include "CustomSourceProbe.h"

#include "custom/document/CustomFileSource.h"
#include "services/network/BoundedReader.h"
#include "services/network/WebAddress.h"
#include "services/news/FeedParser.h"
#include "settings/Localization.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroTask>
#include <QCoro/QCoroTimer>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>
#include <nlohmann/json.hpp>

namespace qv {

namespace {

// Custom sources never send or keep cookies.
class ProbeNoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    // Works alongside the Manual cookie attributes answer() sets on its requests: the jar itself
    // has nothing to send and takes nothing in.
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    // A missing port counts as the scheme's default, so https without a port equals https on 443.
    // The scheme counts too: going from http to https on the same host is another origin.
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

QString transportMessage(QNetworkReply::NetworkError error)
{
    // Qt reports a transfer timeout as OperationCanceledError, so both codes read as a server that
    // took too long.
    switch (error) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError:
        return CustomSourceProbe::timeoutMessage();
    case QNetworkReply::HostNotFoundError:
        return CustomSourceProbe::noHostMessage();
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
        return CustomSourceProbe::offlineMessage();
    default:
        return CustomSourceProbe::unreachableMessage();
    }
}

// None means the body doesn't read as this format, which is parse()'s cue to try the next one.
std::optional<CustomJSON> parseAs(const QByteArray& body, CustomFormat format)
{
    switch (format) {
    case CustomFormat::json:
        return CustomJSON::fromJSON(body);
    case CustomFormat::rss:
        return CustomJSON::fromFeed(body);
    case CustomFormat::text:
        return CustomJSON::fromText(body);
    case CustomFormat::csv:
        return CustomJSON::fromCSV(body);
    }
    return std::nullopt;
}

// Runs on a worker thread, so it takes its arguments by value and touches no probe.
CustomSourceProbe::Result readConfirmedFile(QString path, std::optional<CustomFormat> format)
{
    auto read = CustomFileSource::document(path, format);
    if (auto* failure = std::get_if<CustomSourceProbe::Failure>(&read))
        return *failure;
    return CustomSourceProbe::Answer{std::get<CustomFileSource::Document>(std::move(read)).json,
                                     format.value_or(CustomFormat::json)};
}

} // namespace

CustomSourceProbe::CustomSourceProbe(int timeoutMs) : m_timeoutMs(timeoutMs) {}

// Defined here because the header only forward-declares QNetworkAccessManager, and the unique_ptr
// needs the full type to delete it.
CustomSourceProbe::~CustomSourceProbe() = default;

QString CustomSourceProbe::userAgent() { return QStringLiteral("Quorvane (custom widget)"); }

QByteArray CustomSourceProbe::acceptFor(std::optional<CustomFormat> format)
{
    // An unstated format asks for JSON first, matching parse(), which also starts with JSON then.
    // The q=0.5 still lets the server send something else.
    return !format || *format == CustomFormat::json ? QByteArrayLiteral("application/json, */*;q=0.5")
                                                    : QByteArrayLiteral("*/*");
}

qint64 CustomSourceProbe::limitFor(std::optional<CustomFormat> format)
{
    // Only a stated feed gets 3 MiB. A 2.5 MiB feed whose format is left unstated fails as too big
    // before detection could recognise it.
    return format == CustomFormat::rss ? largestFeed : largestAnswer;
}

QString CustomSourceProbe::addressMessage()
{
    return L(QStringLiteral("custom.error.address"), QStringLiteral("The address isn’t valid."));
}
QString CustomSourceProbe::chooseFileMessage()
{
    return L(QStringLiteral("custom.file.choose"), QStringLiteral("Choose the file this widget reads"));
}
QString CustomSourceProbe::tooBigMessage()
{
    return L(QStringLiteral("custom.error.tooBig"), QStringLiteral("The answer is too large to show."));
}
QString CustomSourceProbe::timeoutMessage()
{
    return L(QStringLiteral("custom.error.timeout"), QStringLiteral("The server took too long to answer."));
}
QString CustomSourceProbe::offlineMessage()
{
    return L(QStringLiteral("custom.error.offline"), QStringLiteral("The computer is offline."));
}
QString CustomSourceProbe::noHostMessage()
{
    return L(QStringLiteral("custom.error.noHost"), QStringLiteral("There is no server at this address."));
}
QString CustomSourceProbe::unreachableMessage()
{
    return L(QStringLiteral("custom.error.unreachable"), QStringLiteral("Couldn’t reach the server."));
}

QString CustomSourceProbe::statusMessage(int status)
{
    // The specific codes come first and the rest fall through to the plain wording: 503 is the
    // server's own problem, 418 just reads "The server answered 418."
    if (status == 401 || status == 403)
        return L(QStringLiteral("custom.error.status.key"), QStringLiteral("The server wants a key or a login (%d)."), status);
    if (status == 404 || status == 410)
        return L(QStringLiteral("custom.error.status.gone"), QStringLiteral("There is nothing at this address (%d)."), status);
    if (status == 429)
        return L(QStringLiteral("custom.error.status.busy"), QStringLiteral("Asked too often; the server wants a pause (429)."));
    if (status >= 500 && status <= 599)
        return L(QStringLiteral("custom.error.status.server"), QStringLiteral("The server has a problem of its own (%d)."),
                 status);
    return L(QStringLiteral("custom.error.status"), QStringLiteral("The server answered %d."), status);
}

// Looks for the server's own explanation in a JSON error body; answer() appends it to the status
// message. None when the body is no JSON object or holds no usable text.
std::optional<QString> CustomSourceProbe::serverReason(const QByteArray& body)
{
    // The bound is exclusive: a body of 19999 bytes is searched, one of 20000 is not.
    if (body.size() >= largestReasonBody)
        return std::nullopt;
    const auto parsed = CustomJSON::fromJSON(body);
    if (!parsed || !parsed->root().isObject())
        return std::nullopt;
    const nlohmann::json root = parsed->root().toJSON();
    auto cut = [](const std::string& text) { return QString::fromStdString(text).left(longestReason); };
    // The order is the priority: with both "reason" and "message" filled, "reason" wins. Empty
    // text, arrays and numbers are passed over for the next key.
    for (const char* key : {"reason", "message", "error_message", "detail", "error", "errors", "status_message", "msg"}) {
        const auto it = root.find(key);
        if (it == root.end())
            continue;
        if (it->is_string()) {
            const auto& text = it->get_ref<const std::string&>();
            if (!text.empty())
                return cut(text);
        } else if (it->is_object()) {
            // Covers the nested shape: {"error": {"message": "Bad key"}} gives "Bad key". The
            // inner "reason" is looked up only when there is no inner "message".
            auto inner = it->find("message");
            if (inner == it->end())
                inner = it->find("reason");
            if (inner != it->end() && inner->is_string())
                return cut(inner->get<std::string>());
        }
    }
    return std::nullopt;
}

// The formats worth trying for a body, likeliest first. CSV is not among them, so a table is read
// as one only when the source states it.
QList<CustomFormat> CustomSourceProbe::detectionOrder(const QByteArray& body)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString head = utf8.decode(body.left(200));
    // A head that doesn't decode as UTF-8 counts as empty, which leads to JSON and then text.
    if (utf8.hasError())
        head.clear();
    head = head.trimmed();
    if (head.startsWith(QLatin1Char('<')))
        return {CustomFormat::rss, CustomFormat::text};
    return {CustomFormat::json, CustomFormat::text};
}

// One bad header refuses the whole source instead of being dropped alone. answer() asks this
// before any request is made.
bool CustomSourceProbe::hasUnsafeHeader(const CustomSource& source)
{
    if (source.headers)
        for (auto it = source.headers->cbegin(); it != source.headers->cend(); ++it)
            if (!CustomSource::isSafeHeader(it.key(), it.value()))
                return true;
    return false;
}

// Wider than the "nothing at this address" wording of statusMessage(), which covers 404 and 410
// but not 400 and 422.
bool CustomSourceProbe::saysGone(int status) { return status == 400 || status == 404 || status == 410 || status == 422; }

CustomSourceProbe::Result CustomSourceProbe::parse(const QByteArray& body, std::optional<CustomFormat> format)
{
    // A body of exactly the limit still passes.
    if (body.size() > limitFor(format))
        return Failure{tooBigMessage(), std::nullopt};
    const CustomFormat first = format.value_or(CustomFormat::json);
    // A body that opens as JSON is no table, whatever the source states.
    if (first == CustomFormat::csv) {
        // Tried ahead of the table reader, which might otherwise take JSON text for rows. If the
        // body isn't valid JSON after all, it goes on as CSV.
        const QByteArray head = body.left(200).trimmed();
        if (head.startsWith('{') || head.startsWith('['))
            if (auto json = CustomJSON::fromJSON(body))
                return Answer{std::move(*json), CustomFormat::json};
    }
    if (auto json = parseAs(body, first))
        return Answer{std::move(*json), first};
    // JSON nested past the depth limit and XML that declares entities of
    // its own are no answer at all, not even as their text.
    const bool refused = CustomJSON::nestsTooDeep(body) || FeedParser::declaresEntities(body);
    // The returned Answer names the format that worked, not the stated one: a source stated as rss
    // that sends {"a": 1} comes back as json. The format already tried is skipped.
    for (CustomFormat next : detectionOrder(body)) {
        if (next == first || (refused && next == CustomFormat::text))
            continue;
        if (auto json = parseAs(body, next))
            return Answer{std::move(*json), next};
    }
    // The failure speaks of the format the source stated, not of the last one tried. An unstated
    // format is worded as JSON.
    switch (first) {
    case CustomFormat::rss:
        return Failure{L(QStringLiteral("news.error.notFeed"), QStringLiteral("This address is not a news feed.")), std::nullopt};
    case CustomFormat::text:
    case CustomFormat::csv:
        return Failure{L(QStringLiteral("custom.error.notText"), QStringLiteral("The answer can’t be read as text.")),
                       std::nullopt};
    case CustomFormat::json:
        break;
    }
    return Failure{L(QStringLiteral("custom.error.notJSON"), QStringLiteral("The answer isn’t JSON.")), std::nullopt};
}

// Takes the source by value because the coroutine uses it after suspending, when a caller's object
// may be gone.
QCoro::Task<CustomSourceProbe::Result> CustomSourceProbe::answer(CustomSource source, std::optional<QUuid> reader)
{
    if (source.file) {
        // The confirmation belongs to a widget and file together, so without a reader no file is
        // read.
        if (!reader || !CustomFileAccess::isConfirmed(*reader, source.file))
            co_return Failure{chooseFileMessage(), std::nullopt};
        QFuture<Result> reading = QtConcurrent::run(&readConfirmedFile, *source.file, source.format);
        Result read = co_await reading;
        co_return read;
    }
    const auto resolved = CustomSource::resolve(source.url);
    // Both checks come before the manager is made, so a refused source causes no network work.
    if (!std::holds_alternative<QUrl>(resolved) || hasUnsafeHeader(source))
        co_return Failure{addressMessage(), std::nullopt};
    const QUrl origin = std::get<QUrl>(resolved);
    if (!m_network) {
        m_network = std::make_unique<QNetworkAccessManager>();
        m_network->setCookieJar(new ProbeNoCookies(m_network.get()));
    }
    const qint64 limit = limitFor(source.format);
    // Rendered once, so each redirect pass sends the same header values even if time has moved on.
    const auto headers = source.renderedHeaders(QDateTime::currentDateTimeUtc());
    QUrl url = origin;
    // Hops 0 to 5 allow six requests, that is five followed redirects; a sixth redirect leaves the
    // loop as unreachable. The address check sits inside the loop so that a redirect target is
    // judged like the first address.
    for (int hop = 0; hop <= maxRedirects; ++hop) {
        // Judged on the addresses the connection will use: never a link-local
        // one, and plain http only to this computer or its network.
        const WebAddress::Connect may = co_await WebAddress::mayConnect(url);
        if (may == WebAddress::Connect::noHost)
            co_return Failure{noHostMessage(), std::nullopt};
        if (may != WebAddress::Connect::allowed)
            co_return Failure{addressMessage(), std::nullopt};
        QNetworkRequest request(url);
        // Left to itself Qt could follow redirects internally, past the address and origin checks
        // of this loop.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setTransferTimeout(m_timeoutMs);
        request.setRawHeader("Accept", acceptFor(source.format));
        request.setRawHeader("User-Agent", userAgent().toUtf8());
        // Set after the defaults, so a source's own Accept or User-Agent replaces them.
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
        QNetworkReply* reply = m_network->get(request);
        // Attached before the first await, so the size and time limits hold while the body
        // arrives.
        BoundedReader* bounded = BoundedReader::attach(reply, {limit, m_timeoutMs, m_timeoutMs});
        // The reply may be destroyed while the coroutine is suspended; the pointer then turns null
        // and nothing below touches the reply.
        QPointer<QNetworkReply> guard(reply);
        co_await reply;
        // On from the event loop, not from inside the reply's own calls: a
        // caller that drops the probe next must not take the reply from under them.
        co_await QCoro::sleepFor(std::chrono::milliseconds(0));
        if (!guard)
            co_return Failure{unreachableMessage(), std::nullopt};
        // Releases the reply on every way out from here, including the redirect's continue.
        std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owner(reply, [](QNetworkReply* r) { r->deleteLater(); });
        const QVariant statusValue = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // 0 stands for no HTTP status at all, as when the connection failed; such a reply passes
        // the status checks and ends at the transport error.
        const int status = statusValue.isValid() ? statusValue.toInt() : 0;
        const auto stop = bounded->stop();
        QByteArray body = bounded->takeBody();
        if (stop == BoundedReader::Stop::timedOut)
            co_return Failure{timeoutMessage(), std::nullopt};
        // 304 is no redirect to follow; it falls to the status failure below.
        if (status >= 300 && status < 400 && status != 304) {
            // A relative target such as "/v2" is resolved against the current address, but the
            // origin is compared with the first one.
            const QUrl target = url.resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
            // Headers may be secrets: a redirect never leaves the address's origin.
            if (!target.isValid() || !sameOrigin(origin, target))
                co_return Failure{unreachableMessage(), std::nullopt};
            url = target;
            continue;
        }
        // Checked ahead of the size and of reply->error(): Qt also sets an error for a 404, which
        // would otherwise read as an unreachable server, and an oversized error page still reports
        // its status.
        if (status != 0 && (status < 200 || status > 299)) {
            QString message = statusMessage(status);
            if (const auto reason = serverReason(body))
                message += QLatin1Char(' ') + L(QStringLiteral("custom.error.said"), QStringLiteral("It says: “%@”"), *reason);
            co_return Failure{message, status};
        }
        if (stop == BoundedReader::Stop::tooLarge)
            co_return Failure{tooBigMessage(), std::nullopt};
        if (reply->error() != QNetworkReply::NoError)
            co_return Failure{transportMessage(reply->error()), std::nullopt};
        // The answer is parsed off the main thread: a 2 MiB body takes tens of milliseconds.
        QFuture<Result> parsing = QtConcurrent::run(&CustomSourceProbe::parse, body, source.format);
        // parse() is static and works on its own copies of body and format, so the worker uses
        // nothing of the probe.
        Result parsed = co_await parsing;
        co_return parsed;
    }
    co_return Failure{unreachableMessage(), std::nullopt};
}

} // namespace qv
