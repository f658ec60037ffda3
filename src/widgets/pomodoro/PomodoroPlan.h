#pragma once

#include "model/WidgetOption.h"

#include <QString>
#include <optional>

namespace qv {

enum class PomodoroPhase { work, shortBreak, longBreak };

QString pomodoroPhaseRaw(PomodoroPhase phase);
std::optional<PomodoroPhase> pomodoroPhaseFromRaw(const QString& raw);

// The minutes of each phase and the rounds before a long break, read afresh
// from the settings on each use: a whole number clamped into its range, else
// the default.
struct PomodoroPlan {
    qint64 workMinutes = 25;
    qint64 shortBreakMinutes = 5;
    qint64 longBreakMinutes = 15;
    qint64 roundsBeforeLongBreak = 4;

    static constexpr qint64 minMinutes = 1, maxMinutes = 120, minRounds = 2, maxRounds = 8;

    explicit PomodoroPlan(const std::optional<WidgetSettings>& settings = std::nullopt);
    double duration(PomodoroPhase phase) const;
    // The break after work phase number `count` (counted from 1).
    PomodoroPhase breakAfter(qint64 count) const;

    // "auto": on unless stored as something else; "sound": the raw name.
    static bool autoContinues(const std::optional<WidgetSettings>& settings);
    static QString sound(const std::optional<WidgetSettings>& settings);
    // The two choices as the settings view offers them.
    static const WidgetOption& autoOption();
    static const WidgetOption& soundOption();
};

} // namespace qv
