/*
 * Runs the work and break cycle on a phase, a count of finished work phases, and either an end
 * time while running or the seconds left while paused. toggle(), advance() and reset() change that
 * state, save it through persist() and then emit changed(); restore() reads it back. tick() moves
 * the current time forward and hands over to advance(false) when the time left reaches zero. In
 * demo mode the phase, count and running getters answer from seed settings, so code that serves
 * both modes asks the getters, not the fields.
 */
#include "widgets/pomodoro/PomodoroEngine.h"
#include "widgets/pomodoro/PomodoroOptions.h"
#include "widgets/pomodoro/PomodoroWidget.h"

#include "host/ViewEnvironment.h"
#include "model/WidgetCommand.h"
#include "settings/Numbers.h"

#include <cmath>
#include <limits>

namespace qv {

namespace {

constexpr double pomodoroLargestSeconds = RunStateBinding::largestSeconds;

// Saturates at the largest qint64, because overflowing a signed integer is undefined.
qint64 plusOne(qint64 n)
{
    return n == std::numeric_limits<qint64>::max() ? n : n + 1;
}

} // namespace

// m_now is filled by calling m_clock, so m_clock must stay declared before it in the class:
// members are initialised in declaration order.
PomodoroEngine::PomodoroEngine(const ViewEnvironment& environment, Clock clock, QObject* parent)
    : QObject(parent)
    , m_state(PomodoroWidget::kind,
              [this](const WidgetCommand& c) {
                  WidgetCommand::apply(c.action, running(), [this] { toggle(); }, [this] { reset(); });
              })
    , m_clock(std::move(clock))
    , m_now(m_clock())
{
    m_state.setEnvironment(environment);
}

void PomodoroEngine::setEnvironment(const ViewEnvironment& environment) { m_state.setEnvironment(environment); }

QString PomodoroEngine::timeText(double seconds)
{
    // NaN, infinities and negative values all read 0:00. The cap below comes before the cast,
    // since converting a double that qint64 can't hold is undefined. Minutes don't roll over into
    // hours: 7200 s reads 120:00.
    if (!std::isfinite(seconds) || seconds < 0)
        seconds = 0;
    const qint64 whole = qint64(std::ceil(std::min(seconds, pomodoroLargestSeconds)));
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}

PomodoroPhase PomodoroEngine::phase() const
{
    if (m_demo)
        return pomodoroPhaseFromRaw(seed(PomodoroOptions::seedPhase().key)).value_or(PomodoroPhase::work);
    return m_phase;
}

qint64 PomodoroEngine::completed() const
{
    if (m_demo)
        return std::max<qint64>(0, Numbers::whole(seed(PomodoroOptions::seedDone().key)).value_or(0));
    return m_completed;
}

bool PomodoroEngine::running() const
{
    // Any non-empty seed counts as running in a demo, whatever its text says.
    return m_demo ? !seed(PomodoroOptions::run().key).isEmpty() : m_running;
}

std::optional<QDateTime> PomodoroEngine::endsAt() const
{
    if (!m_demo)
        return m_endsAt;
    // A demo's end is worked out on each call from the moment its seed appeared plus the phase
    // length, so a changed plan moves it.
    if (!running() || !m_filmRunSince)
        return std::nullopt;
    return m_filmRunSince->addMSecs(qint64(plan().duration(phase()) * 1000));
}

void PomodoroEngine::instanceChanged(const WidgetInstance& instance)
{
    const QString before = seed(PomodoroOptions::run().key);
    m_state.setInstance(instance);
    const QString after = seed(PomodoroOptions::run().key);
    if (before != after) {
        // A demo run is timed from when its seed appears.
        m_filmRunSince = after.isEmpty() ? std::nullopt : std::optional(m_clock());
        // Moved along with the start of the demo run, so the time left begins at about the full
        // phase and isn't measured from an older date.
        m_now = m_clock();
    }
    emit changed();
}

std::optional<WidgetSettings> PomodoroEngine::settings() const
{
    const auto& instance = m_state.instance();
    return instance ? instance->settings : std::nullopt;
}

// The paused seconds win over an end time, which is why starting a phase must clear them. With
// neither, the phase hasn't begun and its full length is left.
double PomodoroEngine::remaining(const QDateTime& at) const
{
    if (m_left && !m_demo)
        return *m_left;
    if (const auto end = endsAt())
        return std::max(0.0, double(at.msecsTo(*end)) / 1000.0);
    return plan().duration(phase());
}

void PomodoroEngine::restore()
{
    const auto& instance = m_state.instance();
    if (!instance || !instance->settings)
        return;
    const WidgetSettings& s = *instance->settings;
    const PomodoroPlan p(s);
    PomodoroPhase phase = pomodoroPhaseFromRaw(s.value(phaseKey)).value_or(m_phase);
    qint64 count = m_completed;
    if (const auto done = Numbers::whole(s.value(doneKey)))
        count = std::max<qint64>(0, *done);
    const QDateTime current = m_clock();
    if (const auto ends = m_state.seconds(endsKey)) {
        const QDateTime end = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(*ends * 1000)));
        // An end equal to the current time already counts as run out.
        if (end > current) {
            m_phase = phase;
            m_completed = count;
            m_endsAt = end;
            m_left.reset();
            m_now = current;
            m_running = true;
        } else {
            // Ran out while not shown: counted, silent, not started, not written.
            if (phase == PomodoroPhase::work) {
                // The reward gets the stored end, not the time of this call. One phase is moved on
                // however long ago it ended: a third work phase of four rounds that ran out gives
                // count 3 and a short break, the fourth a long one.
                rewardFocus(end);
                count = plusOne(count);
                phase = p.breakAfter(count);
            } else {
                phase = PomodoroPhase::work;
            }
            m_phase = phase;
            m_completed = count;
            m_endsAt.reset();
            m_left.reset();
            m_running = false;
        }
    } else {
        m_phase = phase;
        m_completed = count;
        // Clamped to the phase length of the current plan: 1500 s stored for a work phase since
        // cut to 20 minutes becomes 1200 s.
        if (const auto left = m_state.seconds(leftKey))
            m_left = std::clamp(*left, 0.0, p.duration(phase));
    }
    m_wasDone = m_running && remaining(m_now) <= 0;
    emit changed();
}

