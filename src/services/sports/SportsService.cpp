/*
 * Fetches rounds and standings for the widget, keeps the latest good answer per league and emits
 * changed when the stored data or failure state changes. A refresh passes the due times and the
 * in-flight set, then a fetch picks the relay if one is set, else the football database, and hands
 * the bytes to the matching reader. The answer's callback clears the in-flight key, stores the
 * record and sets the next due time. Rounds and standings use separate keys, so one can be under
 * way without blocking the other. A failed request leaves earlier data in place.
 */
#include "services/sports/SportsService.h"

#include "services/network/BoundedReader.h"
#include "services/network/IdleConnections.h"
#include "services/sports/OpenLigaDb.h"
#include "services/sports/SportsRules.h"
#include "services/weather/WeatherHosts.h"
#include "settings/Preferences.h"

#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

Q_LOGGING_CATEGORY(lcSports, "quorvane.sports")

namespace qv {

// An empty clock is replaced by the system's UTC time, so arrival can call m_clock without a test.
// An empty base source is allowed and handled in relayBase.
SportsService::SportsService(BaseSource base, Clock clock, QObject* parent)
    : QObject(parent)
    , m_base(std::move(base))
    , m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); }))
{
    m_network = new QNetworkAccessManager(this);
    m_network->setTransferTimeout(transferTimeoutMs);
    // Only the endpoint's own origin: a redirect elsewhere fails the request.
    m_network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    IdleConnections::letGoWhenIdle(m_network);
}

SportsService::~SportsService() = default;

SportsService& SportsService::shared()
{
    // The static initialiser runs once, so the database source is set before a caller gets the
    // service. Both lambdas read the preferences each time they are called, so a changed address
    // counts from the next request on.
    static auto* service = [] {
        auto* s = new SportsService([] { return configuredBase(Preferences::standard()); }); // lives as long as the process
        s->setDatabase([] { return configuredDatabase(Preferences::standard()); });
        return s;
    }();
    return *service;
}

QUrl SportsService::acceptedBase(const QString& text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.hasQuery() || url.hasFragment() || !url.userInfo().isEmpty())
        return QUrl();
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // Checked after the trailing slashes are gone: "/x/api/sports/" passes and is kept as
    // "/x/api/sports", while "/api/sports/v2" is refused.
    if (!path.endsWith(QLatin1String("/api/sports")))
        return QUrl();
    QUrl originText;
    originText.setScheme(url.scheme());
    originText.setHost(url.host());
    originText.setPort(url.port());
    // The origin is checked without the path, which is set again below once the origin is
    // accepted.
    QUrl base = WeatherHosts::acceptedOrigin(originText.toString());
    if (base.isEmpty())
        return QUrl();
    base.setPath(path);
    return base;
}

QUrl SportsService::configuredBase(const Preferences& preferences)
{
    if (!preferences.contains(basePreference))
        return QUrl();
    return acceptedBase(preferences.stringValue(basePreference));
}

QUrl SportsService::configuredDatabase(const Preferences& preferences)
{
    // The default applies only while the preference is absent. A stored text that isn't accepted
    // gives an empty address, which switches the database off.
    if (!preferences.contains(databasePreference))
        return OpenLigaDb::acceptedDatabase(defaultDatabase);
    return OpenLigaDb::acceptedDatabase(preferences.stringValue(databasePreference));
}

QUrl SportsService::relayBase() const
{
    return m_base ? m_base() : QUrl();
}

QUrl SportsService::databaseBase() const
{
    return m_database ? m_database() : QUrl();
}

// The relay takes precedence: the database is asked only when no relay address is set.
bool SportsService::asksDatabase() const
{
    return relayBase().isEmpty() && !databaseBase().isEmpty();
}

// With a relay each league counts as carried. With the database alone, only those that have a
// shortcut do, so the European cups are left out.
bool SportsService::carries(SportsLeague league) const
{
    if (!relayBase().isEmpty())
        return true;
    return !databaseBase().isEmpty() && OpenLigaDb::shortcut(league).has_value();
}

QString SportsService::host() const
{
    const QUrl relay = relayBase();
    return relay.isEmpty() ? databaseBase().host() : relay.host();
}

QUrl SportsService::url(const QStringList& path) const
{
    return appended(relayBase(), path);
}

// Each component is percent-encoded by itself, so a slash inside one can't add a path level. A
// base path of "/api/sports" with "table", "bl1" and "2025" gives "/api/sports/table/bl1/2025".
QUrl SportsService::appended(QUrl base, const QStringList& path)
{
    if (base.isEmpty())
        return QUrl();
    QString p = base.path(QUrl::FullyEncoded);
    for (const QString& component : path)
        p += QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(component));
    // The path is already encoded; the default mode would encode its percent signs a second time.
    base.setPath(p, QUrl::TolerantMode);
    return base;
}

QDateTime SportsService::arrival() const
{
    return m_clock();
}

std::optional<QDateTime> SportsService::nextMatchesTime(const QString& code) const
{
    const auto it = m_nextMatches.constFind(code);
    return it == m_nextMatches.cend() ? std::nullopt : std::optional<QDateTime>(*it);
}

