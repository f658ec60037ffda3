/*
 * Declares the tile's two text options once and hands out references to them. The schema ties them
 * to the kind, and the settings view binds to the same objects, so both use the same keys.
 */
#include "widgets/currency/CurrencyOptions.h"

#include "widgets/currency/CurrencyWidget.h"

namespace qv {

const WidgetOption& CurrencyOptions::base()
{
    static const WidgetOption o{.key = QStringLiteral("base"), .fallback = QStringLiteral("EUR"), .labelKey = QStringLiteral("currency.base"),
                                .label = QStringLiteral("Your currency"), .type = WidgetOptionType::text};
    return o;
}

const WidgetOption& CurrencyOptions::targets()
{
    static const WidgetOption o{.key = QStringLiteral("targets"), .fallback = QStringLiteral("USD,GBP,CHF"),
                                .labelKey = QStringLiteral("currency.against"), .label = QStringLiteral("Show against"),
                                .type = WidgetOptionType::text};
    return o;
}

const WidgetSchema& CurrencyOptions::declared()
{
    // The nested calls build the options first if nothing has used them yet.
    static const WidgetSchema schema(CurrencyWidget::kind, {base(), targets()});
    return schema;
}

} // namespace qv
