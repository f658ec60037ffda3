/*
 * Checks how CustomCollections turns a JSON answer into the entries, lines, table rows and chart
 * numbers an element shows. Tests put answers into a value bag, describe an element by its path,
 * sort, filter and limit, and compare what comes out. A path finds the list, the filter and sort
 * settle which entries count and in what order, and the widget size and offset then cut a window
 * from them. The bag is shared state within a test, so a later answer replaces an earlier one for
 * the same source.
 */
#include "CustomFixture.h"
#include "support/QtPrinters.h"
#include "custom/document/CustomElement.h"
#include "custom/stores/CustomCollections.h"
#include "custom/values/CustomValueBag.h"

namespace qv {
namespace {

class CollectionsTest : public test::CustomFixture {
protected:
    CustomValueBag bag = CustomValueBag::empty(now);

    // Without a name the JSON becomes the bag's main data; with one it is the answer of that named
    // source. A failed ASSERT_TRUE leaves only this helper, so the calling test would go on with
    // the old bag.
    void answer(const char* json, const char* name = nullptr)
    {
        const auto doc = CustomJSON::fromJSON(QByteArray(json));
        ASSERT_TRUE(doc);
        if (name)
            bag.named.insert(QString::fromLatin1(name), *doc);
        else
            bag.data = *doc;
    }
    // An unset sort and an empty one are different inputs here, and both have to keep the answer's
    // order.
    static CustomElement list(const char* path, std::optional<QString> sort = std::nullopt, bool descending = false)
    {
        CustomElement e(CustomElementType::list, std::nullopt, QString::fromLatin1(path));
        e.sort = std::move(sort);
        if (descending)
            e.descending = true;
        return e;
    }
    QStringList names(const CustomElement& e, const char* field = "n")
    {
        QStringList out;
        // An entry lacking the field shows up as "?" rather than vanishing, so a wrong entry
        // cannot go unnoticed in a comparison.
        for (const CustomJSON& j : CustomCollections::chosen(e, bag))
            out << j.string(QString::fromLatin1(field)).value_or(QStringLiteral("?"));
        return out;
    }
};

TEST_F(CollectionsTest, NoPathOrNoAnswerShowsNothing)
{
    answer(R"({"items":[{"title":"a"}]})");
    EXPECT_TRUE(CustomCollections::chosen(CustomElement(CustomElementType::list), bag).isEmpty());
    EXPECT_TRUE(CustomCollections::chosen(list(""), bag).isEmpty());
    EXPECT_TRUE(CustomCollections::chosen(list("prices:items"), bag).isEmpty()) << "that source has not answered";
    EXPECT_TRUE(CustomCollections::chosen(list("nothing.here"), bag).isEmpty());
    // The part before the colon names the source. The main data also has an items list, but it
    // must not stand in for prices; the same path finds its entry once that source has answered.
    answer(R"({"items":[{"n":"x"}]})", "prices");
    EXPECT_EQ(names(list("prices:items")), QStringList{"x"});
}

TEST_F(CollectionsTest, FilterRendersEachEntry)
{
    answer(R"({"items":[{"n":"a","price":5},{"n":"b","price":"12,5"},{"n":"c"},{"n":"d","price":11}]})");
    CustomElement e = list("items");
    // The text "12,5" compares as the number 12.5, so b passes along with d at 11. The 5 is too
    // low, and the missing price of c is not above anything.
    e.filter = CustomCondition{QStringLiteral("{item:price}"), CustomCondition::When::above, QStringLiteral("10")};
    EXPECT_EQ(names(e), (QStringList{"b", "d"}));
    e.filter = CustomCondition{QStringLiteral("{item:price}"), CustomCondition::When::empty, std::nullopt};
    EXPECT_EQ(names(e), QStringList{"c"}) << "a missing price renders as the dash, which counts as empty";
    // Equality ignores case: the entry holds "a" and the condition asks for "A".
    e.filter = CustomCondition{QStringLiteral("{item:n}"), CustomCondition::When::equals, QStringLiteral("A")};
    EXPECT_EQ(names(e), QStringList{"a"});
}

TEST_F(CollectionsTest, SortOrdersNumbersDatesTextsThenNothingBothWays)
{
    answer(R"({"nums":[{"n":"ten","v":"10"},{"n":"nine","v":"9"},{"n":"hundred","v":"100"}],
               "dates":[{"n":"second","v":"2026-03-02"},{"n":"first","v":"2026-03-01"}],
               "mixed":[{"n":"none1"},{"n":"text b","v":"item 10"},{"n":"num","v":3},{"n":"obj","v":{"x":1}},
                        {"n":"text a","v":"item 9"},{"n":"flag","v":true},{"n":"none2","v":null}],
               "ties":[{"n":"t1","v":1},{"n":"t2","v":1},{"n":"t0","v":0},{"n":"t3","v":1}]})");
    // Texts that hold numbers sort by value, giving 9, 10, 100; plain text order would put "9"
    // last.
    EXPECT_EQ(names(list("nums", "v")), (QStringList{"nine", "ten", "hundred"}));
    EXPECT_EQ(names(list("nums", "v", true)), (QStringList{"hundred", "ten", "nine"}));
    EXPECT_EQ(names(list("dates", "v")), (QStringList{"first", "second"}));
    // Three groups follow each other: numbers, with true sorting below 3; texts, where "item 9"
    // precedes "item 10"; then entries with a missing, object or null value, in the answer's
    // order.
    EXPECT_EQ(names(list("mixed", "v")), (QStringList{"flag", "num", "text a", "text b", "none1", "obj", "none2"}));
    // Descending turns the order round inside the numbers and inside the texts only. Numbers still
    // precede texts, and entries without a usable value stay last and unreversed.
    EXPECT_EQ(names(list("mixed", "v", true)), (QStringList{"num", "flag", "text b", "text a", "none1", "obj", "none2"}));
    EXPECT_EQ(names(list("ties", "v")), (QStringList{"t0", "t1", "t2", "t3"}));
    // Ties keep the answer's order in this direction too. Reversing the ascending result would
    // give t3, t2, t1, t0 instead.
    EXPECT_EQ(names(list("ties", "v", true)), (QStringList{"t1", "t2", "t3", "t0"}));
    EXPECT_EQ(names(list("ties", "")), (QStringList{"t1", "t2", "t0", "t3"})) << "an empty sort keeps the answer's order";
}

TEST_F(CollectionsTest, LineLimitsPerSize)
{
    struct Case {
        WidgetSize size;
        std::optional<qint64> limit;
        int lines;
    };
    // A limit is held between 1 and a maximum that depends on the size: 20 gives 4 lines on small
    // and 9 on tall, while 0 and -5 give 1. An unset limit takes the size's own default. The
    // largest qint64 must be capped before it is narrowed to int, or it would turn into -1 and end
    // up as one line.
    const Case cases[] = {
        {WidgetSize::small, 20, 4}, {WidgetSize::small, 0, 1},     {WidgetSize::small, -5, 1},
        {WidgetSize::wide, {}, 3},  {WidgetSize::large, {}, 5},    {WidgetSize::tall, 20, 9},
        {WidgetSize::huge, 20, 12}, {WidgetSize::panorama, {}, 6}, {WidgetSize::extraLarge, 12, 12},
        {WidgetSize::banner, {}, 2}, {WidgetSize::grand, std::numeric_limits<qint64>::max(), 12},
    };
    for (const Case& c : cases) {
        CustomElement e(CustomElementType::list);
        e.limit = c.limit;
        EXPECT_EQ(CustomCollections::lineLimit(e, c.size), c.lines) << rawValue(c.size).toStdString();
    }
}

TEST_F(CollectionsTest, WindowLinesAndTableRows)
{
    QByteArray items = R"({"items":[)";
    for (int i = 1; i <= 10; ++i)
        items += QByteArray(i > 1 ? "," : "") + R"({"title":"t)" + QByteArray::number(i) + R"(","name":"n)"
                 + QByteArray::number(i) + R"(","price":)" + QByteArray::number(i) + "}";
    items += "]}";
    answer(items.constData());
    CustomElement e = list("items");
    e.limit = 4;
    const auto titles = [&](qsizetype offset) {
        QStringList out;
        for (const auto& l : CustomCollections::entries(e, bag, WidgetSize::large, offset))
            out << l.line;
        return out;
    };
    // The start is pulled back so the window stays full: ten entries less four lines is 6, so
    // offset 8 shows t7 to t10. A negative offset starts at 0. With no text set, the line is the
    // entry's title.
    EXPECT_EQ(titles(8), (QStringList{"t7", "t8", "t9", "t10"}));
    EXPECT_EQ(titles(-3), (QStringList{"t1", "t2", "t3", "t4"}));
    // When the list is shorter than the window, the start stays at 0 and does not go negative.
    EXPECT_EQ(CustomCollections::windowStart(3, 4, 2), 0);
    e.text = QStringLiteral("{item:name} · {item:nope} · {nope}");
    EXPECT_EQ(titles(0).first(), QStringLiteral("n1 · — · {nope}")) << "a missing field is the dash, an unknown token stays as written";

    // An element without columns gives no table rows, even though its list has entries.
    EXPECT_TRUE(CustomCollections::table(e, bag, WidgetSize::large, 0).isEmpty());
    e.columns = QStringList{"{item:name}", "{item:price|round:1}"};
    const auto rows = CustomCollections::table(e, bag, WidgetSize::large, 1);
    // Has to stop the test on a mismatch, because first() below needs a row that exists.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.first().cells, (QStringList{"n2", "2.0"}));
    EXPECT_EQ(rows.first().item.string(QStringLiteral("name")), QStringLiteral("n2"));
}

