/*
 * Pins down the rules that turn switches and samples of a performance run into numbers, lists and
 * result lines, without opening a window. Switch values come in as optional strings, so the tests
 * pass unset, empty, unreadable and oversized text through the same functions to fix their
 * defaults and limits. Most tests are tables of cases that print the failing input. Only the
 * scroll sweep keeps state between calls; the other checks depend on their arguments alone.
 */
#include "support/QtPrinters.h"
#include "tools/perf/PerfScript.h"

#include <gtest/gtest.h>

using namespace qv;
namespace P = qv::PerfScript;

namespace {

// An empty text made here is still a set value, unlike unset. The switching script depends on that
// difference.
std::optional<QString> v(const char* text) { return QString::fromUtf8(text); }
const std::optional<QString> unset;

} // namespace

// The first five frames are warm-up; the median and 95th percentile are
// picked by index of the sorted rest, and a run without samples says so.
TEST(PerfScript, FrameSummary)
{
    QList<double> samples;
    for (int i = 0; i < 5; ++i)
        samples << 1000; // warm-up, left out
    // The reversed order shows that the rest gets sorted. The warm-up has to be dropped before
    // that sort: afterwards the 1000s would be last, and max would be 1000 instead of 17.40.
    for (int i = 174; i >= 0; --i)
        samples << i / 10.0; // 175 samples, 0.0 … 17.4, in reverse
    // With 175 sorted samples, index 87 gives the median 8.70 and index 166 the 16.60. The 91 slow
    // frames are 8.4 to 17.4 and the 7 slowest 16.8 to 17.4, so the real limits lie a little above
    // the 8 and 16 in the names.
    EXPECT_EQ(P::frameSummary(QStringLiteral("general"), QStringLiteral("scroll_detail"), samples),
              QStringLiteral("general\tscroll_detail_median_ms\t8.70\tp95=16.60 max=17.40 over8ms=91 over16ms=7 n=175"));
    // Up to five samples are all warm-up, so none remain. The metric then loses its _median_ms
    // ending, and the value 0.00 comes with a reason.
    for (int n : {0, 1, 5})
        EXPECT_EQ(P::frameSummary(QStringLiteral("lock"), QStringLiteral("resize"), QList<double>(n, 3.0)),
                  QStringLiteral("lock\tresize\t0.00\tno scroll view"))
            << n;
    // Six samples leave one.
    EXPECT_EQ(P::frameSummary(QStringLiteral("x"), QStringLiteral("resize"), {9, 9, 9, 9, 9, 2.5}),
              QStringLiteral("x\tresize_median_ms\t2.50\tp95=2.50 max=2.50 over8ms=0 over16ms=0 n=1"));
}

// Tabs and line breaks inside a field become underscores, as they would otherwise split the
// record. An empty last field keeps its tab, so a reader still finds four fields.
TEST(PerfScript, ResultLinesStayOneLineOfFourFields)
{
    EXPECT_EQ(P::resultLine(QStringLiteral("general"), QStringLiteral("open_ms"), 123.456),
              QStringLiteral("general\topen_ms\t123.46\t"));
    EXPECT_EQ(P::resultLine(QStringLiteral("a\tb\nc"), QStringLiteral("m"), 1, QStringLiteral("d\re")),
              QStringLiteral("a_b_c\tm\t1.00\td_e"));
}

// The window swings out to +260 × +120 at the 30th step of every 60 and is
// back at every 60th; loops of 120 frames, 1 to 100 of them.
TEST(PerfScript, ResizeSwing)
{
    // The swing is a triangle wave: step 45 is 15 steps into the way back, so 0.5 again, and step
    // 90 is the 30th of the second round.
    struct Case {
        int step;
        double swing;
    };
    for (const Case& c : {Case{1, 1.0 / 30}, Case{15, 0.5}, Case{30, 1}, Case{45, 0.5}, Case{59, 1.0 / 30}, Case{60, 0},
                          Case{90, 1}, Case{120, 0}})
        EXPECT_NEAR(P::resizeSwing(c.step), c.swing, 1e-12) << c.step;
    struct Loops {
        std::optional<QString> value;
        int loops;
    };
    // Unset, unreadable, zero and negative values all give one loop. Numbers too long for a 64-bit
    // integer still keep their sign: the huge positive one ends at 100, the huge negative one at
    // 1.
    for (const Loops& c : {Loops{unset, 1}, Loops{v("3"), 3}, Loops{v("1"), 1}, Loops{v("0"), 1}, Loops{v("-2"), 1},
                           Loops{v("x"), 1}, Loops{v(""), 1}, Loops{v("9999999999"), 100},
                           Loops{v("99999999999999999999999"), 100}, Loops{v("-99999999999999999999999"), 1}})
        EXPECT_EQ(P::resizeLoops(c.value), c.loops) << c.value.value_or(QStringLiteral("(unset)")).toStdString();
}

