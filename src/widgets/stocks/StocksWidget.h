#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/markets/StockService.h"

#include <optional>

namespace qv {

// The "stocks" kind: one ticker's price, its change since the previous close
// and the day's chart.
struct StocksWidget {
    StocksWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    struct Preset {
        QString symbol;
        QString name;
    };
    static const QVector<Preset>& presets();

    // "+2.14 (+1.00 %)": sign, amount, percentage; an unchanged price counts as up.
    // "—" without a previous close.
    static QString changeText(const StockQuote& quote);
    static QString percentText(const StockQuote& quote); // "+1.00 %"
    static bool isUp(const StockQuote& quote) { return !quote.hasChange() || quote.price - quote.previousClose >= 0; }
    // The price: no decimals from 1000, else 2, in the quote's currency.
    static QString priceText(const StockQuote& quote);

    // The sample quote of pictures: still without a time, else moving with it.
    static StockQuote demo(const QString& symbol, std::optional<double> at);
    static StockQuote liveDemo(const QString& symbol, double time);
    // "Updated 14:05".
    static QString updatedText(const QDateTime& date);
};

} // namespace qv
