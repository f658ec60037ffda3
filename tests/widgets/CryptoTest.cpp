/*
 * Checks the crypto tile from pure lookups up to live views: stored text resolved to a coin and
 * currency, the generated demo week, the figures each size shows, and the settings picker. The
 * view tests build a CryptoService first, hand it over through ViewEnvironment, and read back
 * rendered text by element id. One runs in snapshot mode and expects no traffic; the other uses a
 * local HTTP server whose canned replies are swapped between steps. In that live test the views
 * share one service, so request counts and the order of steps matter.
 */
#include "services/markets/CryptoService.h"
#include "widgets/crypto/CryptoSettingsView.h"
#include "widgets/crypto/CryptoView.h"
#include "widgets/crypto/CryptoWidget.h"

#include "TileInstance.h"
#include "support/LocalHttpServer.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <gtest/gtest.h>
#include <cmath>

using namespace qv;

namespace {

using KW = CryptoWidget;

// Joins the texts drawn under one id with spaces, so an empty list compares as an empty string.
QString coinText(const CryptoView& v, const QString& id) { return v.textOf(id).join(u' '); }

} // namespace

TEST(CryptoWidget, CoinsAndCurrenciesReadOnlyExactIds)
{
    EXPECT_EQ(KW::coins().size(), 8);
    // Coin lookup trims and ignores case, but a ticker is no id: "xrp" lands on the bitcoin
    // fallback while "ripple" resolves. "BTC" alone would not show this, since the fallback is
    // bitcoin too.
    const struct {
        const char* value;
        const char* id;
    } coins[] = {{" DogeCoin\n", "dogecoin"}, {"BTC", "bitcoin"}, {"xrp", "bitcoin"}, {"", "bitcoin"}, {" Ethereum ", "ethereum"},
                 {"../../x", "bitcoin"}, {"ripple", "ripple"}};
    for (const auto& c : coins)
        EXPECT_EQ(KW::coin(QString::fromLatin1(c.value)).id, QString::fromLatin1(c.id)) << c.value;
    // Currency is stricter than coin: case is folded but spaces are not trimmed, so "EUR" gives
    // eur while "EUR " falls back to usd.
    EXPECT_EQ(KW::currency(QStringLiteral("EUR")), QStringLiteral("eur"));
    for (const char* v : {"EUR ", " eur", "gbp", ""})
        EXPECT_EQ(KW::currency(QString::fromLatin1(v)), QStringLiteral("usd")) << v;
}

TEST(CryptoWidget, TheDemoWeekEndsAtTheExamplePriceAfterADayRamp)
{
    // A pinned literal, so a change to the seed calculation fails here even if the week still ends
    // at the right price.
    EXPECT_EQ(KW::weekSeed(QStringLiteral("bitcoin")), 282679908151LL);
    const auto& btc = KW::coin(QStringLiteral("bitcoin"));
    const QVector<double> week = KW::exampleWeek(btc, 56);
    ASSERT_EQ(week.size(), 56);
    EXPECT_DOUBLE_EQ(week.last(), 64200.42);
    EXPECT_EQ(KW::exampleWeek(btc, 56), week) << "the same coin always draws the same line";
    for (int n : {2, 9, 10}) {
        const auto w = KW::exampleWeek(btc, n);
        ASSERT_EQ(w.size(), n);
        EXPECT_DOUBLE_EQ(w.last(), 64200.42) << n;
    }
    // A single point is the start of the ramp, not its end: 64200.42 less 2.34% is about 62698.13.
    EXPECT_DOUBLE_EQ(KW::exampleWeek(btc, 1).value(0), 64200.42 * (1 - 0.0234));
    const auto ada = KW::exampleWeek(KW::coin(QStringLiteral("cardano")), 56);
    EXPECT_DOUBLE_EQ(ada.last(), 0.4162);
    EXPECT_DOUBLE_EQ(KW::exampleWeek(KW::coin(QStringLiteral("cardano")), 1).value(0), 0.4162) << "no change, no ramp";
}

