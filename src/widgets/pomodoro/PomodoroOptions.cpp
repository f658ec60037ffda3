/*
 * Declares the settings of the focus timer as option descriptions and gathers them into one
 * schema. Each accessor builds its option on the first call and then returns the same object, so
 * references and pointers to it stay valid. Plan lengths carry a default and bounds, while run
 * state and picture seeds carry little more than a key and a label. The engine and the plan read
 * settings through these keys, so a changed key loses what was stored under the old one.
 */
#include "widgets/pomodoro/PomodoroOptions.h"

#include "widgets/pomodoro/PomodoroEngine.h"
#include "widgets/pomodoro/PomodoroPlan.h"
#include "widgets/pomodoro/PomodoroWidget.h"

namespace qv {

namespace {

// The default is kept as text, like a stored value, and the bounds as doubles. planValue()
// dereferences both bounds, so an option it reads must have them, as this helper ensures.
WidgetOption pomodoroLength(const char* key, int fallback, qint64 lo, qint64 hi, const char* labelKey, const char* label)
{
    return WidgetOption{.key = QString::fromLatin1(key),
                        .fallback = QString::number(fallback),
                        .minimum = double(lo),
                        .maximum = double(hi),
                        .labelKey = QString::fromLatin1(labelKey),
                        .label = QString::fromLatin1(label),
                        .type = WidgetOptionType::wholeNumber};
}

// Sets no default and no bounds: code reading a missing value has to choose its own, as
// PomodoroEngine::restore() does by keeping its current phase and count.
WidgetOption pomodoroState(const QString& key, const char* label, std::optional<WidgetOptionType> type = std::nullopt)
{
    return WidgetOption{.key = key, .label = QString::fromLatin1(label), .type = type};
}

} // namespace

// Being a local static, the option is built at first use, and C++ makes that safe when several
// threads call at once.
const WidgetOption& PomodoroOptions::work()
{
    static const WidgetOption option =
        pomodoroLength("work", 25, PomodoroPlan::minMinutes, PomodoroPlan::maxMinutes, "pomodoro.work", "Focus");
    return option;
}

const WidgetOption& PomodoroOptions::shortBreak()
{
    static const WidgetOption option =
        pomodoroLength("short", 5, PomodoroPlan::minMinutes, PomodoroPlan::maxMinutes, "pomodoro.short", "Break");
    return option;
}

const WidgetOption& PomodoroOptions::longBreak()
{
    static const WidgetOption option =
        pomodoroLength("long", 15, PomodoroPlan::minMinutes, PomodoroPlan::maxMinutes, "pomodoro.long", "Long break");
    return option;
}

const WidgetOption& PomodoroOptions::rounds()
{
    static const WidgetOption option = pomodoroLength("rounds", 4, PomodoroPlan::minRounds, PomodoroPlan::maxRounds,
                                              "pomodoro.rounds", "Rounds before the long break");
    return option;
}

// This option and the sound are built in PomodoroPlan, which also interprets them, so both routes
// give the same object.
const WidgetOption& PomodoroOptions::autoNext() { return PomodoroPlan::autoOption(); }

const WidgetOption& PomodoroOptions::sound() { return PomodoroPlan::soundOption(); }

// The run state options take their keys from the engine, so the schema and what persist() writes
// can't drift apart.
const WidgetOption& PomodoroOptions::phase()
{
    static const WidgetOption option = pomodoroState(PomodoroEngine::phaseKey, "Phase");
    return option;
}

const WidgetOption& PomodoroOptions::done()
{
    static const WidgetOption option = pomodoroState(PomodoroEngine::doneKey, "Rounds done");
    return option;
}

const WidgetOption& PomodoroOptions::ends()
{
    static const WidgetOption option = pomodoroState(PomodoroEngine::endsKey, "Phase ends at", WidgetOptionType::number);
    return option;
}

const WidgetOption& PomodoroOptions::left()
{
    static const WidgetOption option = pomodoroState(PomodoroEngine::leftKey, "Seconds left", WidgetOptionType::number);
    return option;
}

// The seeds have keys of their own, apart from the run state, so showing a demo phase doesn't need
// the stored one to change.
const WidgetOption& PomodoroOptions::seedPhase()
{
    static const WidgetOption option = pomodoroState(QStringLiteral("_phase"), "Phase shown");
    return option;
}

const WidgetOption& PomodoroOptions::seedDone()
{
    static const WidgetOption option = pomodoroState(QStringLiteral("_done"), "Rounds shown done");
    return option;
}

const WidgetOption& PomodoroOptions::run()
{
    static const WidgetOption option = pomodoroState(QStringLiteral("_run"), "Running");
    return option;
}

// A new option has to be added to this list as well; an accessor alone doesn't put it into the
// schema.
const WidgetSchema& PomodoroOptions::declared()
{
    static const WidgetSchema schema(PomodoroWidget::kind,
                                     {work(), shortBreak(), longBreak(), rounds(), autoNext(), sound(), phase(), done(),
                                      ends(), left(), seedPhase(), seedDone(), run()});
    return schema;
}

} // namespace qv
