/*
 * Fetches the signed-in user's figures from the GitHub API and keeps the last result, the token
 * and the time of the last fetch. refresh() decides whether a fetch is due; start() makes a
 * GitHubFetch, which asks for "/user" first because the searches need the login, then runs the
 * other reads side by side and hands one Outcome to finish(). The token arrives from the secret
 * store with a delay, so a refresh asked before that is parked and replayed. At most one fetch
 * runs at a time, held in m_fetch, and listeners hear of new data through changed().
 */
#include "services/github/GitHubService.h"

#include "platform/SecretStore.h"
#include "services/network/BoundedReader.h"
#include "services/weather/WeatherFetch.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

Q_LOGGING_CATEGORY(lcGitHub, "quorvane.github")

namespace qv {

namespace {

// Whole numbers from 0 to 2e9 pass: 7 gives 7, while 7.5, -1 and "7" give nothing. Callers choose
// what nothing means, a failure or a zero.
std::optional<int> intOf(const QJsonValue& v)
{
    // A count sent as text, or with a fraction, is no count.
    if (!v.isDouble())
        return std::nullopt;
    const double d = v.toDouble();
    // The range is checked before the cast, because casting a double that does not fit an int is
    // undefined. 2e9 lies just below the largest 32-bit int, 2147483647.
    if (!std::isfinite(d) || d != std::floor(d) || d < 0 || d > 2e9)
        return std::nullopt;
    return int(d);
}

} // namespace

// One whole fetch: "/user", then the six reads at once. Deleting it aborts
// every reply still running, so that nothing of it arrives afterwards.
class GitHubFetch : public QObject {
public:
    using Done = std::function<void(std::optional<int> status, QByteArray body)>;

    // The service is also the QObject parent, so a fetch still running goes away with it.
    GitHubFetch(GitHubService* service, QString token, QUrl origin, std::optional<QString> repo)
        : QObject(service)
        , m_service(service)
        , m_token(std::move(token))
        , m_origin(std::move(origin))
        , m_repo(std::move(repo))
    {
    }

    ~GitHubFetch() override { abortAll(); }

    void abortAll()
    {
        // The list is emptied before the loop, so a second call, such as the destructor's after
        // fail(), finds nothing left to abort.
        const QList<QPointer<QNetworkReply>> replies = std::exchange(m_replies, {});
        for (const QPointer<QNetworkReply>& reply : replies)
            if (reply) {
                // Only the connections to this fetch are cut, and before abort(), which emits
                // finished() itself. The reply's own deleteLater connection stays and still frees
                // it.
                QObject::disconnect(reply, nullptr, this, nullptr);
                if (!reply->isFinished())
                    reply->abort();
            }
    }

    void run()
    {
        // No status means no usable answer, 401 means a refused token, and any other status but
        // 200 is shown by its number. A 200 whose body holds no login takes that last way too.
        send(QStringLiteral("/user"), {}, std::nullopt, [this](std::optional<int> status, const QByteArray& body) {
            if (!status)
                return fail(L(QStringLiteral("github.offline"), QStringLiteral("GitHub is not reachable.")));
            if (*status == 401)
                return fail(L(QStringLiteral("github.badToken"), QStringLiteral("GitHub refused the token. Create a new one in settings.")));
            const std::optional<QString> login = *status == 200 ? GitHubService::parseLogin(body) : std::nullopt;
            if (!login)
                return fail(L(QStringLiteral("github.error"), QStringLiteral("GitHub answered with an error (%d)."), qint64(*status)));
            m_reading.login = *login;
            readAll();
        });
    }

private:
    // Sends a POST when there is a body, else a GET, and calls `done` once with the status and
    // body, or with no status when no complete HTTP answer came. For an unusable address `done`
    // runs before send() returns, so callers must have their state ready beforehand.
    void send(const QString& path, const QList<std::pair<QString, QString>>& items, const std::optional<QByteArray>& body, Done done)
    {
        // After an ending nothing more is sent. This stops the rest of readAll() when one of its
        // first reads has failed at once.
        if (m_over)
            return;
        const QUrl url = GitHubService::address(m_origin, path, items);
        if (!url.isValid() || url.isEmpty()) {
            done(std::nullopt, {});
            return;
        }
        // Counted after the address check, so a request that never left is not included.
        ++m_service->m_requests;
        QNetworkRequest request(url);
        // A redirect to another scheme, host or port ends as an error, which keeps the
        // Authorization header set below on one origin.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
        // The network manager is borrowed from WeatherFetch, so its cookie jar is left out both
        // ways: no cookie is sent and none is stored.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        request.setTransferTimeout(GitHubService::timeoutMs);
        request.setRawHeader("Authorization", "Bearer " + m_token.toUtf8());
        request.setRawHeader("Accept", "application/vnd.github+json");
        request.setRawHeader("X-GitHub-Api-Version", "2022-11-28");
        request.setRawHeader("User-Agent", "Quorvane");
        QNetworkReply* reply = nullptr;
        if (body) {
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
            reply = WeatherFetch::manager().post(request, *body);
        } else {
            reply = WeatherFetch::manager().get(request);
        }
        BoundedReader* reader = BoundedReader::attach(reply, {GitHubService::capBytes, GitHubService::timeoutMs, GitHubService::timeoutMs});
        m_replies << reply;
        // The reply is its own receiver here, so it is freed even when abortAll() has cut it off
        // from the fetch. Deletion waits for the event loop, so the handler connected next can
        // still read the reply.
        QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
        QObject::connect(reply, &QNetworkReply::finished, this, [reply, reader, done = std::move(done)] {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            const QByteArray taken = reader->takeBody();
            // A body the reader stopped early counts as no answer, even if a 200 came first,
            // because half a JSON text is of no use. An HTTP error such as 404 does pass on, with
            // its status.
            if (reader->stop() != BoundedReader::Stop::none || !status.isValid() || status.toInt() <= 0)
                done(std::nullopt, {});
            else
                done(status.toInt(), taken);
        });
    }

