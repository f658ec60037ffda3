#include "app/CommandLine.h"
#include "app/EntryModes.h"
#include "app/ResultLine.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {
QStringList argv(std::initializer_list<const char*> args)
{
    QStringList list{QStringLiteral("quorvane")};
    for (const char* a : args)
        list << QString::fromUtf8(a);
    return list;
}

QString line(const EntryDecision& d, bool ok = true)
{
    ResultLine r{d.mode->name, ok, d.mode->fields};
    return r.text();
}
} // namespace

TEST(EntryModes, DispatchOrderAndSkippedModes)
{
    struct Case { QStringList args; QString flag; };
    const Case cases[] = {
        {argv({"--icon", "a.png", "--matrix-catalog"}), "--matrix-catalog"},
        {argv({"--snapshot-browse"}), ""},
        {argv({"--web", "out.png"}), ""},
        {argv({"--web", "out.png", "--counts"}), "--web"}, // the value is not checked
        {argv({"--snapshot-settings", "x.png"}), "--snapshot-settings"},
        {argv({"--snapshot-glass-hero", "x.png"}), ""}, // needs two arguments
        {argv({"--snapshot", "x.png", "--snapshot-gallery", "y.png"}), "--snapshot-gallery"},
        {argv({"--width=300", "--agent"}), ""},
        {argv({"--film", "dir", "scene"}), ""},
        {argv({"--snapshot-liquid", "sheet", "--snapshot-glass", "g.png"}), "--snapshot-liquid"},
    };
    for (const auto& c : cases) {
        const auto d = decideEntry(c.args);
        EXPECT_EQ(d.mode ? d.mode->flag : QString(), c.flag) << c.args.join(' ').toStdString();
    }
}

TEST(EntryModes, ClockPinOnlyAfterSettingsCaptures)
{
    EXPECT_FALSE(decideEntry(argv({"--snapshot-config", "a.png"})).clockPinReached);
    EXPECT_TRUE(decideEntry(argv({"--snapshot-widget", "a.png", "clock"})).clockPinReached);
    EXPECT_TRUE(decideEntry(argv({})).clockPinReached);
}

TEST(EntryModes, ResultLinesOfTheCaptureModes)
{
    struct Case { QStringList args; QString want; };
    const Case cases[] = {
        {argv({"--snapshot-widget", "o.png", "clock"}), "widget ok=true kind=clock size=default\n"},
        {argv({"--snapshot-widget", "o.png", "clock", "--frosted"}), "widget ok=true kind=clock size=default\n"},
        {argv({"--snapshot-widget", "o.png", "clock", "wideTall"}), "widget ok=true kind=clock size=wideTall\n"},
        {argv({"--snapshot-widget", "o.png", "clock", "--panel", "--live"}), "widget panel ok=true kind=clock\n"},
        {argv({"--snapshot-board", "o.png", "--layout", "clock:small:1:2,bad,x:large:3:4,y:wide:5:6,z:nosize:1:1"}),
         "board ok=true widgets=3\n"},
        {argv({"--film", "d", "sky", "many"}), "film ok=true scene=sky frames=1 dir=d\n"},
        {argv({"--snapshot", "o.png", "--dark"}), "--snapshot ok=true path=o.png theme=default\n"},
        {argv({"--snapshot-settings", "o.png", "--dark", "0.6", "ocean"}),
         "settings ok=true path=o.png theme=ocean strength=0.6 dark=true\n"},
        {argv({"--snapshot-settings", "o.png", "ocean", "extra", "0.6"}),
         "settings ok=true path=o.png theme=ocean strength=default dark=false\n"},
        {argv({"--snapshot-config", "o.png", "--dark"}), "config ok=true path=o.png kind=worldclock dark=true\n"},
        {argv({"--snapshot-glass", "o.png", "--tint"}), "glass ok=true style=liquid\n"},
        {argv({"--snapshot-glass-hero", "o.png", "frosted"}), "glass-hero ok=true style=frosted\n"},
        {argv({"--snapshot-lockshot", "o.png"}), "lockshot ok=true lang=de\n"},
        {argv({"--snapshot-shot", "o.png", "--plain"}), "shot ok=true variant=0 rich=false\n"},
        {argv({"--snapshot-ad", "o.png", "3", "ocean"}), "ad ok=true variant=3\n"},
    };
    for (const auto& c : cases) {
        const auto d = decideEntry(c.args);
        ASSERT_TRUE(d.mode) << c.args.join(' ').toStdString();
        EXPECT_EQ(line(d), c.want);
    }
}

