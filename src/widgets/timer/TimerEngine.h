#pragma once

#include "model/WidgetCommand.h"
#include "model/WidgetInstance.h"
#include "widgets/common/RunStateBinding.h"

#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

namespace qv {

class ViewEnvironment;

// The timer's run state: idle, paused, running or finished, with the chosen
// whole minutes. Every command writes the state into the instance's settings
// ("endsAt" while running, else "paused") so a relaunch picks it up again;
// ticks only detect the end. Main thread only.
class TimerEngine : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    // One drawn frame's values.
    struct LiveFrame {
        double fraction = 0; // remaining share of the duration
        double pulse = 0;    // last-ten-seconds beat, 0…1
        bool flashing = false;
        double flashOsc = 0; // 0.8 s flash cycle, 0…1
        QString timeText;
    };

    // The settings keys of the run state, shared with the settings view.
    static const QString minutesKey; // "minutes"
    static const QString endsAtKey;  // "endsAt"
    static const QString pausedKey;  // "paused"

    static constexpr int defaultMinutes = 5;
    static constexpr double flashSeconds = 2.5;

    explicit TimerEngine(Clock clock, QObject* parent = nullptr);

    // The instance whose settings are read and written (none keeps the state
    // in memory only), the store, the surface and the alarm, as the host
    // hands them. A scripted demo ("interactionDemo") runs on the seeds
    // "_run" and "_elapsed" instead.
    void setEnvironment(const ViewEnvironment& environment);
    const RunStateBinding& runState() const { return m_state; }

    // Picks up the stored state (on appear); writes nothing.
    void restore();
    void toggle();
    void reset();
    void setPreset(qint64 minutes);
    void adjustMinutes(qint64 delta);
    // A clock tick: detects the end, and keeps the flash's time moving.
    void tick(const QDateTime& t);
    void checkCompletion(const QDateTime& t);
    // A start, pause or reset meant for this instance; others are ignored.
    void handle(const WidgetCommand& command);
    // Stops a ringing alarm (a click anywhere on the tile).
    void stopAlarm();

    double remaining(const QDateTime& at) const;
    LiveFrame liveFrame(const QDateTime& at) const;
    // Running, as the demo seeds say while a scripted demo plays.
    bool running() const;
    bool finished() const { return m_didFinish; }
    bool canReset() const;
    bool stepperDisabled() const;
    bool doneFlashing() const;
    bool alarmRinging() const;
    qint64 selectedMinutes() const { return m_selectedMinutes; }
    QString label() const;
    QString sound() const;
    QString alarmLength() const;

    static const QList<qint64>& presets();
    // "%d:%02d" of whole seconds rounded up; minutes are not capped at 59.
    static QString format(double seconds);
    // "minutes" clamped to 1…120; 5 when absent or not a plain integer.
    static qint64 minutesFrom(const std::optional<WidgetSettings>& settings);
    // The shortest text that reads back as `value`, always with a fraction ("300.0").
    static QString doubleText(double value) { return RunStateBinding::text(value); }
    static double pulse(double remaining);
    static double flashOscillator(const QDateTime& at);

signals:
    // The shown state changed (not on every frame).
    void changed();

private:
    void persist();
    double wholeDuration() const { return double(m_selectedMinutes) * 60; }
    std::optional<QDateTime> startDate() const;
    double remainingWhenPaused() const;

    Clock m_clock;
    RunStateBinding m_state;
    bool m_reduceMotion = false;
    bool m_demo = false;
    std::optional<QDateTime> m_filmRunSince;

    qint64 m_selectedMinutes = defaultMinutes;
    bool m_running = false;
    std::optional<QDateTime> m_startDate;
    double m_remaining = defaultMinutes * 60.0;
    bool m_didFinish = false;
    std::optional<QDateTime> m_finishedAt;
    QDateTime m_now;
};

} // namespace qv
