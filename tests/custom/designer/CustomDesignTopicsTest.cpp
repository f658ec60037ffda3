/*
 * Tests the rules that turn a widget and a wish into a topic, a recipe, symbols, a detail level
 * and colours. Topics are chosen by points from references, source text, elements and wish words;
 * the highest sum wins if it reaches a minimum, otherwise the result is general. Symbols, detail
 * levels and colours are checked with tables or single calls, including input that is malformed or
 * very long. The tests share no state, so each can be changed alone.
 */
#include "DesignFixture.h"

#include "kit/SymbolLibrary.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace CustomAIDesigner;
using namespace designfix;

// Reads the anatomy anew for each call, so a definition may be changed between two calls and the
// next result reflects it.
Topic topicOf(const CustomWidgetDefinition& d, const QString& wish = QString())
{
    return topic(d, anatomy(d), wish);
}

TEST(DesignTopicsTest, TopicsFromReferencesSourcesElementsAndWishes)
{
    // The name "Neutral" and the reference {x} give no points, so results for this widget come
    // from the wish alone.
    const CustomWidgetDefinition plain = widget({row({el(Type::text, "{x}")})}, {WidgetSize::small}, "Neutral");
    EXPECT_EQ(topicOf(widget({row({el(Type::text, "{weather.temp}")})})), Topic::weather);
    EXPECT_EQ(topicOf(widget({row({el(Type::list)})})), Topic::general); // news 1 is below 2
    EXPECT_EQ(topicOf(plain, QStringLiteral("countdown to christmas")), Topic::countdown); // ties habits, sorts first
    EXPECT_EQ(topicOf(plain, QStringLiteral("timer")), Topic::timer);
    EXPECT_EQ(topicOf(plain), Topic::general);
    // The zone after the @ is what makes a time a world clock; the same format without one, on the
    // next line, stays general.
    EXPECT_EQ(topicOf(widget({row({el(Type::text, "{time:HH:mm@Europe/London}")})})), Topic::clocks);
    EXPECT_EQ(topicOf(widget({row({el(Type::text, "{time:HH:mm}")})})), Topic::general);
    EXPECT_EQ(topicOf(widget({row({el(Type::text, "CPU"), el(Type::text, "{cpu} %")})})), Topic::mac);

    // The source text is tested once: open-meteo listed twice gives weather 4, not 8, so
    // the cpu reference (mac 3) and the wish word (mac 2) win.
    CustomWidgetDefinition meteo = widget({row({el(Type::text, "{cpu}")})}, {WidgetSize::small}, "Neutral");
    meteo.source = CustomSource(QStringLiteral("https://api.open-meteo.com/v1/forecast"));
    CustomSource again = *meteo.source;
    again.name = QStringLiteral("again");
    meteo.extraSources = QList<CustomSource>{again};
    EXPECT_EQ(topicOf(meteo), Topic::weather);
    // Without the wish, weather wins by 4 to 3. With it, mac has 3 + 2 = 5 and passes weather's 4,
    // which it could not do if the source counted twice.
    EXPECT_EQ(topicOf(meteo, QStringLiteral("cpu")), Topic::mac);
    // A wish of regular-expression metacharacters is only searched.
    EXPECT_EQ(topicOf(plain, QStringLiteral("(.*[timer]+?)\\")), Topic::timer);
}

TEST(DesignTopicsTest, RecipeTable)
{
    const Recipe weather = recipe(Topic::weather);
    EXPECT_EQ(weather.accent, QStringLiteral("#3FA2FF"));
    EXPECT_EQ(weather.symbol, QStringLiteral("cloud.sun.fill"));
    EXPECT_EQ(weather.heroLook, QStringLiteral("ocean"));
    EXPECT_EQ(weather.listLook, QStringLiteral("midnight"));
    EXPECT_EQ(weather.context, QStringLiteral("Now"));
    EXPECT_EQ(recipe(Topic::mac).accent, QStringLiteral("#7A5CFF"));
    EXPECT_EQ(recipe(Topic::mac).context, QStringLiteral("This computer"));
    EXPECT_EQ(recipe(Topic::countdown).accent, QStringLiteral("#FF6B5E"));
    // The context is optional, and clocks have none; code that shows it must handle the missing
    // value.
    EXPECT_EQ(recipe(Topic::clocks).context, std::nullopt);
    // Each topic must survive the way to its raw name and back. The capital in "Weather" below
    // shows that the lookup is case-sensitive.
    for (Topic t : allTopics())
        EXPECT_EQ(topicFromRaw(rawValue(t)), t);
    EXPECT_EQ(topicFromRaw(QStringLiteral("Weather")), std::nullopt);
}

