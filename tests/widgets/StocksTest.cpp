/*
 * Checks the stocks widget at three levels: text and demo functions fed with hand-made quotes, the
 * tile view, and the settings view. In the view tests a symbol travels from the tile's settings
 * through a StockService to a local HTTP server, and the JSON served there comes back as price,
 * change or notice texts. Answers arrive asynchronously, so checks that depend on one wait with
 * waitUntil first. Tiles in snapshotMode show demo content and send no request. Server and service
 * are declared before the views that use them, so they are destroyed after them.
 */
#include "services/markets/StockService.h"
#include "parts/WidgetWaiting.h"
#include "widgets/stocks/StocksSettingsView.h"
#include "widgets/stocks/StocksView.h"
#include "widgets/stocks/StocksWidget.h"

#include "TileInstance.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using StocksW = StocksWidget;

// textOf gives a list of strings; joined with a space they compare as one text, and an empty list
// becomes an empty string.
QString stockText(const StocksView& v, const QString& id) { return v.textOf(id).join(u' '); }

StockQuote stockQuote(double price, double previousClose, const char* currency = "USD")
{
    StockQuote q;
    q.symbol = QStringLiteral("X");
    q.price = price;
    q.previousClose = previousClose;
    q.currency = QString::fromLatin1(currency);
    return q;
}

} // namespace

TEST(StocksWidget, ChangeTextsAndPrices)
{
    // The change is price minus previous close, and the percentage is taken from the previous
    // close: 412.37 - 408.10 = 4.27, and 4.27 / 408.10 rounds to 1.05 %. No change still carries a
    // plus sign, and a fall uses the minus sign U+2212, not the ASCII hyphen. A previous close of
    // zero or below gives a dash, as there is no usable base to divide by.
    const struct {
        double price, previous;
        const char* change;
        const char* percent;
    } cases[] = {{216.14, 214, "+2.14 (+1.00 %)", "+1.00 %"},
                 {412.37, 408.10, "+4.27 (+1.05 %)", "+1.05 %"},
                 {100, 100, "+0.00 (+0.00 %)", "+0.00 %"},
                 {99, 100, "\u22121.00 (\u22121.00 %)", "\u22121.00 %"},
                 {5, 0, "\u2014", "\u2014"}, // no previous close: no change shown
                 {5, -2, "\u2014", "\u2014"}};
    for (const auto& c : cases) {
        const StockQuote q = stockQuote(c.price, c.previous);
        EXPECT_EQ(StocksW::changeText(q), QString::fromUtf8(c.change)) << c.price;
        EXPECT_EQ(StocksW::percentText(q), QString::fromUtf8(c.percent)) << c.price;
    }
    // An unchanged price counts as up, which agrees with the plus sign in "+0.00".
    EXPECT_TRUE(StocksW::isUp(stockQuote(100, 100)));
    // 1000 prints with a group separator and no decimals, while 999.99 keeps both decimals.
    EXPECT_EQ(StocksW::priceText(stockQuote(1000, 1)), QStringLiteral("$1,000"));
    EXPECT_EQ(StocksW::priceText(stockQuote(999.99, 1)), QStringLiteral("$999.99"));
    EXPECT_EQ(StocksW::priceText(stockQuote(999.99, 1, "EUR")), QStringLiteral("€999.99"));
    // NaN becomes the dash instead of reaching the number formatting.
    EXPECT_EQ(StocksW::priceText(stockQuote(std::nan(""), 1)), QStringLiteral("\u2014"));

    // Without a time the demo is a still picture whose price must equal the last point of its
    // series, or the number and the chart would disagree.
    const StockQuote still = StocksW::demo(QStringLiteral("AAPL"), std::nullopt);
    EXPECT_EQ(still.series.size(), 27);
    EXPECT_EQ(still.price, still.series.last());
    EXPECT_EQ(still.name, QStringLiteral("Apple Inc."));
    EXPECT_EQ(StocksW::demo(QStringLiteral("MSFT"), std::nullopt).name, QString());
    // With a time, demo gives the same quote as liveDemo for the same symbol and second.
    EXPECT_EQ(StocksW::demo(QStringLiteral("AAPL"), 10.0), StocksW::liveDemo(QStringLiteral("AAPL"), 10.0));
    EXPECT_EQ(StocksW::presets().size(), 8);
}

