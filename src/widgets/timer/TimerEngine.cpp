/*
 * Runs the countdown from fixed anchors instead of decrementing a counter: during a run
 * m_startDate and m_remaining stay put, and remaining() subtracts the time passed since the start.
 * The user actions change those fields, store them through persist() and emit changed().
 * setEnvironment() has to come before restore(), which reads the instance's settings, and tick()
 * must keep arriving, because checkCompletion() is what ends a run and rings. In a scripted demo
 * running(), startDate() and remainingWhenPaused() answer from the seeds, so shared logic asks
 * them and not the fields.
 */
#include "widgets/timer/TimerEngine.h"
#include "widgets/timer/TimerWidget.h"

#include "host/ViewEnvironment.h"
#include "widgets/timer/TimerOptions.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv {

const QString TimerEngine::minutesKey = QStringLiteral("minutes");
const QString TimerEngine::endsAtKey = QStringLiteral("endsAt");
const QString TimerEngine::pausedKey = QStringLiteral("paused");

namespace {

// The longest remainder a restored or commanded timer can hold.
constexpr double longestSeconds = WidgetCommand::longestMinutes * 60.0;

double secondsBetween(const QDateTime& from, const QDateTime& to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

} // namespace

TimerEngine::TimerEngine(Clock clock, QObject* parent)
    : QObject(parent)
    , m_clock(std::move(clock))
    , m_state(TimerWidget::kind, [this](const WidgetCommand& command) { handle(command); })
{
    // Called through the member, since the constructor's parameter has already been moved from.
    m_now = m_clock();
    // A ringing that runs out by itself changes the tile too ("Tap to stop" to "Done").
    connect(&m_state, &RunStateBinding::ringingChanged, this, &TimerEngine::changed);
}

bool TimerEngine::alarmRinging() const { return m_state.ringing(); }

const QList<qint64>& TimerEngine::presets()
{
    static const QList<qint64> all{1, 3, 5, 10, 25};
    return all;
}

void TimerEngine::setEnvironment(const ViewEnvironment& environment)
{
    // The old seed and the first-time flag must be read before the binding takes the new
    // environment, or there would be nothing to compare with.
    const QString before = m_state.setting(TimerOptions::run().key);
    const bool first = !m_state.instance();
    m_state.setEnvironment(environment);
    m_reduceMotion = environment.reduceMotion;
    m_demo = environment.interactionDemo;
    // A demo run starts when its seed appears, not when the tile first shows it.
    const QString after = m_state.setting(TimerOptions::run().key);
    // A run seed already present in the first environment leaves m_filmRunSince empty, so
    // remaining() returns a still value instead of counting down.
    if (!first && before != after) {
        if (after.isEmpty())
            m_filmRunSince.reset();
        else
            m_filmRunSince = m_clock();
    }
}

bool TimerEngine::running() const
{
    if (m_demo)
        return !m_state.setting(TimerOptions::run().key).isEmpty();
    return m_running;
}

std::optional<QDateTime> TimerEngine::startDate() const { return m_demo ? m_filmRunSince : m_startDate; }

double TimerEngine::remainingWhenPaused() const
{
    if (!m_demo)
        return m_remaining;
    // With 5 minutes chosen and 3.4 seconds gone this gives 296.6, which format() shows as 4:57.
    return std::max(0.0, wholeDuration() - m_state.seconds(TimerOptions::elapsed().key).value_or(0));
}

QString TimerEngine::label() const { return m_state.setting(TimerOptions::label().key); }

QString TimerEngine::sound() const { return TimerOptions::read(TimerOptions::sound(), m_state.instancePointer()); }

QString TimerEngine::alarmLength() const
{
    return TimerOptions::read(TimerOptions::alarm(), m_state.instancePointer());
}

// Out-of-range numbers are clamped while unreadable text falls back: "0" gives 1, "500" gives 120,
// "+7" gives 7, but " 7 " gives 5.
qint64 TimerEngine::minutesFrom(const std::optional<WidgetSettings>& settings)
{
    if (!settings)
        return defaultMinutes;
    const QString text = settings->value(minutesKey);
    // Plain integer text only: Qt's reader would also take surrounding spaces.
    static const QRegularExpression plain(QStringLiteral("^[+-]?[0-9]+$"));
    if (!plain.match(text).hasMatch())
        return defaultMinutes;
    bool ok = false;
    const qint64 m = text.toLongLong(&ok);
    // Digits alone can still overflow 64 bits; such text also gets the default, not the upper
    // limit.
    if (!ok)
        return defaultMinutes;
    return std::clamp<qint64>(m, 1, 120);
}

QString TimerEngine::format(double seconds)
{
    // Clamped before the integer conversion: a NaN or huge value stays defined.
    const double bounded = std::isfinite(seconds) ? std::clamp(seconds, 0.0, longestSeconds) : 0.0;
    // Rounding up keeps 0:00 for the real end: 0.4 seconds left still shows 0:01, and 61.2 shows
    // 1:02.
    const auto s = qint64(std::ceil(bounded));
    return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

double TimerEngine::pulse(double remaining)
{
    if (!(remaining > 0 && remaining <= 10))
        return 0;
    // One beat a second, at rest on whole seconds: 10 left gives 0, 9.5 gives 1, and 9 gives 0
    // again.
    return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * (1 - (remaining - std::trunc(remaining))));
}

double TimerEngine::flashOscillator(const QDateTime& at)
{
    // Seconds since 1 January 2001, the reference of the flash cycle.
    const double r = double(at.toMSecsSinceEpoch()) / 1000.0 - 978307200.0;
    // The inner remainder is negative for dates before 2001; adding 0.8 and reducing again brings
    // it into the cycle, so -0.2 becomes 0.6. The value is 0 at the start of a cycle and 1 at 0.4
    // seconds.
    return 0.5 - 0.5 * std::cos(2 * std::numbers::pi * std::fmod(std::fmod(r, 0.8) + 0.8, 0.8) / 0.8);
}

void TimerEngine::restore()
{
    const auto& instance = m_state.instance();
    if (!instance || !instance->settings)
        return;
    // Has to come first, because wholeDuration() below is computed from it.
    m_selectedMinutes = minutesFrom(instance->settings);
    const QDateTime now = m_clock();
    if (const auto ends = m_state.seconds(endsAtKey)) {
        const double left = *ends - double(now.toMSecsSinceEpoch()) / 1000.0;
        if (left > 0) {
            // The run is re-anchored at the present moment with only what is left, so time spent
            // closed is already deducted: an end 120 seconds ahead resumes with 120.
            m_remaining = std::min(left, longestSeconds);
            m_startDate = now;
            m_running = true;
            m_didFinish = false;
            m_finishedAt.reset();
        } else {
            // The end passed unseen: finished, without alarm or flash.
            m_running = false;
            m_startDate.reset();
            m_remaining = 0;
            m_didFinish = true;
            m_finishedAt.reset();
        }
        emit changed();
        return;
    }
    const auto value = m_state.seconds(pausedKey);
    // No stored remainder means an unused timer, so it gets the full length. A stored 400 with 5
    // minutes chosen is cut to 300.
    m_remaining = value ? std::clamp(*value, 0.0, wholeDuration()) : wholeDuration();
    emit changed();
}

double TimerEngine::remaining(const QDateTime& at) const
{
    const auto start = startDate();
    if (!running() || !start)
        return remainingWhenPaused();
    // With 300 seconds at the start, 90 seconds later gives 210. The floor at 0 covers a tick that
    // arrives after the end.
    return std::max(0.0, remainingWhenPaused() - secondsBetween(*start, at));
}

bool TimerEngine::canReset() const
{
    return running() || (!m_demo && m_didFinish) || remainingWhenPaused() < wholeDuration();
}

bool TimerEngine::stepperDisabled() const
{
    if (running())
        return true;
    // A finished timer has 0 left, which the part-used rule below would count as paused midway and
    // so lock the stepper.
    if ((!m_demo && m_didFinish) || remainingWhenPaused() <= 0)
        return false;
    // A part-used, paused countdown keeps its duration until reset.
    return remainingWhenPaused() < wholeDuration();
}

bool TimerEngine::doneFlashing() const
{
    // restore() leaves m_finishedAt empty for a run that ended unseen, which is what keeps it from
    // flashing.
    if (m_demo || !m_didFinish || m_reduceMotion || !m_finishedAt)
        return false;
    if (alarmRinging())
        return true;
    return secondsBetween(*m_finishedAt, m_now) < flashSeconds;
}

TimerEngine::LiveFrame TimerEngine::liveFrame(const QDateTime& at) const
{
    LiveFrame f;
    const double b = remaining(at);
    const double whole = wholeDuration();
    f.fraction = whole > 0 ? std::clamp(b / whole, 0.0, 1.0) : 0;
    f.pulse = running() && !m_reduceMotion ? pulse(b) : 0;
    f.flashing = doneFlashing();
    f.flashOsc = f.flashing ? flashOscillator(at) : 0;
    f.timeText = format(b);
    return f;
}

void TimerEngine::stopAlarm()
{
    m_state.stopRinging();
    emit changed();
}

void TimerEngine::toggle()
{
    m_state.stopRinging();
    const QDateTime now = m_clock();
    if (running()) {
        // Must be taken before the two fields below are cleared: once stopped, remaining() just
        // returns m_remaining and the elapsed time would be lost.
        m_remaining = remaining(now);
        m_running = false;
        m_startDate.reset();
    } else {
        if ((!m_demo && m_didFinish) || remainingWhenPaused() <= 0) {
            m_remaining = wholeDuration();
            m_didFinish = false;
            m_finishedAt.reset();
        }
        m_startDate = now;
        m_running = true;
    }
    persist();
    emit changed();
}

void TimerEngine::setPreset(qint64 minutes)
{
    m_state.stopRinging();
    // Whatever the sender did, a duration stays within what a command may set.
    m_selectedMinutes = std::clamp<qint64>(minutes, 1, WidgetCommand::longestMinutes);
    m_remaining = wholeDuration();
    m_didFinish = false;
    m_finishedAt.reset();
    m_startDate = m_clock();
    m_running = true;
    persist();
    emit changed();
}

void TimerEngine::reset()
{
    m_state.stopRinging();
    m_running = false;
    m_startDate.reset();
    m_remaining = wholeDuration();
    m_didFinish = false;
    m_finishedAt.reset();
    persist();
    emit changed();
}

void TimerEngine::adjustMinutes(qint64 delta)
{
    if (stepperDisabled())
        return;
    m_state.stopRinging();
    // The new minutes must be set before m_remaining is derived from them. Stepping down from 1
    // stays at 1, and up from 120 stays at 120.
    m_selectedMinutes = std::clamp<qint64>(m_selectedMinutes + delta, 1, 120);
    m_remaining = wholeDuration();
    m_didFinish = false;
    m_finishedAt.reset();
    persist();
    emit changed();
}

void TimerEngine::tick(const QDateTime& t)
{
    checkCompletion(t);
    // The 4 seconds outlast flashSeconds (2.5), so with ticks each second m_now moves past the end
    // of the flash and changed() reports it as over. m_now is set before the signal because
    // doneFlashing() measures against it.
    if (!m_demo && m_didFinish && m_finishedAt && secondsBetween(*m_finishedAt, t) < 4) {
        m_now = t;
        emit changed();
    }
}

void TimerEngine::checkCompletion(const QDateTime& t)
{
    const auto start = startDate();
    if (!running() || !start)
        return;
    if (remainingWhenPaused() - secondsBetween(*start, t) > 0)
        return;
    // Outside a demo, clearing the run makes the guard above stop later ticks, so the alarm starts
    // once per run. The fields must be final before persist(), which then stores 0 seconds left.
    m_running = false;
    m_startDate.reset();
    m_remaining = 0;
    m_didFinish = true;
    m_finishedAt = t;
    m_now = t;
    persist();
    m_state.ring(WidgetSound::resolve(sound(), WidgetSound::glass),
                 AlarmLength::resolve(alarmLength(), AlarmLength::tenSeconds));
    emit changed();
}

void TimerEngine::handle(const WidgetCommand& command)
{
    const auto& instance = m_state.instance();
    if (command.kind != TimerWidget::kind || !instance || !command.targets.contains(instance->id))
        return;
    // A start with minutes restarts at them, running or not.
    if (command.action == WidgetCommand::Action::start && command.minutes)
        setPreset(*command.minutes);
    else
        WidgetCommand::apply(command.action, running(), [this] { toggle(); }, [this] { reset(); });
    // Every command silences the alarm, even one that changes nothing else.
    m_state.stopRinging();
}

void TimerEngine::persist()
{
    const QString minutes = QString::number(m_selectedMinutes);
    std::optional<double> endsAt;
    if (const auto start = startDate(); running() && start)
        endsAt = double(start->toMSecsSinceEpoch()) / 1000.0 + remainingWhenPaused();
    const double paused = remainingWhenPaused();
    m_state.save([&](WidgetSettings& s) {
        s.insert(minutesKey, minutes);
        // Just one of the two keys may remain. restore() looks at the end time first, so a
        // leftover one would override the paused remainder.
        if (endsAt) {
            s.insert(endsAtKey, doubleText(*endsAt));
            s.remove(pausedKey);
        } else {
            s.remove(endsAtKey);
            s.insert(pausedKey, doubleText(paused));
        }
    });
}

} // namespace qv
