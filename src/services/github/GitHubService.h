#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <tuple>
#include <optional>
#include <utility>

namespace qv {

class Preferences;

// The signed-in user's figures of one successful fetch.
struct GitHubReading {
    QString login;
    int reviewRequests = 0;
    int assigned = 0;
    int openPRs = 0;
    std::optional<int> notifications;
    QList<QList<int>> weeks; // oldest first, at most 26
    std::optional<int> totalContributions;
    QDateTime updated;
    friend bool operator==(const GitHubReading&, const GitHubReading&) = default;

    // The sample of pictures and previews: 18 weeks, "octocat".
    static const GitHubReading& demo();
};

// One repository's state and its latest workflow run.
struct GitHubRepoStatus {
    enum class CI { success, failure, running, cancelled, none };
    QString name; // "owner/name" as asked for
    int stars = 0;
    int openIssues = 0;
    CI ci = CI::none;
    std::optional<QString> branch;
    std::optional<QString> runTitle;
    std::optional<QDateTime> runUpdated;
    friend bool operator==(const GitHubRepoStatus&, const GitHubRepoStatus&) = default;

    static const GitHubRepoStatus& demo();
};

// The user's GitHub figures, read with the personal access token kept in the
// secret store (account "github.token"). Shared by the GitHub tile and its
// settings; main thread. The tile asks every minute while shown; a fetch runs
// at most every 300 s (30 s after a failure), at once after a new token or for
// a repository named for the first time. The token goes only to the API
// origin: redirects stay on it, and the origin preference takes https only
// (plain http on a loopback address).
class GitHubService : public QObject {
    Q_OBJECT
public:
    static inline const QString hostKey = QStringLiteral("quorvane.github.host");
    static constexpr int staleSeconds = 300;
    static constexpr int retrySeconds = 30;
    static constexpr int timeoutMs = 15000;
    static constexpr qint64 capBytes = 2 * 1024 * 1024;
    static constexpr int notificationPages = 10;
    static constexpr int keptWeeks = 26;

    struct State {
        enum class Kind { failed, noToken, loading, ready };
        Kind kind = Kind::noToken;
        QString message; // with `failed`
        static State of(Kind k) { return {k, {}}; }
        friend bool operator==(const State&, const State&) = default;
    };

    explicit GitHubService(Preferences* preferences = nullptr, QObject* parent = nullptr);
    ~GitHubService() override;

    // Made on first use, over the standard preferences.
    static GitHubService& shared();

    const State& state() const { return m_state; }
    const std::optional<GitHubReading>& reading() const { return m_reading; }
    const QHash<QString, GitHubRepoStatus>& repos() const { return m_repos; }
    // A non-empty token is stored (known once the store answered at start-up).
    bool hasToken() const { return m_token.has_value(); }
    bool tokenKnown() const { return m_tokenLoaded; }
    bool isFetching() const { return m_fetch != nullptr; }
    // Requests the last finished or running fetch sent.
    int requestsOfLastFetch() const { return m_requests; }

    // The API origin: the preference when it is an acceptable origin, else the public API.
    QUrl apiOrigin() const;
    // Where the tile's pages open.
    static QUrl webOrigin();
    static QString defaultApiOrigin() { return QStringLiteral("https://api.github.com"); }

    void saveToken(const QString& token);
    void removeToken();
    // Fetches when due; `repo` is the widget's checked "owner/name" or nothing.
    void refresh(const std::optional<QString>& repo, bool force, const QDateTime& now);

    // The accepted "owner/name" of a typed text, trimmed; nothing otherwise.
    static std::optional<QString> validRepo(const std::optional<QString>& text);
    // The address of `path` on `origin` ("/repos/o/n", "/search/issues"), with
    // the items fully percent-encoded.
    static QUrl address(const QUrl& origin, const QString& path, const QList<std::pair<QString, QString>>& items = {});

    static std::optional<QString> parseLogin(const QByteArray& body);
    static std::optional<int> parseTotalCount(const QByteArray& body);
    static std::optional<std::pair<QList<QList<int>>, int>> parseContributions(const QByteArray& body);
    static GitHubRepoStatus parseRepo(const QString& name, const QByteArray& info, const std::optional<QByteArray>& runs);
    static GitHubRepoStatus::CI ciOf(const QString& status, const QString& conclusion);
    static QByteArray contributionsQuery();

    // Tests set the clock the failure back-off is measured by.
    void setClockForTests(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

signals:
    void changed();
    void tokenChanged();

private:
    friend class GitHubFetch;
    struct Outcome {
        std::optional<GitHubReading> reading; // none: failure
        std::optional<GitHubRepoStatus> repo;
        QString message;
    };
    void setState(const State& state);
    void setToken(std::optional<QString> token);
    void dropFetch();
    void start(const std::optional<QString>& repo, const QDateTime& now);
    void finish(const Outcome& outcome, const std::optional<QString>& repo);
    QDateTime now() const { return m_clock ? m_clock() : QDateTime::currentDateTimeUtc(); }

    Preferences* m_preferences;
    State m_state;
    std::optional<GitHubReading> m_reading;
    QHash<QString, GitHubRepoStatus> m_repos;
    QSet<QString> m_tried; // repositories fetched at once already
    std::optional<QDateTime> m_lastFetch;
    std::optional<QString> m_token;
    bool m_tokenLoaded = false;
    std::optional<std::tuple<std::optional<QString>, bool, QDateTime>> m_pending; // asked before the store answered
    QPointer<QObject> m_fetch;
    int m_requests = 0;
    std::function<QDateTime()> m_clock;
};

} // namespace qv
