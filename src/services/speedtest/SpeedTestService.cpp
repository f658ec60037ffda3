/*
 * Measures ping, download and upload in turn against one HTTP server. start() creates a Run, which
 * writes its readings straight into the service and publishes them. The Run ends through
 * finishRun(), which stores the result, or through fail(); cancel() ends it from outside. During
 * throughput the reply handlers only count, while tick() reads the counts, replaces finished
 * requests and decides when a phase is over.
 */
#include "services/speedtest/SpeedTestService.h"

#include "services/weather/WeatherHosts.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcSpeedTest, "quorvane.speedtest")

namespace qv {

namespace {

// Milliseconds since the first call, so only differences mean anything. Unlike the wall clock it
// does not jump when the system time is set.
qint64 processMonotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// More than two dozen results never need this much.
constexpr qint64 kMaxStoredBytes = 256 * 1024;

} // namespace

// One test: its own access manager (no cache, no cookies, HTTP/1.1), the
// ping series, then the timed download and upload with four requests open.
// Once stopped it sends nothing more to the service.
class SpeedTestService::Run : public QObject {
public:
    Run(SpeedTestService& service, QUrl server, Limits limits)
        : m_s(service)
        , m_server(std::move(server))
        , m_l(limits)
        , m_nam(new QNetworkAccessManager(this))
    {
        m_nam->setTransferTimeout(m_l.transferTimeoutMs);
        m_nam->setCookieJar(nullptr);
        m_tick.setInterval(m_l.tickMs);
        m_tick.setTimerType(Qt::PreciseTimer);
        connect(&m_tick, &QTimer::timeout, this, [this] { tick(); });
    }

    ~Run() override { stop(); }

    void begin() { nextPing(); }

    // Ends every request; nothing more is published.
    void stop()
    {
        if (m_stopped)
            return;
        // Set before the replies are ended; a later stop(), such as the destructor's, then returns
        // at once.
        m_stopped = true;
        m_tick.stop();
        const auto open = m_open;
        m_open.clear();
        for (QNetworkReply* reply : open)
            endReply(reply);
        if (m_pingReply)
            endReply(std::exchange(m_pingReply, nullptr));
    }

private:
    QNetworkRequest request(const QString& path, std::optional<qint64> bytes) const
    {
        QUrl url = m_server;
        url.setPath(path);
        if (bytes) {
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("bytes"), QString::number(*bytes));
            url.setQuery(query);
        }
        QNetworkRequest r(url);
        r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
        r.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        r.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        // Over HTTP/1.1 parallel requests get connections of their own, where HTTP/2 would share
        // one among them.
        r.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
        // A redirect comes back as its own 3xx status, which open() counts as refused and a ping
        // counts as an answer.
        r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        return r;
    }

    void endReply(QNetworkReply* reply)
    {
        m_ours.insert(reply);
        // Disconnected first, because abort() can emit finished() at once and would run the
        // handlers in the middle of the cleanup.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }

    // ---- ping: six requests one after the other, the last five timed.
    void nextPing()
    {
        if (m_stopped)
            return;
        m_pingClock.start();
        // Asks for zero bytes, so the time is that of the round trip and not of a transfer.
        m_pingReply = m_nam->get(request(QStringLiteral("/__down"), 0));
        QNetworkReply* reply = m_pingReply;
        connect(reply, &QNetworkReply::readyRead, this, [reply] { reply->readAll(); });
        connect(reply, &QNetworkReply::finished, this, [this, reply] { pingAnswered(reply); });
    }

    void pingAnswered(QNetworkReply* reply)
    {
        if (m_stopped || reply != m_pingReply)
            return;
        m_pingReply = nullptr;
        const double ms = double(m_pingClock.nsecsElapsed()) / 1e6;
        // The status is not looked at; a transport error (no answer) fails the ping.
        const bool answered = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
        const QString reason = reply->errorString();
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError && !answered) {
            // fail() stops this Run and schedules its deletion, so nothing may follow it but the
            // return.
            m_s.fail(reason);
            return;
        }
        // The first request also pays for setting up the connection, so its time is dropped.
        if (m_pingIndex >= 1)
            m_pingSamples.append(ms);
        // At least two requests whatever the limit says, since one alone would leave no sample.
        // The default six leave five.
        if (++m_pingIndex >= std::max(m_l.pingRequests, 2)) {
            m_ping = SpeedTestService::median(m_pingSamples);
            m_s.m_pingMs = m_ping;
            m_s.m_progress = 0.08;
            m_s.m_phase = Phase::download;
            m_s.publish();
            measure(false);
            return;
        }
        nextPing();
    }