// A window reads only its entries when nothing filters or sorts, and the same
// window as the chosen list when something does.
TEST_F(CollectionsTest, SlicesMatchTheChosenWindow)
{
    answer(R"({"items":[{"t":"c","n":3},{"t":"a","n":1},{"t":"e","n":5},{"t":"b","n":2},{"t":"d","n":4}], "one": {"t": "x"}})");
    const auto titles = [](const CustomCollections::Slice& s) {
        QStringList out;
        for (const CustomJSON& j : s.shown)
            out << j.string(QStringLiteral("t")).value_or(QString());
        return out;
    };
    const CustomElement plain = list("items");
    CustomCollections::Slice s = CustomCollections::slice(plain, bag, 2, 9);
    // The count covers the whole list, not the two shown. Offset 9 is pulled back to 5 - 2 = 3,
    // which leaves b and d.
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(s.first, 3);
    EXPECT_EQ(titles(s), (QStringList{"b", "d"}));
    EXPECT_EQ(titles(CustomCollections::slice(plain, bag, 2, -4)), (QStringList{"c", "a"}));
    // Sorting comes before the cut: a, b, c, d, e from position 1 gives b and c.
    s = CustomCollections::slice(list("items", QStringLiteral("n")), bag, 2, 1);
    EXPECT_EQ(s.count, 5);
    EXPECT_EQ(titles(s), (QStringList{"b", "c"}));
    CustomElement filtered = list("items");
    filtered.filter = CustomCondition{QStringLiteral("{item:n}"), CustomCondition::When::above, QStringLiteral("2")};
    // Here the count is taken after the filter: only 3, 5 and 4 are above 2.
    EXPECT_EQ(CustomCollections::slice(filtered, bag, 4, 0).count, 3);
    EXPECT_EQ(CustomCollections::slice(list("one"), bag, 4, 0).count, 0) << "no list there";
    EXPECT_EQ(CustomCollections::slice(list("nope:items"), bag, 4, 0).count, 0);
}

