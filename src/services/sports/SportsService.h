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
// competition from the results endpoint named by the preference
// "quorvane.sports.base", kept in memory per league code. It runs no timer:
// tiles and settings call refreshIfStale() and the staleness times decide
// whether a request goes out; one request per league and resource is in
// flight at a time, however many tiles ask.
class SportsService : public QObject {
    Q_OBJECT
public:
    using BaseSource = std::function<QUrl()>; // empty: no endpoint set, nothing is asked
    using Clock = std::function<QDateTime()>;

    static inline const QString basePreference = QStringLiteral("quorvane.sports.base");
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

    const QHash<QString, SportsMatchday>& matchdays() const { return m_matchdays; }
    const QHash<QString, SportsTable>& tables() const { return m_tables; }
    const QSet<QString>& failed() const { return m_failed; }
    // The host the tiles contact, empty when none is set.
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
    void refreshTable(SportsLeague league, const QDateTime& now);
    void fetch(const QStringList& path, std::function<void(std::optional<QByteArray>)> done);
    QDateTime arrival() const;

    BaseSource m_base;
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