TEST(PerfScript, ScrollSweepPingPongs)
{
    // The sweep remembers its position and direction. Each step moves 24: from 48 the next would
    // be 72, so it stops at 60 and turns, then 36, 12 and, instead of -12, 0.
    P::ScrollSweep sweep;
    QList<double> positions;
    for (int i = 0; i < 6; ++i)
        positions << sweep.step(60);
    EXPECT_EQ(positions, (QList<double>{24, 48, 60, 36, 12, 0}));
    P::ScrollSweep flat;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(flat.step(0), 0); // a range of 0 stays at the top
}

TEST(PerfScript, SwitchingScript)
{
    const QStringList builtIn = P::builtInSwitchScript();
    EXPECT_EQ(builtIn, (QStringList{"weather", "clock", "system", "battery", "calendar", "reminders", "weather", "clock"}));
    EXPECT_EQ(P::switchScript(unset, unset), builtIn);
    // The second value repeats the whole list, not each entry in turn.
    EXPECT_EQ(P::switchScript(unset, v("2")), builtIn + builtIn);
    EXPECT_EQ(P::switchScript(v("pane:general,,weather"), unset), (QStringList{"pane:general", "weather"}));
    // A list of nothing but commas is set yet names no entry. It gives an empty script, not the
    // built-in one, and repeating it five times changes nothing.
    EXPECT_TRUE(P::switchScript(v(",,,"), v("5")).isEmpty());
    // The repeat count has the same bounds as the resize loops: at least 1, at most 100.
    EXPECT_EQ(P::switchScript(v("clock"), v("-2")).size(), 1);
    EXPECT_EQ(P::switchScript(v("clock"), v("9999999999")).size(), 100);
    // The colon becomes an underscore, so the metric name is one plain word.
    EXPECT_EQ(P::clickMetric(QStringLiteral("pane:general")), QStringLiteral("click_pane_general_first_ms"));
    EXPECT_EQ(P::clickMetric(QStringLiteral("weather")), QStringLiteral("click_weather_first_ms"));
    // Sorted, the samples are 1, 2, 3, 10. The median is the upper of the two middle ones, 3, not
    // their mean 2.5; the busy time is the sum, 16.
    EXPECT_EQ(P::clickDetail({3, 1, 2, 10}), QStringLiteral("anim_frames_median=3.00 max=10.00 busy_in_600ms=16.0"));
    EXPECT_EQ(P::clickDetail({}), QStringLiteral("anim_frames_median=0.00 max=0.00 busy_in_600ms=0.0"));
}

TEST(PerfScript, SecondsSwitches)
{
    EXPECT_EQ(P::idleSeconds(v("1.5")), 1.5);
    // Idle time always has a value: whatever is not a finite number above zero falls back to 3,
    // and larger values stop at 600.
    for (const auto& absent : {unset, v("0"), v("-1"), v("nan"), v("inf"), v("x"), v("")})
        EXPECT_EQ(P::idleSeconds(absent), 3);
    EXPECT_EQ(P::idleSeconds(v("1e9")), 600);
    // For the demo, zero is a real answer and differs from no answer. The hold time below treats
    // zero as not set.
    EXPECT_EQ(P::demoSeconds(v("0")), 0.0);
    EXPECT_EQ(P::demoSeconds(v("2")), 2.0);
    EXPECT_EQ(P::demoSeconds(v("x")), std::nullopt);
    EXPECT_EQ(P::demoSeconds(unset), std::nullopt);
    EXPECT_EQ(P::holdSeconds(v("2.5")), 2.5);
    EXPECT_EQ(P::holdSeconds(v("1e6")), 600.0);
    for (const auto& none : {unset, v("nan"), v("0"), v("-3"), v("soon")})
        EXPECT_EQ(P::holdSeconds(none), std::nullopt);
}