    // ---- throughput: four requests open while time remains.
    void measure(bool upload)
    {
        // Comes before the requests because open() chooses GET or POST by it. The counters below
        // belong to one phase and start again from zero.
        m_upload = upload;
        m_bytes = m_confirmed = 0;
        m_failed = 0;
        // Built once, when the upload begins, then shared by its POSTs.
        if (upload && m_body.size() != m_l.uploadBody)
            m_body = QByteArray(qsizetype(m_l.uploadBody), '\0');
        for (int i = 0; i < 4; ++i)
            open();
        m_phaseClock.start();
        m_mark = 0;
        m_early.clear();
        m_tick.start();
    }

    void open()
    {
        QNetworkReply* reply = nullptr;
        if (m_upload) {
            QNetworkRequest r = request(QStringLiteral("/__up"), std::nullopt);
            r.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/octet-stream"));
            // Replaces the manager's timeout for this request: by default 60 s instead of 15 s.
            r.setTransferTimeout(m_l.uploadTimeoutMs);
            reply = m_nam->post(r, m_body);
        } else {
            reply = m_nam->get(request(QStringLiteral("/__down"), m_l.requestBytes));
            // Counted as it arrives, never kept.
            reply->setReadBufferSize(64 * 1024);
            connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
                // Read even when the bytes are not counted: the buffer is bounded, and a full one
                // would stall the reply.
                const qint64 n = reply->readAll().size();
                if (!m_stopped && !m_ours.contains(reply))
                    m_bytes += n;
            });
        }
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            if (m_stopped || !status.isValid() || m_ours.contains(reply))
                return;
            const int code = status.toInt();
            if (code < 200 || code > 299) {
                // Refused: one failure, and its body is not counted.
                ++m_failed;
                // Marked so that the finished handler, which also runs for this reply, does not
                // count a second failure.
                m_ours.insert(reply);
                // Ended on the next turn: the reply is still delivering its head.
                QTimer::singleShot(0, reply, [reply] { reply->abort(); });
            }
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            if (m_stopped)
                return;
            // Only noted here; tick() takes the reply off the list and opens the next one.
            m_done.insert(reply);
            if (m_ours.contains(reply))
                return;
            // Uploads count in whole bodies once the server has answered: by default 2,000,000
            // bytes a step, while a body still on its way adds nothing.
            if (reply->error() != QNetworkReply::NoError)
                ++m_failed;
            else if (m_upload)
                m_confirmed += m_body.size();
        });
        m_open.append(reply);
    }

    void tick()
    {
        if (m_stopped)
            return;
        const double elapsed = double(m_phaseClock.nsecsElapsed()) / 1e9;
        const double limit = m_upload ? m_l.uploadSeconds : m_l.downloadSeconds;
        const qint64 byteLimit = m_upload ? m_l.uploadBytes : m_l.downloadBytes;
        const qint64 n = m_upload ? m_confirmed : m_bytes;
        // Four failures are as many as the requests opened at the start. Once bytes have counted,
        // failures no longer end the phase here and the lost requests are replaced.
        if (m_failed >= 4 && n == 0) {
            m_s.fail(QStringLiteral("could not connect to the test server"));
            return;
        }
        int completed = 0;
        for (auto it = m_open.begin(); it != m_open.end();) {
            if (m_done.contains(*it)) {
                m_done.remove(*it);
                m_ours.remove(*it);
                (*it)->deleteLater();
                it = m_open.erase(it);
                ++completed;
            } else {
                ++it;
            }
        }
        // Refills the list to four open requests, but not once the time is up.
        if (elapsed < limit)
            for (int i = 0; i < completed; ++i)
                open();
        // The mark's own time, not the second it was due: a tick that a busy
        // machine delays would otherwise count its bytes over too long a time.
        if (m_mark == 0 && elapsed >= 1.0) {
            // At least 1, because 0 means that no mark is set. A mark of 1 says that practically
            // nothing came in before it, and the tests for 2 or more then ignore it.
            m_mark = n > 1 ? n : 1;
            m_markAt = elapsed;
        }
        // Starts from the shown rate, so that without a fresh figure the smoothing step changes
        // nothing.
        double rate = m_s.m_liveMbps;
        // Until the mark is more than 0.15 s old, the rate runs from the first early sample
        // instead: from 0 bytes at 0.1 s to 2,000,000 at 0.5 s is 2,000,000 * 8 / 0.4 / 1e6 = 40
        // Mbps.
        if (m_mark >= 2 && elapsed > m_markAt + 0.15) {
            rate = double(n - m_mark) * 8 / (elapsed - m_markAt) / 1e6;
        } else {
            m_early.append({elapsed, n});
            const auto& first = m_early.first();
            if (elapsed - first.first > 0.2)
                rate = double(n - first.second) * 8 / (elapsed - first.first) / 1e6;
        }
        // A step closes 35% of the gap: from 0 towards a steady 100 it shows 35, then 57.75.
        m_s.m_liveMbps = SpeedTestService::smoothed(m_s.m_liveMbps, rate);
        const double f = std::min(elapsed / limit, 1.0);
        // The phases share one scale: ping ends at 0.08, download at 0.55, upload at 1. Four of
        // eight download seconds give 0.08 + 0.47 * 0.5 = 0.315.
        m_s.m_progress = m_upload ? 0.55 + 0.45 * f : 0.08 + 0.47 * f;
        m_s.publish();
        // Whichever limit is reached first, time or bytes, ends the phase.
        if (elapsed < limit && n < byteLimit)
            return;

        m_tick.stop();
        // A mark taken too near the end (its tick came late) measures the whole phase.
        const bool marked = m_mark >= 2 && elapsed - m_markAt >= 0.15;
        // Bytes and time before the mark are left out together: 20,000,000 bytes at 1 s and
        // 160,000,000 at 8 s give 140,000,000 * 8 / 7 / 1e6 = 160 Mbps.
        const qint64 measured = marked ? n - m_mark : n;
        const double seconds = marked ? elapsed - m_markAt : elapsed;
        const auto open = m_open;
        m_open.clear();
        for (QNetworkReply* reply : open)
            endReply(reply);
        m_done.clear();
        // For an upload this also covers the case that no body was confirmed in time.
        if (seconds <= 0 || n < 1) {
            m_s.fail(QStringLiteral("the connection was lost"));
            return;
        }
        const double mbps = double(measured) * 8 / seconds / 1e6;
        if (!m_upload) {
            m_down = mbps;
            m_s.m_downMbps = mbps;
            m_s.m_liveMbps = 0;
            m_s.m_phase = Phase::upload;
            m_s.publish();
            measure(true);
        } else {
            // Stops this Run and schedules its deletion, so no further work may come after it.
            m_s.finishRun(m_down, mbps, m_ping);
        }
    }

    SpeedTestService& m_s;
    QUrl m_server;
    Limits m_l;
    QNetworkAccessManager* m_nam;
    bool m_stopped = false;
    QTimer m_tick;

    int m_pingIndex = 0;
    QList<double> m_pingSamples;
    QElapsedTimer m_pingClock;
    QNetworkReply* m_pingReply = nullptr;
    double m_ping = 0;
    double m_down = 0;

    bool m_upload = false;
    QList<QNetworkReply*> m_open;
    QSet<QNetworkReply*> m_done; // finished, not yet taken off the list
    QSet<QNetworkReply*> m_ours; // ended by us: not a failure
    // Download bytes as received, and upload bytes of answered bodies; both for the current phase.
    qint64 m_bytes = 0, m_confirmed = 0;
    int m_failed = 0;
    QElapsedTimer m_phaseClock;
    // Byte count at the first tick from 1 s on; 0 until then.
    qint64 m_mark = 0;
    double m_markAt = 0;
    // Seconds and byte count of the ticks that had no mark old enough; only the first entry is
    // read back.
    QList<QPair<double, qint64>> m_early;
    QByteArray m_body;
};

