#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <optional>

class QTimer;

namespace qv {

// What the application itself costs: its processor use now (sampled every
// 2 s while an energy view asks), its average while the settings window was
// closed, and its memory. The settings window tells it when it opens and
// closes. Main thread only.
class AppEnergyMeter : public QObject {
    Q_OBJECT
public:
    struct Reading {
        double cpuPercent = 0; // of one core
        double seconds = 0;    // length of the measured span
        friend bool operator==(const Reading&, const Reading&) = default;
    };
    // Where the meter reads: processor seconds, resident bytes (none when the
    // kernel refuses) and a monotonic clock in seconds.
    struct Sources {
        std::function<double()> cpuSeconds;
        std::function<std::optional<qint64>()> memoryBytes;
        std::function<double()> now;
        static Sources process();
    };

    static constexpr int historyLimit = 45;
    static constexpr int intervalMs = 2000;
    static constexpr double minimumClosedSeconds = 20;
    static constexpr double minimumSampleSeconds = 0.5;

    explicit AppEnergyMeter(Sources sources = Sources::process(), QObject* parent = nullptr);
    ~AppEnergyMeter() override;
    static AppEnergyMeter& shared();

    double live() const { return m_live; }
    const QList<double>& liveHistory() const { return m_history; }
    double memoryMB() const { return m_memoryMB; }
    const std::optional<Reading>& closedAverage() const { return m_closedAverage; }
    bool isLive() const { return m_timer != nullptr; }
    int timerCount() const { return m_timer ? 1 : 0; }

    // The window came on screen: ends a closed span (kept when it lasted at
    // least 20 s) and starts the live readings afresh.
    void windowOpened(double now);
    void windowOpened();
    // The window left the screen: stops the live readings and opens a span.
    void windowClosed(double now);
    void windowClosed();
    // Starts sampling every 2 s unless it already runs.
    void startLive();
    // What a view that leaves the screen does: ends the sampling.
    void stopLive();
    // One live sample (the timer's tick).
    void sample();

signals:
    void changed();

private:
    struct Mark {
        double cpu;
        double wall;
    };
    double readMemoryMB() const;

    Sources m_sources;
    double m_live = 0;
    QList<double> m_history;
    double m_memoryMB = 0;
    std::optional<Reading> m_closedAverage;
    std::optional<Mark> m_closedAt;
    std::optional<Mark> m_lastLive;
    QTimer* m_timer = nullptr;
};

} // namespace qv
