#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "support/ScopedZone.h"
#include "support/TestEnv.h"

#include <QTimeZone>
#include <atomic>
#include <ctime>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using namespace qv;

namespace {
// Formatters in the interface language the switch names.
class InLanguage {
public:
    explicit InLanguage(const char* code)
    {
        Preferences::resetStandard();
        qputenv("QVX_LANGUAGE", code);
        Localization::resetForTesting();
        Formatters::clearForTesting();
    }
    ~InLanguage()
    {
        qunsetenv("QVX_LANGUAGE");
        Localization::resetForTesting();
        Formatters::clearForTesting();
        Preferences::resetStandard();
    }

private:
    test::ScopedDataHome m_home;
};
} // namespace

TEST(Formatters, ClampedDigitsShareOneFormatter)
{
    InLanguage en("en");
    EXPECT_EQ(Formatters::number(15, true), Formatters::number(10, true));
    EXPECT_EQ(Formatters::number(-3, false), Formatters::number(0, false));
    EXPECT_NE(Formatters::number(2, true), Formatters::number(2, false));
    EXPECT_EQ(Formatters::significant(1234.5, 0), Formatters::significant(1234.5, 1));
    EXPECT_EQ(Formatters::date("HH:mm"), Formatters::date("HH:mm", QString()));
    EXPECT_NE(Formatters::date("HH:mm"), Formatters::date("HH:mm", "Europe/Berlin"));
    const int numbers = Formatters::numberCacheSize();
    for (int i = 0; i < 1000; ++i)
        Formatters::decimal(i * 0.5, 7);
    EXPECT_EQ(Formatters::numberCacheSize(), numbers + 1);
}

TEST(Formatters, CurrencyCacheStartsAfreshWhenFull)
{
    InLanguage en("en");
    int made = 0;
    for (const char* code : {"EUR", "USD", "JPY"})
        for (int d = 0; d <= 10 && made < 32; ++d, ++made)
            Formatters::currency(code, d);
    EXPECT_EQ(Formatters::currencyCacheSize(), 32);
    Formatters::currency("CHF", 2);
    EXPECT_EQ(Formatters::currencyCacheSize(), 1);
    EXPECT_EQ(Formatters::currency("CHF", 2)->format(12.5), QStringLiteral("CHF\u00A012.50"));
    // A code that is no currency formats to nothing, without failing.
    EXPECT_TRUE(Formatters::currency("E$", 2)->format(1.0).isNull());
}

TEST(Formatters, TextsInTheInterfaceLocale)
{
    struct Case {
        const char* language;
        QString decimal, ungrouped, trimmed, significant;
    };
    const QList<Case> cases = {
        {"en", "1,234.50", "1234.50", "1,234.5", "1,200"},
        {"de", "1.234,50", "1234,50", "1.234,5", "1.200"},
    };
    for (const Case& c : cases) {
        InLanguage lang(c.language);
        EXPECT_EQ(Formatters::decimal(1234.5, 2), c.decimal) << c.language;
        EXPECT_EQ(Formatters::decimal(1234.5, 2, false), c.ungrouped) << c.language;
        EXPECT_EQ(Formatters::trimmed(1234.5, 3), c.trimmed) << c.language;
        EXPECT_EQ(Formatters::significant(1234.5, 2), c.significant) << c.language;
        // Machine texts stay in the C locale, whole numbers with their point.
        EXPECT_EQ(Formatters::shortestDecimal(2), QStringLiteral("2.0")) << c.language;
        EXPECT_EQ(Formatters::shortestDecimal(0.4), QStringLiteral("0.4")) << c.language;
        EXPECT_EQ(Formatters::shortestDecimal(29.97), QStringLiteral("29.97")) << c.language;
    }
}

TEST(Formatters, DatePatternsAndStyles)
{
    InLanguage en("en");
    const QDateTime moment(QDate(2025, 3, 7), QTime(9, 15, 2), QTimeZone::utc());
    EXPECT_EQ(Formatters::date("yyyy-MM-dd-HHmmss", "UTC")->format(moment), QStringLiteral("2025-03-07-091502"));
    EXPECT_EQ(Formatters::date("HH:mm", "Asia/Tokyo")->format(moment), QStringLiteral("18:15"));
    // A zone of a fixed offset, as a forecast gives it, is that offset whatever the local zone.
    EXPECT_EQ(Formatters::date("HH:mm", QString::fromUtf8(QTimeZone(3600).id()))->format(moment), QStringLiteral("10:15"));
    EXPECT_EQ(Formatters::date("HH:mm", QString::fromUtf8(QTimeZone(-5 * 3600 - 1800).id()))->format(moment),
              QStringLiteral("03:45"));
    EXPECT_EQ(Formatters::date("HH:mm", QString::fromUtf8(QTimeZone(0).id()))->format(moment), QStringLiteral("09:15"));
    // An unknown zone reads as the local one, not as UTC.
    EXPECT_EQ(Formatters::date("HH:mm", "Nowhere/Atlantis")->format(moment), Formatters::date("HH:mm")->format(moment));
    const QString styled = Formatters::date(Formatters::DateStyle::longStyle, Formatters::DateStyle::none, "UTC")->format(moment);
    EXPECT_EQ(styled, QStringLiteral("March 7, 2025"));
    EXPECT_TRUE(Formatters::date(Formatters::DateStyle::none, Formatters::DateStyle::none)->format(moment).isEmpty());
    EXPECT_TRUE(Formatters::date("yyyy")->format(QDateTime()).isEmpty());
}

