/*
 * Carries start, pause and reset to the widgets they are meant for. A widget passes each notice
 * through matching() with its own kind and id, then hands the action and its run state to apply().
 */
#include "WidgetCommand.h"

#include "NoticeHub.h"

namespace qv {

QString WidgetCommand::rawValue(Action action)
{
    switch (action) {
    case Action::pause: return QStringLiteral("pause");
    case Action::reset: return QStringLiteral("reset");
    case Action::start: break;
    }
    return QStringLiteral("start");
}

std::optional<WidgetCommand::Action> WidgetCommand::actionFromRaw(const QString& raw)
{
    for (Action a : {Action::start, Action::pause, Action::reset})
        if (rawValue(a) == raw)
            return a;
    return std::nullopt;
}

std::optional<WidgetCommand> WidgetCommand::matching(const HubNotice& notice, const QString& kind,
                                                     const std::optional<QUuid>& instance)
{
    // The type is checked before the value is taken out, since value() would turn a foreign object
    // into a default command, whose action is start.
    if (notice.name != Notices::widgetCommand || !instance || notice.object.metaType() != QMetaType::fromType<WidgetCommand>())
        return std::nullopt;
    const WidgetCommand command = notice.object.value<WidgetCommand>();
    if (command.kind != kind || !command.targets.contains(*instance))
        return std::nullopt;
    return command;
}

void WidgetCommand::apply(Action action, bool running, const std::function<void()>& toggle,
                          const std::function<void()>& reset)
{
    // Both callers' cases check the run state because toggle flips it: a second start in a row
    // must not stop the widget.
    switch (action) {
    case Action::start:
        if (!running)
            toggle();
        break;
    case Action::pause:
        if (running)
            toggle();
        break;
    case Action::reset:
        reset();
        break;
    }
}

} // namespace qv
