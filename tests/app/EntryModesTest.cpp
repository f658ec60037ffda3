/*
 * Checks how a command line becomes a decision, without running any capture. An argument list goes
 * through decideEntry, and the tests then read the chosen mode's flag, its options, its typed
 * capture request and whether it needs the window system. The printed result line is built from
 * that same mode, so it can be compared as plain text with success assumed. The live and panel
 * captures also read environment switches, which a scoped helper sets before the decision is made
 * and removes afterwards. The last tests call the result-line formatter and the number parsers
 * directly.
 */
#include "app/CommandLine.h"
#include "app/Entry.h"
#include "app/EntryModes.h"
#include "app/ResultLine.h"
#include "app/Usage.h"
#include "look/GlassStyle.h"
#include "model/DesktopPreset.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {
// Puts the program name in front, as in a real argument vector, so a test lists just what follows
// it.
QStringList argv(std::initializer_list<const char*> args)
{
    QStringList list{QStringLiteral("quorvane")};
    for (const char* a : args)
        list << QString::fromUtf8(a);
    return list;
}

// Dereferences the mode, so callers must have ruled out a decision without one. The ok value is
// supplied by the caller, which gives the line a successful capture would print, with an empty
// reason.
QString line(const EntryDecision& d, bool ok = true)
{
    return ResultLine{d.mode->name, ok, resultFields(*d.mode), {}}.text();
}
} // namespace

TEST(EntryModes, DispatchOrderAndSkippedModes)
{
    struct Case { QStringList args; QString flag; };
    // The winner follows the order of the modes, not that of the arguments: "--matrix-catalog" is
    // chosen although "--icon a.png" stands before it. An empty flag means that no mode was
    // chosen, which is also what a mode with too few arguments gives: "--film dir scene" is passed
    // over, while "--film" with a third argument is taken in the tests below.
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
        {argv({"--snapshot-liquid", "sheet", "--snapshot-glass", "g.png"}), "--snapshot-glass"}, // no such mode
        // The harness goes first and reads its own line, a bad one included.
        {argv({"--icon", "a.png", "--perf-scroll", "p.tsv"}), "--perf-scroll"},
        {argv({"--perf-scroll"}), "--perf-scroll"},
    };
    for (const auto& c : cases) {
        // A decision without a mode is a valid outcome here, so it is mapped to an empty string
        // instead of being asserted away.
        const auto d = decideEntry(c.args);
        EXPECT_EQ(d.mode ? d.mode->flag : QString(), c.flag) << c.args.join(' ').toStdString();
    }
}

// Every mode has its line in the usage, and only modes do.
TEST(EntryModes, EveryModeHasItsUsageLine)
{
    const std::string text = Usage::text();
    for (const QString& flag : entryModeFlags()) {
        const std::string line = Usage::lineOf(flag.toStdString());
        // rfind with start position 0 can match only at the beginning, so this is a starts-with
        // test that does not search the rest of the line.
        EXPECT_EQ(line.rfind("quorvane " + flag.toStdString(), 0), 0u) << flag.toStdString();
        // The same line must also stand in the full text as a whole line, indented by two spaces.
        EXPECT_NE(text.find("  " + line + "\n"), std::string::npos) << flag.toStdString();
    }
    // A switch that is no mode has no line of its own, and lineOf answers with an empty string.
    EXPECT_TRUE(Usage::lineOf("--settings").empty());
    for (const QString& option : Usage::launchOptions())
        EXPECT_FALSE(entryModeFlags().contains(option)) << option.toStdString();
}

TEST(EntryModes, ClockPinOnlyAfterSettingsCaptures)
{
    // The flag tells whether the decision got as far as the clock pin. The configuration capture
    // is taken before that point, the widget capture after it.
    EXPECT_FALSE(decideEntry(argv({"--snapshot-config", "a.png"})).clockPinReached);
    EXPECT_FALSE(decideEntry(argv({"--perf-scroll", "p.tsv"})).clockPinReached); // it measures the live clocks
    EXPECT_TRUE(decideEntry(argv({"--snapshot-widget", "a.png", "clock"})).clockPinReached);
    // With no mode chosen the whole order has been passed through, so the pin counts as reached as
    // well.
    EXPECT_TRUE(decideEntry(argv({})).clockPinReached);
}