// The patterns of one language share one ICU format whatever their zones:
// each still writes its own text in its own zone, formatted in turn and from
// several threads at once. A pattern with letters ICU does not know writes
// what ICU writes of it and leaves the others as they were.
TEST(Formatters, PatternsOfOneLanguageKeepTheirOwnTextsAndZonesInTurnAndAcrossThreads)
{
    InLanguage de("de");
    const QDateTime moment(QDate(2025, 3, 7), QTime(9, 15, 2), QTimeZone::utc());
    struct Case {
        QString pattern, zone, text;
    };
    const QList<Case> cases = {
        {"HH:mm", "UTC", "09:15"},
        {"EEEE, d. MMM", "UTC", "Freitag, 7. März"},
        {"HH:mm tt", "UTC", "09:15 "},
        {"d", "UTC", "7"},
        {"jj:mm", "UTC", ":"},
        {"EEE", "UTC", "Fr."},
        {"MMMM", "UTC", "März"},
        {"HH:mm", "Asia/Tokyo", "18:15"},
        {"EEEE, d. MMM HH:mm", "Pacific/Kiritimati", "Freitag, 7. März 23:15"},
        {"d HH:mm", "Pacific/Pago_Pago", "6 22:15"},
        {"HH:mm", "America/Los_Angeles", "01:15"},
        {"HH:mm", "UTC+05:30", "14:45"},
    };
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases)
            EXPECT_EQ(Formatters::date(c.pattern, c.zone)->format(moment), c.text)
                << c.pattern.toStdString() << " in " << c.zone.toStdString();
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (const Case& c : cases)
        threads.emplace_back([&, c] {
            const auto f = Formatters::date(c.pattern, c.zone);
            for (int i = 0; i < 500; ++i)
                wrong += f->format(moment) != c.text;
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(wrong.load(), 0);
}

// Local times are written in the zone of the last look-up (the clock's, once a
// tick), not in the one the process met first: a zone changed while it runs
// shows, and a test's zone leaves nothing behind.
TEST(Formatters, LocalTimesFollowTheZoneOfTheLastLookUp)
{
    InLanguage en("en");
    const QDateTime noon(QDate(2026, 6, 1), QTime(12, 0), QTimeZone::utc());
    const auto local = [&] { return Formatters::date("HH:mm")->format(noon); };
    const auto styled = [&] {
        return Formatters::date(Formatters::DateStyle::none, Formatters::DateStyle::shortStyle)->format(noon);
    };
    {
        test::ScopedZone zone("Asia/Tokyo");
        EXPECT_EQ(local(), QStringLiteral("21:00"));
        EXPECT_EQ(styled(), QStringLiteral("9:00\u202fPM"));
    }
    test::ScopedZone zone("UTC");
    EXPECT_EQ(local(), QStringLiteral("12:00"));
    EXPECT_EQ(styled(), QStringLiteral("12:00\u202fPM"));
    qputenv("TZ", "Europe/Berlin"); // changed, not looked up yet
    EXPECT_EQ(local(), QStringLiteral("12:00"));
    tzset(); // the next tick
    EXPECT_EQ(local(), QStringLiteral("14:00"));
    EXPECT_EQ(Formatters::date("HH:mm", "UTC")->format(noon), QStringLiteral("12:00"));
}

TEST(Formatters, RelativeNamedPhrasesInTheInterfaceLanguage)
{
    const QDateTime now(QDate(2025, 3, 7), QTime(12, 0), QTimeZone::utc());
    struct Case {
        const char* language;
        qint64 secondsAgo;
        const char* text;
    };
    const Case cases[] = {
        {"en", 30 * 3600, "yesterday"},
        {"de", 30 * 3600, "gestern"},
        {"en", 0, "now"},
        {"en", 3 * 3600 + 59, "3 hours ago"},
        {"en", 14 * 86400, "2 weeks ago"},
        {"en", -2 * 86400, "in 2 days"},
        {"en", 800 * 86400, "2 years ago"},
    };
    for (const Case& c : cases) {
        InLanguage lang(c.language);
        EXPECT_EQ(Formatters::relative(now.addSecs(-c.secondsAgo), now), QString::fromUtf8(c.text))
            << c.language << " " << c.secondsAgo;
    }
    // An explicit locale wins over the interface's; invalid moments give nothing.
    EXPECT_EQ(Formatters::relative(now.addDays(-1).addSecs(-60), now, QStringLiteral("de_AT")), QStringLiteral("gestern"));
    EXPECT_TRUE(Formatters::relative(QDateTime(), now).isEmpty());
}

TEST(Formatters, ShortRelativePhrasesAndNamedDays)
{
    InLanguage en("en");
    const QDateTime now(QDate(2026, 3, 28), QTime(9, 0), QTimeZone::utc());
    EXPECT_EQ(Formatters::relativeShort(now.addSecs(27 * 3600), now), QStringLiteral("in 1 day"));
    EXPECT_EQ(Formatters::relativeShort(now.addSecs(-3 * 3600), now), QStringLiteral("3 hr. ago"));
    // Numeric, not named: a day ahead is not "tomorrow" here.
    EXPECT_EQ(Formatters::relativeShort(now.addDays(-1), now), QStringLiteral("1 day ago"));
    const QDate today(2026, 3, 28);
    EXPECT_EQ(Formatters::relativeDay(today, today), QStringLiteral("Today"));
    EXPECT_EQ(Formatters::relativeDay(today.addDays(1), today), QStringLiteral("Tomorrow"));
    EXPECT_EQ(Formatters::relativeDay(today.addDays(-1), today), QStringLiteral("Yesterday"));
    EXPECT_EQ(Formatters::relativeDay(today.addDays(2), today), QStringLiteral("Mar 30, 2026"));
    EXPECT_TRUE(Formatters::relativeDay(QDate(), today).isEmpty());
    EXPECT_TRUE(Formatters::relativeShort(QDateTime(), now).isEmpty());
}
