/*
 * Builds the options of the terminal tile and gathers them into one schema. Each is a
 * function-local static, made on the first call and returned by reference, so callers share one
 * object. TerminalWidget reads stored values back through these objects, and the interval option
 * in turn takes its labels from TerminalWidget::intervalLabel().
 */
#include "widgets/terminal/TerminalOptions.h"

#include "model/WidgetTraits.h"
#include "widgets/terminal/TerminalWidget.h"

namespace qv {

const WidgetOption& TerminalOptions::mode()
{
    // Fields are given by position here, so their order must follow the members of WidgetOption:
    // key, fallback, choices, two unset optionals, label key, label.
    static const WidgetOption option{
        QStringLiteral("mode"),
        QStringLiteral("shell"),
        {{QStringLiteral("shell"), QStringLiteral("terminal.mode.shell"), QStringLiteral("Shell")},
         {QStringLiteral("monitor"), QStringLiteral("terminal.mode.monitor"), QStringLiteral("Monitor")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("terminal.mode"),
        QStringLiteral("Mode"),
    };
    return option;
}

const WidgetOption& TerminalOptions::command()
{
    static const WidgetOption option{.key = QStringLiteral("command"), .fallback = QStringLiteral("uptime"),
                                     .labelKey = QStringLiteral("terminal.command"), .label = QStringLiteral("Command"),
                                     .type = WidgetOptionType::text};
    return option;
}

const WidgetOption& TerminalOptions::interval()
{
    // A lambda called on the spot lets the choices be appended in a loop while the static itself
    // stays const.
    static const WidgetOption option = [] {
        WidgetOption o{.key = QStringLiteral("interval"), .fallback = QStringLiteral("30"),
                       .labelKey = QStringLiteral("terminal.interval"), .label = QStringLiteral("Every")};
        // The labels are the same in every language.
        for (const char* seconds : {"5", "30", "60", "300"}) {
            const QString value = QString::fromLatin1(seconds);
            const QString label = TerminalWidget::intervalLabel(value);
            // The empty second field is the label key, which the mode choices fill in. For "300"
            // the entry is the value "300" with the label "5 min".
            o.values.append({value, QString(), label});
        }
        return o;
    }();
    return option;
}

const WidgetOption& TerminalOptions::held()
{
    // The key is the shared WidgetTraits constant, not a literal, so code that sets the mark and
    // TerminalWidget::holdsCommand() agree on it.
    static const WidgetOption option{.key = WidgetTraits::commandHeldKey, .label = QStringLiteral("Command held"),
                                     .type = WidgetOptionType::text};
    return option;
}

const WidgetOption& TerminalOptions::ranSeed()
{
    static const WidgetOption option{.key = QStringLiteral("_ran"), .label = QStringLiteral("Command run"),
                                     .type = WidgetOptionType::text};
    return option;
}

const WidgetOption& TerminalOptions::typedSeed()
{
    static const WidgetOption option{.key = QStringLiteral("_typed"), .label = QStringLiteral("Typed"),
                                     .type = WidgetOptionType::text};
    return option;
}

const WidgetOption& TerminalOptions::focusSeed()
{
    static const WidgetOption option{.key = QStringLiteral("_focus"), .label = QStringLiteral("Focused"),
                                     .type = WidgetOptionType::text};
    return option;
}

const WidgetOption& TerminalOptions::pressSeed()
{
    static const WidgetOption option{.key = QStringLiteral("_press"), .label = QStringLiteral("Pressed"),
                                     .type = WidgetOptionType::text};
    return option;
}

const WidgetSchema& TerminalOptions::declared()
{
    // Calling each function here builds its option before the schema needs it. A new option has to
    // be added to this list as well, or the schema handed out by TerminalWidget::traits() will not
    // contain it.
    static const WidgetSchema schema(TerminalWidget::kind, {mode(), command(), interval(), held(), ranSeed(), typedSeed(),
                                                            focusSeed(), pressSeed()});
    return schema;
}

} // namespace qv
