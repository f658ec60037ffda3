/*
 * Builds the two options and their schema on first use and returns the same objects from then on,
 * so callers may keep the references.
 */
#include "widgets/calculator/CalculatorOptions.h"

#include "widgets/calculator/CalculatorWidget.h"

namespace qv {

const WidgetOption& CalculatorOptions::tape()
{
    static const WidgetOption option{
        QStringLiteral("tape"),
        QStringLiteral("on"),
        {{QStringLiteral("on"), QStringLiteral("common.on"), QStringLiteral("On")},
         {QStringLiteral("off"), QStringLiteral("common.off"), QStringLiteral("Off")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("calculator.tape.toggle"),
        QStringLiteral("Tape"),
    };
    return option;
}

const WidgetOption& CalculatorOptions::keysSeed()
{
    // The key has to match the "_keys" that the film's frames set in CalculatorWidget::traits().
    static const WidgetOption option{.key = QStringLiteral("_keys"), .label = QStringLiteral("Keys typed"),
                                     .type = WidgetOptionType::text};
    return option;
}

const WidgetSchema& CalculatorOptions::declared()
{
    // A static inside the function, so kind is read at the first call and not during start-up.
    static const WidgetSchema schema(CalculatorWidget::kind, {tape(), keysSeed()});
    return schema;
}

} // namespace qv
