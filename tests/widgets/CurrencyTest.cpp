/*
 * Takes the currency tile from stored text to painted values and back. CurrencyWidget's static
 * readers turn the "base" and "targets" strings into codes, CurrencyView combines those codes with
 * example rates or with rates from a CurrencyService, and CurrencySettingsView writes the same two
 * keys through a binding. The live test shares one service between several tiles, so what one tile
 * fetched shapes what a later one shows, and a response must be served before the tile asking for
 * it is shown.
 */
#include "services/markets/CurrencyService.h"
#include "widgets/currency/CurrencySettingsView.h"
#include "widgets/currency/CurrencyView.h"
#include "widgets/currency/CurrencyWidget.h"

#include "TileInstance.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedZone.h"
#include "support/TestEnv.h"

#include <QComboBox>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using CW = CurrencyWidget;

WidgetSettings fxSettings(std::initializer_list<std::pair<const char*, const char*>> values)
{
    WidgetSettings s;
    for (const auto& [k, v] : values)
        s.insert(QString::fromLatin1(k), QString::fromUtf8(v));
    return s;
}

} // namespace

TEST(CurrencyWidget, BaseTargetsAndToggleReadTheSettingsAsOffered)
{
    EXPECT_EQ(CW::supported().size(), 31);
    EXPECT_EQ(CW::base(nullptr), QStringLiteral("EUR"));
    // The base is matched without regard to case but is not trimmed: "usd" gives USD, while " usd"
    // counts as unknown and falls back to EUR.
    const struct {
        const char* value;
        const char* base;
    } bases[] = {{"usd", "USD"}, {"XYZ", "EUR"}, {"", "EUR"}, {" usd", "EUR"}, {"Jpy", "JPY"}};
    for (const auto& c : bases) {
        const WidgetSettings s = fxSettings({{"base", c.value}});
        EXPECT_EQ(CW::base(&s), QString::fromLatin1(c.base)) << c.value;
    }

    const QStringList defaults{"USD", "GBP", "CHF"};
    EXPECT_EQ(CW::targets(nullptr), defaults);
    // Entries are trimmed, upper-cased, checked and kept once, in order of first appearance: "
    // jpy, usd ,JPY,XXX,," loses the second JPY, the unknown XXX and the empty ends, leaving JPY
    // and USD. A tab is trimmed, yet the line break in "gbp\n" makes that entry unknown. A list
    // with no usable entry gives the defaults.
    const struct {
        const char* value;
        QStringList targets;
    } lists[] = {{" jpy, usd ,JPY,XXX,,", {"JPY", "USD"}}, {"XXX", defaults}, {"", defaults}, {",,,", defaults},
                 {"usd\t,eur", {"USD", "EUR"}}, {"gbp\n", defaults}, {"EUR", {"EUR"}}};
    for (const auto& c : lists) {
        const WidgetSettings s = fxSettings({{"targets", c.value}});
        EXPECT_EQ(CW::targets(&s), c.targets) << c.value;
    }

    // An empty optional means the toggle is refused: taking USD out of "USD" would leave no
    // target. Without the key the toggle starts from the three defaults, so JPY is appended behind
    // them and USD is taken from their front.
    const struct {
        const char* targets; // null: no key
        const char* code;
        std::optional<QStringList> after;
    } toggles[] = {{"USD", "USD", std::nullopt},
                   {"USD,GBP", "USD", QStringList{"GBP"}},
                   {nullptr, "JPY", QStringList{"USD", "GBP", "CHF", "JPY"}},
                   {nullptr, "USD", QStringList{"GBP", "CHF"}}};
    for (const auto& c : toggles) {
        const WidgetSettings s = c.targets ? fxSettings({{"targets", c.targets}}) : WidgetSettings();
        EXPECT_EQ(CW::toggled(&s, QString::fromLatin1(c.code)), c.after) << c.code;
    }
}

