#include "CustomStoresFixture.h"
#include "support/QtPrinters.h"
#include "custom/values/CustomFilters.h"
#include "custom/stores/CustomTimers.h"
#include "custom/values/CustomTokens.h"
#include "custom/values/CustomValueBag.h"

#include <cmath>
#include <limits>

namespace qv {
namespace {

class TimersTest : public test::CustomStoresFixture {
protected:
    CustomTimers timers{*prefs};
    const QDateTime ten = utc(2026, 3, 10, 10, 0, 0);
    const QString tea = QStringLiteral("tea");
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST_F(TimersTest, RunsPausesAndResumes)
{
    timers.toggle(tea, std::nullopt, ten);
    EXPECT_TRUE(timers.isRunning(tea));
    EXPECT_EQ(timers.elapsed(tea, ten.addSecs(90)), 90);
    EXPECT_EQ(CustomFilters::clock(timers.elapsed(tea, ten.addSecs(90))), QStringLiteral("1:30"));
    timers.toggle(tea, std::nullopt, ten.addSecs(90));
    EXPECT_FALSE(timers.isRunning(tea));
    EXPECT_EQ(timers.elapsed(tea, ten.addSecs(200)), 90);
    timers.toggle(tea, std::nullopt, ten.addSecs(300));
    EXPECT_EQ(timers.elapsed(tea, ten.addSecs(330)), 120);
    // A start in the future (the clock set back) counts nothing.
    EXPECT_EQ(timers.elapsed(tea, ten), 90);
    EXPECT_EQ(timers.elapsed(tea, ten.addSecs(300 + 100 * 3600)), CustomTimers::maxSeconds);
    timers.reset(tea);
    EXPECT_FALSE(timers.entry(tea));
    EXPECT_EQ(timers.elapsed(tea, ten), 0);
}

TEST_F(TimersTest, AFinishedCountdownStartsOver)
{
    for (double banked : {119.0, 120.0}) {
        timers.reset(tea);
        timers.toggle(tea, 2.0, ten);
        timers.toggle(tea, 2.0, ten.addSecs(qint64(banked)));
        timers.toggle(tea, 2.0, ten.addSecs(1000));
        EXPECT_EQ(timers.elapsed(tea, ten.addSecs(1000)), banked == 120 ? 0 : 119) << banked;
    }
}

TEST_F(TimersTest, StopAtEndOnlyStopsARunningTimerWithASoundLength)
{
    timers.toggle(tea, 5.0, ten);
    int changed = 0;
    QObject::connect(&timers, &CustomTimers::entriesChanged, [&] { ++changed; });
    for (double bad : {kNaN, kInf, -kInf, -1.0})
        timers.stopAtEnd(tea, bad);
    timers.stopAtEnd(QStringLiteral("absent"), 5);
    EXPECT_EQ(changed, 0);
    EXPECT_TRUE(timers.isRunning(tea));
    timers.stopAtEnd(tea, 5);
    EXPECT_EQ(timers.entry(tea), (CustomTimers::Entry{std::nullopt, 300}));
    timers.stopAtEnd(tea, 7);
    EXPECT_EQ(timers.elapsed(tea, ten.addSecs(9999)), 300) << "a paused timer stays";
    timers.toggle(tea, 1e300, ten);
    timers.stopAtEnd(tea, 1e300);
    EXPECT_EQ(timers.elapsed(tea, ten), CustomTimers::maxSeconds);
    prefs->sync();
    Preferences second(prefsPath);
    EXPECT_EQ(CustomTimers(second).elapsed(tea, ten), CustomTimers::maxSeconds) << "still readable";
    for (const QString& bad : {QStringLiteral("Tea"), QString(), QStringLiteral("seventeen_chars_x"), QString(10000, u'a')})
        timers.toggle(bad, std::nullopt, ten);
    EXPECT_EQ(timers.names(), QStringList{tea});
}

TEST_F(TimersTest, ClockText)
{
    const std::pair<double, const char*> cases[] = {
        {0, "0:00"},        {7.9, "0:07"},      {425, "7:05"},   {3599, "59:59"},        {3600, "1:00:00"},
        {3723, "1:02:03"},  {-5, "0:00"},       {kNaN, "0:00"},  {kInf, "0:00"},         {400000, "99:59:59"},
        {1e300, "99:59:59"}, {359999.9, "99:59:59"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(CustomFilters::clock(seconds), QString::fromUtf8(text)) << seconds;
    // The same text through the token language's filter.
    const CustomValueBag bag = CustomValueBag::empty(now);
    EXPECT_EQ(CustomTokens::render(QStringLiteral("{calc:3599|clock} {calc:3600|clock} {calc:-5|clock}"), bag),
              QStringLiteral("59:59 1:00:00 0:00"));
}

TEST_F(TimersTest, StoredAsSecondsSince2001AndReadBack)
{
    timers.toggle(tea, std::nullopt, utc(2001, 1, 1, 0, 1, 0));
    timers.toggle(QStringLiteral("egg"), std::nullopt, ten);
    timers.toggle(QStringLiteral("egg"), std::nullopt, ten.addSecs(45));
    EXPECT_EQ(prefs->dataValue(QStringLiteral("quorvane.custom.timers")),
              QByteArray(R"({"egg":{"banked":45.0},"tea":{"banked":0.0,"startedAt":60.0}})"));
    CustomTimers again(reopen());
    EXPECT_EQ(again.entry(tea), (CustomTimers::Entry{utc(2001, 1, 1, 0, 1, 0), 0}));
    EXPECT_EQ(again.elapsed(QStringLiteral("egg"), ten), 45);

    const QByteArray bad[] = {
        "{", R"({"a":{"banked":null}})", R"({"a":{"banked":"12"}})", R"({"a":{}})",
        R"({"a":{"banked":1,"startedAt":"x"}})", R"({"a":{"banked":1,"startedAt":1e300}})", R"([])",
    };
    for (const QByteArray& data : bad) {
        prefs->setValue(QStringLiteral("quorvane.custom.timers"), data);
        EXPECT_TRUE(CustomTimers(*prefs).names().isEmpty()) << data.constData();
    }
}

} // namespace
} // namespace qv

#include "custom/document/CustomWidgetDefinition.h"

namespace qv {
namespace {

TEST_F(TimersTest, TheFirstTimerElementOfANameGivesItsLength)
{
    const auto timer = [](const char* name, std::optional<double> minutes) {
        CustomElement e(CustomElementType::timer);
        e.name = QString::fromLatin1(name);
        e.minutes = minutes;
        return e;
    };
    CustomWidgetDefinition d;
    d.rows = {CustomRow({timer("tea", 5), CustomElement(CustomElementType::text)}),
              CustomRow({timer("tea", 10), timer("egg", std::nullopt)})};
    CustomElement unnamed(CustomElementType::timer);
    unnamed.minutes = 4;
    d.rows << CustomRow({unnamed});
    const auto lengths = CustomTimers::timerLengths(d);
    EXPECT_EQ(lengths.size(), 3);
    // A timer without a name keeps its time, and its length, as "timer".
    EXPECT_EQ(lengths.value(QStringLiteral("timer")), 4.0);
    EXPECT_EQ(lengths.value(QStringLiteral("tea")), 5.0);
    EXPECT_TRUE(lengths.contains(QStringLiteral("egg")));
    EXPECT_FALSE(lengths.value(QStringLiteral("egg")));
}

} // namespace
} // namespace qv
