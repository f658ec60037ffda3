#pragma once

#include "services/sports/SportsData.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace qv {

class Preferences;

// The football widget's one source: the current round and the table of each
// competition, kept in memory per league code. A results relay named by the
// preference "quorvane.sports.base" answers in the widget's own form; without
// one the open football database ("quorvane.sports.database") is asked
// directly, for the competitions it carries. It runs no timer:
// tiles and settings call refreshIfStale() and the staleness times decide
// whether a request goes out; one request per league and resource is in
// flight at a time, however many tiles ask.
class SportsService : public QObject {
    Q_OBJECT
public:
    using BaseSource = std::function<QUrl()>; // empty: no endpoint set, nothing is asked
    using DatabaseSource = std::function<QUrl()>; // empty: the database is not asked
    using Clock = std::function<QDateTime()>;

    static inline const QString basePreference = QStringLiteral("quorvane.sports.base");
    static inline const QString databasePreference = QStringLiteral("quorvane.sports.database");
    static inline const QString defaultDatabase = QStringLiteral("https://api.openligadb.de");
    // Answers of this size or more are refused while they arrive.
    static constexpr qint64 capBytes = 512000;
    static constexpr int transferTimeoutMs = 15000;
    static constexpr double roundRetrySeconds = 120;
    static constexpr double tableRetrySeconds = 180;

    explicit SportsService(BaseSource base, Clock clock = {}, QObject* parent = nullptr);
    ~SportsService() override;

    // Reads the base from the standard preferences on each request.
    static SportsService& shared();
    // The base a text names when it is acceptable: https (http on a loopback
    // address only), no user name or password, no query, a path that ends in
    // "/api/sports". Empty otherwise.
    static QUrl acceptedBase(const QString& text);
    static QUrl configuredBase(const Preferences& preferences);
    // The database the preference names (its default when unset); empty when the text is not acceptable.
    static QUrl configuredDatabase(const Preferences& preferences);

    // Asks the database when no relay is set.
    void setDatabase(DatabaseSource database) { m_database = std::move(database); }
    // Whether any source is asked for the league: a relay carries every
    // competition, the database only those it keeps a season of. A league
    // not carried is never asked and never counts as failed.
    bool carries(SportsLeague league) const;
    // The database is asked (no relay is set).
    bool asksDatabase() const;

    const QHash<QString, SportsMatchday>& matchdays() const { return m_matchdays; }
    const QHash<QString, SportsTable>& tables() const { return m_tables; }
    const QSet<QString>& failed() const { return m_failed; }
    // The host the tiles contact (the relay's, else the database's), empty when none is set.
    QString host() const;

    void refreshIfStale(SportsLeague league, bool table, const QDateTime& now);
    // The base with each component appended as one path segment; empty without a base.
    QUrl url(const QStringList& path) const;

    std::optional<QDateTime> nextMatchesTime(const QString& code) const;
    std::optional<QDateTime> nextTableTime(const QString& code) const;

signals:
    // A round, a table or the failed set changed (an equal answer changes nothing).
    void changed();

private:
    using Answer = std::function<void(std::optional<QByteArray>)>;
    void refreshTable(SportsLeague league, const QDateTime& now);
    // The round, from the relay or the database's current group and its matches.
    void fetchRound(SportsLeague league, const QDateTime& now, std::function<void(std::optional<SportsMatchday>)> done);
    void fetchTable(SportsLeague league, int season, std::function<void(std::optional<SportsTable>)> done);
    QUrl relayBase() const;
    QUrl databaseBase() const;
    static QUrl appended(QUrl base, const QStringList& path);
    void fetch(const QUrl& address, const QString& what, Answer done);
    QDateTime arrival() const;

    BaseSource m_base;
    DatabaseSource m_database;
    Clock m_clock;
    QNetworkAccessManager* m_network = nullptr;
    QHash<QString, SportsMatchday> m_matchdays;
    QHash<QString, SportsTable> m_tables;
    QSet<QString> m_failed;
    QHash<QString, QDateTime> m_nextMatches;
    QHash<QString, QDateTime> m_nextTable;
    QSet<QString> m_inFlight;
};

} // namespace qv
