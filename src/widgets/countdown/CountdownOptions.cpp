/*
 * Builds the countdown's options on first call and hands out references to those same objects from
 * then on. declared() calls the other three and gathers their options into one schema under the
 * widget's kind.
 */
#include "widgets/countdown/CountdownOptions.h"

#include "widgets/countdown/CountdownModel.h"
#include "widgets/countdown/CountdownWidget.h"

namespace qv {

const WidgetOption& CountdownOptions::title()
{
    static const WidgetOption option{.key = CountdownModel::titleKey, .labelKey = QStringLiteral("countdown.name"),
                                     .label = QStringLiteral("Name")};
    return option;
}

const WidgetOption& CountdownOptions::target()
{
    // None stored: the settings view offers the next new year.
    static const WidgetOption option{.key = CountdownModel::targetKey, .labelKey = QStringLiteral("countdown.target"),
                                     .label = QStringLiteral("Target date")};
    return option;
}

const WidgetOption& CountdownOptions::created()
{
    static const WidgetOption option{.key = CountdownModel::createdKey, .label = QStringLiteral("Date set on")};
    return option;
}

const WidgetSchema& CountdownOptions::declared()
{
    // Built on demand because CountdownWidget::kind is a static of another source file, whose
    // initialization order relative to this one is not fixed.
    static const WidgetSchema schema(CountdownWidget::kind, {title(), target(), created()});
    return schema;
}

} // namespace qv
