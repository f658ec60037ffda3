/*
 * Pins how the importer turns loosely written widget JSON into the stored form: words for kinds
 * and styles, tokens and paths, dates and zones, conditions, rows, elements, click actions, colour
 * rules and extra sources. Most tests are tables that pair an input with its wanted output and run
 * it through one normalize or fix function. A TokenContext tells these functions which data
 * sources exist and whether the text stands in a list item, and the same word can read differently
 * under another context. Repairs are reported through a QStringList of notes; input that cannot be
 * used is mostly left out.
 */
#include "CustomFixture.h"
#include "GermanLocale.h"
#include "custom/document/CustomElement.h"
#include "custom/document/CustomColors.h"
#include "custom/importer/CustomImporterRepairs.h"
#include "custom/importer/CustomSymbols.h"
#include "custom/values/CustomFilters.h"
#include "custom/values/CustomTokens.h"

#include <QTimeZone>
#include <clocale>
#include <nlohmann/json.hpp>

namespace qv {
namespace {

namespace I = CustomWidgetImporter;
using Json = nlohmann::ordered_json;
using RepairsTest = test::CustomFixture;

// Throws on malformed text, so a slip in a table ends the test instead of comparing against
// nothing. ordered_json keeps the keys in the order written, which is why comparisons go through
// sorted().
Json j(const char* text) { return Json::parse(text); }
// Key order does not matter to the stored form.
std::string sorted(const Json& value) { return nlohmann::json::parse(value.dump()).dump(); }

// names are the named sources, main says that there is an unnamed one, and inList that the text
// belongs to a list item. With the defaults there is no data at all, so {price} has nowhere to
// lead and stays as it is.
I::TokenContext context(std::initializer_list<const char*> names = {}, bool main = false, bool inList = false)
{
    I::TokenContext c;
    for (const char* n : names)
        c.sourceNames.insert(QString::fromLatin1(n));
    c.hasMainSource = main;
    c.inListItem = inList;
    return c;
}

// Lower-casing before the insert makes words that differ only in case count as one. A repeated
// word shows as a set smaller than its table, as 170 keys from 171 entries would be.
template <typename Entry>
QSet<QString> keysOf(std::span<const Entry> entries)
{
    QSet<QString> keys;
    for (const Entry& e : entries)
        keys.insert(QString::fromUtf8(e.word).toLower());
    return keys;
}

// json may be one element or an array of them. One element can come back as several or as none, so
// the result is an array in either case. Notes go to a local list when the caller does not ask for
// them.
Json elementsOf(const char* json, const I::TokenContext& c, QStringList* notes = nullptr)
{
    QStringList local;
    Json out = Json::array();
    for (const Json& e : I::normalizeElements(j(json), c, notes ? *notes : local))
        out.push_back(e);
    return out;
}

// The sizes are exact, so adding a word means raising the count here, for most tables both for the
// entries and for the distinct keys. The loops after that walk the tables and check that each
// target exists on the side that uses it, so an alias cannot lead to a name the app refuses.
TEST_F(RepairsTest, WordTablesHaveTheirWordsOnceAndLeadToWhatTheAppKnows)
{
    // Sizes and uniqueness (a repeated word would silently lose one meaning).
    EXPECT_EQ(I::typeAliasEntries().size(), 171u);
    EXPECT_EQ(keysOf(I::typeAliasEntries()).size(), 171);
    EXPECT_EQ(I::styleAliasEntries().size(), 52u);
    EXPECT_EQ(keysOf(I::styleAliasEntries()).size(), 52);
    EXPECT_EQ(I::sizeAliasEntries().size(), 39u);
    EXPECT_EQ(keysOf(I::sizeAliasEntries()).size(), 39);
    EXPECT_EQ(I::tokenAliasEntries().size(), 78u);
    EXPECT_EQ(keysOf(I::tokenAliasEntries()).size(), 78);
    EXPECT_EQ(I::filterAliasEntries().size(), 63u);
    EXPECT_EQ(keysOf(I::filterAliasEntries()).size(), 63);
    EXPECT_EQ(I::cityEntries().size(), 97u);
    EXPECT_EQ(keysOf(I::cityEntries()).size(), 97);
    EXPECT_EQ(I::strftimeEntries().size(), 18u);
    EXPECT_EQ(CustomColors::roles().size(), 52);

    // Every target is something the stored form and the value side accept.
    QSet<QString> kinds, styles;
    // The valid names come from the enums themselves, so a new kind or style is accepted as a
    // target without a change here.
    for (CustomElementType t : CustomElementTypes::allCases())
        kinds.insert(CustomElementTypes::rawValue(t));
    for (CustomTextStyle s : CustomTextStyles::allCases())
        styles.insert(CustomTextStyles::rawValue(s));
    for (const I::KindEntry& e : I::typeAliasEntries()) {
        EXPECT_TRUE(kinds.contains(QString::fromLatin1(e.kind))) << e.word;
        // A word that names a kind alone has a null style. Looking that up would search for an
        // empty name, which is not a style.
        if (e.style) {
            EXPECT_TRUE(styles.contains(QString::fromLatin1(e.style))) << e.word;
        }
    }
    for (const QString& k : std::as_const(kinds))
        EXPECT_TRUE(I::typeAliases().contains(k)) << k.toStdString(); // every kind name is a word too
    for (const I::WordEntry& e : I::styleAliasEntries())
        EXPECT_TRUE(styles.contains(QString::fromLatin1(e.target))) << e.word;
    for (const I::WordEntry& e : I::tokenAliasEntries())
        EXPECT_TRUE(CustomTokens::isKnown(QString::fromLatin1(e.target))) << e.word;
    for (const QString& base : I::squashedAliases())
        EXPECT_TRUE(CustomTokens::isKnown(base)) << base.toStdString();
    for (const I::WordEntry& e : I::filterAliasEntries()) {
        // Filters with an argument are known with one.
        const QString f = QString::fromLatin1(e.target);
        // Some filters are known bare, others only with an argument: isKnown takes round alone,
        // but refuses words and accepts words:5. Trying the name with :2 as well covers both.
        EXPECT_TRUE(CustomFilters::isKnown(f) || CustomFilters::isKnown(f + QStringLiteral(":2"))) << e.word;
    }
    // This asks the time zone database that Qt uses on the machine, so a system with a cut-down
    // database can fail here although the table is unchanged.
    for (const I::WordEntry& e : I::cityEntries())
        EXPECT_TRUE(QTimeZone::isTimeZoneIdAvailable(e.target)) << e.word;
}

TEST_F(RepairsTest, KindAndStyleWords)
{
    // canonKey takes away what writers vary: capitals, and the hyphen, underscore or space between
    // words. One table entry then serves all these spellings.
    EXPECT_EQ(I::typeAliases().value(I::canonKey(QStringLiteral("Pie-Chart"))).kind, QStringLiteral("donut"));
    EXPECT_EQ(I::typeAliases().value(I::canonKey(QStringLiteral("Check_Boxes"))).kind, QStringLiteral("checklist"));
    EXPECT_EQ(I::typeAliases().value(I::canonKey(QStringLiteral("Bar Chart"))).kind, QStringLiteral("bars"));
    QSet<QString> styled;
    for (const I::KindEntry& e : I::typeAliasEntries())
        if (e.style)
            styled.insert(QString::fromLatin1(e.word));
    // The set is compared whole, so giving a style to one more word, or taking it from one of
    // these fifteen, fails the test. clock is among them because a clock with a token text of its
    // own is turned into display text, as the element table shows.
    EXPECT_EQ(styled, (QSet<QString>{"title", "heading", "header", "headline", "subtitle", "subheading", "caption", "footnote",
                                     "footer", "note", "body", "description", "clock", "bignumber", "hero"}));

    // A number is a size and falls into steps: 28 is display, 27.99 already title, 10 caption and
    // 9.99 micro, with no lower bound, as -5 shows. A text may be a name such as xl or H1, or a
    // size with pt or px directly behind the digits; 16 px with a space is neither. No value means
    // that no style was recognised, which is not the same as a default style.
    const std::pair<Json, std::optional<QString>> styles[] = {
        {28, QStringLiteral("display")},     {27.99, QStringLiteral("title")}, {10, QStringLiteral("caption")},
        {9.99, QStringLiteral("micro")},     {-5, QStringLiteral("micro")},    {"xl", QStringLiteral("display")},
        {"md", QStringLiteral("headline")},  {"p", QStringLiteral("body")},    {"14pt", QStringLiteral("headline")},
        {"16px", QStringLiteral("headline")}, {"11pt", QStringLiteral("caption")}, {"H1", QStringLiteral("display")},
        {"16 px", std::nullopt},             {true, std::nullopt},
    };
    for (const auto& [value, want] : styles) {
        SCOPED_TRACE(value.dump());
        EXPECT_EQ(I::style(&value), want);
    }
    // The file extension decides, in capitals or not and also with a query behind it. The bare
    // word picture has none and is refused.
    EXPECT_TRUE(I::looksLikeImage(QStringLiteral("/pictures/a.JPEG")));
    EXPECT_TRUE(I::looksLikeImage(QStringLiteral("photo.PNG?width=200")));
    EXPECT_FALSE(I::looksLikeImage(QStringLiteral("picture")));
}

// Tokens are rewritten inside their text, and what stands around them has to survive: the percent
// sign behind ${memory} stays while the dollar sign and the braces go, and a stray pair of closing
// braces is left alone.
TEST_F(RepairsTest, TokensAreReadAsTheAppNamesThem)
{
    struct Case {
        const char* text;
        I::TokenContext context;
        const char* want;
    };
    // With btc as a source, {btc.price} becomes {data.btc:price}, and the bare {btc} points at the
    // whole source with an empty path. Brackets turn into dots, so items[0].name is items.0.name.
    // An unknown filter such as wobble is dropped and its token kept. {Bitcoin|btc.price} has two
    // readings: without a main source the left part is a label and the right one the path, but
    // with a main source Bitcoin is the path and the rest a filter that does not exist.
    const Case cases[] = {
        {"{{cpu_usage}}", context(), "{cpu}"},
        {"Load: ${memory}%", context(), "Load: {ram}%"},
        {"no tokens }}", context(), "no tokens }}"},
        {"{Current Temperature}", context(), "{weather.temp}"},
        {"{year} {hour}", context(), "{date:yyyy} {time:HH}"},
        {"{btc.price} {btc} {response.btc.price}", context({"btc"}), "{data.btc:price} {data.btc:} {data.btc:price}"},
        {"{response.price}", context(), "{data:price}"},
        {"{$.items[0].name}", context({}, true), "{data:items.0.name}"},
        {"{price}", context({}, true), "{data:price}"},
        {"{price}", context({}, false, true), "{item:price}"},
        {"{price}", context(), "{price}"},
        {"{value|toFixed(2)}", context({}, true), "{data:value|round:2}"},
        {"{price|usd}", context({}, true), "{data:price|currency:USD}"},
        {"{price|usd:EUR}", context({}, true), "{data:price|currency:EUR}"},
        {"{price|wobble}", context({}, true), "{data:price}"},
        {"{Bitcoin|btc.price}", context({"btc"}), "{data.btc:price}"},
        {"{Bitcoin|btc.price}", context({"btc"}, true), "{data:Bitcoin}"},
        {"{date:DD.MM.YYYY}", context(), "{date:dd.MM.yyyy}"},
        {"{time:%H:%M}", context(), "{time:HH:mm}"},
        {"{tz:UTC}", context(), "{time@UTC}"},
        // In a list a bare word is the item's field, never the user or the weather.
        {"{name} · {temp} · {city} · {day}", context({}, true, true), "{item:name} · {item:temp} · {item:city} · {item:day}"},
        {"{cpu}", context({}, true, true), "{cpu}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Collected because fixTokens needs a list, but not compared in the loop; the texts after
        // it check the notes.
        QStringList notes;
        EXPECT_EQ(I::fixTokens(QString::fromUtf8(c.text), c.context, notes), QString::fromUtf8(c.want));
    }
    QStringList notes;
    I::fixTokens(QStringLiteral("{{cpu_usage}} and {cpu}"), context(), notes);
    // Two tokens but one note, since {cpu} was right already. The note quotes the token in single
    // braces, although it was written with double ones.
    EXPECT_EQ(notes, QStringList{QStringLiteral("Read {cpu_usage} as {cpu}.")});
    notes.clear();
    I::fixTokens(QStringLiteral("{time:HH:mm}"), context(), notes); // known already: nothing to tell
    EXPECT_TRUE(notes.isEmpty());
}

TEST_F(RepairsTest, PathsAndTokensWrittenAsPaths)
{
    // A path loses the various ways of writing its root: $.data is data, and both root and $[*]
    // become a lone dot. With a source named btc, the dot behind that name turns into the colon
    // that parts source and path, while btc:items has its colon already and stays.
    EXPECT_EQ(I::fixPath(QStringLiteral("$.data"), context()), QStringLiteral("data"));
    EXPECT_EQ(I::fixPath(QStringLiteral("root"), context()), QStringLiteral("."));
    EXPECT_EQ(I::fixPath(QStringLiteral("$[*]"), context()), QStringLiteral("."));
    EXPECT_EQ(I::fixPath(QStringLiteral("btc:items"), context({"btc"})), QStringLiteral("btc:items"));
    EXPECT_EQ(I::fixPath(QStringLiteral("btc.items"), context({"btc"})), QStringLiteral("btc:items"));
    EXPECT_EQ(I::fixPath(QStringLiteral("data:items[0].name"), context({}, true)), QStringLiteral("items.0.name"));
    // The same word is a token or a path by context. With no source, cpu can be read as the token;
    // with a main source it may be a field of the data, so no value is returned. memory.usage
    // shows that aliases count too, and items[0] that an ordinary path is not forced into a token.
    EXPECT_EQ(I::tokenWrittenAsPath(QStringLiteral("cpu"), context()), QStringLiteral("cpu"));
    EXPECT_EQ(I::tokenWrittenAsPath(QStringLiteral("cpu"), context({}, true)), std::nullopt);
    EXPECT_EQ(I::tokenWrittenAsPath(QStringLiteral("memory.usage"), context()), QStringLiteral("ram"));
    EXPECT_EQ(I::tokenWrittenAsPath(QStringLiteral("items[0]"), context()), std::nullopt);
    EXPECT_EQ(I::fixFilter(QStringLiteral("uppercase")), QStringLiteral("upper"));
    // An unknown or empty filter gives no value instead of the input, so it can be told apart from
    // one that was recognised.
    EXPECT_EQ(I::fixFilter(QStringLiteral("wobble")), std::nullopt);
    EXPECT_EQ(I::fixFilter(QStringLiteral("")), std::nullopt);
}

TEST_F(RepairsTest, DatePatternsAndZones)
{
    // Two styles of pattern lead to one stored form. In the first, DD, YYYY, dddd and A become dd,
    // yyyy, EEEE and a. In the second each percent code is replaced, and a hyphen as in %-d means
    // no leading zero, so d instead of dd. HH:mm is in the stored form already and has to come
    // through unchanged.
    const std::pair<const char*, const char*> patterns[] = {
        {"DD.MM.YYYY", "dd.MM.yyyy"}, {"dddd, D MMM", "EEEE, d MMM"}, {"h:mm A", "h:mm a"}, {"HH:mm", "HH:mm"},
        {"%-d.%-m.%Y", "d.M.yyyy"},   {"%a %e %b", "EEE d MMM"},      {"%I:%M %p", "hh:mm a"},
    };
    for (const auto& [in, out] : patterns)
        EXPECT_EQ(I::fixDatePattern(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
    EXPECT_EQ(I::fixPatternKeepingZone(QStringLiteral("HH:mm@Europe/Berlin")), QStringLiteral("HH:mm@Europe/Berlin"));
    // Only the part before the @ is a pattern. Run over the whole text, the replacement could
    // change letters in a zone name, such as the A in America/New_York.
    EXPECT_EQ(I::fixPatternKeepingZone(QStringLiteral("DD@Tokyo")), QStringLiteral("dd@Tokyo"));

    // A zone behind a colon or a space is moved behind an @, and tz or clock becomes time on the
    // way. No value means that there is nothing to move: time:HH:mm names no zone, and
    // time@Europe/Berlin has its @ already.
    const std::pair<const char*, std::optional<QString>> zones[] = {
        {"tz:UTC", QStringLiteral("time@UTC")},
        {"date:Europe/Berlin", QStringLiteral("date@Europe/Berlin")},
        {"clock:Tokyo", QStringLiteral("time@Tokyo")},
        {"time:HH:mm Europe/Berlin", QStringLiteral("time:HH:mm@Europe/Berlin")},
        {"time:HH:mm", std::nullopt},
        {"time@Europe/Berlin", std::nullopt},
    };
    for (const auto& [in, out] : zones)
        EXPECT_EQ(I::zoneWithoutItsAt(QString::fromLatin1(in)), out) << in;

    // zoneID goes from a city to a zone identifier, accepts more than one name for the same place
    // and does not mind small letters. A city it does not know and a blank text give no value
    // rather than a default zone, so a wrong time is not shown as if it were right.
    EXPECT_EQ(I::zoneID(QStringLiteral("Munich")), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(I::zoneID(QStringLiteral("münchen")), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(I::zoneID(QStringLiteral("new york")), QStringLiteral("America/New_York"));
    EXPECT_EQ(I::zoneID(QStringLiteral("Atlantis")), std::nullopt);
    EXPECT_EQ(I::zoneID(QStringLiteral("  ")), std::nullopt);
    // systemZone starts from an identifier instead of a city and returns it in the spelling of the
    // zone database.
    EXPECT_EQ(I::systemZone(QStringLiteral("europe/berlin")), QStringLiteral("Europe/Berlin"));
}

// Texts such as battery < 20 and maps with all sorts of keys both end as value, when and, where
// there is something to compare with, than. than is text even if it came as a number: gt with 30
// gives the string 30.
TEST_F(RepairsTest, ConditionsFromTextsAndMaps)
{
    struct Case {
        Json value;
        std::optional<Json> want;
    };
    // Both > and >= end as above, so temp >= 30 becomes above 30. In a=>5 the equals sign is the
    // operator and >5 the text to compare with. Quotes around ok are taken off. main.temp is read
    // as data, while the price, with its space, stays plain text. An unknown comparison like
    // bigger turns into notEmpty and keeps its than, unless a key such as lt says which comparison
    // is meant. Without a value there is no condition.
    const Case cases[] = {
        {"battery < 20", j(R"({"value": "{battery}", "when": "below", "than": "20"})")},
        {"temp >= 30", j(R"({"value": "{weather.temp}", "when": "above", "than": "30"})")},
        {"status == 'ok'", j(R"({"value": "{status}", "when": "equals", "than": "ok"})")},
        {"{data:rate} != 1", j(R"({"value": "{data:rate}", "when": "notEquals", "than": "1"})")},
        {"a=>5", j(R"({"value": "{a}", "when": "equals", "than": ">5"})")},
        {"price", j(R"({"value": "{price}", "when": "notEmpty"})")},
        {"  ", std::nullopt},
        {j(R"({"path": "main.temp", "gt": 30})"), j(R"({"value": "{data:main.temp}", "when": "above", "than": "30"})")},
        {j(R"({"field": "status", "operator": "is not", "compare": "ok"})"),
         j(R"({"value": "{status}", "when": "notEquals", "than": "ok"})")},
        {j(R"({"value": "the price", "when": "exists"})"), j(R"({"value": "the price", "when": "notEmpty"})")},
        {j(R"({"value": "x", "when": "bigger", "than": 3})"), j(R"({"value": "{x}", "when": "notEmpty", "than": "3"})")},
        {j(R"({"value": "x", "when": "bigger", "lt": 3})"), j(R"({"value": "{x}", "when": "below", "than": "3"})")},
        {j(R"({"key": "items.0.name", "when": "missing"})"), j(R"({"value": "{data:items.0.name}", "when": "empty"})")},
        {j(R"({"value": ""})"), std::nullopt},
        {j(R"({"when": "above"})"), std::nullopt},
        {5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        QStringList notes;
        const auto got = I::normalizeCondition(&c.value, context(), notes);
        // Presence is asserted first, so one side cannot be read while the other is empty. Where
        // both are empty, the row has nothing more to compare.
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (got) {
            EXPECT_EQ(sorted(*got), sorted(*c.want));
        }
    }
    // A megabyte of a condition is one linear scan.
    const Json huge = std::string(1 << 20, ' ') + "x" + std::string(1 << 20, ' ') + "<" + "5";
    QStringList notes;
    // The x stands between two runs of 1,048,576 spaces. A scan that starts again at each space
    // would take about 10^12 steps, and the test would appear to hang rather than give a wrong
    // result.
    EXPECT_EQ((*I::normalizeCondition(&huge, context(), notes))["when"], "below");
}

// Loose items get a row each, with one exception: an icon standing alone takes in the next item if
// that is written as an object. So an icon and a text object share a row, while an icon before the
// plain string "end" does not. A VStack becomes one row per child. A list of fixed items inside a
// spread row breaks that row up: X, a, b and Y end in four rows, each with the alignment of the
// row they came from.
TEST_F(RepairsTest, RowsFromListsContainersAndLoneIcons)
{
    struct Case {
        const char* rows;
        const char* want;
    };
    // Spreading puts one spacer behind the first element: A, spacer, B, C. A single element gets
    // none. Numbers are brought into range: gap 100 to 40, cols 9 to 6, cols 2.7 to 2, padding -4
    // to 0. Width 120 is kept as text, like 50%. An alpha of 80 is a percentage and becomes 0.8.
    // card is stored when it is true and left out when false. A row whose elements all fall away
    // goes too, so the group around wobble gives an empty list, but an empty rows list does not
    // hide a text beside it.
    const Case cases[] = {
        {R"(["Hello", {"type": "icon", "symbol": "star"}, {"type": "text", "text": "World"}])",
         R"([{"elements":[{"type":"text","text":"Hello"}]},{"elements":[{"type":"icon","symbol":"star.fill"},{"type":"text","text":"World"}]}])"},
        {R"([{"type": "icon", "symbol": "star"}, {"type": "icon", "symbol": "star"}])",
         R"([{"elements":[{"type":"icon","symbol":"star.fill"},{"type":"icon","symbol":"star.fill"}]}])"},
        {R"([{"type": "icon", "symbol": "star"}, "end"])",
         R"([{"elements":[{"type":"icon","symbol":"star.fill"}]},{"elements":[{"type":"text","text":"end"}]}])"},
        {R"([{"type": "row", "justifyContent": "space-between", "elements": ["A", "B", "C"]}])",
         R"([{"align":"leading","elements":[{"type":"text","text":"A"},{"type":"spacer"},{"type":"text","text":"B"},{"type":"text","text":"C"}]}])"},
        {R"([{"type": "row", "justify": "spread", "elements": ["A"]}])", R"([{"align":"leading","elements":[{"type":"text","text":"A"}]}])"},
        {R"(["x", {"type": "VStack", "children": ["X", "Y"]}])",
         R"([{"elements":[{"type":"text","text":"x"}]},{"elements":[{"type":"text","text":"X"}]},{"elements":[{"type":"text","text":"Y"}]}])"},
        {R"([{"rows": [["A"], ["B"]], "gap": 100}])",
         R"([{"layout":"column","rows":[{"elements":[{"type":"text","text":"A"}]},{"elements":[{"type":"text","text":"B"}]}],"spacing":40}])"},
        {R"([{"layout": "HStack", "cols": 9, "elements": ["A"]}])", R"([{"layout":"row","columns":6,"elements":[{"type":"text","text":"A"}]}])"},
        {R"([{"cols": 2.7, "width": 120, "height": "50%", "padding": -4, "valign": "Middle", "elements": ["A"]}])",
         R"([{"columns":2,"width":"120","height":"50%","padding":0,"elements":[{"type":"text","text":"A"}]}])"},
        {R"([{"valign": "Bottom", "card": "Yes", "elements": ["A"]}, {"panel": 1, "card": false, "elements": ["B"]}])",
         R"([{"valign":"bottom","card":true,"elements":[{"type":"text","text":"A"}]},{"elements":[{"type":"text","text":"B"}]}])"},
        {R"([{"style": {"bg": "#112233", "alpha": 80, "shadow": "yes"}, "elements": ["A"]}])",
         R"([{"style":{"background":["#112233"],"shadow":true,"opacity":0.8},"elements":[{"type":"text","text":"A"}]}])"},
        {R"([{"justify": "space-between", "elements": ["X", {"type": "list", "items": ["a", "b"], "color": "red"}, "Y"]}])",
         R"([{"align":"leading","elements":[{"type":"text","text":"X"}]},{"align":"leading","elements":[{"type":"text","text":"a"}]},{"align":"leading","elements":[{"type":"text","text":"b"}]},{"align":"leading","elements":[{"type":"text","text":"Y"}]}])"},
        {R"([{"type": "group", "elements": [{"type": "wobble"}]}])", R"([])"},
        {R"([{"rows": [], "text": "fallthrough"}])", R"([{"elements":[{"type":"text","text":"fallthrough"}]}])"},
        {R"([1, true, null])", R"([])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        QStringList notes;
        // Both sides go through sorted(), so the order of keys is free. The order of rows and
        // elements is not, because JSON arrays keep theirs.
        EXPECT_EQ(sorted(I::normalizeRows(j(c.rows), context(), notes)), sorted(j(c.want)));
    }
}

// What comes out has a known kind, the stored key names, repaired tokens and numbers in range. An
// element with nothing to show is left out, as with a gauge that has no value, while a divider or
// a clock needs no content and stays.
TEST_F(RepairsTest, ElementsTakeTheirKindsKeysAndLimits)
{
    // Some texts are put together from several keys. The unit km becomes a suffix with a space in
    // front while °C gets none, label and path join as Price {data:price}, and the fields of a
    // list are joined by a middle dot. Names are made up where none is given: the counter labelled
    // Glasses of water is named glasses_of_water, a checklist takes the name of its first item,
    // and a timer is just called timer.
    struct Case {
        const char* element;
        // An array even for a single element, since a row container gives one entry per child. An
        // empty array means that the element was left out.
        const char* want;
        // Set per row because it changes the result: cpu.load without a source is read as {cpu},
        // while price with a main source stays a path into the data.
        I::TokenContext context;
    };
    // Rounding differs by key: decimals 2.9 is cut to 2, while steps 4.5 is rounded to 5. Limits
    // differ as well: steps 20 ends at 12, total 20 stays 20. Of the eleven tasks two have no
    // usable text, and of the other nine the first eight are kept. A timer with duration 0 takes
    // its seconds, 90 / 60 = 1.5 minutes, and 48 hours stop at 1440 minutes. Scale 150 is a
    // percentage and gives 1.5; scale 5 ends at 0.5. An opacity of 0 is dropped rather than
    // stored.
    const Case cases[] = {
        {R"({"type": "row", "children": [{"type": "label", "text": "A"}, "B"]})",
         R"([{"type":"text","text":"A"},{"type":"text","text":"B"}])", context()},
        {R"({"type": "list", "columns": ["title"], "path": "items"})",
         R"([{"type":"list","columns":["{item:title}"],"path":"items","text":"{item:title}"}])", context({}, true)},
        {R"({"type": "heading", "text": "Hi"})", R"([{"type":"text","style":"headline","text":"Hi"}])", context()},
        {R"({"type": "clock"})", R"([{"type":"clock"}])", context()},
        {R"({"type": "clock", "text": "{time:HH:mm}"})", R"([{"type":"text","style":"display","text":"{time:HH:mm}"}])", context()},
        {R"({"type": "worldclock", "city": "Tokyo"})", R"([{"type":"clock","text":"Asia/Tokyo"}])", context()},
        {R"({"type": "clock", "timezone": "europe/berlin"})", R"([{"type":"clock","text":"Europe/Berlin"}])", context()},
        {R"({"type": "clock", "text": "Mars/Olympus"})", R"([{"type":"clock"}])", context()},
        {R"({"type": "wobble", "path": "price"})", R"([{"type":"value","path":"price"}])", context({}, true)},
        {R"({"value": "Hello world"})", R"([{"type":"text","text":"Hello world"}])", context()},
        {R"({"value": "main.temp"})", R"([{"type":"value","path":"main.temp"}])", context({}, true)},
        {R"({"value": "12,5"})", R"([{"type":"text","text":"12,5"}])", context()},
        {R"({"type": "value", "path": "{data:price}"})", R"([{"type":"value","path":"price"}])", context({}, true)},
        {R"({"type": "value", "path": "{weekday}"})", R"([{"type":"value","text":"{weekday}"}])", context({}, true)},
        {R"({"type": "list", "path": "{data.news:items}"})", R"([{"type":"list","path":"news:items"}])", context({"news"})},
        {R"({"type": "value", "path": "p", "decimals": 2.9})", R"([{"type":"value","decimals":2,"path":"p"}])", context({}, true)},
        {R"({"type": "value", "path": "p", "decimals": -1})", R"([{"type":"value","decimals":0,"path":"p"}])", context({}, true)},
        {R"({"type": "value", "path": "p", "format": "%.3f"})", R"([{"type":"value","decimals":3,"path":"p"}])", context({}, true)},
        {R"({"type": "value", "path": "p", "format": "%.9f"})", R"([{"type":"value","decimals":6,"path":"p"}])", context({}, true)},
        {R"({"type": "value", "path": "p", "unit": "km"})", R"([{"type":"value","suffix":" km","path":"p"}])", context({}, true)},
        {R"({"type": "value", "path": "p", "unit": "°C"})", R"([{"type":"value","suffix":"°C","path":"p"}])", context({}, true)},
        {R"({"type": "value", "path": "p", "unit": "%"})", R"([{"type":"value","suffix":" %","path":"p"}])", context({}, true)},
        {R"({"type": "text", "text": "a", "scale": 150, "opacity": 50})", R"([{"type":"text","scale":1.5,"opacity":0.5,"text":"a"}])", context()},
        {R"({"type": "text", "text": "a", "scale": 5, "opacity": 0})", R"([{"type":"text","scale":0.5,"text":"a"}])", context()},
        {R"({"type": "text", "text": "a", "style": 20})", R"([{"type":"text","style":"title","text":"a"}])", context()},
        {R"({"type": "text", "text": "a", "size": "12px"})", R"([{"type":"text","style":"body","text":"a"}])", context()},
        {R"({"type": "gauge"})", R"([])", context()},
        {R"({"type": "divider"})", R"([{"type":"divider"}])", context()},
        {R"({"type": "text", "label": "Price", "path": "price"})", R"([{"type":"text","text":"Price {data:price}"}])", context({}, true)},
        {R"({"type": "text", "label": "N", "path": "news:title"})", R"([{"type":"text","text":"N {data.news:title}"}])", context({"news"}, true)},
        {R"({"type": "text", "label": "CPU", "path": "cpu.load"})", R"([{"type":"text","text":"{cpu}"}])", context()},
        {R"({"type": "icon", "symbol": "🔥", "size": 40})", R"([{"type":"text","text":"🔥","style":"display"}])", context()},
        {R"({"type": "icon", "name": "star"})", R"([{"type":"icon","symbol":"star.fill"}])", context()},
        {R"({"type": "image", "src": "example.com/a.png"})", R"([{"type":"image","text":"https://example.com/a.png"}])", context()},
        {R"({"type": "image", "src": "~/Pictures/a.png"})", R"([{"type":"image","text":"~/Pictures/a.png"}])", context()},
        {R"({"type": "pill"})", R"([{"type":"shape","symbol":"pill"}])", context()},
        {R"({"type": "badge"})", R"([{"type":"shape","symbol":"circle"}])", context()},
        {R"({"type": "shape", "shape": "Hexagon"})", R"([{"type":"shape","symbol":"hexagon"}])", context()},
        {R"({"type": "shape", "shape": "triangle"})", R"([{"type":"shape","symbol":"circle"}])", context()},
        {R"({"type": "calendar", "text": "x", "color": "red"})", R"([{"type":"calendar","color":"negative"}])", context()},
        {R"({"type": "list", "items": ["Milk", "Bread"], "size": 20})", R"([{"type":"text","__lines":["Milk","Bread"],"style":"title"}])", context()},
        {R"({"type": "list", "from": "data.articles", "fields": ["title", "{item:date|relative}"]})",
         R"([{"type":"list","text":"{item:title} · {item:date|relative}","path":"data.articles"}])", context({}, true)},
        {R"({"type": "list", "path": "rows", "titleField": "name", "sort": "-price"})",
         R"([{"type":"list","sort":"price","descending":true,"text":"{item:name}","path":"rows"}])", context({}, true)},
        {R"({"type": "list", "path": "rows", "sort": "Price DESC"})", R"([{"type":"list","sort":"Price","descending":true,"path":"rows"}])", context({}, true)},
        {R"({"type": "list", "path": "rows", "sortBy": "rank", "order": "down"})", R"([{"type":"list","sort":"rank","descending":true,"path":"rows"}])", context({}, true)},
        {R"({"type": "list", "path": "rows", "where": "{title}"})", R"([{"type":"list","where":{"value":"{item:title}","when":"notEmpty"},"path":"rows"}])", context({}, true)},
        {R"({"type": "list", "path": "rows", "limit": 1e300})", R"([{"type":"list","limit":12,"path":"rows"}])", context({}, true)},
        {R"({"type": "bars", "valueKey": "close", "array": "prices"})", R"([{"type":"bars","text":"close","path":"prices"}])", context({}, true)},
        {R"({"type": "bars", "text": "{data:close}", "path": "prices"})", R"([{"type":"bars","path":"prices"}])", context({}, true)},
        {R"({"type": "donut", "items": [30, 70]})", R"([{"type":"donut","items":["30","70"]}])", context()},
        {R"({"type": "pie", "slices": [{"value": 1, "color": "red"}, {"value": 2, "color": "blue"}]})",
         R"([{"type":"donut","items":["1","2"],"colors":["negative","#0A84FF"]}])", context()},
        {R"({"type": "donut", "items": [1, 2, 3, 4, 5, 6, 7]})", R"([{"type":"donut","items":["1","2","3","4","5","6"]}])", context()},
        {R"({"type": "steps", "steps": 20, "value": 1})", R"([{"type":"steps","max":12,"text":"1"}])", context()},
        {R"({"type": "steps", "steps": 20})", R"([])", context()}, // nothing to show
        {R"({"type": "steps", "total": 20, "current": 3})", R"([{"type":"steps","max":20,"text":"3"}])", context()},
        {R"({"type": "steps", "steps": 4.5, "value": 2})", R"([{"type":"steps","max":5,"text":"2"}])", context()},
        {R"({"type": "button", "name": "Open site"})", R"([{"type":"button","text":"Open site"}])", context()},
        {R"({"type": "counter", "text": "Glasses of water", "resetEvery": "Daily"})",
         R"([{"type":"counter","name":"glasses_of_water","reset":"day","text":"Glasses of water"}])", context()},
        {R"({"type": "tally", "reset": "7-d"})", R"([{"type":"counter","name":"count","reset":"week"}])", context()},
        {R"({"type": "tasks", "tasks": ["a", {"task": "b"}, "", {"x": 1}, "c", "d", "e", "f", "g", "h", "i"]})",
         R"([{"type":"checklist","items":["a","b","c","d","e","f","g","h"],"name":"a"}])", context()},
        {R"({"type": "choice", "options": ["Yes"]})", R"([])", context()},
        {R"({"type": "segmented", "options": ["A", "B", "C"], "every": 1})", R"([{"type":"choice","items":["A","B","C"],"name":"view","every":3}])", context()},
        {R"({"type": "timer", "duration": 0, "seconds": 90})", R"([{"type":"timer","name":"timer","minutes":1.5}])", context()},
        {R"({"type": "pomodoro", "hours": 48})", R"([{"type":"timer","name":"timer","minutes":1440}])", context()},
        {R"({"type": "sparkline", "path": "h", "range": "7 days", "tracking": 50, "lines": 3})",
         R"([{"type":"sparkline","span":"week","tracking":10,"path":"h"}])", context({}, true)},
        {R"({"type": "text", "text": "a", "fontFamily": "SF Mono", "fontWeight": "Black", "maxLines": 20})",
         R"([{"type":"text","design":"mono","weight":"heavy","lines":8,"text":"a"}])", context()},
    };
    for (const Case& c : cases) {
        // Prints the input with a failure. With one check for the whole table, the place in the
        // source would not tell which row it was.
        SCOPED_TRACE(c.element);
        EXPECT_EQ(sorted(elementsOf(c.element, c.context)), sorted(j(c.want)));
    }
    // Kind words tell what they were read as; a kind name itself does not.
    QStringList notes;
    elementsOf(R"([{"type": "heading", "text": "Hi"}, {"type": "donut", "items": [1]}, {"type": "wobble"}, {"type": "wobble", "path": "p"}])",
               context({}, true), &notes);
    // The notes follow the order of the elements. donut causes none, and wobble appears twice with
    // different outcomes: without content it is left out, with a path it is read as value.
    EXPECT_EQ(notes, (QStringList{QStringLiteral("Read the element “heading” as “text”."),
                                  QStringLiteral("Left out an element of the unknown kind “wobble”."),
                                  QStringLiteral("Read the element “wobble” as “value”.")}));
    notes.clear();
    elementsOf(R"({"type": "icon", "symbol": "zzq-not-a-symbol"})", context(), &notes);
    // An unknown symbol does not cost the element its place. It is drawn with a substitute, and
    // the note names both the word written and the symbol used.
    EXPECT_EQ(notes, QStringList{QStringLiteral("“zzq-not-a-symbol” is not a symbol; used “circle.fill”.")});
}

// The same keys can mean different things on different elements, so the kind of the element is
// passed along. A url on an image is the picture itself and gives no click, while on a text it
// opens the page.
TEST_F(RepairsTest, ClickActionsInEveryShape)
{
    struct Case {
        const char* element;
        const char* type;
        const char* want; // "" for no action
    };
    // A count target is a name, an operator and a number, built here from separate keys: decrement
    // on Cups is cups-1, by -2 gives cups-2, a reset gives cups=0, and without a name the counter
    // is called count. The step is limited, so 1e300 becomes 10^15. App targets given as app are
    // cut to the bare name: /Applications/Notes.app is Notes, and the .desktop ending goes along
    // with the folders. For the unknown kind wobble the key shortcut decides. A url that does not
    // read as an address gives no action.
    const Case cases[] = {
        {R"({"action": "https://example.com/{data:id}"})", "text", R"({"type":"open","target":"https://example.com/{data:id}"})"},
        {R"({"action": "Reload"})", "text", R"({"type":"refresh"})"},
        {R"({"action": {"do": "launchApp", "bundle_id": "com.apple.Safari"}})", "button", R"({"type":"app","target":"com.apple.Safari"})"},
        {R"({"action": {"type": "app", "path": "/Applications/Safari.app"}})", "button", ""},
        {R"({"action": {"type": "open_app", "app": "/Applications/Notes.app"}})", "button", R"({"type":"app","target":"Notes"})"},
        {R"({"action": {"type": "app", "app": "../../org.gnome.Calculator.desktop"}})", "button", R"({"type":"app","target":"org.gnome.Calculator"})"},
        {R"({"action": {"type": "decrement", "counter": "Cups"}})", "button", R"({"type":"count","target":"cups-1"})"},
        {R"({"action": {"type": "count", "name": "cups", "by": -2}})", "button", R"({"type":"count","target":"cups-2"})"},
        {R"({"action": {"type": "count", "name": "cups", "op": "reset"}})", "button", R"({"type":"count","target":"cups=0"})"},
        {R"({"action": {"type": "tally"}})", "button", R"({"type":"count","target":"count+1"})"},
        {R"({"action": {"type": "count", "by": 1e300}})", "button", R"({"type":"count","target":"count+1000000000000000"})"},
        {R"({"action": {"type": "select", "choice": "view", "option": "week"}})", "button", R"({"type":"choose","target":"view=week"})"},
        {R"({"action": {"type": "choose", "target": "mode=dark"}})", "button", R"({"type":"choose","target":"mode=dark"})"},
        {R"({"action": {"type": "resetTimer", "name": "tea"}})", "button", R"({"type":"timer","target":"tea=0"})"},
        {R"({"action": {"type": "timer", "target": "tea"}})", "button", R"({"type":"timer","target":"tea"})"},
        {R"({"action": {"type": "assign", "variable": "city", "value": "Paris"}})", "button", R"({"type":"set","target":"city=Paris"})"},
        {R"({"action": {"type": "set"}})", "button", ""},
        {R"({"url": "https://example.com/a.png"})", "image", ""},
        {R"({"url": "example.com/page"})", "text", R"({"type":"open","target":"https://example.com/page"})"},
        {R"({"url": "not a link"})", "text", ""},
        {R"({"action": {"kind": "wobble", "shortcut": "Morning"}})", "button", R"({"type":"shortcut","target":"Morning"})"},
        {R"({"action": {"copy": "{cpu}"}})", "button", R"({"type":"copy","target":"{cpu}"})"},
        {R"j({"action": "javascript:alert(1)"})j", "button", R"j({"type":"open","target":"javascript:alert(1)"})j"},
        // A target in the count grammar is read as a click reads it.
        {R"({"action": {"type": "count", "target": "water+3"}})", "button", R"({"type":"count","target":"water+3"})"},
        {R"({"action": {"type": "count", "target": "water-2"}})", "button", R"({"type":"count","target":"water-2"})"},
        {R"({"action": {"type": "count", "target": "water=5"}})", "button", R"({"type":"count","target":"water=5"})"},
        {R"({"action": {"type": "count", "target": "water-"}})", "button", R"({"type":"count","target":"water-1"})"},
        {R"({"action": {"type": "count", "target": "Water + 2"}})", "button", R"({"type":"count","target":"water+2"})"},
        {R"({"action": {"type": "count", "target": "water", "by": 3}})", "button", R"({"type":"count","target":"water+3"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        QStringList notes;
        const auto got = I::normalizeAction(j(c.element), QString::fromLatin1(c.type), context(), notes);
        // No action and an empty want both become an empty string, so one comparison covers
        // presence and content.
        EXPECT_EQ(got ? sorted(*got) : std::string(), *c.want ? sorted(j(c.want)) : std::string());
        // What the importer wrote reads back unchanged.
        if (got) {
            // The stored form is fed in again as an action. A target such as cups-2 must be
            // recognised as complete; taken for a plain name, it would get a step of its own, as
            // the bare water gets +3 from by.
            const auto again = I::normalizeAction(Json{{"action", *got}}, QString::fromLatin1(c.type), context(), notes);
            EXPECT_EQ(again ? sorted(*again) : std::string(), sorted(*got));
        }
    }
}

// Rules choose a colour by a number, so a rule counts only with a comparison, a threshold and a
// colour that can all be read. Others are dropped one by one, and the good ones beside them stay
// in their order.
TEST_F(RepairsTest, ColourRulesInEveryShape)
{
    // min and gt read as above, max and lt as below, and >=80 becomes above 80. In above-5 the
    // hyphen is a minus sign, so the threshold is -5. equals is not taken, nor is the word thirty
    // as a number, nor a rule without a colour. Of six good rules the first four are kept. Colour
    // words lead to roles, so red and danger are both negative and amber is warning, while #0f0 is
    // widened to #00FF00. A single object instead of an array gives no rules.
    const std::pair<const char*, const char*> cases[] = {
        {R"([{"below": 30, "color": "red"}])", R"([{"when":"below","value":30,"color":"negative"}])"},
        {R"([{"min": 50, "colour": "#0f0"}, {"max": 10, "tint": "teal"}])",
         R"([{"when":"above","value":50,"color":"#00FF00"},{"when":"below","value":10,"color":"#40C8E0"}])"},
        {R"([{"if": ">=80", "then": "danger"}, {"when": "lt", "threshold": 5, "color": "amber"}])",
         R"([{"when":"above","value":80,"color":"negative"},{"when":"below","value":5,"color":"warning"}])"},
        {R"([{"when": "equals", "value": 3, "color": "red"}, {"below": "thirty", "color": "red"}, {"below": 30}, 7])", R"([])"},
        {R"([{"if": "> 30", "color": "red"}, {"if": "above 30", "color": "red"}, {"if": "above-5", "color": "red"}])",
         R"([{"when":"above","value":30,"color":"negative"},{"when":"above","value":30,"color":"negative"},{"when":"above","value":-5,"color":"negative"}])"},
        {R"([{"gt":1,"color":"red"},{"gt":2,"color":"red"},{"gt":3,"color":"red"},{"gt":4,"color":"red"},{"gt":5,"color":"red"},{"gt":6,"color":"red"}])",
         R"([{"when":"above","value":1,"color":"negative"},{"when":"above","value":2,"color":"negative"},{"when":"above","value":3,"color":"negative"},{"when":"above","value":4,"color":"negative"}])"},
        {R"({"below": 30, "color": "red"})", R"([])"},
    };
    for (const auto& [rules, want] : cases) {
        SCOPED_TRACE(rules);
        // normalizeRules takes a pointer, so the parsed value needs a name that lives through the
        // call.
        const Json value = j(rules);
        EXPECT_EQ(sorted(I::normalizeRules(&value)), sorted(j(want)));
    }
}

TEST_F(RepairsTest, ExtraSourcesAreNamedOnceEach)
{
    // Runs the whole reader on a small widget with a main source and the given extra ones, and
    // returns each as name=url in stored order. If there is no widget or it has no extra sources,
    // the list is empty and the comparisons below fail.
    const auto names = [](const char* sources) {
        const auto out = I::read(QStringLiteral(R"({"name": "s", "source": "https://main.example", "sources": %1, "rows": []})")
                                     .arg(QString::fromUtf8(sources)),
                                 I::Options{false, true});
        QStringList list;
        if (out.widget && out.widget->extraSources)
            for (const CustomSource& s : *out.widget->extraSources)
                list.append(s.name.value_or(QString()) + u'=' + s.url);
        return list;
    };
    // Sources without a name are numbered s1 and s2 in the order given, and the http address comes
    // out as https.
    EXPECT_EQ(names(R"(["https://a.example", "http://b.example"])"),
              (QStringList{"s1=https://a.example", "s2=https://b.example"}));
    EXPECT_EQ(names(R"({"btc": {"url": "https://btc.example", "name": "other"}, "a": "https://a.example"})"),
              (QStringList{"a=https://a.example", "btc=https://btc.example"})); // keys sorted, the key names it
    // My Feed and my-feed both become my_feed. Tokens find a source by its name, so two under one
    // name could not be told apart; the first keeps it and the second is left out.
    EXPECT_EQ(names(R"([{"name": "My Feed", "url": "https://1.example"}, {"name": "my-feed", "url": "https://2.example"}])"),
              (QStringList{"my_feed=https://1.example"}));
    // An object is read as a map from names to sources, so url is a name here and not the address
    // key of a single source. refresh leads to a number instead of an address and is dropped.
    EXPECT_EQ(names(R"({"url": "https://only.example", "refresh": 5})"), (QStringList{"url=https://only.example"}));
    // The blanks at both ends are trimmed before the name is made, but the exclamation mark still
    // leaves an underscore at the end.
    EXPECT_EQ(I::sourceName(QStringLiteral("  My Feed! ")), QStringLiteral("my_feed_"));
    // The é and the space behind it end as one underscore, not two. A name made of signs alone, as
    // in the next line, comes out empty.
    EXPECT_EQ(I::sourceName(QStringLiteral("Café Prices")), QStringLiteral("caf_prices"));
    EXPECT_EQ(I::sourceName(QStringLiteral("!!!")), QString());
}

TEST_F(RepairsTest, NumbersAreWrittenTheSameInAnyLocale)
{
    // The process runs under German number formatting while this object lives, where the C library
    // writes one half as 0,5. Sizes are stored as text, so a comma from there would end up in the
    // widget.
    const test::GermanLocale german;
    // If the locale cannot be set, the checks below would pass without having tested anything, so
    // the test stops here.
    ASSERT_TRUE(german.active);
    const Json row = j(R"({"width": 0.5, "height": 1234567, "elements": ["a"]})");
    const Json out = I::layoutKeys(row);
    EXPECT_EQ(out["width"], "0.5");
    // Six significant digits, as the %g format gives them: 1234567 is rounded and takes the
    // exponent form, with a point and without grouping signs.
    EXPECT_EQ(out["height"], "1.23457e+06");
}

} // namespace
} // namespace qv
