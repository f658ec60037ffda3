#include "widgets/revenue/RevenueSettingsView.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/revenue/RevenueView.h"
#include "widgets/revenue/RevenueWidget.h"

#include "platform/SecretStore.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "support/TestEnv.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/TileInstance.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QCoro/QCoroTask>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qv;
using M = RevenueMetric;
using P = RevenueProvider;

namespace revenuetiles {

Decimal amount(const char* text)
{
    return Decimal::parse(QString::fromLatin1(text)).value();
}

RevenueChoice choiceOf(std::initializer_list<std::pair<const char*, QString>> values)
{
    return RevenueChoice(test::tileInstance(RevenueWidget::kind, WidgetSize::wide, values).settings);
}

// The interface language and region a test runs in.
struct Locale {
    explicit Locale(const char* language, const char* region)
    {
        qputenv("QVX_LANGUAGE", language);
        Localization::setSystemLocaleForTesting(QString::fromLatin1(region));
        Localization::resetForTesting();
        Formatters::clearForTesting();
    }
    ~Locale()
    {
        qunsetenv("QVX_LANGUAGE");
        Localization::setSystemLocaleForTesting(QString());
        Localization::resetForTesting();
        Formatters::clearForTesting();
    }
};

RevenueStore* gStore = nullptr;

} // namespace revenuetiles

using namespace revenuetiles;

TEST(RevenueChoiceTest, SettingsFallBackToUsableValues)
{
    const RevenueChoice none{std::nullopt};
    EXPECT_EQ(none.provider, P::stripe);
    EXPECT_EQ(none.period, RevenuePeriod::days30);
    EXPECT_EQ(none.metrics, (QList<M>{M::sales, M::previous, M::payments, M::customers, M::balance, M::pending, M::gross, M::average}));
    EXPECT_FALSE(none.currency);
    EXPECT_TRUE(none.links.isEmpty());

    EXPECT_EQ(choiceOf({{"revenueProvider", "Stripe"}, {"revenuePeriod", "30"}}).provider, P::stripe);
    EXPECT_EQ(choiceOf({{"revenueProvider", "gumroad"}, {"revenuePeriod", "month"}}).period, RevenuePeriod::days30);
    const RevenueChoice day = choiceOf({{"revenuePeriod", "day"}, {"revenueMetrics", "average,sales"}});
    EXPECT_EQ(day.metrics, QList<M>{M::sales}) << "no average for a day";
    EXPECT_FALSE(choiceOf({{"revenuePeriod", "day"}}).metrics.contains(M::average));
    EXPECT_EQ(choiceOf({{"revenueMetrics", " gross , sales ,gross,,bogus"}}).metrics, (QList<M>{M::gross, M::sales}));
    EXPECT_EQ(choiceOf({{"revenueProvider", "polar"}, {"revenueMetrics", "customers"}}).metrics, Revenue::metrics(P::polar, RevenuePeriod::days30));
    EXPECT_EQ(choiceOf({{"revenueMetrics", ",,bogus"}}).metrics, none.metrics);

    const QList<QPair<QString, std::optional<QString>>> currencies = {
        {" usd", "USD"}, {"\teur ", "EUR"}, {"US", std::nullopt}, {"USDX", std::nullopt}, {"XYZ", std::nullopt}, {"usd1", std::nullopt}};
    for (const auto& [text, code] : currencies)
        EXPECT_EQ(choiceOf({{"revenueCurrency", text}}).currency, code) << text.toStdString();

    const RevenueChoice linked = choiceOf({{"revenueMetrics", "sales"}, {"revenueLink.payments", " https://example.com/p\n"},
                                           {"revenueLink.sales", QString(3'000'000, 'a')}});
    EXPECT_EQ(linked.links.value(M::payments), QUrl("https://example.com/p")) << "a link of an unticked figure is kept";
    EXPECT_FALSE(linked.links.contains(M::sales)) << "megabytes of text are no link";
}