// Lines are compared whole, final newline included, so the name in front, the order of the fields
// and the words for missing values are all fixed by this table. A missing size prints as
// "default", whereas a size the kind does not offer prints as the one really drawn: "tall" for the
// clock becomes "small".
TEST(EntryModes, ResultLinesOfTheCaptureModes)
{
    struct Case { QStringList args; QString want; };
    // In the board case five layout pieces leave three widgets: "bad" has no fields and
    // "z:nosize:1:1" names no size, while the kinds x and y are accepted unchecked. In the film
    // case "many" is not a number, so the frame count is 1. In the second settings case 0.6 comes
    // after two other words and the strength stays at its default.
    const Case cases[] = {
        {argv({"--snapshot-widget", "o.png", "clock"}), "widget ok=true kind=clock size=default\n"},
        {argv({"--snapshot-widget", "o.png", "clock", "--frosted"}), "widget ok=true kind=clock size=default\n"},
        {argv({"--snapshot-widget", "o.png", "clock", "wideTall"}), "widget ok=true kind=clock size=wideTall\n"},
        {argv({"--snapshot-widget", "o.png", "clock", "--panel", "--live"}), "widget panel ok=true kind=clock\n"},
        // Not a size name (case counts): absent, the kind's default size.
        {argv({"--snapshot-widget", "o.png", "clock", "gigantic"}), "widget ok=true kind=clock size=default\n"},
        {argv({"--snapshot-widget", "o.png", "clock", "LARGE"}), "widget ok=true kind=clock size=default\n"},
        // A size the clock does not offer draws, and reports, the nearest one it does.
        {argv({"--snapshot-widget", "o.png", "clock", "tall"}), "widget ok=true kind=clock size=small\n"},
        {argv({"--snapshot-widget", "o.png", "clock", "extraLarge"}), "widget ok=true kind=clock size=grand\n"},
        {argv({"--snapshot-widget", "o.png", "weatherdashboard", "small"}), "widget ok=true kind=weatherdashboard size=extraLarge\n"},
        {argv({"--snapshot-widget", "o.png", "nosuchkind", "large"}), "widget ok=true kind=nosuchkind size=large\n"},
        // An id that names no built-in theme draws, and reports, the default.
        {argv({"--snapshot", "o.png", "nosuchtheme"}), "--snapshot ok=true path=o.png theme=default\n"},
        {argv({"--snapshot", "o.png", "ocean"}), "--snapshot ok=true path=o.png theme=ocean\n"},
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
        // Ends the test if no mode was chosen, since line() would dereference an empty one.
        ASSERT_TRUE(d.mode) << c.args.join(' ').toStdString();
        EXPECT_EQ(line(d), c.want);
    }
}

