#pragma once

#include "ui/notices/Notice.h"
#include "ui/notices/NoticeState.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;
#include <QNetworkReply>
class QTimer;

namespace qv {

class BoundedReader;
class Preferences;

// The one live owner of the notice feed: it holds the feed and the memory of
// impressions and dismissals, fetches the feed at start and every six hours
// when this build names a feed address (none by default: then nothing is
// requested), answers which notices a surface shows, and runs their buttons.
//
// QVX_CAMPAIGN_URL (a file, or an address on this machine) replaces the feed
// and switches on the testing mode: no cache file, impressions and
// dismissals last for the run only.
class NoticeService : public QObject {
    Q_OBJECT
public:
    // Where the service reads and writes, and what it does to the world.
    // The shared instance takes the application's own; tests give their own.
    struct Setup {
        Preferences* preferences = nullptr;
        QString dataDir;                       // holds "notices-cache.json"
        QString feedAddress;                   // the build's feed; only https is fetched
        std::function<QString()> testingAddress; // QVX_CAMPAIGN_URL, read at every use
        std::function<QDateTime()> now;
        int timeoutMs = 10000;
        int refreshSeconds = 21600;
        int navigateDelayMs = 350;
        // Facts of the installation.
        QString channel;
        QString version;
        QString language;
        bool updated = false;
        // Effects.
        std::function<bool(const QUrl&)> openUrl;
        std::function<void(const QString&)> copyText;
        std::function<void(const QString& name, const QVariantMap& userInfo)> post;
        std::function<bool(const QString& kind)> isKnownKind;
    };

    static constexpr const char* stateKey = "quorvane.notices.state";
    static constexpr const char* firstSeenKey = "quorvane.notices.firstSeen";
    static constexpr const char* enabledKey = "quorvane.notices.enabled";
    static constexpr const char* cacheFileName = "notices-cache.json";

    static NoticeService& shared();
    // The application's setup: standard preferences, data folder, build feed,
    // environment, browser, clipboard and in-process notices.
    static Setup standardSetup();

    explicit NoticeService(Setup setup, QObject* parent = nullptr);
    ~NoticeService() override;

    // Hooks the application sets before start().
    std::function<QStringList()> factsProvider;
    std::function<void(const QString& kind)> addWidgetHandler;
    std::function<void()> openSettings;

    // Once per process: records the first-seen date, refreshes, arms the timer.
    void start();
    // Fetches the feed once, unless one fetch is still waiting.
    void refresh();
    // Applies a feed document. A body that is not a feed keeps the feed, the
    // cache and the memory, and answers false.
    bool apply(const QByteArray& feedData, const QDateTime& now);

    QList<Notice> notices(Notice::Placement placement, const QDateTime& now) const;
    QList<Notice> notices(Notice::Placement placement) const { return notices(placement, m_setup.now()); }
    std::optional<Notice> first(Notice::Placement placement) const;
    void shown(const Notice& notice, const QDateTime& now);
    void shown(const Notice& notice) { shown(notice, m_setup.now()); }
    void dismiss(const Notice& notice);
    void perform(const Notice::Action& action, const Notice& notice);
    static QString label(const Notice::Action& action);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    const QList<Notice>& feed() const { return m_feed; }
    const NoticeState& state() const { return m_state; }
    const QSet<QString>& session() const { return m_session; }

    bool isTesting() const;
    // Where the feed is read from now: a file or an address; none when this
    // build names no feed and no testing address is usable.
    std::optional<QUrl> feedSource() const;
    NoticeContext context(const QDateTime& now) const;
    QDateTime installDate() const;
    bool isStarted() const { return m_started; }
    bool hasTimer() const { return m_timer != nullptr; }
    bool isFetching() const { return m_reply != nullptr; }

signals:
    // The feed was replaced, a notice dismissed, or isEnabled changed.
    void changed();

private:
    void noteFirstSeen();
    void saveState();
    // Takes in what the other process of a split run stored, before a change.
    void takeStoredState();
    void navigate(const QString& target);
    void fetch(const QUrl& url);
    void finishFetch();
    void logFailure(const QString& why);

    Setup m_setup;
    bool m_enabled = true;
    QList<Notice> m_feed;
    NoticeState m_state;
    QSet<QString> m_session;
    QTimer* m_timer = nullptr;
    bool m_started = false;
    QSet<QString> m_testDismissed;

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
    QPointer<BoundedReader> m_reader;
};

} // namespace qv