TEST(EntryModes, OptionRulesAndClamps)
{
    auto opt = [](QStringList args, const char* key) { return decideEntry(args).mode->options.value(QString::fromLatin1(key)); };
    EXPECT_EQ(opt(argv({"--snapshot-config", "o", "--width", "99999"}), "width").toDouble(), 4096);
    EXPECT_EQ(opt(argv({"--snapshot-config", "o", "--width", "0"}), "width").toDouble(), 1);
    EXPECT_EQ(opt(argv({"--snapshot-config", "o", "--width", "abc"}), "width").toDouble(), 1260);
    EXPECT_EQ(opt(argv({"--snapshot-config", "o", "--width", "1e309"}), "width").toDouble(), 1260);
    EXPECT_EQ(opt(argv({"--snapshot-config", "o", "--height", "0"}), "height").toDouble(), 0);
    EXPECT_EQ(opt(argv({"--snapshot-lock", "o", "--scale", "8"}), "scale").toDouble(), 4);
    EXPECT_EQ(opt(argv({"--snapshot-lock", "o", "--scale", "0.5"}), "scale").toDouble(), 1);
    EXPECT_EQ(opt(argv({"--snapshot-lock", "o", "--scale", "NaN"}), "scale").toDouble(), 1);
    EXPECT_EQ(opt(argv({"--snapshot-lock", "o", "--scale"}), "scale").toDouble(), 1);
    EXPECT_EQ(opt(argv({"--snapshot-store", "o", "k", "--scale", "9"}), "scale").toDouble(), 9);
    EXPECT_EQ(opt(argv({"--snapshot-whatsnew", "o", "--dark"}), "page").toLongLong(), 0);
    EXPECT_EQ(opt(argv({"--probe-skylight-hold", "abc"}), "seconds").toLongLong(), 25);
    EXPECT_EQ(opt(argv({"--custom-prompt", "DE"}), "german").toBool(), false);
    EXPECT_EQ(opt(argv({"--custom-prompt", "de"}), "german").toBool(), true);
    EXPECT_FALSE(opt(argv({"--custom-check-templates", "-v"}), "only").isValid());

    const auto settings = opt(argv({"--snapshot-widget", "o", "clock", "--style", "a", "--style", "b",
                                    "--set", "style=c", "--set", "k=v=w", "--set", "noequals"}), "settings").toMap();
    EXPECT_EQ(settings.value("style").toString(), "c");
    EXPECT_EQ(settings.value("k").toString(), "v=w");
    EXPECT_FALSE(settings.contains("noequals"));
    EXPECT_FALSE(opt(argv({"--snapshot-widget", "o", "clock"}), "settings").isValid());
    EXPECT_EQ(opt(argv({"--snapshot-widget", "o", "clock", "--tint", "purple"}), "tint").toString(), "auto");

    const auto board = decideEntry(argv({"--snapshot-board", "o", "--canvas", "300"})).mode->options;
    EXPECT_EQ(board.value("width").toDouble(), 300);
    EXPECT_EQ(board.value("height").toDouble(), 600);
}

TEST(ResultLine, NumbersInTheirShortestForm)
{
    struct Case { double value; const char* want; };
    const Case cases[] = {{1, "1.0"}, {0.6, "0.6"}, {-2.5, "-2.5"}, {137, "137.0"}, {0.1 + 0.2, "0.30000000000000004"},
                          {1e16, "1e+16"}, {1.5e-5, "1.5e-05"}, {0.0001, "0.0001"}, {123456.789, "123456.789"}};
    for (const auto& c : cases)
        EXPECT_EQ(ResultLine::formatDouble(c.value).toStdString(), c.want);
    EXPECT_EQ(ResultLine::formatValue(qint64(3)), "3");
    EXPECT_EQ(ResultLine::formatValue(QVariant()), "default");
}

TEST(CommandLine, NumberForms)
{
    EXPECT_EQ(CommandLine::wholeNumber(QStringLiteral("+12")), 12);
    EXPECT_FALSE(CommandLine::wholeNumber(QStringLiteral("1.0")));
    EXPECT_FALSE(CommandLine::wholeNumber(QStringLiteral("99999999999999999999")));
    EXPECT_EQ(CommandLine::fractionalNumber(QStringLiteral("-1.5e2")), -150);
    EXPECT_FALSE(CommandLine::fractionalNumber(QStringLiteral("0x10")));
    EXPECT_FALSE(CommandLine::fractionalNumber(QStringLiteral("abc")));
}
