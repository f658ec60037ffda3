#include "widgets/pomodoro/PomodoroPlan.h"

#include "services/sound/WidgetSound.h"
#include "settings/Numbers.h"

namespace qv {

namespace {

qint64 planValue(const std::optional<WidgetSettings>& s, const char* key, qint64 fallback, qint64 lo, qint64 hi)
{
    if (!s)
        return fallback;
    return Numbers::clampedWhole(s->value(QString::fromLatin1(key)), lo, hi).value_or(fallback);
}

} // namespace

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
    return QStringLiteral("work");
}

std::optional<PomodoroPhase> pomodoroPhaseFromRaw(const QString& raw)
{
    for (PomodoroPhase p : {PomodoroPhase::work, PomodoroPhase::shortBreak, PomodoroPhase::longBreak})
        if (pomodoroPhaseRaw(p) == raw)
            return p;
    return std::nullopt;
}

PomodoroPlan::PomodoroPlan(const std::optional<WidgetSettings>& s)
    : workMinutes(planValue(s, "work", 25, minMinutes, maxMinutes))
    , shortBreakMinutes(planValue(s, "short", 5, minMinutes, maxMinutes))
    , longBreakMinutes(planValue(s, "long", 15, minMinutes, maxMinutes))
    , roundsBeforeLongBreak(planValue(s, "rounds", 4, minRounds, maxRounds))
{
}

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

PomodoroPhase PomodoroPlan::breakAfter(qint64 count) const
{
    return count % roundsBeforeLongBreak == 0 ? PomodoroPhase::longBreak : PomodoroPhase::shortBreak;
}

bool PomodoroPlan::autoContinues(const std::optional<WidgetSettings>& s)
{
    return !s || !s->contains(QStringLiteral("auto")) || s->value(QStringLiteral("auto")) == QLatin1String("on");
}

QString PomodoroPlan::sound(const std::optional<WidgetSettings>& s)
{
    const QString v = s ? s->value(QStringLiteral("sound")) : QString();
    return soundOption().offers(v) ? v : QStringLiteral("glass");
}

const WidgetOption& PomodoroPlan::autoOption()
{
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