    void readAll()
    {
        const QString login = m_reading.login;
        // The order matters: the index in the loop below picks the field, 0 for review requests, 1
        // for assigned issues, 2 for open pull requests.
        const QStringList queries = {
            QStringLiteral("is:pr is:open review-requested:%1 archived:false").arg(login),
            QStringLiteral("is:issue is:open assignee:%1 archived:false").arg(login),
            QStringLiteral("is:pr is:open author:%1 archived:false").arg(login),
        };
        // Six parts: three searches, the notifications, the contributions and the repository. Set
        // before the first send(), since a callback may run at once and count down.
        m_open = 6;
        for (int i = 0; i < 3; ++i) {
            // One result per page is enough, because parseTotalCount() reads just the total and
            // not the items.
            send(QStringLiteral("/search/issues"), {{QStringLiteral("q"), queries.at(i)}, {QStringLiteral("per_page"), QStringLiteral("1")}},
                 std::nullopt, [this, i](std::optional<int> status, const QByteArray& body) {
                     // An empty status compares unequal to 200, so no answer and a wrong answer
                     // are treated alike. A missing search count fails the whole fetch, unlike the
                     // three other parts, which may stay empty.
                     const std::optional<int> n = status == 200 ? GitHubService::parseTotalCount(body) : std::nullopt;
                     if (!n)
                         return fail(L(QStringLiteral("github.partial"), QStringLiteral("GitHub did not return all counts. Trying again shortly.")));
                     (i == 0 ? m_reading.reviewRequests : i == 1 ? m_reading.assigned : m_reading.openPRs) = *n;
                     part();
                 });
        }
        notificationsFrom(1, 0);
        send(QStringLiteral("/graphql"), {}, GitHubService::contributionsQuery(), [this](std::optional<int> status, const QByteArray& body) {
            // Without a readable calendar the weeks stay empty and the total unset, but the part
            // is still counted; otherwise the fetch would never end.
            if (status == 200)
                if (const auto calendar = GitHubService::parseContributions(body)) {
                    m_reading.weeks = calendar->first;
                    m_reading.totalContributions = calendar->second;
                }
            part();
        });
        // With no repository to read, the sixth part is closed here so that m_open can still reach
        // 0.
        if (!m_repo) {
            part();
            return;
        }
        const QString path = QStringLiteral("/repos/") + *m_repo;
        // Two reads in a row make up one part. If the repository itself cannot be read, m_status
        // stays empty and finish() keeps the entry it had before.
        send(path, {}, std::nullopt, [this, path](std::optional<int> status, const QByteArray& info) {
            if (status != 200 || !QJsonDocument::fromJson(info).isObject())
                return part();
            send(path + QStringLiteral("/actions/runs"), {{QStringLiteral("per_page"), QStringLiteral("1")}}, std::nullopt,
                 [this, info](std::optional<int> status, const QByteArray& runs) {
                     // Failed runs do not lose the repository: the stars and issues are kept and
                     // the CI state stays `none`.
                     m_status = GitHubService::parseRepo(*m_repo, info, status == 200 ? std::optional<QByteArray>(runs) : std::nullopt);
                     part();
                 });
        });
    }