std::optional<QDateTime> SportsService::nextTableTime(const QString& code) const
{
    const auto it = m_nextTable.constFind(code);
    return it == m_nextTable.cend() ? std::nullopt : std::optional<QDateTime>(*it);
}

// Cheap to call often: a round is requested only when none is in flight for the league and its due
// time has passed or was never set. Due times are written when an answer arrives, so the in-flight
// key is what stops a second request before that.
void SportsService::refreshIfStale(SportsLeague league, bool table, const QDateTime& now)
{
    // A league no source carries is never asked: its tile says it has no results.
    if (!carries(league))
        return;
    const QString code = league.rawValue();
    const QString key = QStringLiteral("m|") + code;
    // The cup has no standings, so a wish for its table is dropped here.
    const bool wantsTable = table && league.hasTable();
    if (m_inFlight.contains(key)) {
        // The running request's callback only knows its own caller's wish, so a table asked for
        // now must be started here.
        if (wantsTable)
            refreshTable(league, now);
        return;
    }
    const auto due = m_nextMatches.constFind(code);
    if (due == m_nextMatches.cend() || now >= *due) {
        m_inFlight.insert(key);
        // The callback may outlive the service; the guarded pointer turns null then, and the
        // callback leaves without touching a member.
        QPointer<SportsService> self(this);
        fetchRound(league, now, [self, key, code, league, wantsTable](std::optional<SportsMatchday> md) {
            if (!self)
                return;
            // Removed before success or failure is looked at. A path that skipped this would block
            // the league's rounds for good.
            self->m_inFlight.remove(key);
            const QDateTime arrival = self->arrival();
            if (!md) {
                // Failure is recorded only when there is no round to show, and announced only the
                // first time. Repeated failures don't emit again, and a stored round stays
                // visible.
                if (!self->m_matchdays.contains(code) && !self->m_failed.contains(code)) {
                    self->m_failed.insert(code);
                    emit self->changed();
                }
                self->m_nextMatches.insert(code, arrival.addSecs(qint64(roundRetrySeconds)));
                return;
            }
            bool changed = false;
            const auto stored = self->m_matchdays.constFind(code);
            // An identical answer is not stored again, so polling an unchanged round emits
            // nothing.
            if (stored == self->m_matchdays.cend() || !(*stored == *md)) {
                self->m_matchdays.insert(code, *md);
                changed = true;
            }
            // remove stands on the left on purpose: with changed first, || would skip it after a
            // new round and the failure mark would stay.
            changed = self->m_failed.remove(code) || changed;
            // Counted from the arrival, not from the request, so a slow answer doesn't shorten the
            // pause. An interval of 60 seconds becomes 60000 milliseconds.
            self->m_nextMatches.insert(code, arrival.addMSecs(qint64(SportsRules::pollInterval(*md, arrival) * 1000)));
            if (changed)
                emit self->changed();
            // Runs after the round is stored, so a table request made here can use that round's
            // season. If the table is in flight or not yet due, the call does nothing.
            if (wantsTable)
                self->refreshTable(league, arrival);
        });
    }
    // Doesn't wait for the round, so a table that is due is requested even if the round fails.
    if (wantsTable)
        refreshTable(league, now);
}

void SportsService::refreshTable(SportsLeague league, const QDateTime& now)
{
    const QString code = league.rawValue();
    const QString key = QStringLiteral("t|") + code;
    if (m_inFlight.contains(key))
        return;
    const auto due = m_nextTable.constFind(code);
    if (due != m_nextTable.cend() && now < *due)
        return;
    const auto stored = m_matchdays.constFind(code);
    // The stored round's season wins over the calendar. If the source still serves a round of 2025
    // in July 2026, the standings of 2025 are requested with it; the date decides only while no
    // season is known.
    const qint64 season = stored != m_matchdays.cend() && stored->season ? *stored->season : SportsRules::season(now);
    m_inFlight.insert(key);
    QPointer<SportsService> self(this);
    fetchTable(league, int(season), [self, key, code](std::optional<SportsTable> table) {
        if (!self)
            return;
        self->m_inFlight.remove(key);
        const QDateTime arrival = self->arrival();
        if (!table) {
            // A failed table sets a new due time but emits nothing; standings already stored stay.
            self->m_nextTable.insert(code, arrival.addSecs(qint64(tableRetrySeconds)));
            return;
        }
        // Standings move while matches run: 300 seconds if a stored match is live, else 900.
        // Without a stored round it is 900.
        bool live = false;
        if (const auto md = self->m_matchdays.constFind(code); md != self->m_matchdays.cend())
            live = std::any_of(md->matches.cbegin(), md->matches.cend(),
                               [&arrival](const SportsMatch& m) { return SportsRules::isLive(m, arrival); });
        self->m_nextTable.insert(code, arrival.addSecs(live ? 300 : 900));
        const auto stored = self->m_tables.constFind(code);
        if (stored == self->m_tables.cend() || !(*stored == *table)) {
            self->m_tables.insert(code, *table);
            emit self->changed();
        }
    });
}

