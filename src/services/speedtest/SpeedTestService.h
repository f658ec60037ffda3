#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class Preferences;

// The measuring limits; tests shorten them.
struct SpeedTestLimits {
    double downloadSeconds = 8.0, uploadSeconds = 7.0;
    qint64 downloadBytes = 600'000'000, uploadBytes = 150'000'000;
    qint64 requestBytes = 25'000'000; // one download request
    qint64 uploadBody = 2'000'000;    // one upload request
    int transferTimeoutMs = 15000, uploadTimeoutMs = 60000;
    int tickMs = 100;
    int pingRequests = 6; // the first is not timed
};

// Measures the connection when asked: the round trip (ping), then download
// and upload throughput against a speed-test server, each test on a session
// of its own. Publishes the phase, a live rate and the progress, and keeps
// the last 24 results in the preferences. Main thread only; no timer of its
// own outside a running test.
class SpeedTestService : public QObject {
    Q_OBJECT
public:
    enum class Phase { idle, ping, download, upload, done, failed };

    struct Result {
        QDateTime date; // when the upload finished
        double downMbps = 0, upMbps = 0, pingMs = 0;
        friend bool operator==(const Result&, const Result&) = default;
    };

    using Limits = SpeedTestLimits;

    static constexpr const char* historyKey = "quorvane.speedtest.history";
    static constexpr const char* hostKey = "quorvane.speedtest.host";
    static constexpr int historyLimit = 24;
    // Seconds from 1970 to 2001, the epoch of the stored dates.
    static constexpr qint64 storedEpoch = 978307200;

    // Over `preferences`; a given history is taken as it is and the stored one is not read.
    explicit SpeedTestService(Preferences& preferences, std::optional<QList<Result>> history = std::nullopt,
                              Limits limits = {}, QObject* parent = nullptr);
    ~SpeedTestService() override;

    // The program's one service, over the standard preferences.
    static SpeedTestService& shared();

    Phase phase() const { return m_phase; }
    // The one-line message of a failed test.
    QString failure() const { return m_failure; }
    bool running() const { return m_phase == Phase::ping || m_phase == Phase::download || m_phase == Phase::upload; }
    double liveMbps() const { return m_liveMbps; }
    double progress() const { return m_progress; }
    std::optional<double> pingMs() const { return m_pingMs; }
    std::optional<double> downMbps() const { return m_downMbps; }
    std::optional<double> upMbps() const { return m_upMbps; }
    const QList<Result>& history() const { return m_history; }
    std::optional<Result> last() const;

    // Begins a test unless one runs.
    void start();
    // Stops a running test and shows the last stored one again.
    void cancel();
    // Starts a test when none runs, the last attempt of this process was at
    // least `every` seconds ago (monotonic) and the newest stored result is
    // at least that old at `now`. True when it started one.
    bool runIfDue(double every, const QDateTime& now);

    // The server a test goes to: the host preference when it is an https
    // origin (http only on a loopback address), the default when it is
    // missing, empty when it is refused.
    static QUrl server(const Preferences& preferences);
    static QString defaultServer();

    // The history as stored (dates in seconds since 2001), and back: none
    // unless every entry holds all four numbers.
    static QByteArray encode(const QList<Result>& history);
    static std::optional<QList<Result>> decode(const QByteArray& bytes);

    // "download", or failed("…") with quotes and backslashes escaped.
    static QString phaseText(Phase phase, const QString& failure);
    // The median of the timed round trips (the middle one after sorting).
    static double median(QList<double> samples);
    // One smoothing step of the live rate.
    static double smoothed(double live, double raw) { return live + (raw - live) * 0.35; }

    // The monotonic clock of the attempts, in ms (tests move it).
    void setMonotonicClock(std::function<qint64()> clock) { m_monotonic = std::move(clock); }

signals:
    void changed();

private:
    class Run;
    friend class Run;

    void restoreReadings();
    void fail(const QString& why);
    void finishRun(double down, double up, double ping);
    void publish();

    Preferences& m_preferences;
    Limits m_limits;
    Phase m_phase = Phase::idle;
    QString m_failure;
    double m_liveMbps = 0;
    double m_progress = 0;
    std::optional<double> m_pingMs, m_downMbps, m_upMbps;
    QList<Result> m_history;
    std::unique_ptr<Run> m_run;
    std::function<qint64()> m_monotonic;
    std::optional<qint64> m_lastAttempt;
};

} // namespace qv
