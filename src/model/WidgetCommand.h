#pragma once

#include <QMetaType>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

namespace qv {

struct HubNotice;

// Start, pause or reset for the Timer, Stopwatch and Pomodoro widgets, posted
// in-process as the notice "qvn.widgetCommand" with the command as its object.
struct WidgetCommand {
    enum class Action { start, pause, reset };
    // The longest duration a start may carry.
    static constexpr int longestMinutes = 999;

    QString kind;
    Action action = Action::start;
    std::optional<int> minutes; // for a start: 1…999 when present
    QSet<QUuid> targets;

    static QString rawValue(Action action);
    // The exact texts "start", "pause", "reset"; none for any other.
    static std::optional<Action> actionFromRaw(const QString& raw);

    // The command of `notice` when it is a widget command of `kind` whose
    // targets hold `instance`; none otherwise (and always for no instance).
    static std::optional<WidgetCommand> matching(const HubNotice& notice, const QString& kind,
                                                 const std::optional<QUuid>& instance);

    // What every run-state widget does with an action: start runs what is
    // stopped, pause stops what runs (through `toggle`), reset resets.
    static void apply(Action action, bool running, const std::function<void()>& toggle,
                      const std::function<void()>& reset);

    friend bool operator==(const WidgetCommand&, const WidgetCommand&) = default;
};

} // namespace qv

Q_DECLARE_METATYPE(qv::WidgetCommand)