    // Adds up the pages one after another, with `sum` holding the pages before this one. Pages of
    // 100, 100 and 37 give 237; exactly 100 costs a second request that brings 0.
    void notificationsFrom(int page, int sum)
    {
        send(QStringLiteral("/notifications"), {{QStringLiteral("per_page"), QStringLiteral("100")}, {QStringLiteral("page"), QString::number(page)}},
             std::nullopt, [this, page, sum](std::optional<int> status, const QByteArray& body) {
                 const QJsonDocument doc = status == 200 ? QJsonDocument::fromJson(body) : QJsonDocument();
                 if (!doc.isArray()) {
                     // A later page that fails leaves the sum so far: 200 if the third fails after
                     // two full ones. When the first page fails the count stays unset, which is
                     // not the same as 0.
                     if (page > 1)
                         m_reading.notifications = sum;
                     return part();
                 }
                 const int n = int(doc.array().size());
                 // A page that is not full is the last one. The page limit ends the count at 10 *
                 // 100 = 1000.
                 if (n < 100 || page >= GitHubService::notificationPages) {
                     m_reading.notifications = sum + n;
                     return part();
                 }
                 // No part() here, as the next page carries the same part on.
                 notificationsFrom(page + 1, sum + n);
             });
    }

    // Called once for each of the six parts, whether or not it brought data; the last call ends
    // the fetch with success.
    void part()
    {
        if (--m_open > 0 || m_over)
            return;
        m_over = true;
        m_reading.updated = QDateTime::currentDateTimeUtc();
        qCInfo(lcGitHub, "GitHub reading ready");
        m_service->finish({m_reading, m_status, {}}, m_repo);
    }

    void fail(const QString& message)
    {
        if (m_over)
            return;
        // Set before anything else, so the reads that were still open cannot report a second
        // outcome.
        m_over = true;
        abortAll();
        m_service->finish({std::nullopt, std::nullopt, message}, m_repo);
    }

