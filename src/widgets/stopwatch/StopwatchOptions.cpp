#include "widgets/stopwatch/StopwatchOptions.h"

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
    return {lapsOption().is(instance, QStringLiteral("on")), centisecondsOption().is(instance, QStringLiteral("on"))};
}

} // namespace qv
