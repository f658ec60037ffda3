#include "custom/planner/CustomAIPlanReaders.h"
#include "custom/planner/DateDetector.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace CustomAIPlan;

std::optional<QString> opt(const char* text)
{
    return text ? std::optional<QString>(QString::fromUtf8(text)) : std::nullopt;
}

TEST(CustomAIPlanReaders, TablesHaveTheirSizes)
{
    EXPECT_EQ(currencyWords().size(), 22);
    EXPECT_EQ(coinNames().size(), 20);
    EXPECT_EQ(countryWords().size(), 49);
    EXPECT_EQ(namedDays().size(), 10);
}

TEST(CustomAIPlanReaders, CurrencyInText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Bitcoin in Euro", "EUR"}, {"Preis in $ und €", "USD"}, {"100€", "EUR"}, {"usda report", nullptr},
        {"US dollars", "USD"}, {"I won the race", "KRW"}, {"gold per pound", "GBP"}, {"złoty rate", "PLN"},
        {"", nullptr}, {"\U0001F4B0 yen", "JPY"},
    };
    for (const auto& [text, code] : cases)
        EXPECT_EQ(currencyIn(QString::fromUtf8(text)), opt(code)) << text;
    EXPECT_EQ(currencyIn(QString(QChar(0xD800)) + QStringLiteral("euro")), QStringLiteral("EUR"));
}

TEST(CustomAIPlanReaders, FieldReaders)
{
    const std::pair<const char*, const char*> currencies[] = {
        {"Euros", "EUR"}, {" usd ", "USD"}, {"sek", "SEK"}, {"US$", nullptr}, {"chf", "CHF"}, {"dollarz", nullptr},
    };
    for (const auto& [text, code] : currencies)
        EXPECT_EQ(currency(opt(text)), opt(code)) << text;
    EXPECT_EQ(currency(std::nullopt), std::nullopt);

    const std::pair<QString, const char*> coins[] = {
        {QStringLiteral("BTC"), "bitcoin"}, {QStringLiteral("Ether"), "ethereum"}, {QStringLiteral("Shiba Inu"), "shiba-inu"},
        {QStringLiteral("x"), nullptr}, {QString(41, u'a'), nullptr}, {QString(40, u'a'), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {QStringLiteral("../etc"), "etc"},
    };
    for (const auto& [text, id] : coins)
        EXPECT_EQ(coin(text), opt(id)) << text.toStdString();

    const std::pair<const char*, const char*> countries[] = {
        {"Deutschland", "DE"}, {"united states", "US"}, {"U.S.", nullptr}, {"fr", "FR"}, {"Frankreich ", "FR"},
        {"uk", "UK"}, {"Großbritannien", "GB"}, {"12", nullptr}, {"Narnia", nullptr},
    };
    for (const auto& [text, code] : countries)
        EXPECT_EQ(countryCode(QString::fromUtf8(text)), opt(code)) << text;
}

TEST(CustomAIPlanReaders, PlaceInText)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Weather in New York", "New York"}, {"time in Rio de Janeiro", "Rio"}, {"price in Euros", nullptr},
        {"weather In Paris", nullptr}, {"at 5 pm in Tokyo", "Tokyo"}, {"clock for São Paulo", "São Paulo"},
        {"in English please, weather in Rome", nullptr}, {"near Saint-Étienne Loire Valley France", "Saint-Étienne Loire Valley"},
        {"weather in Москва", nullptr}, {"", nullptr},
    };
    for (const auto& [text, found] : cases)
        EXPECT_EQ(place(QString::fromUtf8(text)), opt(found)) << text;
}