SpeedTestService::SpeedTestService(Preferences& preferences, std::optional<QList<Result>> history, Limits limits,
                                   QObject* parent)
    : QObject(parent)
    , m_preferences(preferences)
    , m_limits(limits)
    , m_monotonic(processMonotonicMs)
{
    // Stored data that decode() refuses leaves the history empty, and the next finished test then
    // writes over it.
    if (history)
        m_history = *history;
    else if (const auto stored = decode(m_preferences.dataValue(QString::fromLatin1(historyKey))))
        m_history = *stored;
    restoreReadings();
}

// Defined where Run is complete: the header only declares it, and the unique_ptr needs the full
// type to delete it.
SpeedTestService::~SpeedTestService()
{
    if (m_run)
        m_run->stop();
}

SpeedTestService& SpeedTestService::shared()
{
    // Never deleted, so its destructor does not run at program exit.
    static SpeedTestService* service = new SpeedTestService(Preferences::standard());
    return *service;
}

std::optional<SpeedTestService::Result> SpeedTestService::last() const
{
    return m_history.isEmpty() ? std::nullopt : std::optional<Result>(m_history.last());
}

// Sets the readings to the newest result, or to none without a history. The phase and the signal
// are left to the caller.
void SpeedTestService::restoreReadings()
{
    const auto newest = last();
    m_downMbps = newest ? std::optional<double>(newest->downMbps) : std::nullopt;
    m_upMbps = newest ? std::optional<double>(newest->upMbps) : std::nullopt;
    m_pingMs = newest ? std::optional<double>(newest->pingMs) : std::nullopt;
    m_liveMbps = 0;
    m_progress = newest ? 1 : 0;
}