void PomodoroEngine::toggle()
{
    const QDateTime current = m_clock();
    if (running()) {
        // Must come before the end is cleared, as remaining() counts down to it. It uses a fresh
        // clock reading because m_now may lag behind by up to a tick.
        m_left = remaining(current);
        m_endsAt.reset();
        m_running = false;
    } else {
        const double length = m_demo ? plan().duration(phase()) : m_left.value_or(plan().duration(m_phase));
        m_now = current;
        m_endsAt = current.addMSecs(qint64(std::llround(length * 1000)));
        m_left.reset();
        m_running = true;
        m_wasDone = false;
    }
    persist();
    emit changed();
}

void PomodoroEngine::rewardFocus(const std::optional<QDateTime>& end)
{
    if (m_reward && m_state.instance() && end)
        m_reward(m_state.instance()->id, *end);
}

void PomodoroEngine::advance(bool byHand)
{
    const PomodoroPlan p = plan();
    qint64 count = completed();
    PomodoroPhase next = PomodoroPhase::work;
    // Must run while endsAt() still gives the end of the phase being left. A phase skipped by hand
    // earns no reward and no sound, yet still adds to the count below.
    if (!byHand && phase() == PomodoroPhase::work)
        rewardFocus(endsAt());
    if (phase() == PomodoroPhase::work) {
        count = plusOne(count);
        next = p.breakAfter(count);
    }
    if (!byHand)
        m_state.ring(WidgetSound::resolve(PomodoroPlan::sound(settings()), WidgetSound::glass), AlarmLength::once);
    m_phase = next;
    m_completed = count;
    m_left.reset();
    // A skip by hand leaves the next phase stopped, even when phases go on by themselves.
    m_running = !byHand && PomodoroPlan::autoContinues(settings());
    m_now = m_clock();
    // Counted from now, not from the old end, so a late tick doesn't shorten the new phase.
    m_endsAt = m_running ? std::optional(m_now.addMSecs(qint64(p.duration(next) * 1000))) : std::nullopt;
    m_wasDone = false;
    persist();
    emit changed();
}

void PomodoroEngine::reset()
{
    m_running = false;
    m_endsAt.reset();
    m_left.reset();
    m_phase = PomodoroPhase::work;
    m_completed = 0;
    persist();
    emit changed();
}

void PomodoroEngine::tick(const QDateTime& date)
{
    if (!running())
        return;
    // An older date is ignored, so the time left can't grow while running.
    if (date > m_now)
        m_now = date;
    const bool done = remaining(m_now) <= 0;
    // Acts on the change to done, not on being done; advance() clears the mark for the next phase.
    const bool edge = done && !m_wasDone;
    m_wasDone = done;
    if (edge)
        advance(false);
    else
        emit changed();
}

void PomodoroEngine::persist()
{
    const QString phase = pomodoroPhaseRaw(this->phase());
    const QString done = QString::number(completed());
    const std::optional<QDateTime> ends = running() ? endsAt() : std::nullopt;
    const std::optional<double> left = storedLeft();
    m_state.save([&](WidgetSettings& s) {
        s.insert(phaseKey, phase);
        s.insert(doneKey, done);
        // An end and the seconds left are never stored together. restore() looks at the end first,
        // so one left behind by a pause would set the phase running again.
        if (ends) {
            s.insert(endsKey, RunStateBinding::text(double(ends->toMSecsSinceEpoch()) / 1000.0));
            s.remove(leftKey);
        } else {
            s.remove(endsKey);
            if (left)
                s.insert(leftKey, RunStateBinding::text(*left));
            else
                s.remove(leftKey);
        }
    });
}

} // namespace qv