TEST(DesignTopicsTest, SymbolsForParts)
{
    // A null label means the part has none, and a null symbol means that no symbol is expected.
    struct Case {
        const char* label;
        CustomElement main;
        const char* symbol;
    };
    // The label is more specific than the content: four rows hold the same {days:…} text, yet
    // Easter, "left" and "Countdown" each get their own symbol, and only "Trip", which matches
    // nothing, falls back to the hourglass. Without a label, the reference, the element type or a
    // currency sign decides.
    const Case cases[] = {
        {"CPU", el(Type::text, "{x}"), "cpu"},
        {"Uptime", el(Type::text, "{x}"), "clock.arrow.circlepath"},
        {"Days until Easter", el(Type::text, "{days:2027-03-28}"), "hare.fill"},
        {"Days left", el(Type::text, "{days:2027-03-28}"), "sun.horizon.fill"},
        {"Countdown", el(Type::text, "{days:2027-03-28}"), "arrow.down.circle.fill"},
        {"Trip", el(Type::text, "{days:2027-03-28}"), "hourglass"},
        {nullptr, el(Type::text, "{weather.temp}°"), "thermometer.medium"},
        {nullptr, el(Type::text, "{time@Asia/Tokyo}"), "clock.fill"},
        {nullptr, el(Type::counter), "plusminus.circle.fill"},
        {nullptr, el(Type::list), "list.bullet"},
        {nullptr, el(Type::text, "{x} €"), "banknote.fill"},
        {nullptr, el(Type::text, "{x}"), nullptr},
    };
    for (const Case& c : cases) {
        // Names the failing row by its label, or by its text when there is none. Counter and list
        // have neither, so their trace is empty.
        SCOPED_TRACE(c.label ? c.label : c.main.text.value_or(QString()).toStdString().c_str());
        Part p = part(c.main);
        if (c.label)
            p.label = QString::fromUtf8(c.label);
        const auto s = symbol(p, Topic::general);
        EXPECT_EQ(s, c.symbol ? std::optional<QString>(QString::fromUtf8(c.symbol)) : std::nullopt);
    }
    Part own = part(el(Type::text, "{x}"));
    own.symbol = QStringLiteral("star");
    EXPECT_EQ(symbol(own, Topic::general), QStringLiteral("star"));
    // A placeholder is not a fixed symbol name, so it is passed over and the label "Wind" decides,
    // whereas "star" above was taken as it stands.
    own.symbol = QStringLiteral("{weather.symbol}");
    own.label = QStringLiteral("Wind");
    EXPECT_EQ(symbol(own, Topic::general), QStringLiteral("wind"));
}

TEST(DesignTopicsTest, EveryWrittenSymbolIsInTheSymbolTable)
{
    const QStringList names = writtenSymbols();
    // The lower bound keeps the loop from passing without checking anything if the list came back
    // empty.
    EXPECT_GE(names.size(), 60);
    for (const QString& n : names)
        EXPECT_TRUE(SymbolLibrary::isNamed(n)) << n.toStdString();
}

TEST(DesignTopicsTest, DetailLevelFromTheWish)
{
    struct Case {
        const char* wish;
        std::optional<CustomDesignDetail> level;
    };
    // Words count only when they stand alone: "enriched" contains "rich" but gives no level. Case
    // is ignored, as SCHLICHT shows, and rich wins when "detailed" is in the same wish. The
    // Chinese wish has no spaces at all and must still be found.
    const Case cases[] = {
        {"lots of detail please", CustomDesignDetail::rich},
        {"A rich, detailed dashboard", CustomDesignDetail::rich},
        {"enriched cpu data", std::nullopt},
        {"minimalistic", std::nullopt},
        {"ein einfaches Widget", std::nullopt},
        {"a clean look", CustomDesignDetail::simple},
        {"Ganz SCHLICHT bitte", CustomDesignDetail::simple},
        {"很多细节", CustomDesignDetail::rich},
        {"szczegółowy widok", CustomDesignDetail::detailed},
        {"ausführlich", CustomDesignDetail::detailed},
        {"(.*+?[a-z]{2}$^|\\)", std::nullopt},
        {"[rich]", CustomDesignDetail::rich}, // searched as text: brackets are not letters
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wish);
        EXPECT_EQ(detailLevel(QString::fromUtf8(c.wish)), c.level);
    }
    // A huge wish is searched, never compiled.
    EXPECT_EQ(detailLevel(QString(1 << 20, u'(') + QStringLiteral(" clean")), CustomDesignDetail::simple);
}

