/*
 * Builds each option and the schema once, on the first call, and hands out references to the same
 * objects from then on.
 */
#include "widgets/airquality/AirQualityOptions.h"

#include "widgets/airquality/AirQualityWidget.h"
#include "widgets/common/WidgetPlace.h"

namespace qv {

const WidgetOption& AirQualityOptions::scale()
{
    static const WidgetOption option{
        QStringLiteral("scale"),
        QStringLiteral("eu"),
        {{QStringLiteral("eu"), QStringLiteral("air.scale.eu"), QStringLiteral("EU AQI")},
         {QStringLiteral("us"), QStringLiteral("air.scale.us"), QStringLiteral("US AQI")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("air.scale"),
        QStringLiteral("Index"),
    };
    return option;
}

const WidgetOption& AirQualityOptions::hoverBar()
{
    static const WidgetOption option{.key = QStringLiteral("_hoverBar"), .label = QStringLiteral("Hour pointed at"),
                                     .type = WidgetOptionType::wholeNumber};
    return option;
}

const WidgetSchema& AirQualityOptions::declared()
{
    // The schema takes copies of both options, ahead of the shared place options. It reads kind, a
    // static of another source file, so the first call has to come after static initialisation.
    static const WidgetSchema schema(AirQualityWidget::kind, QList<WidgetOption>{scale(), hoverBar()} + WidgetPlace::options());
    return schema;
}

} // namespace qv
