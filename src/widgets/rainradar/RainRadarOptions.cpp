/*
 * Declares the tile's options, each built on the first call and then handed out by reference, so
 * the references stay valid while the program runs. declared() calls the other functions to gather
 * them, together with the shared place options, into the schema of the kind.
 */
#include "widgets/rainradar/RainRadarOptions.h"

#include "widgets/common/WidgetPlace.h"
#include "widgets/rainradar/RainRadarWidget.h"

namespace qv {

namespace {

// Builds an option with the values "on" and "off" that falls back to "on". The entries are given
// by position, so they must keep the order of WidgetOption's members.
WidgetOption radarSwitch(const QString& key, const QString& labelKey, const QString& label)
{
    return WidgetOption{
        key,
        QStringLiteral("on"),
        {{QStringLiteral("on"), QStringLiteral("common.on"), QStringLiteral("On")},
         {QStringLiteral("off"), QStringLiteral("common.off"), QStringLiteral("Off")}},
        std::nullopt,
        std::nullopt,
        labelKey,
        label,
    };
}

} // namespace

const WidgetOption& RainRadarOptions::zoom()
{
    static const WidgetOption option{
        QStringLiteral("zoom"),
        QStringLiteral("region"),
        {{QStringLiteral("city"), QStringLiteral("radar.zoom.city"), QStringLiteral("City")},
         {QStringLiteral("region"), QStringLiteral("radar.zoom.region"), QStringLiteral("Region")},
         {QStringLiteral("country"), QStringLiteral("radar.zoom.country"), QStringLiteral("Country")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("radar.zoom"),
        QStringLiteral("Area"),
    };
    return option;
}

const WidgetOption& RainRadarOptions::warnings()
{
    static const WidgetOption option =
        radarSwitch(QStringLiteral("warnings"), QStringLiteral("radar.warnings"), QStringLiteral("Show official warnings"));
    return option;
}

const WidgetOption& RainRadarOptions::loop()
{
    static const WidgetOption option =
        radarSwitch(QStringLiteral("loop"), QStringLiteral("radar.loop2"), QStringLiteral("Play the hours of the radar"));
    return option;
}

const WidgetOption& RainRadarOptions::step()
{
    // The range matches the 13 pictures of the demo tile: 6 is the present, 0 lies an hour before
    // it and 12 an hour after, at ten minutes a step.
    static const WidgetOption option{.key = QStringLiteral("_step"), .fallback = QStringLiteral("6"), .minimum = 0,
                                     .maximum = 12, .label = QStringLiteral("Frame shown"),
                                     .type = WidgetOptionType::wholeNumber};
    return option;
}

const WidgetOption& RainRadarOptions::warning()
{
    static const WidgetOption option{.key = QStringLiteral("_warning"), .label = QStringLiteral("Example warning")};
    return option;
}

const WidgetSchema& RainRadarOptions::declared()
{
    // The schema takes copies of the options. Building it on the first call matters because it
    // reads kind, a static defined in another source file, whose initialisation order against this
    // one is not fixed.
    static const WidgetSchema schema(RainRadarWidget::kind,
                                     QList<WidgetOption>{zoom(), warnings(), loop(), step(), warning()} + WidgetPlace::options());
    return schema;
}

} // namespace qv