TEST(DesignTopicsTest, ColourMaths)
{
    EXPECT_EQ(turned(QStringLiteral("#FF0000"), 120), QStringLiteral("#00FF00"));
    // A turn below zero wraps round the colour circle: -30 is 330 degrees, where blue is at half,
    // 127.5, and rounds up to 80 in hex.
    EXPECT_EQ(turned(QStringLiteral("#FF0000"), -30), QStringLiteral("#FF0080"));
    // Grey has no hue to turn, and a word that is not a hex colour is returned unchanged.
    EXPECT_EQ(turned(QStringLiteral("#808080"), 90), QStringLiteral("#808080"));
    EXPECT_EQ(turned(QStringLiteral("accent"), 90), QStringLiteral("accent"));
    // A positive amount moves each channel that share of the way to white, a negative one scales
    // it towards black: 255 × 0.95 is 242, or F2.
    EXPECT_EQ(shade(QStringLiteral("#000000"), 0.5), QStringLiteral("#808080"));
    EXPECT_EQ(shade(QStringLiteral("#FFFFFF"), -0.05), QStringLiteral("#F2F2F2"));
    EXPECT_EQ(shade(QStringLiteral("glass"), 0.5), QStringLiteral("glass"));
    EXPECT_EQ(shade(QStringLiteral("#FF0000"), 3), QStringLiteral("#FFFFFF")); // overshoot is clamped
    // The highest possible ratio is (1 + 0.05) / (0 + 0.05) = 21, and a colour against itself
    // gives 1. The result is optional, so it may be dereferenced only for colours that can be
    // read.
    EXPECT_DOUBLE_EQ(*contrast(QStringLiteral("#FFFFFF"), QStringLiteral("#000000")), 21);
    EXPECT_DOUBLE_EQ(*contrast(QStringLiteral("#0A84FF"), QStringLiteral("#0A84FF")), 1);
    // Channels are brought into 0 to 1 before they are written: not-a-number and -1 become 0, and
    // 2 becomes 1.
    EXPECT_EQ(hex(std::nan(""), -1, 2), QStringLiteral("#0000FF"));
    EXPECT_EQ(hex(0.5, 0.5, 0.5), QStringLiteral("#808080"));

    EXPECT_EQ(rgb(QStringLiteral(" #0a84ff ")), (RGB{10 / 255.0, 132 / 255.0, 1}));
    // Spaces around a colour are accepted, a leading line feed is not. "+12345" has six characters
    // and would pass a lenient number parser, so the digits themselves must be checked.
    for (const char* bad : {"#FFF", "accent", "0x0A84FF", "+12345", "#FF00FF00", "", "#GG0000", "\n#FFFFFF"})
        EXPECT_EQ(rgb(QString::fromUtf8(bad)), std::nullopt) << bad;
}

TEST(DesignTopicsTest, CurrentLookPrefersTheMatchingAccent)
{
    const CustomLook midnight = *CustomLooks::named(QStringLiteral("midnight"));
    CustomWidgetDefinition d = widget({});
    EXPECT_EQ(currentLook(d), std::nullopt);
    d.background = midnight.background;
    // The accent is stored in lower case here to show that letter case does not prevent a match.
    d.accent = midnight.accent.toLower();
    EXPECT_EQ(currentLook(d)->id, QStringLiteral("midnight"));
    // With an accent no longer matching, the background alone still identifies the look; once the
    // background differs too, nothing is found.
    d.accent = QStringLiteral("#123456");
    EXPECT_EQ(currentLook(d)->id, QStringLiteral("midnight"));
    d.background = QStringList{QStringLiteral("#010203")};
    EXPECT_EQ(currentLook(d), std::nullopt);
}

} // namespace
} // namespace qv