TEST(CryptoView, DemoFiguresAndNoRequest)
{
    CryptoService service(QUrl(QStringLiteral("http://127.0.0.1:9")));
    ViewEnvironment env;
    env.snapshotMode = true;
    env.services.crypto = &service;
    // Empty settings fall back to bitcoin in dollars.
    env.widgetInstance = test::tileInstance(KW::kind, WidgetSize::wide, {});
    CryptoView wide(WidgetSize::wide, env);
    wide.resize(344, 164);
    wide.show();
    EXPECT_EQ(coinText(wide, QStringLiteral("price")), QStringLiteral("$64,200"));
    EXPECT_EQ(coinText(wide, QStringLiteral("change")), QStringLiteral("2.34%"));

    env.widgetInstance = test::tileInstance(KW::kind, WidgetSize::large, {{"currency", "eur"}});
    CryptoView large(WidgetSize::large, env);
    large.resize(344, 344);
    large.show();
    // The demo euro price is derived from the dollar one: 64200.42 / 1.1389 is about 56370.55,
    // shown as €56,371.
    const double euros = 64200.42 / 1.1389;
    EXPECT_EQ(coinText(large, QStringLiteral("price")), QStringLiteral("€%1").arg(QLocale(QLocale::English).toString(std::round(euros), 'f', 0)));
    EXPECT_EQ(coinText(large, QStringLiteral("label")), QStringLiteral("BTC \u00b7 DEMO"));
    EXPECT_TRUE(large.bodyLayout().frame(QStringLiteral("dayPanel")));
    // The price a day earlier is worked back from the change, dividing by 1 + 0.0234 rather than
    // subtracting 2.34%.
    EXPECT_EQ(coinText(large, QStringLiteral("before")), large.shownQuote()->formatted(euros / 1.0234));

    env.widgetInstance = test::tileInstance(KW::kind, WidgetSize::banner, {{"coin", "cardano"}});
    CryptoView banner(WidgetSize::banner, env);
    banner.resize(724, 164);
    banner.show();
    // An unchanged price is a valid reading, so it shows as zero and not as a dash.
    EXPECT_EQ(coinText(banner, QStringLiteral("change")), QStringLiteral("0.00%"));
    EXPECT_TRUE(banner.bodyLayout().frame(QStringLiteral("week")));
    // Checked after all three views have been shown, so it covers each size.
    EXPECT_EQ(service.inFlightCount(), 0);
    EXPECT_TRUE(service.quotes().isEmpty());
    // The bar uses the size of the change, ignoring its sign, and is full from 10% at the latest:
    // 3 gives 0.3, and -12.5 is capped at 1.
    EXPECT_EQ(CryptoView::barFraction(-12.5), 1);
    EXPECT_DOUBLE_EQ(CryptoView::barFraction(3), 0.3);
}

