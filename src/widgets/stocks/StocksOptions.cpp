/*
 * Builds the two options and their schema as function-local statics, made on the first call and
 * shared by the tile, its settings page and the widget's traits.
 */
#include "widgets/stocks/StocksOptions.h"

#include "widgets/stocks/StocksWidget.h"

namespace qv {

const WidgetOption& StocksOptions::symbol()
{
    static const WidgetOption o{.key = QStringLiteral("symbol"), .fallback = QStringLiteral("AAPL"), .labelKey = QStringLiteral("stocks.symbol"),
                                .label = QStringLiteral("Symbol"), .type = WidgetOptionType::text};
    return o;
}

// StocksView::showsSpark compares the stored value with "show" literally, so the two have to
// change together.
const WidgetOption& StocksOptions::spark()
{
    static const WidgetOption o{
        QStringLiteral("spark"),
        QStringLiteral("show"),
        {{QStringLiteral("show"), QStringLiteral("common.show"), QStringLiteral("Show")},
         {QStringLiteral("hide"), QStringLiteral("common.hide"), QStringLiteral("Hide")}},
        std::nullopt,
        std::nullopt,
        QStringLiteral("stocks.spark"),
        QStringLiteral("Day chart"),
    };
    return o;
}

const WidgetSchema& StocksOptions::declared()
{
    static const WidgetSchema schema(StocksWidget::kind, {symbol(), spark()});
    return schema;
}

} // namespace qv
