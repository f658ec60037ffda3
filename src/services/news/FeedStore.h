#pragma once

#include "services/news/FeedParser.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>
#include <variant>

namespace qv {

// The news feeds of every News tile, one state per address text: loaded
// again once the last attempt is 15 minutes old (2 minutes when it failed and
// the feed never loaded), never twice within 20 s, the last good feed kept
// beside a later failure. Memory only. Main thread; the download is bounded
// and the parse runs on a pool thread.
class FeedStore : public QObject {
    Q_OBJECT
public:
    static constexpr int freshSeconds = 900;
    static constexpr int retrySeconds = 120;
    static constexpr int guardSeconds = 20;
    static constexpr int timeoutMs = 15000;
    static constexpr qint64 capBytes = 3LL * 1024 * 1024; // exactly this many is read
    // A key no refresh named for this long is forgotten (unless loading).
    static constexpr int forgetSeconds = 6 * 3600;

    struct State {
        std::optional<ParsedFeed> feed;  // the last feed that loaded
        std::optional<QString> error;    // the last failure's message; a success clears it
        std::optional<QDateTime> fetchedAt;
        std::optional<QDateTime> startedAt; // the load in flight
    };
    struct Failure {
        QString message;
    };
    using Outcome = std::variant<ParsedFeed, Failure>;
    using Loader = std::function<QCoro::Task<Outcome>(QUrl)>;

    explicit FeedStore(QObject* parent = nullptr);
    static FeedStore& shared();

    std::optional<State> state(const QString& address) const;
    const QHash<QString, State>& states() const { return m_states; }
    void refresh(const QStringList& addresses, const QDateTime& now, bool force = false);

    static QString keyOf(const QString& address) { return address.trimmed(); }
    // The address to load: https:// put in front of a text without a scheme,
    // then the program's address rule (https, or http on local hosts).
    static std::optional<QUrl> address(const QString& text);
    // One GET and its checks; never throws.
    static QCoro::Task<Outcome> load(QUrl url);

    // Seams for tests: the loader, and the clock completions are stamped with.
    void setLoaderForTesting(Loader loader) { m_loader = std::move(loader); }
    void setClockForTesting(std::function<QDateTime()> clock) { m_clock = std::move(clock); }
    int loadsStarted() const { return m_loads; }

signals:
    void statesChanged();

private:
    QCoro::Task<> run(QString key, QUrl url);
    void forgetUnused(const QDateTime& now);
    QDateTime clockNow() const;

    QHash<QString, State> m_states;
    QHash<QString, QDateTime> m_asked; // when a refresh last named each key
    Loader m_loader;
    std::function<QDateTime()> m_clock;
    int m_loads = 0;
};

} // namespace qv