TEST_F(CollectionsTest, SeriesKeepsTheLastNumbers)
{
    QByteArray points = R"({"p":[)";
    for (int i = 1; i <= 30; ++i)
        points += QByteArray(i > 1 ? "," : "") + R"({"v":)" + QByteArray::number(i) + "}";
    points += R"(],"few":[1,2,3,4,5]})";
    answer(points.constData());
    CustomElement chart(CustomElementType::bars, QStringLiteral("v"), QStringLiteral("p"));
    // The newest points are at the end, so the first 6 of 30 are dropped and 7 to 30 remain.
    const QList<double> last = CustomCollections::series(chart, bag, 24);
    ASSERT_EQ(last.size(), 24);
    EXPECT_EQ(last.first(), 7);
    EXPECT_EQ(last.last(), 30);
    // Without a field name the entries themselves are the numbers. A list shorter than the maximum
    // comes back as it is, with no padding.
    CustomElement plain(CustomElementType::curve, std::nullopt, QStringLiteral("few"));
    EXPECT_EQ(CustomCollections::series(plain, bag, 24), (QList<double>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(CustomCollections::series(plain, bag, -1).isEmpty());
    EXPECT_TRUE(CustomCollections::series(CustomElement(CustomElementType::bars), bag, 24).isEmpty());
}

} // namespace
} // namespace qv
