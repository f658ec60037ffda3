/*
 * Declares the battery tile's three options and gathers them into one schema. Each option is a
 * static built on first use, holding the stored key, the default value, the choices with their
 * text keys, and for some a row label. Callers share these objects by reference, so the tile and
 * the settings view read the same defaults.
 */
#include "widgets/battery/BatteryOptions.h"

#include "widgets/battery/BatteryWidget.h"

namespace qv {

const WidgetOption& BatteryOptions::style()
{
    // The tile and its selector share one default.
    static const WidgetOption option{
        QStringLiteral("style"),
        QStringLiteral("devices"),
        {{QStringLiteral("ring"), QStringLiteral("battery.style.ring"), QStringLiteral("Ring")},
         {QStringLiteral("liquid"), QStringLiteral("battery.style.liquid"), QStringLiteral("Liquid")},
         {QStringLiteral("devices"), QStringLiteral("battery.style.devices"), QStringLiteral("Devices")},
         {QStringLiteral("combo"), QStringLiteral("battery.style.combo"), QStringLiteral("Dashboard")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("battery.style"),
        QStringLiteral("Style"),
    };
    return option;
}

const WidgetOption& BatteryOptions::animate()
{
    // No label is given, unlike for the other two: this option is switched from the live animation
    // card, not from a labelled selector row.
    static const WidgetOption option{
        QStringLiteral("animate"),
        QStringLiteral("on"),
        {{QStringLiteral("on"), QStringLiteral("common.on"), QStringLiteral("On")},
         {QStringLiteral("off"), QStringLiteral("common.off"), QStringLiteral("Off")}},
    };
    return option;
}

const WidgetOption& BatteryOptions::colorMode()
{
    static const WidgetOption option{
        QStringLiteral("colorMode"),
        QStringLiteral("dynamic"),
        {{QStringLiteral("dynamic"), QStringLiteral("battery.color.dynamic"), QStringLiteral("Dynamic")},
         {QStringLiteral("theme"), QStringLiteral("battery.color.theme"), QStringLiteral("Theme Accent")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("battery.color"),
        QStringLiteral("Color"),
    };
    return option;
}

const WidgetSchema& BatteryOptions::declared()
{
    // Building the schema calls the three functions, so their statics exist before it does. A new
    // option has to be added to this list to be part of the schema.
    static const WidgetSchema schema(BatteryWidget::kind, {style(), animate(), colorMode()});
    return schema;
}

} // namespace qv
