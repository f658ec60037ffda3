/*
 * Turns a StockQuote into the texts a stock tile shows and makes sample quotes for pictures. The
 * two change texts share stockChange(), which splits a move into a sign and two magnitudes, so the
 * sign is written by hand and the formatter gets only non-negative numbers. Values that cannot be
 * shown become a dash. Nothing here keeps state between calls except the preset list.
 */
#include "widgets/stocks/StocksWidget.h"

#include "settings/Formatters.h"
#include "settings/Localization.h"

#include <QTimeZone>
#include <cmath>

namespace qv {

const QVector<StocksWidget::Preset>& StocksWidget::presets()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QVector<Preset> list{{"AAPL", "Apple"}, {"MSFT", "Microsoft"}, {"NVDA", "Nvidia"}, {"TSLA", "Tesla"},
                                      {"SAP", "SAP"},    {"^GDAXI", "DAX"},     {"^GSPC", "S&P 500"}, {"BTC-USD", "Bitcoin"}};
    return list;
}

namespace {

struct StockChange {
    QString sign;
    double diff = 0, pct = 0;
};

StockChange stockChange(const StockQuote& q)
{
    // A price of 211.86 after a close of 214 gives diff -2.14 and pct -1, returned as the minus
    // sign, 2.14 and 1.
    const double diff = q.price - q.previousClose;
    // A previous close of zero or below would make the division meaningless, so the percentage is
    // then 0.
    const double pct = q.previousClose > 0 ? diff / q.previousClose * 100 : 0;
    return {diff >= 0 ? QStringLiteral("+") : QStringLiteral("\u2212"), std::fabs(diff), std::fabs(pct)};
}

} // namespace

QString StocksWidget::changeText(const StockQuote& quote)
{
    if (!quote.hasChange())
        return QStringLiteral("\u2014");
    const StockChange c = stockChange(quote);
    return c.sign + Formatters::decimal(c.diff, 2, true) + QStringLiteral(" (") + c.sign + Formatters::decimal(c.pct, 2, true)
           + QStringLiteral(" %)");
}

QString StocksWidget::percentText(const StockQuote& quote)
{
    if (!quote.hasChange())
        return QStringLiteral("\u2014");
    const StockChange c = stockChange(quote);
    return c.sign + Formatters::decimal(c.pct, 2, true) + QStringLiteral(" %");
}

QString StocksWidget::priceText(const StockQuote& quote)
{
    if (!std::isfinite(quote.price))
        return QStringLiteral("\u2014");
    // The size is taken without its sign: 999.5 keeps two decimals, 1250 and -1250 have none.
    const int decimals = std::fabs(quote.price) >= 1000 ? 0 : 2;
    const auto f = Formatters::currency(quote.currency, decimals);
    // Without a formatter for the currency, or when it yields no text, the plain number is shown
    // without a currency.
    const QString text = f ? f->format(quote.price) : QString();
    return text.isEmpty() ? Formatters::decimal(quote.price, decimals, true) : text;
}

StockQuote StocksWidget::demo(const QString& symbol, std::optional<double> at)
{
    if (at)
        return liveDemo(symbol, *at);
    StockQuote q;
    // A fixed walk of 27 points: the first is 214 + 0 + 0.22 = 214.22. With no clock or random
    // source, each call gives the same chart.
    double c = 214;
    for (int i = 0; i <= 26; ++i) {
        c = c + std::sin(0.7 * i) * 1.6 + 0.22;
        q.series << c;
    }
    q.price = q.series.last();
    q.previousClose = 214;
    q.currency = QStringLiteral("USD");
    q.name = symbol == QLatin1String("AAPL") ? QStringLiteral("Apple Inc.") : QString();
    q.symbol = symbol;
    q.updated = QDateTime::fromSecsSinceEpoch(1789588800, QTimeZone::utc());
    return q;
}

StockQuote StocksWidget::liveDemo(const QString& symbol, double t)
{
    // A pure function of its argument, so the chart can slide along one endless curve without
    // remembering earlier points.
    auto v = [](double c) { return 214 + 0.24 * c + 2.1 * std::sin(0.7 * c) + 0.7 * std::sin(2.3 * c + 1) + 0.25 * std::sin(5.3 * c); };
    StockQuote q;
    for (int i = 0; i <= 26; ++i)
        q.series << v(0.35 * t + i);
    // The price moves in steps of 0.45 s while the chart glides: at t = 1 it is v(0.315 + 26),
    // though the series ends at v(26.35).
    q.price = v(std::floor(t / 0.45) * 0.45 * 0.35 + 26);
    // The same value as the first chart point, so the change shown matches the visible stretch.
    q.previousClose = v(0.35 * t);
    q.currency = QStringLiteral("USD");
    q.name = symbol == QLatin1String("AAPL") ? QStringLiteral("Apple Inc.") : QString();
    q.symbol = symbol;
    q.updated = QDateTime::fromMSecsSinceEpoch(qint64((t + 1789588800) * 1000), QTimeZone::utc());
    return q;
}

QString StocksWidget::updatedText(const QDateTime& date)
{
    return L(QStringLiteral("stocks.updated"), QStringLiteral("Updated")) + u' '
           + Formatters::date(Formatters::skeletonPattern(QStringLiteral("Hm")))->format(date);
}

} // namespace qv
