/*
 * Describes the settings of the stopwatch: two options with on and off choices, and state entries
 * that carry just a key, a label and sometimes a type. Each is a function-local static, built on
 * first use and alive from then on, so the references and the pointers in schema() stay valid.
 * declared() gathers them all into the kind's schema, while read() reduces an instance to the two
 * switches.
 */
#include "widgets/stopwatch/StopwatchOptions.h"
#include "widgets/stopwatch/StopwatchEngine.h"
#include "widgets/stopwatch/StopwatchLapBook.h"
#include "widgets/stopwatch/StopwatchWidget.h"

namespace qv {

namespace {

QList<WidgetOptionValue> onOff()
{
    return {{QStringLiteral("on"), QStringLiteral("common.on"), QStringLiteral("On")},
            {QStringLiteral("off"), QStringLiteral("common.off"), QStringLiteral("Off")}};
}

} // namespace

const WidgetOption& StopwatchOptions::centisecondsOption()
{
    // The labels say Show and Hide, but the stored values are "on" and "off" as for the laps
    // option, which lets read() test both options against "on".
    static const WidgetOption option{QStringLiteral("centiseconds"),
                                     QStringLiteral("on"),
                                     {{QStringLiteral("on"), QStringLiteral("common.show"), QStringLiteral("Show")},
                                      {QStringLiteral("off"), QStringLiteral("common.hide"), QStringLiteral("Hide")}},
                                     std::nullopt,
                                     std::nullopt,
                                     QStringLiteral("stopwatch.centiseconds"),
                                     QStringLiteral("Centiseconds")};
    return option;
}

const WidgetOption& StopwatchOptions::lapsOption()
{
    static const WidgetOption option{QStringLiteral("laps"), QStringLiteral("on"), onOff(), std::nullopt,
                                     std::nullopt, QStringLiteral("stopwatch.laps"), QStringLiteral("Laps")};
    return option;
}

const QList<const WidgetOption*>& StopwatchOptions::schema()
{
    static const QList<const WidgetOption*> all{&centisecondsOption(), &lapsOption()};
    return all;
}

StopwatchOptions StopwatchOptions::read(const WidgetInstance* instance)
{
    // Filled by position: `laps` comes first in the struct, then `centiseconds`. Both are bool, so
    // swapping them would compile and quietly exchange the two options.
    return {lapsOption().is(instance, QStringLiteral("on")), centisecondsOption().is(instance, QStringLiteral("on"))};
}


namespace {

// Fields not named here keep their defaults, so a state entry has no choices or translation key.
// Without a `type` the entry is left untyped, as for the comma-separated lap times.
WidgetOption stopwatchState(const QString& key, const char* label, std::optional<WidgetOptionType> type = std::nullopt)
{
    return WidgetOption{.key = key, .label = QString::fromLatin1(label), .type = type};
}

} // namespace

const WidgetOption& StopwatchOptions::anchor()
{
    static const WidgetOption option = stopwatchState(StopwatchEngine::swAnchorKey, "Running since", WidgetOptionType::number);
    return option;
}

const WidgetOption& StopwatchOptions::accumulated()
{
    static const WidgetOption option = stopwatchState(StopwatchEngine::swAccKey, "Seconds before", WidgetOptionType::number);
    return option;
}

const WidgetOption& StopwatchOptions::lapTimes()
{
    static const WidgetOption option = stopwatchState(StopwatchEngine::swLapsKey, "Lap times");
    return option;
}

const WidgetOption& StopwatchOptions::dropped()
{
    static const WidgetOption option = stopwatchState(StopwatchEngine::swDroppedKey, "Laps removed");
    return option;
}

const WidgetOption& StopwatchOptions::lapBook()
{
    // Copies a static QString defined in another source file, so the first call must come after
    // that one is initialised, not from some other static's initialiser.
    static const WidgetOption option = stopwatchState(StopwatchLapBook::key, "Lap notes");
    return option;
}

const WidgetOption& StopwatchOptions::lapBookUnreadable()
{
    static const WidgetOption option = stopwatchState(StopwatchLapBook::unreadableKey, "Unreadable lap notes");
    return option;
}

const WidgetOption& StopwatchOptions::run()
{
    // This key and "_elapsed" are spelled out here instead of coming from StopwatchEngine, so code
    // that sets them has to use the same text.
    static const WidgetOption option = stopwatchState(QStringLiteral("_run"), "Running");
    return option;
}

const WidgetOption& StopwatchOptions::elapsed()
{
    static const WidgetOption option = stopwatchState(QStringLiteral("_elapsed"), "Seconds shown", WidgetOptionType::number);
    return option;
}

const WidgetSchema& StopwatchOptions::declared()
{
    // A new entry has to be added to this list as well as getting its own function; schema() holds
    // only the two on/off options.
    static const WidgetSchema schema(StopwatchWidget::kind,
                                     {centisecondsOption(), lapsOption(), anchor(), accumulated(), lapTimes(), dropped(),
                                      lapBook(), lapBookUnreadable(), run(), elapsed()});
    return schema;
}

} // namespace qv