void SpeedTestService::publish()
{
    emit changed();
}

void SpeedTestService::start()
{
    if (running())
        return;
    // Noted before the host check, so that a refused host counts as an attempt for runIfDue() too.
    m_lastAttempt = m_monotonic();
    m_phase = Phase::ping;
    m_failure.clear();
    m_pingMs.reset();
    m_downMbps.reset();
    m_upMbps.reset();
    m_liveMbps = 0;
    m_progress = 0;
    if (m_run)
        m_run.release()->deleteLater();
    const QUrl origin = server(m_preferences);
    if (origin.isEmpty()) {
        // A refused host: no request goes anywhere.
        publish();
        fail(QStringLiteral("the host preference is not an https origin"));
        return;
    }
    m_run = std::make_unique<Run>(*this, origin, m_limits);
    publish();
    m_run->begin();
}

void SpeedTestService::cancel()
{
    const bool wasRunning = running();
    if (m_run) {
        m_run->stop();
        m_run.release()->deleteLater();
    }
    // A finished or failed test stays on show, and no signal is sent.
    if (!wasRunning)
        return;
    // m_lastAttempt is kept, so a cancelled test still delays the next scheduled one.
    m_phase = m_history.isEmpty() ? Phase::idle : Phase::done;
    restoreReadings();
    publish();
}

bool SpeedTestService::runIfDue(double every, const QDateTime& now)
{
    // Besides a running test this turns away zero, negative, infinite and NaN intervals.
    if (running() || !std::isfinite(every) || every <= 0)
        return false;
    // Failed attempts count too: a failing schedule does not retry every minute.
    if (m_lastAttempt && double(m_monotonic() - *m_lastAttempt) / 1000.0 < every)
        return false;
    // The stored date holds across restarts, which the monotonic time does not: with `every` at
    // 3600, a result 1800 s old means no test.
    if (const auto newest = last(); newest && double(newest->date.msecsTo(now)) / 1000.0 < every)
        return false;
    start();
    // Says that an attempt was made, even one that start() ended at once over a refused host.
    return true;
}

// `why` goes to the log only, while failure() gives the translated line. Readings already taken,
// the progress and the history stay as they are.
void SpeedTestService::fail(const QString& why)
{
    if (m_run) {
        m_run->stop();
        // Not deleted directly: the call comes from a method of this very Run, which is still on
        // the stack.
        m_run.release()->deleteLater();
    }
    m_liveMbps = 0;
    m_phase = Phase::failed;
    m_failure = L(QStringLiteral("speedtest.error"), QStringLiteral("No connection to the test server"));
    qCWarning(lcSpeedTest).noquote() << "speed test failed:" << why;
    publish();
}

