/*
 * Turns stored settings into usable timer rules: phase lengths, the choice of break, going on
 * automatically and the sound. The constructor reads the four numbers once, so a plan is a
 * snapshot and a later settings change needs a new one. Missing settings give the defaults
 * throughout. The text forms of the phases are defined here too, for saving and reading them back.
 */
#include "widgets/pomodoro/PomodoroPlan.h"
#include "widgets/pomodoro/PomodoroOptions.h"

#include "services/sound/WidgetSound.h"
#include "settings/Numbers.h"

namespace qv {

namespace {

// With work lengths from 1 to 120 and a default of 25, a stored 200 gives 120 and unreadable text
// gives 25.
qint64 planValue(const std::optional<WidgetSettings>& s, const WidgetOption& option)
{
    const qint64 fallback = option.fallback.toLongLong();
    if (!s)
        return fallback;
    return Numbers::clampedWhole(s->value(option.key), qint64(*option.minimum), qint64(*option.maximum))
        .value_or(fallback);
}

} // namespace

// These texts are stored in the settings, so renaming one makes phases saved earlier unreadable.
QString pomodoroPhaseRaw(PomodoroPhase phase)
{
    switch (phase) {
    case PomodoroPhase::work:
        return QStringLiteral("work");
    case PomodoroPhase::shortBreak:
        return QStringLiteral("shortBreak");
    case PomodoroPhase::longBreak:
        return QStringLiteral("longBreak");
    }
    // Reached only by a value outside the enum, such as a bad cast.
    return QStringLiteral("work");
}

// Compares against pomodoroPhaseRaw(), so the two directions can't disagree. The match is exact,
// including case, and the caller decides what an unknown text means.
std::optional<PomodoroPhase> pomodoroPhaseFromRaw(const QString& raw)
{
    for (PomodoroPhase p : {PomodoroPhase::work, PomodoroPhase::shortBreak, PomodoroPhase::longBreak})
        if (pomodoroPhaseRaw(p) == raw)
            return p;
    return std::nullopt;
}

PomodoroPlan::PomodoroPlan(const std::optional<WidgetSettings>& s)
    : workMinutes(planValue(s, PomodoroOptions::work()))
    , shortBreakMinutes(planValue(s, PomodoroOptions::shortBreak()))
    , longBreakMinutes(planValue(s, PomodoroOptions::longBreak()))
    , roundsBeforeLongBreak(planValue(s, PomodoroOptions::rounds()))
{
}

// Gives seconds from minutes: 25 becomes 1500.
double PomodoroPlan::duration(PomodoroPhase phase) const
{
    switch (phase) {
    case PomodoroPhase::work:
        return double(workMinutes) * 60;
    case PomodoroPhase::shortBreak:
        return double(shortBreakMinutes) * 60;
    case PomodoroPhase::longBreak:
        return double(longBreakMinutes) * 60;
    }
    return double(workMinutes) * 60;
}

// With four rounds, counts 1 to 3 give a short break and 4 and 8 a long one. A count of 0 would
// give a long break too, so raise the count before asking. The constructor keeps the divisor at 2
// or more, so it is never zero.
PomodoroPhase PomodoroPlan::breakAfter(qint64 count) const
{
    return count % roundsBeforeLongBreak == 0 ? PomodoroPhase::longBreak : PomodoroPhase::shortBreak;
}

bool PomodoroPlan::autoContinues(const std::optional<WidgetSettings>& s)
{
    return !s || autoOption().text(*s) == QLatin1String("on");
}

QString PomodoroPlan::sound(const std::optional<WidgetSettings>& s)
{
    const QString v = s ? soundOption().text(*s) : QString();
    // A stored name that is no longer on offer falls back to the default instead of reaching the
    // player.
    return soundOption().offers(v) ? v : soundOption().fallback;
}

const WidgetOption& PomodoroPlan::autoOption()
{
    // Filled by position: key, default, choices, the two bounds, label key, label. The bounds are
    // empty, so planValue() must not be used on this option.
    static const WidgetOption option{QStringLiteral("auto"),
                                     QStringLiteral("on"),
                                     {{QStringLiteral("on"), QStringLiteral("common.on"), QStringLiteral("On")},
                                      {QStringLiteral("off"), QStringLiteral("common.off"), QStringLiteral("Off")}},
                                     std::nullopt,
                                     std::nullopt,
                                     QStringLiteral("pomodoro.auto"),
                                     QStringLiteral("Start the next phase on its own")};
    return option;
}

const WidgetOption& PomodoroPlan::soundOption()
{
    static const WidgetOption option{QStringLiteral("sound"),      QStringLiteral("glass"),
                                     WidgetSound::optionValues(), std::nullopt,
                                     std::nullopt,                QStringLiteral("pomodoro.sound"),
                                     QStringLiteral("Sound")};
    return option;
}

} // namespace qv