TEST(CryptoView, LivePriceWithItsDownChangeAndHistoryOnlyForTheBanner)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    const QString prices = QStringLiteral("/api/v3/simple/price"), chart = QStringLiteral("/api/v3/coins/bitcoin/market_chart");
    server.serve(prices, QByteArray(R"({"bitcoin":{"usd":58123.4,"usd_24h_change":-1.5}})"));
    server.serve(chart, QByteArray(R"({"prices":[[1,57000],[2,57500],[3,58123.4]]})"));
    CryptoService service(server.origin());
    ViewEnvironment env;
    env.services.crypto = &service;
    env.widgetInstance = test::tileInstance(KW::kind, WidgetSize::wide, {{"coin", "bitcoin"}});
    CryptoView wide(WidgetSize::wide, env);
    wide.resize(344, 164);
    // Without a quote the price is a dash; the live figure is awaited only after show().
    EXPECT_EQ(coinText(wide, QStringLiteral("price")), QStringLiteral("\u2014"));
    wide.show();
    ASSERT_TRUE(test::waitUntil([&] { return coinText(wide, QStringLiteral("price")) == QStringLiteral("$58,123"); }));
    // The reply holds -1.5, but the text carries no minus sign.
    EXPECT_EQ(coinText(wide, QStringLiteral("change")), QStringLiteral("1.50%"));
    // This has to run before the banner exists, because the banner's own history request raises
    // the count to 1.
    EXPECT_EQ(server.count(chart), 0) << "only the banner asks for the week";

    CryptoView banner(WidgetSize::banner, env);
    banner.resize(724, 164);
    banner.show();
    ASSERT_TRUE(test::waitUntil([&] { return banner.bodyLayout().frame(QStringLiteral("week")).has_value(); }));
    EXPECT_EQ(server.count(chart), 1);
    EXPECT_EQ(server.count(prices), 1) << "the same coin list within a minute";

    // Another coin chosen in the settings: asked for and shown at once.
    server.serve(prices, QByteArray(R"({"ethereum":{"usd":3012,"usd_24h_change":2}})"));
    env.widgetInstance = test::tileInstance(KW::kind, WidgetSize::wide, {{"coin", "ethereum"}});
    wide.setEnvironment(env);
    // The key switches within setEnvironment, before the new price has arrived.
    EXPECT_EQ(wide.quoteKey(), CryptoService::quoteKey(QStringLiteral("ethereum"), QStringLiteral("usd")));
    ASSERT_TRUE(test::waitUntil([&] { return coinText(wide, QStringLiteral("price")) == QStringLiteral("$3,012"); }));

    // A coin never priced on a failing server: "No connection".
    server.serve(prices, QByteArray("down"), 502);
    env.widgetInstance = test::tileInstance(KW::kind, WidgetSize::small, {{"coin", "solana"}});
    CryptoView small(WidgetSize::small, env);
    small.resize(164, 164);
    small.show();
    ASSERT_TRUE(test::waitUntil([&] { return coinText(small, QStringLiteral("change")) == QStringLiteral("No connection"); }));
    EXPECT_EQ(coinText(small, QStringLiteral("price")), QStringLiteral("\u2014"));

    // An impossible price is no reading: a dash, not "No connection"; an impossible change alone hides the change.
    server.serve(prices, QByteArray(R"({"cardano":{"usd":0,"usd_24h_change":5},"ripple":{"usd":0.5,"usd_24h_change":-250}})"));
    env.widgetInstance = test::tileInstance(KW::kind, WidgetSize::small, {{"coin", "cardano"}});
    CryptoView zero(WidgetSize::small, env);
    zero.resize(164, 164);
    zero.show();
    // Waiting for the dash would prove nothing, as it is there before the reply too. The wait
    // instead needs the last request to name cardano and none to be in flight.
    ASSERT_TRUE(test::waitUntil([&] { return service.inFlightCount() == 0 && server.targets().last().contains("cardano"); }));
    EXPECT_EQ(coinText(zero, QStringLiteral("price")), QStringLiteral("\u2014"));
    EXPECT_EQ(coinText(zero, QStringLiteral("change")), QStringLiteral("\u2014"));
    env.widgetInstance = test::tileInstance(KW::kind, WidgetSize::small, {{"coin", "ripple"}});
    CryptoView falling(WidgetSize::small, env);
    falling.resize(164, 164);
    falling.show();
    // A price below one keeps four decimals, where the larger ones above are rounded to whole
    // units. The change of -250 is dropped because no price can fall by more than 100%.
    ASSERT_TRUE(test::waitUntil([&] { return coinText(falling, QStringLiteral("price")) == QStringLiteral("$0.5000"); }));
    EXPECT_EQ(coinText(falling, QStringLiteral("change")), QStringLiteral("\u2014"));
}

TEST(CryptoSettingsView, ThePickerMarksOnlyAnExactId)
{
    WidgetInstance stored = test::tileInstance(KW::kind, WidgetSize::wide, {{"coin", "Ethereum"}, {"currency", "eur"}});
    // Both callbacks capture the stored instance by reference, so it must outlive the binding and
    // the views; edits made in the picker land directly in it.
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    CryptoSettingsView view(binding);
    // "Ethereum" differs from the id only in case. KW::coin would accept it, yet the picker
    // selects nothing.
    EXPECT_EQ(view.coinPicker()->currentIndex(), -1);
    EXPECT_EQ(view.coinPicker()->itemText(0), QStringLiteral("Bitcoin (BTC)"));
    // Emitted by hand because QComboBox sends activated only for a user's choice, not when the
    // index is set in code.
    emit view.coinPicker()->activated(1);
    EXPECT_EQ(stored.settings->value(QStringLiteral("coin")), QStringLiteral("ethereum"));
    // Writing the coin must leave the other stored settings as they were.
    EXPECT_EQ(stored.settings->value(QStringLiteral("currency")), QStringLiteral("eur"));

    // With no settings at all the picker shows the default coin, unlike a stored value that
    // matches no entry.
    stored.settings.reset();
    CryptoSettingsView fresh(binding);
    EXPECT_EQ(fresh.coinPicker()->currentText(), QStringLiteral("Bitcoin (BTC)"));
}