TEST(CurrencyWidget, ExampleRatesAndFlags)
{
    // Example rates are cross rates: with 1.1389 dollars to the euro, one dollar is 1 / 1.1389,
    // about 0.8780 euros.
    EXPECT_DOUBLE_EQ(*CW::exampleRate(QStringLiteral("USD"), QStringLiteral("EUR")), 1 / 1.1389);
    EXPECT_DOUBLE_EQ(*CW::exampleRate(QStringLiteral("EUR"), QStringLiteral("EUR")), 1);
    EXPECT_FALSE(CW::exampleRate(QStringLiteral("USD"), QStringLiteral("XXX")));
    // A flag is a pair of regional indicator symbols matching the code's first two letters, E and
    // U here.
    EXPECT_EQ(CW::flag(QStringLiteral("EUR")), QStringLiteral("\U0001F1EA\U0001F1FA"));
    EXPECT_EQ(CW::flag(QStringLiteral("USD")), QStringLiteral("\U0001F1FA\U0001F1F8"));
    EXPECT_EQ(CW::label(QStringLiteral("XXX")), QStringLiteral("XXX"));
    EXPECT_EQ(CW::label(QStringLiteral("GBP")), QStringLiteral("\U0001F1EC\U0001F1E7 GBP"));
    for (const QString& code : CW::supported())
        EXPECT_FALSE(CW::flag(code).isEmpty()) << code.toStdString();
}

TEST(CurrencyView, DemoShowsCrossRatesAndTheSizeDecidesHowManyTargets)
{
    ViewEnvironment env;
    // Snapshot mode makes the view use example rates, so the service is there only to show that it
    // gets no request.
    env.snapshotMode = true;
    CurrencyService service(QUrl(QStringLiteral("http://127.0.0.1:9")));
    env.services.currency = &service;
    env.widgetInstance = test::tileInstance(CW::kind, WidgetSize::large, {{"base", "USD"}, {"targets", "EUR,GBP,JPY,USD"}});
    CurrencyView large(WidgetSize::large, env);
    large.resize(344, 344);
    large.show();
    EXPECT_EQ(large.textOf(QStringLiteral("value.EUR")).join(u' '), QStringLiteral("0.8780"));
    EXPECT_EQ(large.textOf(QStringLiteral("value.USD")).join(u' '), QStringLiteral("1.0000"));
    EXPECT_EQ(large.textOf(QStringLiteral("footer")).join(u' '), QStringLiteral("ECB reference rates"));
    EXPECT_EQ(service.inFlightCount(), 0) << "a picture asks nothing";

    env.snapshotMode = false;
    // No targets are stored, so both sizes draw on the same three defaults: small keeps the first
    // two, wide has room for all three.
    env.widgetInstance = test::tileInstance(CW::kind, WidgetSize::small, {});
    CurrencyView small(WidgetSize::small, env);
    EXPECT_EQ(small.shownTargets(), QStringList({"USD", "GBP"}));
    CurrencyView wide(WidgetSize::wide, env);
    EXPECT_EQ(wide.shownTargets(), QStringList({"USD", "GBP", "CHF"}));
}