    GitHubService* m_service;
    QString m_token;
    QUrl m_origin;
    std::optional<QString> m_repo;
    QList<QPointer<QNetworkReply>> m_replies;
    GitHubReading m_reading;
    std::optional<GitHubRepoStatus> m_status;
    // Parts still open; 0 ends the fetch.
    int m_open = 0;
    // True once an outcome is settled. From then on send(), part() and fail() do nothing more.
    bool m_over = false;
};

const GitHubReading& GitHubReading::demo()
{
    static const GitHubReading reading = [] {
        GitHubReading r;
        r.login = QStringLiteral("octocat");
        r.reviewRequests = 3;
        r.assigned = 7;
        r.openPRs = 2;
        r.notifications = 5;
        r.totalContributions = 612;
        r.updated = QDateTime::currentDateTimeUtc();
        // Two waves give a lively pattern, with negative values raised to 0. Week 0 starts with 2
        // (2.5 cut) and 5 (2.5 + 2.58 cut), while week 2 starts with 0 (-2.1 - 1.5).
        for (int w = 0; w < 18; ++w) {
            QList<int> week;
            for (int d = 0; d < 7; ++d)
                week << std::max(0, int(std::trunc(std::cos(1.3 * w) * 2.5 + std::sin(0.7 * (7 * w + d)) * 4)));
            r.weeks << week;
        }
        return r;
    }();
    return reading;
}

const GitHubRepoStatus& GitHubRepoStatus::demo()
{
    static const GitHubRepoStatus status{QStringLiteral("octocat/hello-world"), 1284, 17, CI::success, QStringLiteral("main"),
                                         QStringLiteral("Build and test"), QDateTime::currentDateTimeUtc().addSecs(-1800)};
    return status;
}

GitHubService::GitHubService(Preferences* preferences, QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
{
    SecretStore::getLater(this, SecretStore::githubAccount, [this](std::optional<QString> token) {
        // Set before the replay below, or refresh() would park the same request again.
        m_tokenLoaded = true;
        // A stored token of blanks counts as none, so hasToken() stays false for it.
        if (token && token->trimmed().isEmpty())
            token.reset();
        setToken(std::move(token));
        if (m_token && m_state.kind == State::Kind::noToken)
            setState(State::of(State::Kind::loading));
        if (m_pending) {
            // Copied out and cleared first, because refresh() may write m_pending itself.
            const auto [repo, force, when] = *m_pending;
            m_pending.reset();
            refresh(repo, force, when);
        }
    });
}

GitHubService::~GitHubService() = default;

GitHubService& GitHubService::shared()
{
    static auto* service = new GitHubService(&Preferences::standard()); // lives as long as the process
    return *service;
}

// Without preferences, without the key, or with a text that acceptedOrigin() turns down, the
// public API is used. Read anew for each fetch, so a changed preference takes effect with the next
// one.
QUrl GitHubService::apiOrigin() const
{
    const QString text = m_preferences && m_preferences->contains(hostKey) ? m_preferences->stringValue(hostKey) : QString();
    const QUrl accepted = text.isEmpty() ? QUrl() : WeatherHosts::acceptedOrigin(text);
    return accepted.isEmpty() ? QUrl(defaultApiOrigin()) : accepted;
}

QUrl GitHubService::webOrigin()
{
    return QUrl(QStringLiteral("https://github.com"));
}

// The result is pasted into an API path, so it must be exactly two plain pieces. "
// octocat/hello-world " passes trimmed, while "a/b/c", "a/" and "a/b?c" give nothing.
std::optional<QString> GitHubService::validRepo(const std::optional<QString>& text)
{
    const QString t = text.value_or(QString()).trimmed();
    const QStringList pieces = t.split(QLatin1Char('/'));
    if (pieces.size() != 2 || pieces.at(0).isEmpty() || pieces.at(1).isEmpty())
        return std::nullopt;
    for (const QString& piece : pieces) {
        // Both consist of allowed characters, but as steps in a path they would lead to another
        // address.
        if (piece == QLatin1String(".") || piece == QLatin1String(".."))
            return std::nullopt;
        for (const QChar c : piece) {
            const char16_t u = c.unicode();
            const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_' || u == '.';
            if (!ok)
                return std::nullopt;
        }
    }
    return t;
}

QUrl GitHubService::address(const QUrl& origin, const QString& path, const QList<std::pair<QString, QString>>& items)
{
    // An empty address tells send() to report no answer without touching the network.
    if (origin.isEmpty() || !origin.isValid())
        return QUrl();
    QUrl url = origin;
    url.setPath(path, QUrl::DecodedMode);
    if (!items.isEmpty()) {
        QByteArray query;
        for (const auto& [key, value] : items) {
            if (!query.isEmpty())
                query += '&';
            // Key and value are encoded by hand, so that "&", "=" or "+" inside a value cannot
            // split or change the query: "is:pr is:open" becomes "is%3Apr%20is%3Aopen".
            query += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    }
    return url;
}

std::optional<QString> GitHubService::parseLogin(const QByteArray& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    const QJsonValue login = doc.isObject() ? doc.object().value(QStringLiteral("login")) : QJsonValue();
    if (!login.isString())
        return std::nullopt;
    return login.toString();
}

std::optional<int> GitHubService::parseTotalCount(const QByteArray& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return std::nullopt;
    return intOf(doc.object().value(QStringLiteral("total_count")));
}

// Gives the weeks kept and the total as GitHub states it. The total covers the whole calendar, so
// it can exceed the sum of the weeks returned.
std::optional<std::pair<QList<QList<int>>, int>> GitHubService::parseContributions(const QByteArray& body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return std::nullopt;
    QJsonValue at = doc.object().value(QStringLiteral("data"));
    // A missing step becomes an empty object and the walk goes on, so a gap at any level ends at
    // the check of total and weeks below.
    for (const char* step : {"viewer", "contributionsCollection", "contributionCalendar"})
        at = at.toObject().value(QLatin1String(step));
    const QJsonObject calendar = at.toObject();
    const std::optional<int> total = intOf(calendar.value(QStringLiteral("totalContributions")));
    const QJsonValue weeks = calendar.value(QStringLiteral("weeks"));
    if (!total || !weeks.isArray())
        return std::nullopt;
    QList<QList<int>> out;
    for (const QJsonValue& week : weeks.toArray()) {
        QList<int> days;
        // An unreadable day counts 0 instead of being left out, which keeps the later days of the
        // week in their places.
        for (const QJsonValue& day : week.toObject().value(QStringLiteral("contributionDays")).toArray())
            days << intOf(day.toObject().value(QStringLiteral("contributionCount"))).value_or(0);
        out << days;
    }
    // The newest weeks are at the end, so the front is cut: of 53 weeks the first 27 go.
    if (out.size() > keptWeeks)
        out = out.mid(out.size() - keptWeeks);
    return std::pair{out, *total};
}

// An unfinished run is running whatever its conclusion says, and a missing status, passed as an
// empty text, counts so too. A completed run with a conclusion not named here, such as
// "timed_out", is a failure. `none` is not given here; it means that no run was found.
GitHubRepoStatus::CI GitHubService::ciOf(const QString& status, const QString& conclusion)
{
    using CI = GitHubRepoStatus::CI;
    if (status != QLatin1String("completed"))
        return CI::running;
    if (conclusion == QLatin1String("success"))
        return CI::success;
    if (conclusion == QLatin1String("cancelled") || conclusion == QLatin1String("skipped"))
        return CI::cancelled;
    return CI::failure;
}

// Counts that cannot be read become 0. Without runs, or with an empty list, the CI fields keep
// their defaults.
GitHubRepoStatus GitHubService::parseRepo(const QString& name, const QByteArray& info, const std::optional<QByteArray>& runs)
{
    GitHubRepoStatus s;
    s.name = name;
    const QJsonObject repo = QJsonDocument::fromJson(info).object();
    s.stars = intOf(repo.value(QStringLiteral("stargazers_count"))).value_or(0);
    s.openIssues = intOf(repo.value(QStringLiteral("open_issues_count"))).value_or(0);
    if (!runs)
        return s;
    const QJsonArray list = QJsonDocument::fromJson(*runs).object().value(QStringLiteral("workflow_runs")).toArray();
    if (list.isEmpty())
        return s;
    const QJsonObject run = list.first().toObject();
    const auto text = [&run](const char* key) -> std::optional<QString> {
        const QJsonValue v = run.value(QLatin1String(key));
        return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
    };
    s.ci = ciOf(text("status").value_or(QString()), text("conclusion").value_or(QString()));
    s.branch = text("head_branch");
    s.runTitle = text("display_title");
    if (!s.runTitle)
        s.runTitle = text("name");
    if (const auto updated = text("updated_at")) {
        const QDateTime when = QDateTime::fromString(*updated, Qt::ISODate);
        if (when.isValid())
            s.runUpdated = when;
    }
    return s;
}

// The names asked for here are the ones parseContributions() walks through, so both must change
// together. `viewer` is the owner of the token, so no login is needed.
QByteArray GitHubService::contributionsQuery()
{
    const QJsonObject body{{QStringLiteral("query"),
                            QStringLiteral("{ viewer { contributionsCollection { contributionCalendar { totalContributions weeks { "
                                           "contributionDays { contributionCount } } } } } }")}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// Emits only on a real change. Callers that also clear m_reading or m_repos must therefore emit
// changed() themselves.
void GitHubService::setState(const State& state)
{
    if (state == m_state)
        return;
    m_state = state;
    emit changed();
}

// tokenChanged() tells whether there is a token, not which one: replacing one token by another
// emits nothing.
void GitHubService::setToken(std::optional<QString> token)
{
    const bool had = m_token.has_value();
    m_token = std::move(token);
    if (had != m_token.has_value())
        emit tokenChanged();
}

// Deletes at once, so it must not be called from inside the fetch's own callbacks; finish(), which
// is, uses deleteLater().
void GitHubService::dropFetch()
{
    // The replies of the old fetch are aborted; its outcome never arrives.
    delete m_fetch.data();
    m_fetch = nullptr;
}

void GitHubService::saveToken(const QString& raw)
{
    const QString token = raw.trimmed();
    if (token.isEmpty())
        return;
    // A control character inside would end the request's header line.
    if (std::any_of(token.cbegin(), token.cend(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; })) {
        setState({State::Kind::failed, L(QStringLiteral("github.token.invalid"), QStringLiteral("This token holds characters a token never has."))});
        return;
    }
    // The token in use changes only after the store has confirmed, so memory and store stay in
    // step.
    SecretStore::setLater(this, token, SecretStore::githubAccount, [this, token](bool stored) {
        if (!stored) {
            // Nothing else keeps a token: the one stored before, if any, stays in use.
            qCWarning(lcGitHub, "The GitHub token could not be stored in the secret store.");
            setState({State::Kind::failed, L(QStringLiteral("github.token.notSaved"), QStringLiteral("The token could not be saved: no keyring answered."))});
            return;
        }
        setToken(token);
        // The old fetch must go before refresh() below, which returns early while one is running.
        dropFetch();
        m_reading.reset();
        m_repos.clear();
        m_tried.clear();
        m_lastFetch.reset();
        setState(State::of(State::Kind::loading));
        // setState() is silent if the state was `loading` already, yet the reading and the
        // repositories have just been cleared.
        emit changed();
        // No repository is named here. As m_tried is empty again, the next refresh naming one
        // after this fetch counts as new and is read without waiting.
        refresh(std::nullopt, true, now());
    });
}

void GitHubService::removeToken()
{
    SecretStore::removeLater(this, SecretStore::githubAccount);
    setToken(std::nullopt);
    dropFetch();
    m_reading.reset();
    m_repos.clear();
    m_tried.clear();
    m_lastFetch.reset();
    setState(State::of(State::Kind::noToken));
    emit changed();
}

void GitHubService::refresh(const std::optional<QString>& repo, bool force, const QDateTime& when)
{
    if (!m_tokenLoaded) {
        // One request is kept: a later one replaces the one before it.
        m_pending = std::tuple{repo, force, when};
        return;
    }
    if (!m_token) {
        setState(State::of(State::Kind::noToken));
        return;
    }
    // A running fetch absorbs each further request, a forced one included.
    if (m_fetch)
        return;
    const std::optional<QString> checked = validRepo(repo);
    // A repository named for the first time is read at once, once: one that
    // keeps failing waits like the rest.
    const bool newRepo = repo && !m_repos.contains(*repo) && !m_tried.contains(*repo);
    // The second comparison covers a clock that was set back: a last fetch 400 s in the future
    // counts as stale, one 100 s ahead does not. Without it, fetching could rest until the clock
    // had caught up.
    const bool stale = !m_lastFetch || m_lastFetch->secsTo(when) >= staleSeconds || m_lastFetch->secsTo(when) < -staleSeconds;
    if (!force && !newRepo && !stale)
        return;
    // The name is kept as given, even if validRepo() turned it down, so an unusable name too
    // brings one early fetch and no more.
    if (repo)
        m_tried.insert(*repo);
    m_lastFetch = when;
    start(checked, when);
}

void GitHubService::start(const std::optional<QString>& repo, const QDateTime&)
{
    m_requests = 0;
    auto* fetch = new GitHubFetch(this, *m_token, apiOrigin(), repo);
    // Set before run(), which can end in finish() before it returns; finish() must then find the
    // fetch here.
    m_fetch = fetch;
    fetch->run();
}

void GitHubService::finish(const Outcome& outcome, const std::optional<QString>& repo)
{
    // This runs inside a method of the fetch, so the fetch is deleted later, not now. m_fetch is
    // cleared before any signal, so a listener may start a new fetch or drop the token straight
    // away.
    QObject* done = m_fetch;
    m_fetch = nullptr;
    if (done)
        done->deleteLater();
    // Tiles lay out again on each signal: the same failure or the same reading sends none.
    if (!outcome.reading) {
        // Dates the last fetch back so that it turns stale after the shorter wait: 30 - 300 puts
        // it 270 s ago, and 30 s later the 300 are reached. The former reading stays available
        // beside the failed state.
        m_lastFetch = now().addSecs(retrySeconds - staleSeconds);
        setState({State::Kind::failed, outcome.message});
        return;
    }
    bool moved = m_reading != outcome.reading || m_state != State::of(State::Kind::ready);
    m_reading = outcome.reading;
    if (repo && outcome.repo) {
        // Compared before insert(), which overwrites the old entry and may invalidate the
        // iterator.
        const auto stored = m_repos.constFind(*repo);
        moved = moved || stored == m_repos.cend() || !(*stored == *outcome.repo);
        m_repos.insert(*repo, *outcome.repo);
    }
    // Assigned directly and not through setState(), so that state, reading and repository go out
    // with a single signal.
    m_state = State::of(State::Kind::ready);
    if (moved)
        emit changed();
}

} // namespace qv
