/*
 * Declares the options of the speed test tile, a schedule for the user and a seed for the demo,
 * and gathers them in one schema. Each is built on first use and handed out by reference, and
 * declared() builds the two options it needs, so no order of calls is required.
 */
#include "widgets/speedtest/SpeedTestOptions.h"

#include "widgets/speedtest/SpeedTestWidget.h"

namespace qv {

const WidgetOption& SpeedTestOptions::schedule()
{
    // The fields go by position: the key, the default, then the choices. The default "off" has to
    // be one of the choice values listed after it.
    static const WidgetOption option{
        QStringLiteral("schedule"),
        QStringLiteral("off"),
        {{QStringLiteral("off"), QStringLiteral("common.off"), QStringLiteral("Off")},
         {QStringLiteral("hourly"), QStringLiteral("speedtest.schedule.hourly"), QStringLiteral("Hourly")},
         {QStringLiteral("6h"), QStringLiteral("speedtest.schedule.6h"), QStringLiteral("Every 6 h")},
         {QStringLiteral("daily"), QStringLiteral("speedtest.schedule.daily"), QStringLiteral("Daily")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("speedtest.schedule"),
        QStringLiteral("Run automatically"),
    };
    return option;
}

const WidgetOption& SpeedTestOptions::phase()
{
    // Plain text with no list of choices; the film in SpeedTestWidget::traits() supplies its
    // values.
    static const WidgetOption option{.key = QStringLiteral("_phase"), .label = QStringLiteral("Demo phase"),
                                     .type = WidgetOptionType::text};
    return option;
}

const WidgetSchema& SpeedTestOptions::declared()
{
    static const WidgetSchema schema(SpeedTestWidget::kind, {schedule(), phase()});
    return schema;
}

} // namespace qv