TEST(CurrencyView, LiveRatesTheFooterDayInUtcAndNoConnection)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    server.serve(QStringLiteral("/v1/latest"),
                 QByteArray(R"({"base":"EUR","date":"2026-03-02","rates":{"USD":1.1021,"GBP":0.8450,"CHF":0.9301}})"));
    // One service feeds the tiles of both zones; a service per tile would fetch again and break
    // the request count below.
    CurrencyService service(server.origin());
    ViewEnvironment env;
    env.services.currency = &service;
    env.widgetInstance = test::tileInstance(CW::kind, WidgetSize::large, {{"base", "EUR"}});
    // The two zones lie at UTC+14 and UTC-11. Midnight UTC on 2 March is still 1 March in Pago
    // Pago, so a footer that converted the day to local time would be a day early there.
    for (const char* zone : {"Pacific/Kiritimati", "Pacific/Pago_Pago"}) {
        test::ScopedZone tz(zone);
        CurrencyView tile(WidgetSize::large, env);
        tile.resize(344, 344);
        if (service.latest().isEmpty()) {
            EXPECT_EQ(tile.valueText(QStringLiteral("USD")), QStringLiteral("\u2014"));
        }
        tile.show();
        ASSERT_TRUE(test::waitUntil([&] { return tile.textOf(QStringLiteral("value.USD")).join(u' ') == QStringLiteral("1.1021"); }));
        EXPECT_EQ(tile.textOf(QStringLiteral("value.GBP")).join(u' '), QStringLiteral("0.8450"));
        EXPECT_EQ(tile.textOf(QStringLiteral("value.CHF")).join(u' '), QStringLiteral("0.9301"));
        EXPECT_EQ(tile.textOf(QStringLiteral("footer")).join(u' '), QStringLiteral("ECB rates \u00b7 Mar 2, 2026")) << zone;
    }
    EXPECT_EQ(server.count(QStringLiteral("/v1/latest")), 1) << "the second tile found the rates fresh";

    // A base never fetched, on a server that fails: "No connection", the base itself still 1.
    server.serve(QStringLiteral("/v1/latest"), QByteArray("no"), 500);
    // GBP is both base and target, so its row needs no rate and shows that the failure text is
    // chosen row by row.
    env.widgetInstance = test::tileInstance(CW::kind, WidgetSize::wide, {{"base", "GBP"}, {"targets", "USD,GBP"}});
    CurrencyView tile(WidgetSize::wide, env);
    tile.resize(344, 164);
    tile.show();
    ASSERT_TRUE(test::waitUntil([&] { return service.failed().contains(QStringLiteral("GBP")); }));
    EXPECT_EQ(tile.textOf(QStringLiteral("value.USD")).join(u' '), QStringLiteral("No connection"));
    EXPECT_EQ(tile.textOf(QStringLiteral("value.GBP")).join(u' '), QStringLiteral("1.0000"));

    // Rates dated after today are no reading: a dash, not "No connection".
    const QByteArray tomorrow = QDateTime::currentDateTimeUtc().addDays(2).date().toString(Qt::ISODate).toLatin1();
    server.serve(QStringLiteral("/v1/latest"), R"({"base":"CHF","date":")" + tomorrow + R"(","rates":{"USD":1.2}})");
    env.widgetInstance = test::tileInstance(CW::kind, WidgetSize::wide, {{"base", "CHF"}, {"targets", "USD"}});
    CurrencyView ahead(WidgetSize::wide, env);
    ahead.resize(344, 164);
    ahead.show();
    // A zero in-flight count would also hold before the request starts, so the wait needs the
    // server to have seen CHF as well.
    ASSERT_TRUE(test::waitUntil([&] { return service.inFlightCount() == 0 && server.targets().last().contains("CHF"); }));
    EXPECT_FALSE(service.rates(QStringLiteral("CHF")));
    EXPECT_EQ(ahead.textOf(QStringLiteral("value.USD")).join(u' '), QStringLiteral("\u2014"));
}

TEST(CurrencySettingsView, PickerAndChipsWriteTheirKeys)
{
    WidgetInstance stored = test::tileInstance(CW::kind, WidgetSize::wide, {});
    // Starts with no settings object, so the view must show defaults and create the settings on
    // its first write.
    stored.settings.reset();
    // Both callbacks work on the same variable, so what the view writes is what it reads next;
    // stored has to outlive the view.
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    CurrencySettingsView view(binding);
    EXPECT_EQ(view.basePicker()->currentText(), QStringLiteral("EUR"));
    EXPECT_FALSE(view.chip(QStringLiteral("EUR")));
    ASSERT_TRUE(view.chip(QStringLiteral("USD")));
    EXPECT_TRUE(view.chip(QStringLiteral("USD"))->isChecked());
    EXPECT_TRUE(view.chip(QStringLiteral("CHF"))->isChecked());
    EXPECT_FALSE(view.chip(QStringLiteral("JPY"))->isChecked());

    view.chip(QStringLiteral("JPY"))->click();
    ASSERT_TRUE(stored.settings);
    // One click stores the whole list: the three defaults become explicit, with JPY behind them.
    EXPECT_EQ(stored.settings->value(QStringLiteral("targets")), QStringLiteral("USD,GBP,CHF,JPY"));
    EXPECT_TRUE(view.chip(QStringLiteral("JPY"))->isChecked());

    // Choosing USD as base keeps the targets and drops its own chip.
    view.basePicker()->setCurrentIndex(1);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so the test sends it
    // itself.
    emit view.basePicker()->activated(1);
    EXPECT_EQ(stored.settings->value(QStringLiteral("base")), QStringLiteral("USD"));
    EXPECT_EQ(stored.settings->value(QStringLiteral("targets")), QStringLiteral("USD,GBP,CHF,JPY"));
    EXPECT_FALSE(view.chip(QStringLiteral("USD")));
    ASSERT_TRUE(view.chip(QStringLiteral("EUR")));
}