// The relay answers with one document, the database needs two requests in a row. In both cases
// done is handed a round or nothing. With neither address set, the relay branch passes an empty
// address on and fetch reports the failure.
void SportsService::fetchRound(SportsLeague league, const QDateTime& now, std::function<void(std::optional<SportsMatchday>)> done)
{
    const QString code = league.rawValue();
    if (!relayBase().isEmpty() || databaseBase().isEmpty()) {
        const QStringList path{QStringLiteral("matches"), code};
        fetch(url(path), path.join(QLatin1Char('/')), [done = std::move(done)](std::optional<QByteArray> answer) {
            done(answer ? SportsDecoding::matchday(*answer) : std::nullopt);
        });
        return;
    }
    // The database: its current group first, then that group's matches.
    const QString shortcut = OpenLigaDb::shortcut(league).value_or(code);
    const int season = SportsRules::season(now);
    const QStringList first{QStringLiteral("getcurrentgroup"), shortcut};
    QPointer<SportsService> self(this);
    fetch(appended(databaseBase(), first), first.join(QLatin1Char('/')),
          [self, code, shortcut, season, done = std::move(done)](std::optional<QByteArray> answer) mutable {
              const std::optional<OpenLigaDb::Group> group = answer ? OpenLigaDb::group(*answer) : std::nullopt;
              // done is called even if the service is gone, because its own callback checks for
              // that.
              if (!self || !group) {
                  done(std::nullopt);
                  return;
              }
              const QStringList path{QStringLiteral("getmatchdata"), shortcut, QString::number(season), QString::number(group->orderId)};
              // The database address is read again here. If it was cleared since the first
              // request, appended yields an empty address and this step fails like any other.
              self->fetch(appended(self->databaseBase(), path), path.join(QLatin1Char('/')),
                          [code, season, round = *group, done = std::move(done)](std::optional<QByteArray> matches) {
                              done(matches ? OpenLigaDb::matchday(*matches, code, season, round) : std::nullopt);
                          });
          });
}

void SportsService::fetchTable(SportsLeague league, int season, std::function<void(std::optional<SportsTable>)> done)
{
    const QString code = league.rawValue();
    if (!relayBase().isEmpty() || databaseBase().isEmpty()) {
        const QStringList path{QStringLiteral("table"), code, QString::number(season)};
        fetch(url(path), path.join(QLatin1Char('/')), [done = std::move(done)](std::optional<QByteArray> answer) {
            done(answer ? SportsDecoding::table(*answer) : std::nullopt);
        });
        return;
    }
    // The database names no season in its standings as read here, so the requested one is also
    // passed to the reader.
    const QStringList path{QStringLiteral("getbltable"), OpenLigaDb::shortcut(league).value_or(code), QString::number(season)};
    fetch(appended(databaseBase(), path), path.join(QLatin1Char('/')), [code, season, done = std::move(done)](std::optional<QByteArray> answer) {
        done(answer ? OpenLigaDb::table(*answer, code, season) : std::nullopt);
    });
}

// Reports each failure as nothing, so callers can't tell a dead network from a bad answer; only
// the log does. Both the timer and the reply's connection have the service as context, so done is
// not run after it is destroyed.
void SportsService::fetch(const QUrl& address, const QString& what, Answer done)
{
    // `what` holds league codes, seasons and round numbers only.
    if (address.isEmpty()) {
        // No endpoint set: nothing leaves the machine, and the call fails as an unreachable one would.
        qCInfo(lcSports, "sports %s: no results address is set", qPrintable(what));
        // Posted to the event loop, so done runs after fetch has returned, as it does for a reply
        // that comes over the network.
        QTimer::singleShot(0, this, [done = std::move(done)] { done(std::nullopt); });
        return;
    }
    QNetworkRequest request(address);
    request.setRawHeader("Accept", "application/json");
    // Skips cached copies and stores none, so a poll sees the source's present answer; cookies are
    // neither sent nor kept.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    // The cap is held while the body arrives: a longer declared length ends the reply at its headers.
    BoundedReader* reader = BoundedReader::attach(reply, {capBytes - 1, transferTimeoutMs, 0});
    connect(reply, &QNetworkReply::finished, this, [reply, reader, what, done = std::move(done)] {
        // Deletion waits for the event loop, so the reply can still be read below.
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        QByteArray body = reader->takeBody();
        // Status 0 means that no HTTP answer came, so the network error is logged. If the reader
        // stopped the reply itself, it counts as a bad answer instead.
        if (reader->stop() == BoundedReader::Stop::none && reply->error() != QNetworkReply::NoError && status == 0) {
            qCWarning(lcSports, "sports %s: the request failed (network error %d)", qPrintable(what), int(reply->error()));
            done(std::nullopt);
            return;
        }
        // Only a complete reply with status 200 and fewer than capBytes bytes passes; other
        // success codes such as 204 are refused as well.
        if (reader->stop() != BoundedReader::Stop::none || reply->error() != QNetworkReply::NoError || status != 200
            || body.size() >= capBytes) {
            qCWarning(lcSports, "sports %s: bad answer", qPrintable(what));
            done(std::nullopt);
            return;
        }
        done(std::move(body));
    });
}

} // namespace qv
