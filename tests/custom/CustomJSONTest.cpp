/*
 * Checks how a JSON document is read, queried, shown and written back. Small documents are parsed
 * by doc() and asked for values by path, where an empty optional is the answer for anything
 * missing or unsuitable; other tests build documents from text, CSV, a feed or a tree made in
 * code. The last groups cover cost as well as results: how often a list is walked for its
 * aggregates, and how many bytes stay mapped. Those two counters are shared by all documents, so a
 * test takes a reading first and compares differences.
 */
#include "CustomFixture.h"
#include "custom/values/CustomJSON.h"
#include "platform/OwnPages.h"

#include <nlohmann/json.hpp>

namespace qv {
namespace {

using JSONTest = test::CustomFixture;
using nlohmann::json;

// A parse that fails is recorded with its text and a null document is returned, so the calling
// test goes on to its other checks instead of dereferencing an empty optional.
CustomJSON doc(const char* text)
{
    auto d = CustomJSON::fromJSON(QByteArray(text));
    EXPECT_TRUE(d) << text;
    return d ? *d : CustomJSON(json());
}

TEST_F(JSONTest, PlainPath)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // Bracket, slash and dotted spellings all end as one dotted path. Empty steps drop out, a [*]
    // becomes entry 0, and an unclosed bracket is discarded. A slash separates steps in "a//b",
    // but in "a/b.c", which also has a dot, it stays part of the key. A bare "$" becomes the empty
    // path, which means the root.
    const Case cases[] = {
        {"$.items[0].title", "items.0.title"}, {"items[0].title", "items.0.title"},
        {"$['items'][*]['title']", "items.0.title"}, {"/items/0/title", "items.0.title"},
        {".items..0.title", "items.0.title"}, {"a/b.c", "a/b.c"}, {"$", ""}, {"$.", ""}, {"a[", "a"},
        {"[0]", "0"}, {"a//b", "a.b"}, {"a.b", "a.b"}, {"  a.b\t", "a.b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomJSON::plainPath(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST_F(JSONTest, Lookups)
{
    const CustomJSON scalar = doc("42");
    // The empty path addresses the root itself, which is how a document that is a single number
    // can be read. A named step into it finds nothing.
    EXPECT_EQ(scalar.number(QString()), 42.0);
    EXPECT_FALSE(scalar.value(QStringLiteral("a")));
    EXPECT_FALSE(doc("null").value(QString()));
    // A null member counts as missing for all three readers, so callers need no separate test for
    // null.
    const CustomJSON nulls = doc(R"({"a": null})");
    EXPECT_FALSE(nulls.value(QStringLiteral("a")));
    EXPECT_FALSE(nulls.number(QStringLiteral("a")));
    EXPECT_FALSE(nulls.string(QStringLiteral("a")));

    // A key of the exact spelling wins. Otherwise case is ignored, but only while the match is
    // unambiguous: "TEMP" could mean either of two keys and gives nothing, whereas "temp" finds a
    // lone "Temp".
    const CustomJSON clash = doc(R"({"Temp": 5, "temp": 6})");
    EXPECT_EQ(clash.number(QStringLiteral("temp")), 6.0);
    EXPECT_FALSE(clash.number(QStringLiteral("TEMP")));
    EXPECT_EQ(doc(R"({"Temp": 5})").number(QStringLiteral("temp")), 5.0);

    const CustomJSON arr = doc("[10, 20, 30]");
    struct Case {
        const char* path;
        std::optional<double> number;
    };
    // Negative positions count from the end, so -1 is 30 and -4 falls before the start. The
    // aggregates give 10 + 20 + 30 = 60 and 60 / 3 = 20, and their names ignore case. A count is a
    // plain number, so no step can follow it. The twenty-digit index does not fit 64 bits and must
    // find nothing rather than wrap round to a real entry.
    const Case cases[] = {
        {"0", 10}, {"-1", 30}, {"-4", std::nullopt}, {"3", std::nullopt}, {"+1", 20}, {"first", 10},
        {"last", 30}, {"count", 3}, {"length", 3}, {"SIZE", 3}, {"@count", 3}, {"@sum", 60}, {"@avg", 20},
        {"@MIN", 10}, {"@max", 30}, {"count.x", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(arr.number(QString::fromUtf8(c.path)), c.number) << c.path;

    // An entry without a readable number is left out of the divisor too: 1.5 + 2 = 3.5, and the
    // average is 3.5 / 2 = 1.75, not a third of the sum.
    const CustomJSON objects = doc(R"([{"p": "1,5"}, {"p": 2}, {"p": "x"}])");
    EXPECT_EQ(objects.number(QStringLiteral("@sum.p")), 3.5);
    EXPECT_EQ(objects.number(QStringLiteral("@avg.p")), 1.75);
    // A field name asked of a list goes to its first entry here, and value() returns the stored
    // text "1,5" without turning it into a number.
    EXPECT_EQ(objects.value(QStringLiteral("p")), json("1,5"));
    // An empty list still has a count, zero, but no first, last or largest entry; a zero from
    // those would look like real data.
    const CustomJSON empty = doc("[]");
    EXPECT_FALSE(empty.value(QStringLiteral("first")));
    EXPECT_FALSE(empty.value(QStringLiteral("last")));
    EXPECT_FALSE(empty.value(QStringLiteral("@max")));
    EXPECT_EQ(empty.number(QStringLiteral("count")), 0.0);

    EXPECT_EQ(doc(R"({"a": 1, "a": 2})").number(QStringLiteral("a")), 2.0) << "a later member of one key wins";
    // A dot in a path always separates steps, so a key that contains one cannot be reached. A key
    // with a slash can, as long as the path also has a dot.
    EXPECT_FALSE(doc(R"({"a.b": 1})").value(QStringLiteral("a.b")));
    EXPECT_EQ(doc(R"({"a/b": {"c": 1}})").number(QStringLiteral("a/b.c")), 1.0);
    // Entries that are not numbers are skipped, so the result may be shorter than the list and
    // positions need not line up. The second argument names the field to take from each entry, and
    // "0x10" reads as 16.
    EXPECT_EQ(*doc(R"({"a": [1, "2", "x"]})").numbers(QStringLiteral("a")), (QList<double>{1, 2}));
    EXPECT_EQ(doc(R"({"a": [{"v": 1}, {"v": "0x10"}]})").numbers(QStringLiteral("a"), QStringLiteral("v"))->last(), 16.0);
    EXPECT_EQ(doc(R"({"a": [{"v": 1}, {"v": 2}]})").entries(QStringLiteral("a"))->size(), 2);
    EXPECT_FALSE(doc(R"({"a": 1})").entries(QStringLiteral("a")));
}

TEST_F(JSONTest, NumberRule)
{
    struct Case {
        json value;
        std::optional<double> number;
    };
    // A lone comma is a decimal mark, but text with both comma and point is refused, since which
    // one groups thousands is unclear. Hex text may carry a sign: 0x1F is 16 + 15 = 31. Spaces are
    // not trimmed. Infinity, NaN and 1e999, which overflows a double, give nothing, so callers get
    // finite numbers.
    const Case cases[] = {
        {json(3.5), 3.5}, {json(true), 1}, {json(false), 0}, {json(7), 7}, {json("3,5"), 3.5},
        {json("1.234,5"), std::nullopt}, {json("1,234.5"), std::nullopt}, {json(" 3"), std::nullopt},
        {json("0x1F"), 31}, {json("-0x10"), -16}, {json("inf"), std::nullopt}, {json("nan"), std::nullopt},
        {json("1e999"), std::nullopt}, {json(nullptr), std::nullopt}, {json::array(), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CustomJSON::numberOf(c.value), c.number) << c.value.dump();
}

TEST_F(JSONTest, DisplayStrings)
{
    const CustomJSON d = doc(R"({"t": true, "i": 3, "f": 3.14159, "g": 1234567, "h": 1e16,
        "a": [1,2,3,4,5,6,7,8,9,10,11,12], "o": {}, "day": "2026-03-01", "odd": "2026-03-01X09:30",
        "bad": "2026-13-45", "s": "plain"})");
    EXPECT_EQ(d.string(QStringLiteral("t")), QStringLiteral("Yes"));
    EXPECT_EQ(d.string(QStringLiteral("i")), QStringLiteral("3"));
    EXPECT_EQ(d.string(QStringLiteral("f")), QStringLiteral("3.14"));
    EXPECT_EQ(d.string(QStringLiteral("g")), QStringLiteral("1,234,567"));
    // 1e16 is parsed as a floating-point number and is shown with two decimals although it is
    // whole; the integers above have none.
    EXPECT_EQ(d.string(QStringLiteral("h")), QStringLiteral("10,000,000,000,000,000.00"));
    // A list is shown as its length, 12 here, while an object has no display text at all.
    EXPECT_EQ(d.string(QStringLiteral("a")), QStringLiteral("12"));
    EXPECT_FALSE(d.string(QStringLiteral("o")));
    // Text is rewritten only when it is a real date in a known form. Month 13, or an X where the T
    // belongs, leaves it exactly as it came.
    EXPECT_EQ(d.string(QStringLiteral("day")), QStringLiteral("1 Mar"));
    EXPECT_EQ(d.string(QStringLiteral("odd")), QStringLiteral("2026-03-01X09:30"));
    EXPECT_EQ(d.string(QStringLiteral("bad")), QStringLiteral("2026-13-45"));
    EXPECT_EQ(d.string(QStringLiteral("s")), QStringLiteral("plain"));
    // The second argument is the moment to compare with. A time on that same day, 10 March, is
    // shown without its date; one on another day gets the date as well. The space before AM is a
    // narrow no-break one.
    EXPECT_EQ(CustomJSON::readable(QStringLiteral("2026-03-10T09:30:00Z"), now), QStringLiteral("9:30\u202fAM"));
    EXPECT_EQ(CustomJSON::readable(QStringLiteral("2026-03-01T09:30:00Z"), now), QStringLiteral("Mar 1, 2026, 9:30\u202fAM"));
}

TEST_F(JSONTest, Walk)
{
    const CustomJSON d = doc(R"({"b": [1, 2], "a": {"x": 1}, "B": {}})");
    QStringList all;
    CustomJSON::walk(d.root(), QString(), all, 10);
    // Keys come in sorted order, not in the order written, and only leaves are listed, so the
    // empty object "B" leaves no path.
    EXPECT_EQ(all, (QStringList{"a.x", "b.0", "b.1"}));
    QStringList one;
    CustomJSON::walk(d.root(), QString(), one, 1);
    EXPECT_EQ(one, QStringList{"a.x"});
    QStringList numbers;
    // A list contributes its first ten entries at most, 0 to 9, even where the overall limit of
    // 100 would allow all twenty.
    CustomJSON::walk(json(std::vector<int>(20, 1)), QString(), numbers, 100);
    EXPECT_EQ(numbers.size(), 10);
    EXPECT_EQ(numbers.last(), QStringLiteral("9"));
    QStringList none;
    // A scalar root has no path below it, so nothing is listed.
    CustomJSON::walk(json(5), QString(), none, 10);
    EXPECT_TRUE(none.isEmpty());
    // A tree built in code, far deeper than any answer, walks without recursion.
    json deep = 1;
    // Each turn wraps the nest so far in one more list. Moving it matters: a copy would duplicate
    // the whole nest on every turn.
    for (int i = 0; i < 20000; ++i)
        deep = json::array({std::move(deep)});
    QStringList deepPaths;
    CustomJSON::walk(deep, QString(), deepPaths, 5);
    EXPECT_EQ(deepPaths.size(), 1);
}

TEST_F(JSONTest, Formats)
{
    // The JSON reader is strict: a trailing comma, bytes that are not UTF-8 and a number too large
    // for a double each refuse the whole document.
    EXPECT_FALSE(CustomJSON::fromJSON("{\"a\": 1,}"));
    EXPECT_FALSE(CustomJSON::fromJSON("\xff\xfe"));
    EXPECT_FALSE(CustomJSON::fromJSON("\"caf\xe9\""));
    EXPECT_FALSE(CustomJSON::fromJSON("1e999"));
    EXPECT_TRUE(CustomJSON::fromJSON("\"x\""));
    // Nesting may go 512 levels deep and no further. The last case makes sure that very deep input
    // is refused without exhausting the stack.
    EXPECT_TRUE(CustomJSON::fromJSON(QByteArray(512, '[') + QByteArray(512, ']')));
    EXPECT_FALSE(CustomJSON::fromJSON(QByteArray(513, '[') + QByteArray(513, ']')));
    EXPECT_FALSE(CustomJSON::fromJSON(QByteArray(100000, '[') + QByteArray(100000, ']')));

    // The text is trimmed at its ends and keeps its inner blank lines, while count and lines leave
    // blank lines out and trim what remains. That is why lines.1 is "two" and not the empty line.
    const auto text = CustomJSON::fromText(" one \n\n  two\t\r\n");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(QStringLiteral("text")), QStringLiteral("one \n\n  two"));
    EXPECT_EQ(text->number(QStringLiteral("count")), 2.0);
    EXPECT_EQ(text->string(QStringLiteral("lines.1")), QStringLiteral("two"));
    // Unlike JSON, plain text that is not valid UTF-8 is still accepted, and byte E9 is read as
    // Latin-1.
    const auto latin = CustomJSON::fromText("caf\xe9");
    ASSERT_TRUE(latin);
    EXPECT_EQ(latin->string(QStringLiteral("text")), QStringLiteral("caf\u00e9"));

    // The separator is found from the content: semicolons win here, so the comma in "price,eur"
    // and in the prices is data. The rows have two fields for three columns.
    QByteArray csv = "name;price,eur;n\n";
    for (int i = 0; i < 600; ++i)
        csv += "item" + QByteArray::number(i) + ";" + QByteArray::number(i) + ",5\n";
    csv += "short\n";
    const auto table = CustomJSON::fromCSV(csv);
    ASSERT_TRUE(table);
    // 601 rows were given and the first 500 are kept.
    EXPECT_EQ(table->number(QStringLiteral("count")), 500.0);
    EXPECT_EQ(table->number(QStringLiteral("rows.1.price,eur")), 1.5); // "1,5" reads as a number
    EXPECT_EQ(table->number(QStringLiteral("rows.1.n")), std::nullopt);
    EXPECT_EQ(table->value(QStringLiteral("columns")), json({"name", "price,eur", "n"}));
    EXPECT_EQ(table->string(QStringLiteral("rows.0.name")), QStringLiteral("item0"));
    // With no semicolon about, the comma separates. The second row is short, so its b is absent
    // instead of empty, and the sum of a is 1 + 2 = 3.
    const auto numbersTable = CustomJSON::fromCSV("a,b\n1,x\n2");
    ASSERT_TRUE(numbersTable);
    EXPECT_EQ(numbersTable->number(QStringLiteral("rows.@sum.a")), 3.0);
    EXPECT_FALSE(numbersTable->value(QStringLiteral("rows.1.b")));
    EXPECT_FALSE(CustomJSON::fromCSV(""));

    const auto feed = CustomJSON::fromFeed(
        "<rss version=\"2.0\"><channel><title>News</title><item><title>One</title><link>https://example.com/1</link>"
        "</item></channel></rss>");
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->string(QStringLiteral("items.0.title")), QStringLiteral("One"));
    EXPECT_EQ(feed->number(QStringLiteral("count")), 1.0);
    EXPECT_FALSE(CustomJSON::fromFeed("{}"));
}

// An aggregate walks its list once per document, whatever asks for it and
// how often; one over a field no entry has, or entries of mixed kinds,
// gives nothing (or the numbers there are) and is not walked again either.
TEST_F(JSONTest, AggregatesAreWorkedOutOncePerDocument)
{
    // The readable values of p are 2, 3.5 and 1 for true; the list [1] is no number. Hence the sum
    // 6.5, the largest 3.5, the smallest 1 and the average 6.5 / 3, shown as 2.17.
    const CustomJSON d = doc(R"({"items": [{"p": 2, "k": "x"}, {"p": "3,5"}, {"p": true}, {"p": [1]}],
                                 "other": [1, 2]})");
    const quint64 before = CustomJSON::aggregateWalks();
    EXPECT_EQ(d.number(QStringLiteral("items.@sum.p")), 6.5);
    EXPECT_EQ(d.number(QStringLiteral("items.@max.p")), 3.5);
    EXPECT_EQ(d.string(QStringLiteral("items.@avg.p")), QStringLiteral("2.17"));
    EXPECT_EQ(d.number(QStringLiteral("items.@min.p")), 1.0);
    EXPECT_EQ(CustomJSON::aggregateWalks(), before + 1) << "four aggregates of one field, one walk";
    for (int tick = 0; tick < 3; ++tick) {
        EXPECT_FALSE(d.number(QStringLiteral("items.@sum.nowhere")));
        EXPECT_FALSE(d.number(QStringLiteral("items.@avg.k")));
    }
    // One walk for p and one for each of the two fields without numbers. The misses are remembered
    // too, otherwise three rounds would have added six walks.
    EXPECT_EQ(CustomJSON::aggregateWalks(), before + 3);
    // A copy of the document, an entry's document and another list keep their own.
    const CustomJSON copy = d;
    // The copy already has the figures worked out for the original, so asking it costs no walk.
    EXPECT_EQ(copy.number(QStringLiteral("items.@sum.p")), 6.5);
    EXPECT_EQ(CustomJSON::aggregateWalks(), before + 3);
    EXPECT_EQ(d.number(QStringLiteral("other.@sum")), 3.0);
    EXPECT_EQ(CustomJSON::aggregateWalks(), before + 4);
    EXPECT_EQ(CustomJSON::fromJSON(d.compactData().value())->number(QStringLiteral("items.@sum.p")), 6.5);
    EXPECT_EQ(CustomJSON::aggregateWalks(), before + 5) << "a new answer is worked out anew";
}

// The compact tree writes back what nlohmann would write, reads as the
// parse did, and compares by value across documents.
TEST_F(JSONTest, CompactTreeKeepsTheAnswer)
{
    // The last number of b is the largest unsigned 64-bit value, which a double could not hold
    // exactly.
    const char* text = R"({"b": [1, -2, 3.5, 1e300, "t\u00e9xt\n", true, null, 18446744073709551615],
                          "a": {"z": {}, "y": []}, "B": "x"})";
    const CustomJSON d = doc(text);
    // nlohmann writes object keys sorted, so equal bytes also prove the key order of the compact
    // tree.
    EXPECT_EQ(d.compactData(), QByteArray::fromStdString(json::parse(text).dump()));
    EXPECT_EQ(d.root().toJSON(), json::parse(text));
    EXPECT_FALSE(d.compactData(20)) << "written no further than its limit";
    // An entry is a document of its own, and the empty path reads its root.
    EXPECT_EQ(d.entries(QStringLiteral("b"))->at(4).string(QString()), QStringLiteral("t\u00e9xt\n"));
    EXPECT_EQ(d.entries(QStringLiteral("b"))->at(7).value(QString()), json(18446744073709551615ULL));
    EXPECT_EQ(doc("[1, {\"a\": [2]}]"), doc("[1.0, {\"a\": [2]}]"));
    EXPECT_FALSE(doc("[1, {\"a\": [2]}]") == doc("[1, {\"a\": [3]}]"));
    EXPECT_FALSE(doc(R"({"a": 1})") == doc(R"({"b": 1})"));
    EXPECT_EQ(CustomJSON(json::parse(text)), d);
    // NaN and invalid UTF-8 cannot come from a parse but can be put into a tree in code. JSON has
    // no way to write them, so the whole output is refused.
    EXPECT_FALSE(CustomJSON(json::array({std::nan("")})).compactData());
    EXPECT_FALSE(CustomJSON(json::array({std::string("\xff")})).compactData());
    // The limit refuses exactly what is written longer, however near (a
    // member given twice keeps only its last value and writes only that).
    for (const char* t : {R"({"a": "xyz", "b": [1, 2, {"c": null}]})", R"(["\u00e9\n\"", true, -0.5])",
                          R"({"k": {"k": {"k": "kk"}}})", R"({"a": "a long text given first", "a": 1})"}) {
        SCOPED_TRACE(t);
        // The length of the full output is the exact limit. In the last row the output is {"a":1},
        // 7 bytes, so 7 must pass and 6 must fail whatever the length of the value that was
        // replaced.
        const QByteArray whole = doc(t).compactData().value();
        EXPECT_EQ(doc(t).compactData(whole.size()), whole);
        EXPECT_FALSE(doc(t).compactData(whole.size() - 1));
        EXPECT_EQ(doc(t).at(doc(t).root()).compactData(whole.size()), whole);
    }
}