TEST(StocksView, DemoSparkAndLiveStates)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.serve(QStringLiteral("/v8/finance/chart/MSFT"),
                 QByteArray(R"({"chart":{"result":[{"meta":{"regularMarketPrice":412.37,"chartPreviousClose":408.10,"symbol":"MSFT"},)"
                            R"("indicators":{"quote":[{"close":[410,411,412.37]}]}}]}})"));
    // The service takes the local server's origin as its base address, so its requests end up in
    // server.targets().
    StockService service(server.origin());
    ViewEnvironment env;
    env.services.stocks = &service;
    env.snapshotMode = true;
    env.widgetInstance = test::tileInstance(StocksW::kind, WidgetSize::large, {{"spark", "hide"}});
    StocksView hidden(WidgetSize::large, env);
    hidden.resize(344, 344);
    hidden.show();
    EXPECT_EQ(stockText(hidden, QStringLiteral("demo")), QStringLiteral("DEMO"));
    EXPECT_FALSE(hidden.bodyLayout().frame(QStringLiteral("chart")));
    // The setting is matched by its exact spelling: "Show" with a capital hides the chart, while a
    // missing setting shows it.
    env.widgetInstance = test::tileInstance(StocksW::kind, WidgetSize::large, {{"spark", "Show"}});
    EXPECT_FALSE(StocksView(WidgetSize::large, env).showsSpark());
    env.widgetInstance = test::tileInstance(StocksW::kind, WidgetSize::large, {});
    StocksView shown(WidgetSize::large, env);
    shown.resize(344, 344);
    shown.show();
    EXPECT_TRUE(shown.bodyLayout().frame(QStringLiteral("chart")));
    // Read after the snapshot tiles were built and before the first live one, so a request from a
    // snapshot tile would be visible here.
    EXPECT_EQ(service.inFlightCount(), 0);
    EXPECT_TRUE(server.targets().isEmpty()) << "a picture asks nothing";

    env.snapshotMode = false;
    // Spaces and lower case are deliberate: the tile must ask for "MSFT", as the recorded path
    // shows further down.
    env.widgetInstance = test::tileInstance(StocksW::kind, WidgetSize::wide, {{"symbol", "  msft "}});
    StocksView live(WidgetSize::wide, env);
    live.resize(344, 164);
    live.show();
    // Right after show() the tile may still be waiting or may already hold a quote; having neither
    // would leave it with nothing to say.
    EXPECT_TRUE(live.waiting() || live.shownQuote());
    ASSERT_TRUE(test::waitUntil([&] { return stockText(live, QStringLiteral("price")) == QStringLiteral("$412.37"); }));
    EXPECT_EQ(stockText(live, QStringLiteral("change")), QStringLiteral("+4.27 (+1.05 %)"));
    EXPECT_FALSE(live.waiting());
    EXPECT_FALSE(live.bodyLayout().frame(QStringLiteral("demo")));
    // The snapshot tiles sent nothing, so entry 0 belongs to this tile. value(0) gives an empty
    // string for an empty list, so a missing request fails the comparison instead of crashing.
    EXPECT_EQ(server.targets().value(0), QStringLiteral("/v8/finance/chart/MSFT?range=1d&interval=15m"));

    // No answer was registered for this symbol. The service then reports it as unknown, and the
    // tile names the symbol in a notice and stops waiting.
    env.widgetInstance = test::tileInstance(StocksW::kind, WidgetSize::wide, {{"symbol", "NOPE"}});
    StocksView unknown(WidgetSize::wide, env);
    unknown.resize(344, 164);
    unknown.show();
    ASSERT_TRUE(test::waitUntil([&] { return service.isUnknown(QStringLiteral("NOPE")); }));
    EXPECT_EQ(stockText(unknown, QStringLiteral("notice")), QStringLiteral("NOPE"));
    EXPECT_FALSE(unknown.waiting());

    // An impossible price is no reading ("—"); a previous close of 0 shows the price without a change.
    server.serve(QStringLiteral("/v8/finance/chart/ZERO"), QByteArray(R"({"chart":{"result":[{"meta":{"regularMarketPrice":0}}]}})"));
    server.serve(QStringLiteral("/v8/finance/chart/FLAT"),
                 QByteArray(R"({"chart":{"result":[{"meta":{"regularMarketPrice":12,"chartPreviousClose":0}}]}})"));
    env.widgetInstance = test::tileInstance(StocksW::kind, WidgetSize::wide, {{"symbol", "ZERO"}});
    StocksView impossible(WidgetSize::wide, env);
    impossible.resize(344, 164);
    impossible.show();
    // A price of 0 leads to isNoReading, a state the service reports through a different query
    // than isUnknown, though the tile shows the same kind of notice.
    ASSERT_TRUE(test::waitUntil([&] { return service.isNoReading(QStringLiteral("ZERO")); }));
    EXPECT_EQ(stockText(impossible, QStringLiteral("notice")), QStringLiteral("ZERO"));
    EXPECT_FALSE(impossible.waiting());
    env.widgetInstance = test::tileInstance(StocksW::kind, WidgetSize::wide, {{"symbol", "FLAT"}});
    StocksView flat(WidgetSize::wide, env);
    flat.resize(344, 164);
    flat.show();
    ASSERT_TRUE(test::waitUntil([&] { return stockText(flat, QStringLiteral("price")) == QStringLiteral("$12.00"); }));
    EXPECT_EQ(stockText(flat, QStringLiteral("change")), QStringLiteral("\u2014"));

    // Thirteen characters are too long for a symbol: the tile stays in its waiting state and no
    // request for that path is recorded.
    env.widgetInstance = test::tileInstance(StocksW::kind, WidgetSize::wide, {{"symbol", QString(13, u'A')}});
    StocksView overlong(WidgetSize::wide, env);
    overlong.show();
    EXPECT_TRUE(overlong.waiting());
    EXPECT_EQ(server.count(QStringLiteral("/v8/finance/chart/") + QString(13, u'A')), 0);
}

