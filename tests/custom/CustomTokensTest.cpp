#include "CustomFixture.h"
#include "custom/values/CustomTokens.h"
#include "custom/values/CustomValueBag.h"

#include <nlohmann/json.hpp>

namespace qv {
namespace {

using TokensTest = test::CustomFixture;
using CustomTokens::Found;

QString nestedGroups(int pairs)
{
    return QString(pairs, u'(') + u'1' + QString(pairs, u')');
}

TEST_F(TokensTest, ScanAndSplit)
{
    EXPECT_EQ(CustomTokens::scan(QStringLiteral("{a}{b}")), (QList<Found>{{"a", 0, 3}, {"b", 3, 3}}));
    EXPECT_EQ(CustomTokens::scan(QStringLiteral("{a{b}c}")), (QList<Found>{{"a{b", 0, 5}}));
    EXPECT_EQ(CustomTokens::scan(QStringLiteral("x {a} {b")), (QList<Found>{{"a", 2, 3}}));
    EXPECT_EQ(CustomTokens::scan(QStringLiteral("{}")), (QList<Found>{{"", 0, 2}}));
    EXPECT_TRUE(CustomTokens::scan(QStringLiteral("no tokens }{")).isEmpty());
    EXPECT_EQ(CustomTokens::split(QStringLiteral(" cpu | round:1 ")), (CustomTokens::Parts{"cpu", {"round:1"}}));
    EXPECT_EQ(CustomTokens::split(QStringLiteral("cpu|")), (CustomTokens::Parts{"cpu", {""}}));
    EXPECT_EQ(CustomTokens::split(QStringLiteral("time:HH:mm|date:d: MMM")).filters, QStringList{"date:d: MMM"});
}

TEST_F(TokensTest, Understood)
{
    const QString formula240 = QStringLiteral("calc:") + QString(240, u'1');
    struct Case {
        QString token;
        bool known;
    };
    const Case cases[] = {
        {"cpu", true}, {"weather.temp", true}, {"time:HH:mm", true}, {"data:main.temp", true},
        {"data.prices:0.price", true}, {"item:title", true}, {"item", true}, {"count:water", true},
        {"days:2026-12-24", true}, {"calc:[cpu] * 2", true}, {"time@Tokyo", true}, {"time:HH:mm@Tokyo", true},
        {"var:x_1", true}, {"pick:a", true}, {"data:x|default:", true}, {"week", true}, {"gpu|pad:2", true},
        {"calc:1/0", true}, {formula240, true}, {"calc:" + nestedGroups(22), true}, {" cpu ", true},
        {"data", false}, {"data.Prices:x", false}, {"count:", false}, {"count:abcdefghijklmnopq", false},
        {"calc:[calc:[cpu]]", false}, {"weather.pressure", false}, {"count:Water", false}, {"cpu||upper", false},
        {"cpu|round:", false}, {"pick:", false}, {"time@Atlantis", false}, {"days:tomorrow", false},
        {"calc:[cpu] * (2", false}, {formula240 + u'1', false}, {"calc:" + nestedGroups(23), false}, {"", false},
        {"calc:[cpu|round]", false}, {"calc:   ", false}, {"cpu|Upper", false}, {"time@a@Tokyo", false},
        {"date@", false}, {"nope:x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomTokens::isKnown(c.token), c.known) << c.token.toStdString();
}

TEST_F(TokensTest, AnalysesOfAText)
{
    EXPECT_EQ(CustomTokens::unknownTokens(QStringLiteral("{a} {cpu} {a}")), (QStringList{"a", "a"}));
    EXPECT_EQ(CustomTokens::leaves(QStringLiteral("{calc:[cpu] + [ram]} {time|upper}")),
              (QStringList{"cpu", "ram", "time|upper"}));
    EXPECT_EQ(CustomTokens::appGroups(QStringLiteral("{calc:[temp.chip]} {ip}")), (QSet<QString>{"sensor", "net"}));
    EXPECT_EQ(CustomTokens::appGroups(QStringLiteral("{sun.rise}{music.title}{count:a}{checked:b}{choice:c}{var:d}"
                                                     "{timer:e}{running:f}{front}{event.in}{net.up}")),
              (QSet<QString>{"weather", "music", "count", "choice", "var", "timer", "apps", "event", "net"}));
    EXPECT_TRUE(CustomTokens::appGroups(std::nullopt).isEmpty());
    EXPECT_TRUE(CustomTokens::appGroups(QStringLiteral("{moon.phase}{gpu}{greeting}{week}")).isEmpty());
    EXPECT_TRUE(CustomTokens::referencesSourceData(QStringLiteral("{calc:[data:a] + 1}")));
    EXPECT_TRUE(CustomTokens::referencesSourceData(QStringLiteral("{data.prices:x}")));
    EXPECT_TRUE(CustomTokens::referencesSourceData(QStringLiteral("{data}")));
    EXPECT_FALSE(CustomTokens::referencesSourceData(QStringLiteral("{database}{cpu}")));
    EXPECT_FALSE(CustomTokens::referencesSourceData(std::nullopt));
    EXPECT_EQ(CustomTokens::namedSource(QStringLiteral("data.prices:usd.rate")), QStringLiteral("prices"));
    EXPECT_FALSE(CustomTokens::namedSource(QStringLiteral("data.prices")));
    EXPECT_FALSE(CustomTokens::namedSource(QStringLiteral("data.Prices:x")));
    for (const char* t : {"calc:1", "checked:a", "gpu", "cpu|bytes", "cpu|pad:2", "x|map:a=b"})
        EXPECT_TRUE(CustomTokens::isSchema4Token(QString::fromLatin1(t))) << t;
    for (const char* t : {"cpu", "cpu|round:2", "week"})
        EXPECT_FALSE(CustomTokens::isSchema4Token(QString::fromLatin1(t))) << t;
}

// A tile whose texts do not follow the clock works its values out only when
// what it reads changed: a token read here as steady that reads otherwise
// as time passes would leave the tile showing an old value.
TEST_F(TokensTest, WhatFollowsTheClock)
{
    for (const char* t : {"{time}", "{date}", "{weekday}", "{time:HH:mm:ss}", "{date:d MMM}", "{uptime}",
                          "{time@Tokyo}", "{days:2026-12-24}", "{countdown:2026-12-24}", "{timer:tea}",
                          "{running:tea}", "{greeting}", "{week}", "{progress.day}", "{moon.phase}", "{sun.rise}",
                          "{weather.temp}", "{event.in}", "{music.title}", "{front}", "{pick:a}", "{calc:[cpu] * 2}",
                          "{data:updated|relative}", "{item:when|relative}", "{data}", "{nope}", "{cpu} at {time}"})
        EXPECT_TRUE(CustomTokens::followsClock(QString::fromLatin1(t))) << t;
    for (const char* t : {"Plain text", "{cpu} %", "{ram.used}", "{disk.free} GB free", "{battery.state}", "{gpu|pad:2}",
                          "{host}", "{user}", "{net.down|bytes}/s", "{ip}", "{temp.chip}", "{fan.percent}", "{power}",
                          "{data:items.@count}", "{data.prices:0.price|round:2}", "{item:title|upper}", "{item}",
                          "{count:water}", "{checked:list}", "{choice:city}", "{var:x}", "{data:at|date:d MMM}"})
        EXPECT_FALSE(CustomTokens::followsClock(QString::fromLatin1(t))) << t;
}

TEST_F(TokensTest, UnknownTokensInOrder)
{
    const QString formula240 = QString(240, u'1');
    const QString text = QStringLiteral("{weather.pressure}{count:Water}{cpu||upper}{cpu|round:}{pick:}{time@Atlantis}"
                                        "{days:tomorrow}{calc:[calc:[cpu]]}{calc:[cpu] * (2}{calc:%1}{calc:%2}"
                                        "{data:x|default:}{time:HH:mm@Tokyo}{days:2026-12-24}{calc:%3}{calc:%4}")
                             .arg(formula240 + u'1', nestedGroups(23), formula240, nestedGroups(22));
    EXPECT_EQ(CustomTokens::unknownTokens(text),
              (QStringList{"weather.pressure", "count:Water", "cpu||upper", "cpu|round:", "pick:", "time@Atlantis",
                           "days:tomorrow", "calc:[calc:[cpu]]", "calc:[cpu] * (2", "calc:" + formula240 + u'1',
                           "calc:" + nestedGroups(23)}));
}

TEST_F(TokensTest, RendersWithTheAddressBag)
{
    const CustomValueBag bag = CustomValueBag::empty(utc(2026, 3, 10, 12, 0));
    struct Case {
        const char* text;
        const char* rendered;
    };
    const Case cases[] = {
        {"{calc:1/3}", "0.33"}, {"{calc:200/3}", "66.67"}, {"{calc:1000/3}", "333.3"}, {"{calc:2*3}", "6"},
        {"{calc:2 \u00d7 3 \u2212 1}", "5"}, {"{calc:1/0}", "\u2014"}, {"{calc:3.14159|round:2}", "3.14"},
        {"{calc:0.4237|percent:1}", "42.4 %"}, {"{calc:1234|compact}", "1.2K"},
        {"{calc:1234.5|currency:usd}", "$1,234.50"}, {"{calc:90061|duration}", "1 d 1 h"},
        {"{calc:999999|bytes}", "1,000 KB"}, {"{calc:-7|pad:3}", "\u2212007"}, {"{calc:2010|plain}", "2010"},
        {"{calc:30|if:>25?Hot:Mild}", "Hot"}, {"{calc:1700000000|date:yyyy-MM-dd HH:mm}", "2023-11-14 22:13"},
        {"{calc:1700000000000|date:yyyy-MM-dd HH:mm}", "2023-11-14 22:13"}, {"{cpu}", "{cpu}"}, {"{data}", "{data}"},
        {"{data:price}", "\u2014"}, {"{data:x|default:n/a}", "n/a"}, {"{count:water}", "0"},
        {"{date:VV@nyc}", "America/New_York"}, {"{date:VV@PST}", "America/Los_Angeles"},
        {"{time:HH:mm@Asia/Tokyo}", "21:00"}, {"{dayofyear}", "69"}, {"{ calc:2*3 }", "6"},
        {"{calc:[cpu]}", "\u2014"}, {"no tokens", "no tokens"}, {"{}", "{}"}, {"{cpu||upper}", "{cpu||upper}"},
        {"a {unclosed", "a {unclosed"}, {"{time:HH:mm} {date:HH:mm}", "12:00 12:00"}, {"{weather.temp}", "\u2014"},
        {"{event.title}", "\u2014"}, {"{music.title}", ""}, {"{data.prices:x}", "\u2014"}, {"{item:title}", "\u2014"},
        {"{battery.state}", "\u2014"}, {"{time@Atlantis}", "{time@Atlantis}"}, {"{quarter}", "1"},
        {"{calc:1+}", "{calc:1+}"}, {"{uptime}", "0m"}, {"{var:mood}", "\u2014"}, {"{greeting}", "Good afternoon"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomTokens::render(QString::fromUtf8(c.text), bag), QString::fromUtf8(c.rendered)) << c.text;
}

TEST_F(TokensTest, ReadingsAndSourceData)
{
    CustomValueBag bag = CustomValueBag::empty(now);
    SystemSnapshot s;
    s.sampledAt = now;
    s.cpu = 0.237;
    s.ramUsed = 8589934592.0;
    s.ramTotal = 0;
    bag.system = s;
    bag.uptime = 90000;
    bag.data = CustomJSON::fromJSON(R"({"ok": true, "list": [1, 2, 3], "braces": "{cpu}", "n": 0.5})");
    EXPECT_EQ(CustomTokens::render(QStringLiteral("{cpu} {ram.used} {uptime}"), bag), QStringLiteral("24 8.0 1d 1h"));
    EXPECT_EQ(CustomTokens::render(QStringLiteral("{ram}"), bag), QStringLiteral("{ram}"));
    EXPECT_EQ(CustomTokens::number(QStringLiteral("ram"), bag), std::nullopt);
    EXPECT_EQ(CustomTokens::number(QStringLiteral("cpu|times:2"), bag), 47.4);
    EXPECT_EQ(CustomTokens::render(QStringLiteral("{data:ok|upper} {data:list|plus:1} {data:ok}"), bag),
              QStringLiteral("YES 4 Yes"));
    // A value that holds braces is shown, never read again.
    EXPECT_EQ(CustomTokens::render(QStringLiteral("{data:braces}"), bag), QStringLiteral("{cpu}"));
    EXPECT_EQ(CustomTokens::render(QStringLiteral("{calc:[data:n] * 2 + [cpu]}"), bag), QStringLiteral("24.70"));
    EXPECT_EQ(CustomTokens::number(std::nullopt, QStringLiteral(" 12,5 "), bag), 12.5);
    EXPECT_EQ(CustomTokens::number(QString(), QStringLiteral("{cpu} {ram}"), bag), 23.7);
    EXPECT_EQ(CustomTokens::number(QStringLiteral("list.@sum"), std::nullopt, bag), 6.0);
    EXPECT_EQ(CustomTokens::number(QStringLiteral("nope:list.@sum"), std::nullopt, bag), std::nullopt);
    EXPECT_EQ(CustomTokens::rawValue(QStringLiteral("data:ok"), bag), CustomValue::fromText(QStringLiteral("Yes")));
    EXPECT_EQ(CustomTokens::rawValue(QStringLiteral("data:list"), bag), CustomValue::fromNumber(3));
    EXPECT_EQ(CustomTokens::rawValue(QStringLiteral("time:HH"), bag), CustomValue::fromDate(now));
    EXPECT_EQ(CustomTokens::rawValue(QStringLiteral("nothing"), bag), CustomValue::none());
    bag.uptime = 59;
    EXPECT_EQ(CustomTokens::render(QStringLiteral("{uptime}"), bag), QStringLiteral("0m"));
    bag.uptime = 3600;
    EXPECT_EQ(CustomTokens::render(QStringLiteral("{uptime}"), bag), QStringLiteral("1h 0m"));
}

TEST_F(TokensTest, AppTokens)
{
    CustomValueBag bag = CustomValueBag::empty(now);
    CustomAppValues::Weather w;
    w.temp = 21.6;
    w.fahrenheit = true;
    w.windKmh = 16.09344;
    bag.app.weather = w;
    bag.app.counters = {{QStringLiteral("list"), 13}};
    bag.app.variables = {{QStringLiteral("a"), QStringLiteral("3,5")}, {QStringLiteral("b"), QStringLiteral("12 kg")},
                         {QStringLiteral("c"), QStringLiteral("1e3")}};
    bag.app.timers = {{QStringLiteral("t"), {75.9, true}}};
    bag.app.eventsKnown = true;
    BatterySnapshot battery;
    battery.hasBattery = true;
    battery.isCharging = true;
    battery.timeToFull = 0;
    bag.battery = battery;
    const auto show = [&](const char* t) { return CustomTokens::render(QString::fromUtf8(t), bag); };
    EXPECT_EQ(show("{weather.temp} {weather.wind}"), QStringLiteral("71 10"));
    EXPECT_EQ(show("{checked:list} {count:list} {timer:t} {running:t} {timer:t|clock} {running:x}"),
              QStringLiteral("3 13 75 1 1:15 0"));
    EXPECT_EQ(CustomTokens::rawValue(QStringLiteral("var:a"), bag), CustomValue::fromNumber(3.5));
    EXPECT_EQ(show("{var:b} {var:c}"), QStringLiteral("12 kg 1e3"));
    EXPECT_EQ(show("[{event.title}] [{event.time}]"), QStringLiteral("[No more events today] []"));
    EXPECT_EQ(show("{battery.time}"), QStringLiteral("Charging"));
    EXPECT_EQ(show("{days:2026-03-09} {days:2026-12-24} {countdown:2026-03-10} {countdown:2026-03-13T16:00:00Z}"),
              QStringLiteral("-1 289 Today 3 d 4 h"));
    EXPECT_EQ(show("{progress.day} {progress.year} {progress.month}"), QStringLiteral("50 18.8 30.6"));
    EXPECT_EQ(show("{week} {quarter} {dayofyear}"), QStringLiteral("11 1 69"));
    EXPECT_EQ(CustomTokens::pick(QStringLiteral("x;;y;"), now).isEmpty(), false);
    EXPECT_EQ(CustomTokens::pick(QStringLiteral(" ; ;"), now), QString());
    EXPECT_EQ(CustomTokens::moonSymbol(0.5), QStringLiteral("moonphase.full.moon"));
    EXPECT_EQ(CustomTokens::moonSymbol(0.99), QStringLiteral("moonphase.new.moon"));

    bag.app.event = CustomAppValues::Event{QStringLiteral("Standup"), now.addSecs(-300), now.addSecs(600),
                                           QStringLiteral("Work"), false};
    EXPECT_EQ(show("{event.in}"), QStringLiteral("Now"));
    bag.app.event->start = now.addSecs(20 * 60);
    EXPECT_EQ(show("{event.in} {event.time}"), QStringLiteral("in 20 minutes 12:20\u202fPM"));
    bag.battery->hasBattery = false;
    EXPECT_EQ(show("{battery.time}"), QString(QChar(0x2014)));

    struct Greeting {
        int h, m;
        const char* text;
    };
    for (const Greeting g : {Greeting{4, 59, "Good night"}, Greeting{5, 0, "Good morning"}, Greeting{22, 59, "Good evening"},
                             Greeting{23, 0, "Good night"}, Greeting{12, 0, "Good afternoon"}}) {
        bag.now = utc(2026, 3, 10, g.h, g.m);
        EXPECT_EQ(show("{greeting}"), QString::fromLatin1(g.text)) << g.h << ":" << g.m;
    }
    bag.now = utc(2026, 1, 1);
    EXPECT_EQ(show("{progress.year}"), QStringLiteral("0"));
}

TEST_F(TokensTest, PreviewBag)
{
    const CustomValueBag bag = CustomValueBag::preview(now);
    EXPECT_EQ(bag.data->string(QStringLiteral("items.0.title")), QStringLiteral("A calmer desktop, step by step"));
    EXPECT_DOUBLE_EQ(*bag.data->number(QStringLiteral("series.@avg")), 7.3);
    EXPECT_EQ(bag.data->number(QStringLiteral("hourly.temperature_2m.@max")), 19.0);
    EXPECT_EQ(bag.document(QStringLiteral("b"))->number(QStringLiteral("series.@avg")),
              bag.data->number(QStringLiteral("series.@avg")));
    EXPECT_FALSE(bag.document(QStringLiteral("B")));
    EXPECT_FALSE(CustomValueBag::empty(now).document(std::nullopt));
    const auto events = bag.document(QStringLiteral("events"));
    ASSERT_TRUE(events);
    EXPECT_EQ(events->number(QStringLiteral("count")), 3.0);
    EXPECT_EQ(events->string(QStringLiteral("2.title")), QStringLiteral("Dentist"));
    EXPECT_TRUE(bag.app.eventsKnown);
    EXPECT_EQ(CustomTokens::render(QStringLiteral("{event.title} {event.in} {music.title} {host}"), bag),
              QStringLiteral("Team call in 25 minutes Quiet Harbour This computer"));
    EXPECT_EQ(CustomTokens::render(QStringLiteral("{cpu} {ram} {disk} {battery} {gpu} {count:water} {var:mood}"), bag),
              QStringLiteral("23 71 57 76 11 5 Good"));
    EXPECT_EQ(CustomTokens::render(QStringLiteral("{data.a:items.1.count} {data:series.@max}"), bag), QStringLiteral("7 12"));
}

TEST_F(TokensTest, BadInputStaysBounded)
{
    const CustomValueBag bag = CustomValueBag::preview(now);
    QString many;
    for (int i = 0; i < 10000; ++i)
        many += QStringLiteral("{cpu}");
    EXPECT_EQ(CustomTokens::render(many, bag), QString(10000 * 2, u'2').replace(QStringLiteral("22"), QStringLiteral("23")));
    const QString longFormula = QStringLiteral("{calc:") + QString(10000, u'1') + u'}';
    EXPECT_EQ(CustomTokens::render(longFormula, bag), longFormula);
    EXPECT_FALSE(CustomTokens::isKnown(QStringLiteral("time@") + QString(10000, u'x')));
    QString chain = QStringLiteral("time:HH");
    for (int i = 0; i < 2000; ++i)
        chain += QStringLiteral("@Tokyo");
    CustomTokens::isKnown(chain);
    EXPECT_EQ(CustomTokens::render(u'{' + chain + u'}', bag), u'{' + chain + u'}');
    EXPECT_EQ(CustomTokens::render(QStringLiteral("{calc:") + QString(10000, u'(') + u'}', bag).left(6), QStringLiteral("{calc:"));
    EXPECT_EQ(CustomTokens::render(QString(10000, u'{'), bag), QString(10000, u'{'));
    // A pattern with an open quote gives some text or stays as written, and never crashes.
    EXPECT_FALSE(CustomTokens::render(QStringLiteral("{time:'open}{date:EEEE@") + QString(10000, u'x') + u'}', bag).isEmpty());
    // Unusable arguments fall back to their defaults or leave the value unchanged.
    EXPECT_EQ(CustomTokens::render(QStringLiteral("{cpu|words:-3} {cpu|round:x} {cpu|map:} {cpu|pad:99} {cpu|if:?}"), bag),
              QStringLiteral("23 23 {cpu|map:} 000000000023 23"));
    EXPECT_EQ(CustomTokens::render(QStringLiteral("{calc:1700000000|date:") + QString(5000, u'y') + u'}', bag),
              QStringLiteral("1,700,000,000"));
}

TEST_F(TokensTest, Lists)
{
    EXPECT_EQ(CustomTokens::systemTokens().size(), 17);
    EXPECT_EQ(CustomTokens::systemTokens().at(14).detail, QStringLiteral("This computer\u2019s name"));
    EXPECT_EQ(CustomTokens::appTokens().size(), 50);
    EXPECT_EQ(CustomTokens::appTokens().at(39).detail, QStringLiteral("What the whole computer draws, in watts"));
}

} // namespace
} // namespace qv
