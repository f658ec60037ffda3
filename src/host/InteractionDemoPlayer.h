#pragma once

#include "model/InteractionDemo.h"

#include <QEasingCurve>
#include <QObject>
#include <QPointF>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace qv {

// How a published change should be shown: at once (duration 0) or over a
// duration with a curve. The player only says so; the pointer layer animates.
struct DemoTransition {
    double duration = 0;
    QEasingCurve::Type curve = QEasingCurve::Linear;
    friend bool operator==(const DemoTransition&, const DemoTransition&) = default;
};

// What a film shows at one moment.
struct DemoState {
    std::optional<InteractionDemo> demo; // none: idle, the pointer layer draws nothing
    QPointF position{0.5, 0.5};          // unit point of the tile when no anchor applies
    QStringList anchors;                 // preferred over `position`, first published wins
    bool visible = false;
    std::optional<WidgetInteractionGuide::Gesture> gesture;
    std::optional<int> step;
    WidgetSettings seeds; // laid over the film's settings; "_press" names the pressed control
    int clicks = 0;       // never reset: every rise pops the click ring
    int notches = 0;      // never reset: with `clicks` it bounces the chip's symbol
    std::optional<InteractionDemo::Outcome> outcome;
    bool pressed = false; // the button is held during a drag
    std::optional<QString> carried;

    // How the last change of each of these was asked to be shown.
    DemoTransition pointerMotion; // position and anchors
    DemoTransition fade;          // visible
    DemoTransition chip;          // gesture, step and outcome
    DemoTransition carry;         // carried

    // The instance's settings as the tile draws them: the film's, the seeds laid over.
    WidgetSettings tileSettings() const;
};

// Runs one timer at a time; tests hand the player a clock of their own.
class DemoScheduler {
public:
    virtual ~DemoScheduler() = default;
    // Calls `fire` once after `seconds`, replacing whatever was scheduled.
    virtual void schedule(double seconds, std::function<void()> fire) = 0;
    virtual void cancel() = 0;
};

// Plays a kind's film: one single-shot timer steps through a plan of timed
// actions, each publishing a handful of values. Main thread only.
class InteractionDemoPlayer : public QObject {
    Q_OBJECT
public:
    static inline const QPointF parking{0.92, 1.12};
    static constexpr double shortestWait = 0.001;

    explicit InteractionDemoPlayer(QObject* parent = nullptr);
    // The player owns the scheduler; none: a QTimer on the main thread.
    explicit InteractionDemoPlayer(std::unique_ptr<DemoScheduler> scheduler, QObject* parent = nullptr);
    ~InteractionDemoPlayer() override;

    const DemoState& state() const { return m_state; }
    bool isPlaying() const { return m_state.demo.has_value(); }

    // Starts the film from its beginning, dropping any film that was running.
    void play(const InteractionDemo& demo, bool reduceMotion);
    // Back to idle at once; `clicks`, `notches` and `position` keep their values.
    void stop();

    // The state the film shows at frame `frame` of beat `beat`; a beat outside
    // the film gives the idle state.
    static DemoState still(const InteractionDemo& demo, int beat, int frame);

    // The waits of the plan of a film, for tests and benchmarks (seconds, in order).
    static QList<double> planWaits(const InteractionDemo& demo, bool reduceMotion);

signals:
    void changed();

private:
    struct Step {
        double wait = 0;
        std::function<void(InteractionDemoPlayer&)> act;
    };
    static QList<Step> plan(const QList<InteractionDemo::Beat>& beats, bool reduceMotion);
    void next();
    void fire(quint64 generation);
    void reset();

    std::unique_ptr<DemoScheduler> m_scheduler;
    DemoState m_state;
    QList<Step> m_script;
    std::function<void(InteractionDemoPlayer&)> m_pending;
    quint64 m_generation = 0; // a callback of an earlier film finds another number
};

} // namespace qv
