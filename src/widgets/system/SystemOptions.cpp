/*
 * Defines the System tile's options and the schema that gathers them, each as a function-local
 * static that is built on first use and handed out by reference afterwards.
 */
#include "widgets/system/SystemOptions.h"

#include "widgets/system/SystemWidget.h"

namespace qv {

const WidgetOption& SystemOptions::metrics()
{
    static const WidgetOption option{.key = QStringLiteral("metrics"),
                                     .fallback = QStringLiteral("cpu,gpu,ram,disk"),
                                     .labelKey = QStringLiteral("system.metrics"),
                                     .label = QStringLiteral("Metrics"),
                                     .type = WidgetOptionType::text};
    return option;
}

const WidgetOption& SystemOptions::hoverAt()
{
    static const WidgetOption option{.key = QStringLiteral("_hoverAt"), .label = QStringLiteral("Point pointed at"),
                                     .type = WidgetOptionType::text};
    return option;
}

const WidgetOption& SystemOptions::inspect()
{
    static const WidgetOption option{.key = QStringLiteral("_inspect"), .label = QStringLiteral("Inspector open"),
                                     .type = WidgetOptionType::text};
    return option;
}

const WidgetSchema& SystemOptions::declared()
{
    // Calling metrics(), hoverAt() and inspect() here builds them first, so the schema does not
    // depend on the order in which static objects start up.
    static const WidgetSchema schema(SystemWidget::kind, {metrics(), hoverAt(), inspect()});
    return schema;
}

} // namespace qv