TEST(EntryModes, OptionRulesAndClamps)
{
    // Looks up one option of the chosen mode. A missing key gives an invalid QVariant, which is
    // how the table writes "absent". The mode is not checked first, so the arguments of each case
    // must select one.
    auto opt = [](QStringList args, const char* key) { return decideEntry(args).mode->options.value(QString::fromLatin1(key)); };
    // Numeric capture options: a finite number is clamped into its range,
    // anything else gives the default (or stays absent).
    struct Case { QStringList args; const char* key; QVariant want; };
    // Overflow and a plain out-of-range number part ways here. "-5" is finite and clamps to the
    // lowest width, 1, while "1e309" is infinite as a double and gives the default, 1260. Ranges
    // belong to the mode: a scale of 9 becomes 4 for the lock screen shot but stays 9 for the
    // store picture, whose limits are 0.1 and 16. Film frames have an upper limit of 10000 and no
    // lower one, so -3 comes through unchanged.
    const Case cases[] = {
        {argv({"--snapshot-config", "o", "--width", "99999"}), "width", 4096.0},
        {argv({"--snapshot-config", "o", "--width", "0"}), "width", 1.0},
        {argv({"--snapshot-config", "o", "--width", "abc"}), "width", 1260.0},
        {argv({"--snapshot-config", "o", "--width", "1e309"}), "width", 1260.0},
        {argv({"--snapshot-config", "o", "--width", "-5"}), "width", 1.0},
        {argv({"--snapshot-config", "o", "--width", "nan"}), "width", 1260.0},
        {argv({"--snapshot-config", "o", "--width", "1e9"}), "width", 4096.0},
        {argv({"--snapshot-config", "o", "--width", "12pt"}), "width", 1260.0},
        {argv({"--snapshot-config", "o", "--height", "0"}), "height", 1.0},
        {argv({"--snapshot-config", "o", "--height", "-1e309"}), "height", 820.0},
        {argv({"--snapshot-config", "o", "--height", "1e9"}), "height", 4096.0},
        {argv({"--snapshot-lock", "o", "--scale", "8"}), "scale", 4.0},
        {argv({"--snapshot-lock", "o", "--scale", "0.5"}), "scale", 1.0},
        {argv({"--snapshot-lock", "o", "--scale", "NaN"}), "scale", 1.0},
        {argv({"--snapshot-lock", "o", "--scale"}), "scale", 1.0},
        {argv({"--snapshot-lockshot", "o"}), "scale", 1.6},
        {argv({"--snapshot-lockshot", "o", "--scale", "9"}), "scale", 4.0},
        {argv({"--snapshot-store", "o", "k", "--scale", "9"}), "scale", 9.0},
        {argv({"--snapshot-store", "o", "k", "--scale", "1e308"}), "scale", 16.0},
        {argv({"--snapshot-store", "o", "k", "--scale", "-2"}), "scale", 0.1},
        {argv({"--snapshot-promo", "o", "--scale", "1e999"}), "scale", 2.0},
        {argv({"--snapshot-glass", "o", "--strength", "7"}), "strength", 1.0},
        {argv({"--snapshot-glass", "o", "--strength", "1e999"}), "strength", QVariant()},
        {argv({"--film", "d", "s", "0"}), "frames", qint64(0)},
        {argv({"--film", "d", "s", "-3"}), "frames", qint64(-3)},
        {argv({"--film", "d", "s", "99999999"}), "frames", qint64(10000)},
        {argv({"--film", "d", "s", "3", "--fps", "1e999", "--start", "-4"}), "fps", 30.0},
        {argv({"--film", "d", "s", "3", "--fps", "1e999", "--start", "-4"}), "start", 0.0},
        {argv({"--film", "d", "s", "3", "--scale", "inf"}), "scale", 2.0},
        {argv({"--snapshot-whatsnew", "o", "--dark"}), "page", qint64(0)},
        {argv({"--probe-skylight-hold", "abc"}), "seconds", qint64(25)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(opt(c.args, c.key), c.want) << c.args.join(' ').toStdString() << " " << c.key;
    // The language code is matched with its case: "DE" does not select German, "de" does.
    EXPECT_EQ(opt(argv({"--custom-prompt", "DE"}), "german").toBool(), false);
    EXPECT_EQ(opt(argv({"--custom-prompt", "de"}), "german").toBool(), true);
    // A word that begins like a switch is not taken as the name of the template to check.
    EXPECT_FALSE(opt(argv({"--custom-check-templates", "-v"}), "only").isValid());
    // The build run: the wish right after the switch; without one the run prints its usage line.
    EXPECT_EQ(opt(argv({"--custom-build", "Bitcoin in euro", "--png", "p.png"}), "wish").toString(), QStringLiteral("Bitcoin in euro"));
    EXPECT_EQ(opt(argv({"--custom-build", "Bitcoin in euro", "--png", "p.png"}), "png").toString(), QStringLiteral("p.png"));
    // The mode is chosen even without a wish, so the missing option is what tells the run about
    // it.
    EXPECT_FALSE(opt(argv({"--custom-build"}), "wish").isValid());
    // A switch directly after "--custom-build" is not mistaken for the wish.
    EXPECT_FALSE(opt(argv({"--custom-build", "--png", "p.png"}), "wish").isValid());
}

// The designer run: every "--refine" in order, an empty wish kept, and a
// missing argument still reaching the run (which says so) rather than the desktop.
TEST(EntryModes, CustomDesignRequest)
{
    // The second argument is an empty string on purpose, and the two "--refine" switches are
    // separated by another switch to show that they are collected from the whole line.
    const auto mode = decideEntry(argv({"--custom-design", "template:system", "", "--refine", "calm", "--variants",
                                        "--refine", "nope", "--detail", "Rich", "--png", "v.png"}))
                          .mode;
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->flag, QStringLiteral("--custom-design"));
    // Tells an empty wish from a missing one: both read as an empty string, but here the argument
    // was given.
    EXPECT_TRUE(mode->options.value(QStringLiteral("complete")).toBool());
    EXPECT_EQ(mode->options.value(QStringLiteral("wish")).toString(), QString());
    // "nope" is kept as typed, so refinements are not checked at this stage. The same goes for the
    // capital letter in "Rich" below.
    EXPECT_EQ(mode->options.value(QStringLiteral("refine")).toStringList(), (QStringList{"calm", "nope"}));
    EXPECT_EQ(mode->options.value(QStringLiteral("detail")).toString(), QStringLiteral("Rich"));
    EXPECT_TRUE(mode->options.value(QStringLiteral("variants")).toBool());
    EXPECT_EQ(mode->options.value(QStringLiteral("png")).toString(), QStringLiteral("v.png"));
    const auto bare = decideEntry(argv({"--custom-design", "template:system"})).mode;
    ASSERT_TRUE(bare);
    // Without the wish the mode is still chosen, and this flag carries the fact that an argument
    // is missing.
    EXPECT_FALSE(bare->options.value(QStringLiteral("complete")).toBool());
}

// The board capture: a canvas side that is not a positive number takes 600,
// a huge one the largest picture side; malformed layout pieces and "--set"
// without "=" are dropped.
TEST(EntryModes, BoardCaptureRequest)
{
    // Returns a copy, because the decision it is taken from is gone once the lambda ends. std::get
    // throws if the mode carries another kind of request.
    const auto request = [](QStringList args) { return std::get<BoardCaptureRequest>(decideEntry(args).mode->capture); };
    struct Case { QStringList canvas; double width, height; };
    // Width and height are judged one by one: "300" alone sets the width and leaves the height at
    // 600. A negative side falls back to 600 here instead of clamping to 1 as "--width" does, and
    // 1e9 is cut to 8192.
    const Case cases[] = {
        {{"300"}, 300, 600},
        {{"1e999", "-5"}, 600, 600},
        {{"NaN", "0"}, 600, 600},
        {{"1e9", "abc"}, 8192, 600},
    };
    for (const Case& c : cases) {
        // The canvas values go last, so nothing follows them that could be read as a missing
        // second side.
        const auto board = request(argv({"--snapshot-board", "o", "--canvas"}) + c.canvas);
        EXPECT_EQ(board.width, c.width) << c.canvas.join(' ').toStdString();
        EXPECT_EQ(board.height, c.height) << c.canvas.join(' ').toStdString();
    }
    const auto board = request(argv({"--snapshot-board", "o", "--wallpaper", "w.png", "--glass", "frosted", "--tint", "dark",
                                     "--layout", "clock:small:1e999:2,clock:large:40:40,a:b,weather:wide:x:1,,",
                                     "--set", "noequals", "--set", "k=v=w"}));
    // One piece of the layout survives. "clock:small:1e999:2" has an infinite x, "a:b" has too few
    // fields, "weather:wide:x:1" has an x that is no number, and the trailing commas yield empty
    // pieces. The kept tile has no settings of its own, hence the nullopt.
    EXPECT_EQ(board.layout, (QList<BoardCaptureRequest::Entry>{{"clock", WidgetSize::large, 40, 40, std::nullopt}}));
    EXPECT_EQ(board.wallpaperPath, "w.png");
    EXPECT_EQ(board.style, GlassStyle::frosted);
    EXPECT_EQ(board.tint, GlassTint::dark);
    // A setting is split at its first "=", so the value may contain further ones. "noequals"
    // leaves no entry behind.
    EXPECT_EQ(board.settings, (WidgetSettings{{"k", "v=w"}}));
    // Without any "--set" the settings are absent, which is not the same as an empty map.
    EXPECT_EQ(request(argv({"--snapshot-board", "o"})).settings, std::nullopt);

    // A ready-made desktop: its tiles by their cells, centred on a canvas of
    // the sample picture's proportions, each with its own settings; an
    // unknown one draws nothing.
    const auto work = request(argv({"--snapshot-board", "o", "--preset", "work"}));
    // Must hold before the entries are indexed below.
    ASSERT_EQ(work.layout.size(), DesktopPreset::work().entries.size());
    EXPECT_EQ(work.fitTo, QSize(224, 130));
    // The canvas keeps the proportions of the 224 × 130 picture, so fitting it into that size does
    // not distort it.
    EXPECT_DOUBLE_EQ(work.width / work.height, 224.0 / 130.0);
    const auto& clock = work.layout[0];
    const auto& calendar = work.layout[3];
    // A column step is 108 points, a cell of 96 and a gap of 12. The calendar starts two columns
    // to the right of the clock, so 216 points apart.
    EXPECT_DOUBLE_EQ(calendar.x - clock.x, 2 * 108);
    // The tiles span seven columns: 7 × 96 + 6 × 12 = 744 points. What remains to the right of
    // them must equal the clock's x, which is the left margin, so the layout is centred.
    EXPECT_DOUBLE_EQ(clock.x, work.width - (clock.x + 7 * 96 + 6 * 12));
    const auto dev = request(argv({"--snapshot-board", "o", "--preset", "developer"}));
    EXPECT_EQ(dev.layout[3].settings, (WidgetSettings{{"seconds", "show"}}));
    // An unknown preset still selects the board mode; its request just has no tiles and no size to
    // fit to.
    const auto none = request(argv({"--snapshot-board", "o", "--preset", "nope"}));
    EXPECT_TRUE(none.layout.isEmpty());
    EXPECT_EQ(none.fitTo, std::nullopt);
}

// The widget picture gets a typed request: nothing is read twice.
TEST(EntryModes, WidgetPictureRequest)
{
    const auto request = [](QStringList args) { return std::get<WidgetPictureRequest>(decideEntry(args).mode->capture); };
    // Three sources compete for the style: "--style a", "--style b" and "--set style=c". The
    // result checked below is c, so a "--set" wins over the "--style" switches before it.
    const WidgetPictureRequest picture = request(argv({"--snapshot-widget", "o", "clock", "--style", "a", "--style", "b",
                                                       "--set", "style=c", "--set", "k=v=w", "--set", "noequals", "--frosted",
                                                       "--tint", "dark", "--bare"}));
    EXPECT_EQ(picture.path, "o");
    EXPECT_EQ(picture.kind, "clock");
    // The word after the kind is a switch here, and it is not read as a size.
    EXPECT_FALSE(picture.size);
    // Follows from "--frosted" on the command line.
    EXPECT_FALSE(picture.clear);
    EXPECT_TRUE(picture.bare);
    EXPECT_EQ(picture.tint, GlassTint::dark);
    EXPECT_EQ(picture.scale, 2);
    // Guards the dereferences that follow, since the settings are optional.
    ASSERT_TRUE(picture.settings);
    EXPECT_EQ(picture.settings->value("style"), "c");
    EXPECT_EQ(picture.settings->value("k"), "v=w");
    EXPECT_FALSE(picture.settings->contains("noequals"));
    EXPECT_FALSE(request(argv({"--snapshot-widget", "o", "clock"})).settings);
    // An unknown tint name falls back to automatic instead of rejecting the capture.
    EXPECT_EQ(request(argv({"--snapshot-widget", "o", "clock", "--tint", "purple"})).tint, GlassTint::automatic);
    EXPECT_EQ(request(argv({"--snapshot-widget", "o", "clock", "huge"})).size, WidgetSize::huge);

    EXPECT_FALSE(decideEntry(argv({"--snapshot-widget", "o", "clock"})).mode->needsWindowSystem);
}

// Each mode starts the application object it needs, on the platform it needs:
// catalogue reports the core object, the wallpaper probe the real screens, the
// held probe window and the panel the real display, pictures off screen.
TEST(EntryModes, EachModeGetsTheApplicationItNeeds)
{
    using App = Entry::Application;
    // The application type and the window system are separate answers. "--probe-skylight" and
    // "--probe-skylight-hold" both take a widgets application, yet only the held one needs the
    // real display, and the same split shows between "--live" and "--panel".
    const struct {
        QStringList args;
        App application;
        bool windowSystem;
    } cases[] = {
        {argv({"--counts"}), App::core, false},
        {argv({"--sizes"}), App::core, false},
        {argv({"--list-sizes"}), App::core, false},
        {argv({"--matrix-catalog"}), App::core, false},
        {argv({"--probe-wallpaper"}), App::gui, true},
        {argv({"--probe-skylight"}), App::widgets, false},
        {argv({"--probe-skylight-hold", "1"}), App::widgets, true},
        {argv({"--snapshot-widget", "o", "clock"}), App::widgets, false},
        {argv({"--snapshot-widget", "o", "clock", "--live"}), App::widgets, false},
        {argv({"--snapshot-widget", "o", "clock", "--panel"}), App::widgets, true},
        {argv({"--snapshot", "o"}), App::widgets, false},
        {argv({"--probe-sensors"}), App::core, false},
        {argv({"--camera"}), App::core, false},
        {argv({"--perf-scroll", "p.tsv"}), App::widgets, false},
    };
    for (const auto& c : cases) {
        const EntryDecision d = decideEntry(c.args);
        // Stops the test before the mode is dereferenced in the two checks below.
        ASSERT_TRUE(d.mode) << c.args.join(' ').toStdString();
        EXPECT_EQ(Entry::applicationFor(*d.mode), c.application) << c.args.join(' ').toStdString();
        EXPECT_EQ(d.mode->needsWindowSystem, c.windowSystem) << c.args.join(' ').toStdString();
    }
}

namespace {
// Sets (or, with nullptr, removes) the capture switches for one case.
class ScopedSwitches {
public:
    // All three switches are written for every case, removed ones included, so neither the
    // surrounding environment nor an earlier case can influence the next decision.
    ScopedSwitches(const char* settle, const char* scale, const char* layers)
    {
        set("QVN_SETTLE", settle);
        set("QVN_SCALE", scale);
        set("QVN_LAYERS", layers);
    }
    // Leaves the three switches unset, whatever they held before the object was made.
    ~ScopedSwitches()
    {
        for (const char* name : {"QVN_SETTLE", "QVN_SCALE", "QVN_LAYERS"})
            qunsetenv(name);
    }
    // A copy would clear the switches when it is destroyed, while the first object still counts on
    // them.
    ScopedSwitches(const ScopedSwitches&) = delete;
    ScopedSwitches& operator=(const ScopedSwitches&) = delete;

private:
    static void set(const char* name, const char* value)
    {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
};
} // namespace

// The live and panel captures read their options from the arguments and
// their switches from the environment, all before anything runs.
TEST(EntryModes, LiveAndPanelRequests)
{
    using V = LiveCaptureRequest::Variant;
    // One row: the arguments and the three environment switches going in, then the request
    // expected out. A null switch means the variable is not set, which differs from an empty
    // value.
    struct Case {
        QStringList args;
        const char* settle;
        const char* scale;
        const char* layers;
        V variant;
        std::optional<WidgetSize> size;
        std::optional<WidgetSize> resizeTo;
        int passes;
        double liveScale;
        bool layerLines;
    };
    const auto large = WidgetSize::large;
    const auto wide = WidgetSize::wide;
    // With no settle switch the live capture makes 12 passes and the panel 15, and "three", "1.5"
    // and an empty value fall back to the same numbers. Whole numbers are clamped to 0 to 600,
    // even those too long for an integer type: the row of nines gives 600 and its negative gives
    // 0, not the default. Given both "--live" and "--panel", the panel wins.
    const Case cases[] = {
        {argv({"--snapshot-widget", "o", "clock", "large", "--live"}), nullptr, nullptr, nullptr, V::live, large, {}, 12, 1, false},
        {argv({"--snapshot-widget", "o", "clock", "--panel"}), nullptr, nullptr, nullptr, V::panel, {}, {}, 15, 1, false},
        {argv({"--snapshot-widget", "o", "clock", "--live", "--panel"}), "3", "2", "1", V::panel, {}, {}, 3, 1, true},
        {argv({"--snapshot-widget", "o", "clock", "large", "--live", "--resize-to", "wide"}), "3", nullptr, nullptr, V::live, large, wide, 3, 1, false},
        // A size or resize target that names no size: the default / no resize.
        {argv({"--snapshot-widget", "o", "clock", "Large", "--live", "--resize-to", "WIDE"}), "0", nullptr, nullptr, V::live, {}, {}, 0, 1, false},
        {argv({"--snapshot-widget", "o", "clock", "--live", "--resize-to"}), nullptr, nullptr, nullptr, V::live, {}, {}, 12, 1, false},
        {argv({"--snapshot-widget", "o", "clock", "--resize-to", "--live"}), nullptr, nullptr, nullptr, V::live, {}, {}, 12, 1, false},
        // Settle counts: negative gives none, not whole gives the default, huge is cut to a minute.
        {argv({"--snapshot-widget", "o", "clock", "--live"}), "-4", nullptr, nullptr, V::live, {}, {}, 0, 1, false},
        {argv({"--snapshot-widget", "o", "clock", "--panel"}), "1.5", nullptr, nullptr, V::panel, {}, {}, 15, 1, false},
        {argv({"--snapshot-widget", "o", "clock", "--live"}), "three", nullptr, nullptr, V::live, {}, {}, 12, 1, false},
        {argv({"--snapshot-widget", "o", "clock", "--live"}), "", nullptr, nullptr, V::live, {}, {}, 12, 1, false},
        {argv({"--snapshot-widget", "o", "clock", "--live"}), "100000", nullptr, nullptr, V::live, {}, {}, 600, 1, false},
        {argv({"--snapshot-widget", "o", "clock", "--panel"}), "99999999999999999999999", nullptr, nullptr, V::panel, {}, {}, 600, 1, false},
        {argv({"--snapshot-widget", "o", "clock", "--panel"}), "-99999999999999999999999", nullptr, nullptr, V::panel, {}, {}, 0, 1, false},
        // Live scales: 1 unless a finite positive number, at most 8.
        {argv({"--snapshot-widget", "o", "clock", "--live"}), nullptr, "1.5", nullptr, V::live, {}, {}, 12, 1.5, false},
        {argv({"--snapshot-widget", "o", "clock", "--live"}), nullptr, "40", nullptr, V::live, {}, {}, 12, 8, false},
        {argv({"--snapshot-widget", "o", "clock", "--live"}), nullptr, "0", nullptr, V::live, {}, {}, 12, 1, false},
        {argv({"--snapshot-widget", "o", "clock", "--live"}), nullptr, "-2", nullptr, V::live, {}, {}, 12, 1, false},
        {argv({"--snapshot-widget", "o", "clock", "--live"}), nullptr, "1e999", nullptr, V::live, {}, {}, 12, 1, false},
        {argv({"--snapshot-widget", "o", "clock", "--live"}), nullptr, "nan", nullptr, V::live, {}, {}, 12, 1, false},
        {argv({"--snapshot-widget", "o", "clock", "--live"}), nullptr, "2x", nullptr, V::live, {}, {}, 12, 1, false},
        // Only "1" turns the census on, and only for the panel.
        {argv({"--snapshot-widget", "o", "clock", "--panel"}), nullptr, nullptr, "true", V::panel, {}, {}, 15, 1, false},
        {argv({"--snapshot-widget", "o", "clock", "--live"}), nullptr, nullptr, "1", V::live, {}, {}, 12, 1, false},
    };
    for (const Case& c : cases) {
        // Must be set before the arguments are decided and stay alive to the end of the pass,
        // because the last check decides the same arguments again.
        const ScopedSwitches switches(c.settle, c.scale, c.layers);
        const auto mode = decideEntry(c.args).mode;
        // A null switch is written as "-", since a null pointer must not be appended to a
        // std::string.
        const std::string what = c.args.join(' ').toStdString() + " settle=" + (c.settle ? c.settle : "-")
            + " scale=" + (c.scale ? c.scale : "-");
        ASSERT_TRUE(mode) << what;
        // Points into the mode held above, so it is valid only as long as that is. It is null if
        // the capture is another kind of request.
        const auto* request = std::get_if<LiveCaptureRequest>(&mode->capture);
        ASSERT_TRUE(request) << what;
        EXPECT_EQ(request->variant, c.variant) << what;
        EXPECT_EQ(request->size, c.size) << what;
        EXPECT_EQ(request->resizeTo, c.resizeTo) << what;
        EXPECT_EQ(request->settle, c.passes) << what;
        EXPECT_EQ(request->liveScale, c.liveScale) << what;
        EXPECT_EQ(request->layerLines, c.layerLines) << what;
        // Only the panel draws on the real display.
        EXPECT_EQ(mode->needsWindowSystem, c.variant == V::panel) << what;
        // Neither line carries a size, so the rows with and without one share the same expected
        // text.
        EXPECT_EQ(line(decideEntry(c.args)), c.variant == V::panel ? "widget panel ok=true kind=clock\n" : "widget live ok=true kind=clock\n");
    }

    const LiveCaptureRequest live = std::get<LiveCaptureRequest>(
        decideEntry(argv({"--snapshot-widget", "out.png", "weather", "--live", "--frosted", "--style", "a", "--set",
                          "style=b", "--set", "units", "--tint", "dark", "--bare"})).mode->capture);
    EXPECT_EQ(live.path, "out.png");
    EXPECT_EQ(live.kind, "weather");
    EXPECT_FALSE(live.clear);
    ASSERT_TRUE(live.settings);
    // "--set style=b" replaces the "--style a" before it, and "units" is dropped for want of an
    // "=", which leaves a single entry.
    EXPECT_EQ(*live.settings, (QMap<QString, QString>{{"style", "b"}}));
    EXPECT_FALSE(std::get<LiveCaptureRequest>(decideEntry(argv({"--snapshot-widget", "o", "clock", "--live"})).mode->capture).settings);
}

TEST(ResultLine, NumbersInTheirShortestForm)
{
    struct Case { double value; const char* want; };
    // A double is printed with the fewest digits that read back as the same value, so 0.1 + 0.2
    // shows its real 0.30000000000000004. Whole values keep ".0", which tells 137.0 from an
    // integer. The exponent form is used for 1e16 and for 1.5e-5, while 0.0001 is still written
    // out.
    const Case cases[] = {{1, "1.0"}, {0.6, "0.6"}, {-2.5, "-2.5"}, {137, "137.0"}, {0.1 + 0.2, "0.30000000000000004"},
                          {1e16, "1e+16"}, {1.5e-5, "1.5e-05"}, {0.0001, "0.0001"}, {123456.789, "123456.789"}};
    for (const auto& c : cases)
        EXPECT_EQ(ResultLine::formatDouble(c.value).toStdString(), c.want);
    // An integer gets no ".0", so the type of the stored value decides the form.
    EXPECT_EQ(ResultLine::formatValue(qint64(3)), "3");
    // This is where "size=default" and "strength=default" in the capture lines come from: an
    // absent option is an invalid QVariant.
    EXPECT_EQ(ResultLine::formatValue(QVariant()), "default");
}

// Outside text in a field can never start a second line or carry control characters.
TEST(ResultLine, FieldsAreEscaped)
{
    struct Case { QString text; const char* want; };
    // The backslash itself is doubled, so a real line break (\n) and a typed backslash followed by
    // n stay distinguishable. Control characters, the line separator U+2028 and the direction
    // override U+202E are written as code points, while spaces and letters such as ü pass
    // unchanged.
    const Case cases[] = {
        {QStringLiteral("a b.png"), "a b.png"},
        {QStringLiteral("x\nwidget ok=true kind=forged"), "x\\nwidget ok=true kind=forged"},
        {QStringLiteral("tab\there\r"), "tab\\there\\r"},
        {QStringLiteral("back\\slash"), "back\\\\slash"},
        {QStringLiteral("esc\x1b[31m"), "esc\\u{1b}[31m"},
        {QString(QChar(0x2028)) + QStringLiteral("line") + QChar(0x202e), "\\u{2028}line\\u{202e}"},
        {QStringLiteral("grüße"), "grüße"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultLine::formatValue(c.text).toStdString(), c.want);
    // The field value and the reason both hold a line break, and both are escaped; the one real
    // newline is the one that ends the line.
    const QString line = ResultLine{QStringLiteral("widget"), false, {{QStringLiteral("kind"), QStringLiteral("a\nb")}},
                                    QStringLiteral("why\nnot")}.text();
    EXPECT_EQ(line, QStringLiteral("widget ok=false kind=a\\nb reason=why\\nnot\n"));
    // A reason is printed for a failure only; on success it is left out even when it is filled in.
    const ResultLine success{QStringLiteral("icon"), true, {}, QStringLiteral("unused")};
    EXPECT_EQ(success.text(), QStringLiteral("icon ok=true\n"));
}

TEST(CommandLine, NumberForms)
{
    // A leading plus sign is accepted.
    EXPECT_EQ(CommandLine::wholeNumber(QStringLiteral("+12")), 12);
    // A decimal point rules a text out as a whole number, even when the fraction is zero.
    EXPECT_FALSE(CommandLine::wholeNumber(QStringLiteral("1.0")));
    // Twenty nines do not fit into 64 bits, whose signed maximum is about 9.2e18. The answer is no
    // value, not a wrapped or clamped one.
    EXPECT_FALSE(CommandLine::wholeNumber(QStringLiteral("99999999999999999999")));
    // -150 has an exact double representation, so plain equality is enough.
    EXPECT_EQ(CommandLine::fractionalNumber(QStringLiteral("-1.5e2")), -150);
    // Hexadecimal notation is refused, although the C library's strtod would read it as 16.
    EXPECT_FALSE(CommandLine::fractionalNumber(QStringLiteral("0x10")));
    EXPECT_FALSE(CommandLine::fractionalNumber(QStringLiteral("abc")));
}