TEST(StocksSettingsView, FieldPresetsAndTheUnknownWarning)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    StockService service(server.origin());
    WidgetInstance stored = test::tileInstance(StocksW::kind, WidgetSize::wide, {});
    // Without any settings the view falls back to AAPL, in the field as well as in the selected
    // preset.
    stored.settings.reset();
    // Both functions work on the local instance by reference, so it has to outlive the view.
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    binding.services.stocks = &service;
    StocksSettingsView view(binding);
    EXPECT_EQ(view.field()->text(), QStringLiteral("AAPL"));
    EXPECT_TRUE(view.preset(QStringLiteral("AAPL"))->property("selected").toBool());

    // setText does not emit textEdited, so the signal is sent by hand to act as typing.
    view.field()->setText(QStringLiteral("sap "));
    emit view.field()->textEdited(QStringLiteral("sap "));
    // The text is stored as typed, with its trailing space; only the comparison with the presets
    // ignores space and case.
    EXPECT_EQ(stored.settings->value(QStringLiteral("symbol")), QStringLiteral("sap "));
    EXPECT_TRUE(view.preset(QStringLiteral("SAP"))->property("selected").toBool());
    // The view itself is never shown, so isVisible() would be false in any case; isVisibleTo asks
    // about the warning's own state.
    EXPECT_FALSE(view.warning()->isVisibleTo(&view));

    // Return asks at once; an unknown answer shows the warning.
    emit view.field()->returnPressed();
    ASSERT_TRUE(test::waitUntil([&] { return service.isUnknown(QStringLiteral("SAP")); }));
    EXPECT_TRUE(view.warning()->isVisibleTo(&view));

    view.preset(QStringLiteral("^GDAXI"))->click();
    EXPECT_EQ(stored.settings->value(QStringLiteral("symbol")), QStringLiteral("^GDAXI"));
    EXPECT_EQ(view.field()->text(), QStringLiteral("^GDAXI"));
    // The first request has to finish before the second click, so that the count below stands for
    // two separate requests.
    ASSERT_TRUE(test::waitUntil([&] { return service.inFlightCount() == 0; }));
    view.preset(QStringLiteral("^GDAXI"))->click(); // forced again seconds later
    ASSERT_TRUE(test::waitUntil([&] { return service.inFlightCount() == 0; }));
    // The caret may be recorded as it is or percent-encoded, so both spellings are added up: one
    // request for each click.
    EXPECT_EQ(server.count(QStringLiteral("/v8/finance/chart/^GDAXI")) + server.count(QStringLiteral("/v8/finance/chart/%5EGDAXI")), 2);
}