TEST(CustomAIPlanReaders, RepositoryInText)
{
    using Pair = QPair<QString, QString>;
    const std::pair<const char*, std::optional<Pair>> cases[] = {
        {"stars of acme/tools", Pair{"acme", "tools"}},
        {"https://github.com/acme/rocket/issues", Pair{"acme", "rocket"}},
        {"api path github.com/repos/acme/rocket", Pair{"acme", "rocket"}},
        {"see gitlab.com/acme/rocket", std::nullopt},
        {"due 12/2025", std::nullopt},
        {"half 1/2 then owner/project.", Pair{"owner", "project"}},
        {"www/site and repos/x", std::nullopt},
        {"codeberg.org/team/app", Pair{"codeberg.org", "team"}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(repository(QString::fromUtf8(text)), expected) << text;
}

TEST(CustomAIPlanReaders, MinutesInText)
{
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"25 minutes", 25}, {"tea timer 3-min", 3}, {"1,5 Stunden", 90}, {"2h", 120}, {"90 sec", 1.5},
        {"halbe Stunde", 30}, {"Half an hour", 30}, {"0 min", std::nullopt}, {"5 apples", std::nullopt},
        {"10 std", 600}, {"45 Sekunden", 0.75},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(minutes(QString::fromUtf8(text)), expected) << text;
}

TEST(CustomAIPlanReaders, NamedAndWrittenDates)
{
    const QTimeZone zone("Europe/Berlin");
    const DateDetector detector(false);
    const auto on = [&](int year, int month, int day) { return QDateTime(QDate(year, month, day), QTime(9, 0), zone); };
    const auto dateOn = [&](const char* wish, const QDateTime& now, const char* english = "") {
        return date(QString::fromUtf8(wish), QString::fromUtf8(english), now, zone, detector);
    };
    EXPECT_EQ(dateOn("christmas eve countdown", on(2025, 12, 24)), QStringLiteral("2025-12-24"));
    EXPECT_EQ(dateOn("Weihnachten", on(2025, 12, 24)), QStringLiteral("2025-12-25"));
    EXPECT_EQ(dateOn("christmas", on(2025, 12, 26)), QStringLiteral("2026-12-25"));
    EXPECT_EQ(dateOn("bis Silvester", on(2025, 12, 26)), QStringLiteral("2025-12-31"));
    EXPECT_EQ(dateOn("Tage bis", on(2025, 12, 26), "days until new year"), QStringLiteral("2026-01-01"));
    EXPECT_EQ(dateOn("days until 2026-03-01", on(2025, 12, 24)), QStringLiteral("2026-03-01"));
    EXPECT_EQ(dateOn("next friday", on(2025, 12, 24)), std::nullopt);
    EXPECT_EQ(dateOn("tomorrow", on(2025, 12, 24)), std::nullopt);
    EXPECT_EQ(dateOn("Urlaub am 1. März", on(2025, 12, 24)), QStringLiteral("2025-03-01"));
    EXPECT_EQ(dateOn("Countdown", on(2025, 12, 24), "until 3/4/2026"), QStringLiteral("2026-04-03"));
    // The day is the one in the zone: 23:30 UTC on the 23rd is already the 24th in Berlin.
    const QDateTime utcLate(QDate(2025, 12, 23), QTime(23, 30), QTimeZone::utc());
    EXPECT_EQ(date(QStringLiteral("christmas eve"), QString(), utcLate, zone, detector), QStringLiteral("2025-12-24"));
}

TEST(CustomAIPlanReaders, DateDetectorForms)
{
    const QDate today(2026, 6, 1);
    struct Case {
        const char* text;
        bool monthFirst;
        QDate date;
        const char* covered;
    };
    const Case cases[] = {
        {"on 2026-03-01 then", false, QDate(2026, 3, 1), "2026-03-01"},
        {"am 24.12.2026", false, QDate(2026, 12, 24), "24.12.2026"},
        {"am 24.12.26", false, QDate(2026, 12, 24), "24.12.26"},
        {"am 24.12.", false, QDate(2026, 12, 24), "24.12."},
        {"3/4/2026", false, QDate(2026, 4, 3), "3/4/2026"},
        {"3/4/2026", true, QDate(2026, 3, 4), "3/4/2026"},
        {"by 3/4", true, QDate(2026, 3, 4), "3/4"},
        {"1 March 2026", false, QDate(2026, 3, 1), "1 March 2026"},
        {"March 1, 2027", false, QDate(2027, 3, 1), "March 1, 2027"},
        {"1. März 2026", false, QDate(2026, 3, 1), "1. März 2026"},
        {"dec 5th", false, QDate(2026, 12, 5), "dec 5th"},
        {"5 Okt", false, QDate(2026, 10, 5), "5 Okt"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto found = DateDetector(c.monthFirst).matches(text, today);
        ASSERT_EQ(found.size(), 1) << c.text;
        EXPECT_EQ(found.first().date, c.date) << c.text;
        EXPECT_EQ(text.mid(found.first().start, found.first().length), QString::fromUtf8(c.covered)) << c.text;
    }
    const char* const none[] = {"31.2.2026", "version 1.5", "12/2025", "friday", "13/13", "2026-13-01", "may I"};
    for (const char* text : none)
        EXPECT_TRUE(DateDetector(false).matches(QString::fromUtf8(text), today).isEmpty()) << text;
    const auto two = DateDetector(false).matches(QStringLiteral("from 1.3. to 2026-04-02"), today);
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[1].date, QDate(2026, 4, 2));
}

TEST(CustomAIPlanReaders, HostileWishesGiveAnswersOrNothing)
{
    QString meta;
    for (int i = 0; i < 200; ++i)
        meta += QStringLiteral("(.*+?[]{}\\|^$");
    const QString lone = QStringLiteral("in Paris ") + QChar(0xD800) + QStringLiteral(" 25 min 2026-01-01 acme/x");
    const QString rtl = QStringLiteral("الطقس في دبي in Dubai 10 دقائق");
    const QDateTime now(QDate(2026, 1, 1), QTime(12, 0), QTimeZone::utc());
    for (const QString& wish : {meta, lone, rtl, QString(2000, u'a') + QStringLiteral("\U0001F600")}) {
        (void)currencyIn(wish);
        (void)place(wish);
        (void)repository(wish);
        (void)minutes(wish);
        (void)date(wish, wish, now, QTimeZone::utc(), DateDetector(false));
    }
    EXPECT_EQ(place(meta), std::nullopt);
    EXPECT_EQ(place(lone), std::nullopt);
    EXPECT_EQ(place(rtl), QStringLiteral("Dubai"));
}

} // namespace
} // namespace qv