TEST(RevenueChoiceTest, OnlyPlainHttpsLinks)
{
    const QString host = QStringLiteral("https://example.com/");
    const QList<QPair<QString, bool>> cases = {
        {"HTTPS://example.com/x", true},
        {"https://example.com/sales?x=1", true},
        {"http://example.com", false},
        {"https://user:pass@example.com", false},
        {"https://", false},
        {"https://exa mple.com", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {host + QString(2000 - host.size(), 'a'), true},
        {host + QString(2001 - host.size(), 'a'), false},
        {"", false},
    };
    for (const auto& [text, ok] : cases)
        EXPECT_EQ(RevenueChoice::link(text).has_value(), ok) << text.left(60).toStdString();
    EXPECT_EQ(RevenueChoice::linkKey(M::payments), QStringLiteral("revenueLink.payments"));
}

TEST(RevenueFigures, WhatTheTileShows)
{
    Locale en("en", "en_US");
    const RevenueReport example = RevenueWidget::example(RevenuePeriod::days30, "EUR");
    const QList<RevenueFigure> three = RevenueWidget::figures(example, RevenueChoice{std::nullopt}, 3);
    ASSERT_EQ(three.size(), 3);
    EXPECT_EQ(three[0].metric, M::sales);
    EXPECT_EQ(three[0].value, QStringLiteral("€1,248.50"));
    EXPECT_EQ(three[1].metric, M::previous);
    EXPECT_EQ(three[1].value, QStringLiteral("€1,131.20")) << "net, as sales come first";
    EXPECT_EQ(three[2].value, QStringLiteral("52"));
    EXPECT_EQ(three[0].link, QUrl("https://dashboard.stripe.com/payments"));

    EXPECT_EQ(RevenueWidget::figures(example, choiceOf({{"revenueMetrics", "gross,previous"}}), 5)[1].value, QStringLiteral("€1,168.80"));
    EXPECT_TRUE(RevenueWidget::figures(example, RevenueChoice{std::nullopt}, 0).isEmpty());
    EXPECT_TRUE(RevenueWidget::figures(RevenueReport{}, RevenueChoice{std::nullopt}, 5).isEmpty());

    const QList<RevenueFigure> usd = RevenueWidget::figures(example, choiceOf({{"revenueCurrency", "USD"}, {"revenueMetrics", "sales,balance"}}), 5);
    EXPECT_EQ(usd[0].value, QStringLiteral("$0.00"));
    EXPECT_EQ(usd[1].value, QStringLiteral("€1,820.75")) << "the balance falls back to the currency it holds";

    RevenueReport tie = example;
    tie.balance = RevenueBalance{{{"USD", amount("-100")}, {"EUR", amount("100")}}, {}};
    EXPECT_EQ(RevenueWidget::figures(tie, choiceOf({{"revenueCurrency", "GBP"}, {"revenueMetrics", "balance"}}), 1)[0].value, QStringLiteral("€100.00"));

    const RevenueReport week = RevenueWidget::example(RevenuePeriod::week, "EUR");
    EXPECT_EQ(RevenueWidget::figures(week, choiceOf({{"revenuePeriod", "week"}, {"revenueMetrics", "average"}}), 1)[0].value, QStringLiteral("€371.55"));

    const auto longState = RevenueWidget::seeded("long", RevenuePeriod::days30);
    const QList<RevenueFigure> customers = RevenueWidget::figures(*longState.report, choiceOf({{"revenueMetrics", "customers,balance"}}), 2);
    EXPECT_EQ(customers[0].value, QStringLiteral("2,000+"));
    EXPECT_EQ(customers[0].note, QStringLiteral("There are more than the tile counts."));
    EXPECT_EQ(customers[1].value, QStringLiteral("-€123,457")) << "whole units from 100,000, the sign kept";

    const auto gaps = RevenueWidget::seeded("gaps", RevenuePeriod::days30);
    const QList<RevenueFigure> missing = RevenueWidget::figures(*gaps.report, choiceOf({{"revenueMetrics", "previous,balance"}}), 2);
    EXPECT_EQ(missing[0].value, QStringLiteral("\u2014"));
    EXPECT_EQ(missing[0].note, QStringLiteral("Too many payments to count."));
    EXPECT_EQ(missing[1].value, QStringLiteral("No access"));
    EXPECT_EQ(missing[1].note, QStringLiteral("The key has no read access to Balance."));
}

TEST(RevenueFigures, MoneyFormsByLocaleAndRoom)
{
    struct Case {
        const char* amount;
        bool tight;
        const char* en;
        const char* de;
    };
    const Case cases[] = {
        {"9999.99", true, "$9,999.99", "9.999,99\u00a0$"},
        {"10000", true, "$10,000", "10.000\u00a0$"},
        {"999999", true, "$999,999", "999.999\u00a0$"},
        {"1234567.89", true, "$1.23M", "1,23\u00a0Mio.\u00a0$"},
        {"99999.99", false, "$99,999.99", "99.999,99\u00a0$"},
        {"100000", false, "$100,000", "100.000\u00a0$"},
        {"10000000", false, "$10M", "10\u00a0Mio.\u00a0$"},
        {"-10000", true, "-$10,000", "-10.000\u00a0$"},
    };
    {
        Locale en("en", "en_US");
        for (const Case& c : cases)
            EXPECT_EQ(RevenueWidget::money(amount(c.amount), "USD", c.tight), QString::fromUtf8(c.en)) << c.amount << " " << c.tight;
    }
    {
        Locale de("de", "de_DE");
        for (const Case& c : cases)
            EXPECT_EQ(RevenueWidget::money(amount(c.amount), "USD", c.tight), QString::fromUtf8(c.de)) << c.amount << " " << c.tight;
    }
}

TEST(RevenueFigures, WordsAndSeededStates)
{
    using K = RevenueError::Kind;
    EXPECT_NE(RevenueWidget::words(RevenueError::of(K::credentials), P::stripe).full, RevenueWidget::words(RevenueError::of(K::credentials), P::polar).full);
    const auto offline = RevenueWidget::words(RevenueError::of(K::offline), P::lemon);
    EXPECT_EQ(offline.full, QStringLiteral("No connection"));
    EXPECT_EQ(offline.shortText, offline.full);
    EXPECT_EQ(RevenueWidget::words(RevenueError::permission(RevenueEndpoint::sales), P::stripe).full,
              QStringLiteral("The key has no read access to Charges and Refunds."));

    using S = RevenueStore::Status;
    EXPECT_EQ(RevenueWidget::seeded("loading", RevenuePeriod::day).kind, S::Kind::loading);
    for (const char* name : {"Loading", " loading", "", "nothing"})
        EXPECT_EQ(RevenueWidget::seeded(name, RevenuePeriod::day).kind, S::Kind::missingKey) << name;
    EXPECT_EQ(RevenueWidget::seeded("permission", RevenuePeriod::day).error, RevenueError::permission(RevenueEndpoint::sales));
    EXPECT_EQ(RevenueWidget::example(RevenuePeriod::week, "USD").current.byCurrency.keys(), QStringList{"USD"});
}

TEST(RevenueTile, FacesFollowTheStatusAndOnlyPlacedTilesAsk)
{
    qputenv("QVX_NO_KEYCHAIN", "1");
    SecretStore::remove(RevenueStore::account(P::stripe));
    RevenueStore store;
    gStore = &store;
    const auto env = [](WidgetSize size, std::initializer_list<std::pair<const char*, QString>> values, bool live) {
        ViewEnvironment e;
        e.isLiveSurface = live;
        e.fetchesLiveData = live;
        e.snapshotMode = !live;
        e.widgetInstance = test::tileInstance(RevenueWidget::kind, size, values);
        e.services.revenue = [] { return gStore; };
        return e;
    };
    for (const auto& [state, face] : {std::pair{"loading", "waiting"}, {"key", "failed"}, {"empty", "empty"}, {"gaps", "board"}, {"other", "connect"}}) {
        RevenueView view(WidgetSize::wide, env(WidgetSize::wide, {{"_state", state}}, false));
        view.resize(338, 158);
        EXPECT_EQ(view.face(), QString::fromLatin1(face)) << state;
        if (QString::fromLatin1(face) == QLatin1String("connect")) {
            EXPECT_EQ(view.notice()->content().title, QStringLiteral("Connect Stripe"));
        }
        if (QString::fromLatin1(face) == QLatin1String("empty")) {
            EXPECT_EQ(view.notice()->content().message, QStringLiteral("No paid sales."));
        }
    }
    {
        RevenueView picture(WidgetSize::wide, env(WidgetSize::wide, {}, false));
        EXPECT_EQ(picture.face(), QStringLiteral("board"));
        EXPECT_TRUE(store.status().isEmpty()) << "a picture never asks the store";
    }
    RevenueView placed(WidgetSize::wide, env(WidgetSize::wide, {}, true));
    placed.resize(338, 158);
    placed.show();
    ASSERT_TRUE(test::waitUntil([&] { return placed.face() == QLatin1String("connect"); }));
    EXPECT_EQ(placed.query().wants.raw, RevenueWants::previous) << "a wide tile's three figures need only the previous window";
    RevenueView large(WidgetSize::large, env(WidgetSize::large, {}, true));
    EXPECT_EQ(large.query().wants.raw, RevenueWants::previous | RevenueWants::customers | RevenueWants::balance);
    gStore = nullptr;
}

TEST(RevenueSettings, KeysPeriodsTicksAndLinks)
{
    qputenv("QVX_NO_KEYCHAIN", "1");
    RevenueStore store;
    gStore = &store;
    WidgetInstance stored = test::tileInstance(RevenueWidget::kind, WidgetSize::small, {});
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    binding.services.revenue = [] { return gStore; };
    RevenueSettingsView page(binding);

    EXPECT_EQ(page.keyField()->echoMode(), QLineEdit::Password);
    page.keyField()->setText("  sk_test_123 ");
    EXPECT_TRUE(page.saveButton()->isEnabled());
    page.saveKey();
    EXPECT_EQ(page.messageLabel()->text(), QStringLiteral("This is a test mode key. Use a live key."));
    EXPECT_TRUE(page.keyField()->text().isEmpty());
    EXPECT_FALSE(SecretStore::get(RevenueStore::account(P::stripe)));

    page.providerSelector()->button("polar")->click();
    EXPECT_EQ(stored.settings->value("revenueProvider"), QStringLiteral("polar"));
    page.keyField()->setText("sk_test_123\n");
    page.saveKey();
    ASSERT_TRUE(test::waitUntil([&] { return page.messageLabel()->text() == QLatin1String("Key saved."); }));
    EXPECT_EQ(SecretStore::get(RevenueStore::account(P::polar)), QStringLiteral("sk_test_123")) << "stored trimmed";
    EXPECT_TRUE(page.keyField()->text().isEmpty());
    page.removeKey();
    ASSERT_TRUE(test::waitUntil([&] { return page.messageLabel()->text() == QLatin1String("Key removed."); }));
    EXPECT_FALSE(SecretStore::get(RevenueStore::account(P::polar)));

    page.keyField()->setText("   ");
    EXPECT_FALSE(page.saveButton()->isEnabled());

    EXPECT_NE(page.periodSelector(), nullptr);
    page.providerSelector()->button("gumroad")->click();
    EXPECT_EQ(page.periodSelector(), nullptr) << "Gumroad has only the last 30 days";

    page.providerSelector()->button("stripe")->click();
    QCoreApplication::processEvents();
    stored.settings->insert("revenueMetrics", "sales,gross,payments");
    page.tick(M::customers);
    EXPECT_EQ(stored.settings->value("revenueMetrics"), QStringLiteral("sales,gross,payments,customers")) << "a ticked figure goes last";
    page.move(M::customers, -1);
    EXPECT_EQ(stored.settings->value("revenueMetrics"), QStringLiteral("sales,gross,customers,payments"));
    EXPECT_TRUE(page.part("noroom.customers")) << "a small tile shows two";
    EXPECT_FALSE(page.part("link.customers"));
    EXPECT_TRUE(page.part("link.gross"));
    EXPECT_FALSE(page.part("up.sales")->isEnabled());
    EXPECT_FALSE(page.part("down.payments")->isEnabled());

    stored.settings->insert("revenueMetrics", "sales");
    page.tick(M::gross);
    page.tick(M::gross);
    page.tick(M::sales);
    EXPECT_EQ(stored.settings->value("revenueMetrics"), QStringLiteral("sales")) << "the last ticked figure stays";

    auto* link = qobject_cast<QLineEdit*>(page.part("link.sales"));
    ASSERT_TRUE(link);
    link->setText("http://example.com");
    emit link->textEdited(link->text());
    EXPECT_EQ(stored.settings->value("revenueLink.sales"), QStringLiteral("http://example.com"));
    EXPECT_FALSE(page.part("warning.sales")->isHidden());
    link->clear();
    emit link->textEdited(QString());
    EXPECT_FALSE(stored.settings->contains("revenueLink.sales"));
    EXPECT_TRUE(page.part("warning.sales")->isHidden());
    gStore = nullptr;
}

namespace revenuetiles {

// A provider that refuses every request with `failure`.
class Refusing : public RevenueTransport {
public:
    RevenueError failure = RevenueError::of(RevenueError::Kind::unavailable);
    QCoro::Task<RevenueOutcome<QByteArray>> data(RevenueProvider, RevenueEndpoint, RevenueQuery, QString, QPointer<RevenueCancel>) override
    {
        co_return RevenueOutcome<QByteArray>::fail(failure);
    }
};

} // namespace revenuetiles

TEST(RevenueSettings, TheKeysProblemIsTheSameWhicheverOrderTheStatusesAreIn)
{
    qputenv("QVX_NO_KEYCHAIN", "1");
    SecretStore::set(QStringLiteral("rk_live_1"), RevenueStore::account(P::stripe));
    Refusing provider;
    RevenueStore store(&provider);
    gStore = &store;
    const auto load = [&](RevenuePeriod period, RevenueError e) {
        provider.failure = e;
        bool done = false;
        store.refresh({P::stripe, period, {}}, [&done] { done = true; });
        ASSERT_TRUE(test::waitUntil([&] { return done; }));
    };
    // Later periods first, and a transient failure that is never the key's problem.
    load(RevenuePeriod::year, RevenueError::of(RevenueError::Kind::invalidResponse));
    load(RevenuePeriod::month, RevenueError::of(RevenueError::Kind::offline));
    load(RevenuePeriod::week, RevenueError::permission(RevenueEndpoint::sales));
    WidgetInstance stored = test::tileInstance(RevenueWidget::kind, WidgetSize::wide, {});
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    binding.services.revenue = [] { return gStore; };
    RevenueSettingsView page(binding);
    EXPECT_EQ(page.problem(P::stripe), RevenueError::permission(RevenueEndpoint::sales)) << "the earliest period's lasting failure";
    EXPECT_EQ(page.problemLabel()->text(), QStringLiteral("The key has no read access to Charges and Refunds."));
    EXPECT_FALSE(page.problem(P::polar));
    SecretStore::remove(RevenueStore::account(P::stripe));
    gStore = nullptr;
}