TEST(PerfScript, PictureSizes)
{
    // A list of widths puts the window's own size first and gives each width the window's height.
    // Sizes without widths stand alone, and the window is used when no entry can be read.
    // Infinite, zero and negative entries are dropped, while 1e9 is cut to 8192.
    const QSizeF window(1180, 800);
    struct Case {
        std::optional<QString> sizes, widths;
        QList<QSizeF> want;
    };
    const Case cases[] = {
        {unset, unset, {window}},
        {v("1180x800,900x700"), unset, {{1180, 800}, {900, 700}}},
        {unset, v("900,1400"), {window, {900, 800}, {1400, 800}}},
        {v("x,12"), unset, {window}}, // no entry gives two numbers
        {v("infx800,0x0,1e9x5"), unset, {{8192, 5}}},
        {v("900x700x"), v("nan,-5,640"), {window, {900, 700}, {640, 800}}},
        {unset, v(",,"), {window}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(P::shotSizes(c.sizes, c.widths, window), c.want)
            << c.sizes.value_or(QStringLiteral("-")).toStdString() << " " << c.widths.value_or(QStringLiteral("-")).toStdString();
    // The flag chooses between the width alone and both sides. Fractions are cut off, not rounded:
    // 900.7 gives 900.
    EXPECT_EQ(P::shotLabel({1180, 800}, false), QStringLiteral("1180"));
    EXPECT_EQ(P::shotLabel({900.7, 700.2}, true), QStringLiteral("900x700"));
    // Slashes and a leading dot become underscores, so the name can neither leave its folder nor
    // be a hidden file. Dots further in stay.
    EXPECT_EQ(P::pictureName(QStringLiteral("../etc/x")), QStringLiteral("_._etc_x"));
    EXPECT_EQ(P::pictureName(QStringLiteral(".hidden")), QStringLiteral("_hidden"));
    EXPECT_EQ(P::pictureName(QStringLiteral("general")), QStringLiteral("general"));
}

TEST(PerfScript, SectionTable)
{
    using Kind = ConfigSection::Kind;
    struct Case {
        const char* name;
        ConfigSection section;
    };
    // Any name without a section of its own is taken as a widget kind, even an unknown one. The
    // lock section answers to "lock"; "lockScreen" therefore ends up as a widget.
    const Case cases[] = {
        {"general", ConfigSection::of(Kind::general)},   {"appearance", ConfigSection::of(Kind::appearance)},
        {"layouts", ConfigSection::of(Kind::layouts)},   {"updates", ConfigSection::of(Kind::updates)},
        {"stacks", ConfigSection::of(Kind::stacks)},     {"custom", ConfigSection::of(Kind::custom)},
        {"lock", ConfigSection::of(Kind::lockScreen)},   {"about", ConfigSection::of(Kind::about)},
        {"weather", ConfigSection::widget("weather")},   {"lockScreen", ConfigSection::widget("lockScreen")},
        {"nosuchkind", ConfigSection::widget("nosuchkind")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(P::section(QString::fromLatin1(c.name)), c.section) << c.name;
}

TEST(PerfScript, CommandLine)
{
    const auto parse = [](const char* line) { return P::parse(QString::fromLatin1(line).split(u' ')); };
    const auto all = parse("quorvane --perf-scroll p.tsv");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->out, QStringLiteral("p.tsv"));
    // With no sections named after the path, this fixed list is used.
    EXPECT_EQ(all->sections, (QStringList{"general", "weather", "clock", "system", "custom", "lock", "about"}));
    EXPECT_EQ(all->energy, QStringLiteral("balanced"));
    EXPECT_FALSE(all->liquid);

    const auto two = parse("quorvane --perf-scroll p.tsv weather clock --liquid about --energy saver");
    ASSERT_TRUE(two);
    // Section names end at the first word that starts an option, so "about" after --liquid is not
    // taken. The options themselves are still found behind that point.
    EXPECT_EQ(two->sections, (QStringList{"weather", "clock"}));
    EXPECT_TRUE(two->liquid);
    EXPECT_EQ(two->energy, QStringLiteral("saver"));

    const auto last = parse("quorvane --energy high --perf-scroll p.tsv lock --energy");
    ASSERT_TRUE(last);
    EXPECT_EQ(last->sections, QStringList{"lock"});
    EXPECT_EQ(last->energy, QStringLiteral("high")); // the first "--energy" counts

    // A trailing --energy with no value leaves the default in place and does not fail the command.
    const auto noEnergy = parse("quorvane --perf-scroll p.tsv lock --energy");
    ASSERT_TRUE(noEnergy);
    EXPECT_EQ(noEnergy->energy, QStringLiteral("balanced"));

    // Both the switch and the path after it are required; without either there is no result at
    // all.
    EXPECT_FALSE(parse("quorvane --perf-scroll"));
    EXPECT_FALSE(parse("quorvane p.tsv general"));
}