// Only the upload reading is set here; the Run has put ping and download into the service as their
// phases ended.
void SpeedTestService::finishRun(double down, double up, double ping)
{
    if (m_run) {
        m_run->stop();
        m_run.release()->deleteLater();
    }
    m_upMbps = up;
    m_liveMbps = 0;
    m_progress = 1;
    m_history.append({QDateTime::currentDateTimeUtc(), down, up, ping});
    // A 25th result pushes out the oldest, which is at the front.
    if (m_history.size() > historyLimit)
        m_history.remove(0, m_history.size() - historyLimit);
    m_preferences.setValue(QString::fromLatin1(historyKey), encode(m_history));
    m_preferences.sync();
    // Changed after saving, so whoever sees the phase done also finds the result in history().
    m_phase = Phase::done;
    qCInfo(lcSpeedTest, "speed test: %lld down, %lld up, %lld ms", qint64(down), qint64(up), qint64(ping));
    publish();
}

QString SpeedTestService::defaultServer()
{
    return QStringLiteral("https://speed.cloudflare.com");
}

QUrl SpeedTestService::server(const Preferences& preferences)
{
    const QString key = QString::fromLatin1(hostKey);
    // Only a missing key means the default. One that is present but refused gives an empty URL,
    // and start() then fails instead of testing against another server.
    if (!preferences.contains(key))
        return QUrl(defaultServer());
    const QUrl accepted = WeatherHosts::acceptedOrigin(preferences.stringValue(key));
    if (accepted.isEmpty())
        qCWarning(lcSpeedTest) << "The speed test host preference is not an https origin; no test runs.";
    return accepted;
}

QByteArray SpeedTestService::encode(const QList<Result>& history)
{
    QJsonArray array;
    for (const Result& r : history) {
        QJsonObject o;
        // Milliseconds since 1970 become seconds since 2001: 978,307,201,500 ms is stored as 1.5,
        // and decode() turns 1.5 back into the same count.
        o.insert(QStringLiteral("date"), double(r.date.toMSecsSinceEpoch()) / 1000.0 - double(storedEpoch));
        o.insert(QStringLiteral("downMbps"), r.downMbps);
        o.insert(QStringLiteral("upMbps"), r.upMbps);
        o.insert(QStringLiteral("pingMs"), r.pingMs);
        array.append(o);
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// All or nothing: one bad entry refuses the whole list, while an empty array is a valid, empty
// history.
std::optional<QList<SpeedTestService::Result>> SpeedTestService::decode(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > kMaxStoredBytes)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<Result> out;
    for (const QJsonValue& v : document.array()) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject o = v.toObject();
        double values[4];
        const char* keys[] = {"date", "downMbps", "upMbps", "pingMs"};
        for (int i = 0; i < 4; ++i) {
            const QJsonValue field = o.value(QLatin1String(keys[i]));
            if (!field.isDouble() || !std::isfinite(field.toDouble()))
                return std::nullopt;
            values[i] = field.toDouble();
        }
        // Dates past any calendar are refused with the rest.
        if (std::abs(values[0]) > 1e11)
            return std::nullopt;
        // Fits after the check above: the largest value is about 1.01e14 ms, far below the limit
        // of qint64. Rounding takes out the error of the binary fraction.
        const qint64 ms = qint64(std::llround((values[0] + double(storedEpoch)) * 1000.0));
        out.append({QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC), values[1], values[2], values[3]});
    }
    return out;
}

QString SpeedTestService::phaseText(Phase phase, const QString& failure)
{
    switch (phase) {
    case Phase::idle: return QStringLiteral("idle");
    case Phase::ping: return QStringLiteral("ping");
    case Phase::download: return QStringLiteral("download");
    case Phase::upload: return QStringLiteral("upload");
    case Phase::done: return QStringLiteral("done");
    case Phase::failed: break;
    }
    // Only a failure gets here and uses the message: a"b comes out as failed("a\"b").
    QString escaped;
    for (const QChar c : failure) {
        if (c == u'"' || c == u'\\')
            escaped += u'\\';
        escaped += c;
    }
    return QStringLiteral("failed(\"") + escaped + QStringLiteral("\")");
}

// Sorts its own copy. Of 12, 14, 13, 40 and 15 it returns 14, so one slow answer hardly matters;
// an even count gives the upper of the middle two.
double SpeedTestService::median(QList<double> samples)
{
    if (samples.isEmpty())
        return 0;
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

} // namespace qv
