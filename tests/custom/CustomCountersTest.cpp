/*
 * Checks CustomCounters, which keeps whole numbers by name in the preferences, each with a reset
 * rule and the period it was written in. A read compares that stored period with the one for the
 * given time and answers 0 when they differ, so no timer has to clear anything at midnight. Tests
 * move time by assigning clockNow, change counters through set, add and toggle, and read them
 * back. The last test checks the stored JSON and what a new store makes of data it cannot use.
 */
#include "CustomStoresFixture.h"
#include "support/QtPrinters.h"
#include "custom/stores/CustomCounters.h"

#include <limits>

namespace qv {
namespace {

class CountersTest : public test::CustomStoresFixture {
protected:
    CustomCounters counters{*prefs};
    // Changes take their time from this clock, while read() passes clockNow itself; both must
    // agree, or a value would be written in one period and read in another.
    CountersTest() { counters.setClock(clock); }
    qint64 read(const char* name) { return counters.value(QString::fromLatin1(name), clockNow); }
};

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
const std::optional<QString> kNever;

TEST_F(CountersTest, DayCounterResetsAtLocalMidnight)
{
    // The zone has to be set before any date is built, since local() makes its times in the
    // system's zone.
    test::ScopedZone::set("Europe/Berlin");
    const auto local = [](int d, int h, int m) { return QDateTime(QDate(2026, 3, d), QTime(h, m)); };
    clockNow = local(9, 23, 59);
    counters.set(QStringLiteral("water"), 5, QStringLiteral("day"));
    EXPECT_EQ(read("water"), 5);
    clockNow = local(10, 0, 0);
    // Midnight itself already belongs to the new day, and the read gives 0 before anything is
    // written.
    EXPECT_EQ(read("water"), 0);
    clockNow = local(10, 0, 1);
    // The add starts from the expired counter's 0, not from the stored 5, so the result is 1 and
    // not 6.
    counters.add(QStringLiteral("water"), 1, QStringLiteral("day"));
    EXPECT_EQ(read("water"), 1);
    EXPECT_EQ(CustomCounters::period(QStringLiteral("day"), local(9, 23, 59), "en_US"), QStringLiteral("d2026-3-9"));
}

TEST_F(CountersTest, WeekPeriodsFollowTheLocalesCalendar)
{
    struct Case {
        const char* locale;
        QDate day;
        const char* period;
    };
    // en_US weeks start on Sunday and the week of 1 January is week 1; de_DE
    // weeks start on Monday and need four days of the new year.
    const Case cases[] = {
        {"en_US", {2026, 3, 7}, "w2026-10"},  {"en_US", {2026, 3, 8}, "w2026-11"},
        {"de_DE", {2026, 3, 8}, "w2026-10"},  {"de_DE", {2026, 3, 9}, "w2026-11"},
        {"en_US", {2025, 12, 28}, "w2026-1"}, {"de_DE", {2025, 12, 28}, "w2025-52"},
        {"de_DE", {2027, 1, 1}, "w2026-53"},
    };
    // The year in the key is the week's, not the date's: 28 December 2025 is in week 1 of 2026 for
    // en_US, and 1 January 2027 in week 53 of 2026 for de_DE.
    for (const Case& c : cases)
        EXPECT_EQ(CustomCounters::period(QStringLiteral("week"), QDateTime(c.day, QTime(12, 0)), c.locale),
                  QString::fromLatin1(c.period))
            << c.locale << " " << c.day.toString(Qt::ISODate).toStdString();
    // Rules are matched exactly, so "Day" is as unknown as "month"; both fall into the one period
    // that does not end.
    for (const char* rule : {"month", "never", "Day", ""})
        EXPECT_EQ(CustomCounters::period(QString::fromLatin1(rule), now, "en_US"), QStringLiteral("all")) << rule;
    EXPECT_EQ(CustomCounters::period(std::nullopt, now, "en_US"), QStringLiteral("all"));

    // Set on Saturday, read on Sunday: a new week in en_US, the same in de_DE.
    for (const char* locale : {"en_US", "de_DE"}) {
        // The locale goes in before the write, because the period is worked out both when storing
        // and when reading.
        counters.setLocaleName(QString::fromLatin1(locale));
        clockNow = QDateTime(QDate(2026, 3, 7), QTime(20, 0));
        counters.set(QStringLiteral("runs"), 3, QStringLiteral("week"));
        clockNow = QDateTime(QDate(2026, 3, 8), QTime(9, 0));
        EXPECT_EQ(read("runs"), QByteArray(locale) == "en_US" ? 0 : 3) << locale;
    }
}

TEST_F(CountersTest, ChangesNeverGoBelowZeroAndSaturate)
{
    counters.add(QStringLiteral("a"), -1, kNever);
    EXPECT_EQ(read("a"), 0);
    counters.set(QStringLiteral("a"), -3, kNever);
    EXPECT_EQ(read("a"), 0);
    counters.set(QStringLiteral("a"), kMax - 1, QStringLiteral("month"));
    // A plain sum would overflow qint64, so the value stops at the maximum.
    counters.add(QStringLiteral("a"), kMax, QStringLiteral("month"));
    EXPECT_EQ(read("a"), kMax);
    clockNow = clockNow.addYears(3);
    EXPECT_EQ(read("a"), kMax) << "month never resets";
    // The smallest qint64 has no positive counterpart, so code that negates the amount would
    // overflow here.
    counters.add(QStringLiteral("a"), std::numeric_limits<qint64>::min(), kNever);
    EXPECT_EQ(read("a"), 0);

    // Each item is one bit of the value: item 2 gives 4, item 29 adds 2^29, and toggling again
    // clears the bit.
    counters.toggle(QStringLiteral("list"), 2, kNever);
    EXPECT_EQ(read("list"), 4);
    counters.toggle(QStringLiteral("list"), 29, kNever);
    EXPECT_EQ(read("list"), 4 + (qint64(1) << 29));
    counters.toggle(QStringLiteral("list"), 29, kNever);
    counters.toggle(QStringLiteral("list"), 2, kNever);
    EXPECT_EQ(read("list"), 0);

    int changed = 0;
    QObject::connect(&counters, &CustomCounters::entriesChanged, [&] { ++changed; });
    // Items outside 0 to 29 change nothing and send no signal; shifting a qint64 by 64 or -1 would
    // be undefined.
    for (int item : {30, 31, 63, 64, -1, 1000000})
        counters.toggle(QStringLiteral("list"), item, kNever);
    for (const QString& bad : {QString(10000, u'a'), QStringLiteral("Water"), QString(), QStringLiteral("a b")})
        counters.add(bad, 1, kNever);
    EXPECT_EQ(changed, 0);
    EXPECT_FALSE(counters.all().contains(QStringLiteral("never_changed")));
    // The default of -1 tells a counter that is back at 0 from one that is absent: the entry
    // stays.
    EXPECT_EQ(counters.all().value(QStringLiteral("list"), -1), 0);
}

TEST_F(CountersTest, SurviveARestartAndUnreadableDataStartsEmpty)
{
    counters.set(QStringLiteral("cups"), 7, QStringLiteral("day"));
    const QByteArray stored = prefs->dataValue(QStringLiteral("quorvane.custom.counters"));
    EXPECT_EQ(stored, QByteArray(R"({"cups":{"period":"d2026-3-10","reset":"day","value":7}})"));
    EXPECT_EQ(CustomCounters(reopen()).value(QStringLiteral("cups"), now), 7);

    // Covers broken JSON, a wrong outer type, a missing reset, a value given as text or as a
    // fraction, and an entry that is no object.
    const QByteArray bad[] = {
        "not json", "[1]", R"({"a":{"value":1,"period":"all"}})", R"({"a":{"value":"1","period":"all","reset":"x"}})",
        R"({"a":{"value":1.5,"period":"all","reset":"x"}})", R"({"a":3})",
    };
    for (const QByteArray& data : bad) {
        prefs->setValue(QStringLiteral("quorvane.custom.counters"), data);
        CustomCounters fresh(*prefs);
        EXPECT_TRUE(fresh.all().isEmpty()) << data.constData();
        EXPECT_EQ(prefs->dataValue(QStringLiteral("quorvane.custom.counters")), data) << "kept until a change";
    }
    prefs->setValue(QStringLiteral("quorvane.custom.counters"), QStringLiteral("a text, not data"));
    EXPECT_TRUE(CustomCounters(*prefs).all().isEmpty());
}

} // namespace
} // namespace qv