TEST_F(JSONTest, TwoMegabyteArray)
{
    QByteArray big = "[";
    while (big.size() < 2 * 1024 * 1024)
        big += "{\"v\": 1.5, \"t\": \"x\"},";
    // The closing 1 takes up the trailing comma, which the strict parser would refuse. It has no v
    // and so adds nothing to the sum.
    big += "1]";
    const auto d = CustomJSON::fromJSON(big);
    ASSERT_TRUE(d);
    QStringList paths;
    CustomJSON::walk(d->root(), QString(), paths, 100);
    // Ten entries of the list with two leaves each.
    EXPECT_EQ(paths.size(), 20);
    EXPECT_GT(*d->number(QStringLiteral("@sum.v")), 1000.0);
}

// A large answer's tree lies in pages of its own and its parse keeps none:
// letting the document go gives them all back at once. Two such answers
// compare value by value, down to the last.
TEST_F(JSONTest, ALargeAnswerGivesItsPagesBack)
{
    QByteArray big = "{\"items\": [";
    for (int i = 0; i < 26785; ++i)
        big += "{\"id\":" + QByteArray::number(i) + ",\"name\":\"Item " + QByteArray::number(i) + "\",\"price\":1.5},";
    big += "{\"id\": 0}]}";
    QByteArray changed = big;
    // The fourth byte from the end is the 0 of the last id. Both texts keep one length and differ
    // in their final value alone, so the comparison has to run to the very end to tell them apart.
    changed[changed.size() - 4] = '1';
    const std::size_t before = platform::OwnPages::mappedBytes();
    {
        // The inner scope ends the document's life before the final reading below.
        const std::optional<CustomJSON> d = CustomJSON::fromJSON(big);
        ASSERT_TRUE(d);
        const std::size_t mapped = platform::OwnPages::mappedBytes() - before;
        EXPECT_GE(mapped, std::size_t(d->heldBytes()) * 9 / 10) << "the tree is in pages of its own";
        EXPECT_LE(mapped, std::size_t(d->heldBytes()) + 2 * 4096) << "and nothing of the parse is";
        EXPECT_EQ(*d, *CustomJSON::fromJSON(big));
        EXPECT_FALSE(*d == *CustomJSON::fromJSON(changed));
        EXPECT_EQ(d->number(QStringLiteral("items.@count")), 26786.0);
    }
    // Equality is exact on purpose: a single page kept back would show here.
    EXPECT_EQ(platform::OwnPages::mappedBytes(), before);
}

} // namespace
} // namespace qv
