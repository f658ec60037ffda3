#pragma once

#include "model/WidgetInstance.h"
#include "widgets/pomodoro/PomodoroPlan.h"

#include <QDateTime>
#include <QObject>
#include <QUuid>
#include <functional>
#include <optional>

namespace qv {

class Alarm;
class GridStore;

// The focus timer's state machine: work and breaks, rounds, pause and resume,
// completion with its sound, restore after a relaunch. The run state is
// mirrored into the instance's settings through the grid store, reloading the
// other process's writes first. The clock and the alarm are injected.
class PomodoroEngine : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;
    // Told of each focus phase that ran out, with the instance and its end.
    using Reward = std::function<void(const QUuid& widgetID, const QDateTime& end)>;

    // The settings keys of the run state: the phase, the focus phases done,
    // when the running phase ends and the seconds left of a paused one.
    static inline const QString phaseKey = QStringLiteral("pomoPhase");
    static inline const QString doneKey = QStringLiteral("pomoDone");
    static inline const QString endsKey = QStringLiteral("pomoEnds");
    static inline const QString leftKey = QStringLiteral("pomoLeft");

    // A null alarm keeps completions silent (previews and pictures).
    PomodoroEngine(std::optional<WidgetInstance> instance, GridStore* store, Clock clock, Alarm* alarm = nullptr,
                   QObject* parent = nullptr);

    // "%d:%02d" of the seconds left, rounded up (59.2 s reads 1:00).
    static QString timeText(double seconds);

    // Only live tiles count finished focus phases; others leave this unset.
    void setFocusReward(Reward reward) { m_reward = std::move(reward); }
    // A scripted demo: the seeds "_phase", "_done" and "_run" drive the tile.
    void setDemo(bool on) { m_demo = on; }
    // The host's newer copy of the instance: the plan and the demo seeds are
    // read from it; the run state is read only by restore().
    void instanceChanged(const WidgetInstance& instance);

    PomodoroPlan plan() const { return PomodoroPlan(settings()); }
    PomodoroPhase phase() const;
    qint64 completed() const;
    bool running() const;
    std::optional<QDateTime> endsAt() const;
    std::optional<double> storedLeft() const { return m_demo ? std::nullopt : m_left; }
    double remaining(const QDateTime& at) const;
    double remainingNow() const { return remaining(m_now); }
    QDateTime now() const { return m_now; }

    void setAlarm(Alarm* alarm) { m_alarm = alarm; }
    void restore();
    void toggle();
    void advance(bool byHand);
    void reset();
    // A published clock date: moves `now` forward while running and ends
    // the phase on the edge to no time left.
    void tick(const QDateTime& date);

signals:
    void changed();

private:
    std::optional<WidgetSettings> settings() const;
    void persist();
    void command(int action);
    void rewardFocus(const std::optional<QDateTime>& end);
    QString seed(const QString& key) const;

    std::optional<WidgetInstance> m_instance;
    GridStore* m_store;
    Clock m_clock;
    Alarm* m_alarm;
    Reward m_reward;
    bool m_demo = false;
    std::optional<QDateTime> m_filmRunSince;
    PomodoroPhase m_phase = PomodoroPhase::work;
    qint64 m_completed = 0;
    bool m_running = false;
    std::optional<QDateTime> m_endsAt;
    std::optional<double> m_left;
    QDateTime m_now;
    bool m_wasDone = false;
};

} // namespace qv
