/*
 * Reads widget definitions from JSON and checks three things about them: the schema level their
 * contents need, what cleaning changes, and which issues are reported in which order. readWidget
 * gives the definition as it was read, and sanitized returns a cleaned copy, leaving the original
 * alone. issues can be asked of either, and the tests use both, because cleaning removes many of
 * the faults that issues would name.
 */
#include "CustomDocumentFixture.h"
#include "custom/document/CustomWidgetDefinition.h"

namespace qv {
namespace {

using CheckingTest = test::CustomFixture;
using test::messages;
using test::readWidget;
using test::withElement;

TEST_F(CheckingTest, SchemaLevels)
{
    struct Case {
        const char* json;
        qint64 level;
    };
    // The level follows from the contents, as none of these texts names a schema, and the most
    // demanding feature decides. Empty lists and a shadow set to false ask for nothing, so that
    // widget stays at 1. The path "events:items" needs 6 on its own, but only 2 when the widget
    // has a source of its own called "events".
    const Case cases[] = {
        {R"({"rows":[{"elements":[{"type":"text","text":"plain"}]}]})", 1},
        {R"({"link":"https://e.example","rows":[]})", 2},
        {R"({"sources":[{"name":"n","url":"https://e.example"}]})", 2},
        {R"({"source":{"url":"https://e.example","format":"csv"}})", 3},
        {R"({"background":["#000000"]})", 4},
        {R"({"rows":[{"card":true,"elements":[]}]})", 5},
        {R"({"alerts":[{"value":"{cpu}","when":"empty"}]})", 6},
        {R"({"rows":[{"rows":[{"elements":[]}]}]})", 6},
        {R"({"source":{"file":"/tmp/a.json"}})", 6},
        {R"({"source":{"url":"https://e.example/{choice:city}"}})", 5},
        {R"({"background":[],"rows":[{"style":{"shadow":false,"background":[]},"elements":[{"type":"text","text":"x"}]}]})", 1},
        {R"({"rows":[{"style":{"shadow":true},"elements":[]}]})", 6},
        {R"({"rows":[{"elements":[{"type":"text","text":"{time|upper}"}]}]})", 3},
        {R"({"rows":[{"elements":[{"type":"text","text":"{item}"}]}]})", 2},
        {R"({"rows":[{"elements":[{"type":"list","descending":true,"path":"a"}]}]})", 2},
        {R"({"rows":[{"elements":[{"type":"heatmap","path":"a"}]}]})", 6},
        {R"({"rows":[{"elements":[{"type":"list","path":"events:items"}]}]})", 6},
        {R"({"sources":[{"name":"events","url":"https://e.example"}],"rows":[{"elements":[{"type":"list","path":"events:items"}]}]})", 2},
        {R"({"rows":[{"elements":[{"type":"text","text":"{cpu|upper}"}]}]})", 3},
        {R"({"rows":[{"elements":[{"type":"text","text":"{greeting}"}]}]})", 4},
        {R"({"rows":[{"elements":[{"type":"text","text":"{calc:[cpu] * 2}"}]}]})", 4},
        {R"({"rows":[{"elements":[{"type":"text","text":"{week}"}]}]})", 5},
        {R"({"rows":[{"elements":[{"type":"text","text":"{cpu|clock}"}]}]})", 5},
        {R"({"rows":[{"elements":[{"type":"text","text":"{var:mood}"}]}]})", 6},
        {R"({"rows":[{"elements":[{"type":"text","text":"{cpu|if:>5?a:b}"}]}]})", 6},
        {R"({"rows":[{"elements":[{"type":"text","text":"{time@Tokyo}"}]}]})", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readWidget(QString::fromUtf8(c.json)).requiredSchema(), c.level) << c.json;
}

TEST_F(CheckingTest, SanitisingNamesSizesSourcesAndAlerts)
{
    // %1 becomes a name of 60 letters, each an e with a separate accent mark, and %2 the list of
    // extra sources. The list is filled in apart so that good and bad entries can stand side by
    // side.
    const CustomWidgetDefinition d = readWidget(QString::fromUtf8(R"({
        "schema": 2, "name": "  %1  ", "symbol": " ", "sizes": ["extraLarge","large","small","large"],
        "link": "  ",
        "source": {"file": " /tmp/feed.xml ", "format": "rss", "refreshSeconds": 5},
        "sources": [%2],
        "background": ["red","nonsense","#0f0","0x30d158","teal"],
        "alerts": [{"value":"{cpu}","when":"empty","than":"3"},{"value":"{cpu}","when":"above"},
                   {"value":" ","when":"empty"},{"value":"{a}","when":"above","than":" 1 ","message":"  "},
                   {"value":"{b}","when":"below","than":"2"},{"value":"{c}","when":"equals","than":"x"},
                   {"value":"{d}","when":"notEmpty"}]})")
                                                     .arg(QString(60, u'e').replace(QStringLiteral("e"), QStringLiteral("e\u0301")))
                                                     .arg(QStringLiteral(R"({"name":"news","url":" https://n.example ","refreshSeconds":604800,"headers":{}},
                   {"name":"News","url":"https://n.example"},{"name":"news","url":"https://n.example"},
                   {"name":"weather","url":"https://w.example","headers":{"X-Key":"k","Bad Name":"v","Bad:Name":"v","":"v","X-Split":"a\r\nb","X-Nul":"a\u0000b"}},
                   {"name":"a","url":"https://a.example"},{"name":"b","url":"https://b.example"})")))
                                              .sanitized();
    // The cut is at 48 characters as a reader sees them, which are 96 code units here, so no
    // letter is parted from its accent.
    EXPECT_EQ(d.name, QString(48, u'e').replace(QStringLiteral("e"), QStringLiteral("e\u0301")));
    EXPECT_EQ(d.symbol, QStringLiteral("square.dashed"));
    // Repeats and extraLarge go, and what is left comes in a fixed order, not the order of the
    // text.
    EXPECT_EQ(d.sizes, (QList<WidgetSize>{WidgetSize::small, WidgetSize::large}));
    EXPECT_FALSE(d.link);
    ASSERT_TRUE(d.source);
    EXPECT_EQ(d.source->file, QStringLiteral("/tmp/feed.xml"));
    EXPECT_EQ(d.source->format, CustomFormat::text);
    // The refresh time is held between a minute and a day: 5 seconds rise to 60 here, and the
    // 604800 of the first extra source fall to 86400.
    EXPECT_EQ(d.source->refreshSeconds, 60);
    ASSERT_TRUE(d.extraSources);
    QStringList names;
    for (const auto& s : *d.extraSources)
        names.append(*s.name);
    // "News" goes for its capital letter and the second "news" as a repeat. Bad entries are
    // dropped before the limit of three is applied, so "a" still fits and "b" does not.
    EXPECT_EQ(names, (QStringList{"news", "weather", "a"}));
    EXPECT_EQ(d.extraSources->at(0).url, QStringLiteral("https://n.example"));
    EXPECT_EQ(d.extraSources->at(0).refreshSeconds, 86400);
    // An empty map of headers becomes no headers at all.
    EXPECT_FALSE(d.extraSources->at(0).headers);
    // Header names that are empty or hold a blank or a colon are dropped, and so are values with a
    // line break or a null character. A line break inside a value could otherwise begin a header
    // of its own.
    EXPECT_EQ(d.extraSources->at(1).headers, (QMap<QString, QString>{{QStringLiteral("X-Key"), QStringLiteral("k")}}));
    // Colours end up as six upper-case hex digits: "red" is looked up by name, "nonsense" is
    // dropped, "#0f0" has each digit doubled, and the 0x form is taken as well.
    EXPECT_EQ(d.background, (QStringList{"#FF453A", "#00FF00", "#30D158"}));
    ASSERT_TRUE(d.alerts);
    // Of seven alerts, the "above" without a limit and the one with a blank value go. Four of the
    // remaining five are kept, so {d} falls off the end.
    ASSERT_EQ(d.alerts->size(), 4);
    // "empty" compares with nothing, so the 3 given with it is removed.
    EXPECT_FALSE(d.alerts->at(0).than);
    EXPECT_EQ(d.alerts->at(1).value, QStringLiteral("{a}"));
    EXPECT_EQ(d.alerts->at(1).than, QStringLiteral("1"));
    EXPECT_FALSE(d.alerts->at(1).message);
    EXPECT_EQ(d.alerts->at(3).value, QStringLiteral("{c}"));
    // Raised from the 2 in the text, because the contents need 6.
    EXPECT_EQ(d.schema, 6);

    CustomWidgetDefinition blank;
    blank.name = QStringLiteral("   ");
    blank.symbol = QStringLiteral(" x");
    // extraLarge is not kept, which would leave no size at all; the three others take its place. A
    // symbol with something in it keeps its blanks, unlike a name, which is trimmed and replaced
    // when nothing is left.
    blank.sizes = {WidgetSize::extraLarge};
    const CustomWidgetDefinition clean = blank.sanitized();
    EXPECT_EQ(clean.name, QStringLiteral("Untitled widget"));
    EXPECT_EQ(clean.symbol, QStringLiteral(" x"));
    EXPECT_EQ(clean.sizes, (QList<WidgetSize>{WidgetSize::small, WidgetSize::wide, WidgetSize::large}));
    blank.schema = 9;
    // The schema is only ever raised here: a 9 from a newer version survives cleaning, so it can
    // still be reported.
    EXPECT_EQ(blank.sanitized().schema, 9);
}

TEST_F(CheckingTest, SanitisingRowsAndElements)
{
    // Built from the inside out: the innermost row says 7, and each pass wraps it in a row one
    // level higher, which ends with seven levels.
    QString nested = QStringLiteral(R"({"elements":[{"text":"7"}]})");
    for (int level = 6; level >= 1; --level)
        nested = QStringLiteral(R"({"elements":[{"text":"%1"}],"rows":[%2]})").arg(level).arg(nested);
    // Both placeholders are filled in one call, so the inserted text is not searched for
    // placeholders again.
    const CustomWidgetDefinition d = readWidget(QStringLiteral(R"({"rows":[
        {"card":false,"columns":9,"padding":-3,"valign":"middle","style":{"shadow":false},"x":-5,"w":500,"showIn":[],
         "width":" 150% ","elements":[
            {"type":"choice","name":"Pick","items":["Red","red","{Blue}"," ","%1"],"every":2.4,"filter":1},
            {"type":"timer","name":"t","minutes":5000},
            {"type":"timer","name":"u","minutes":0},
            {"type":"text","text":"s","minutes":10,"scale":1.005,"opacity":1,"every":5,"span":"day"},
            {"type":"text","scale":3,"opacity":0.1,"tracking":20,"outline":"","decimals":40,"limit":0,"lines":99,"name":"ABCDEFGHIJKLMNOPQRS"},
            {"type":"list","path":"a","descending":true,"sort":"  ","columns":[" a ","","b","c","d","e"],"items":["x"]},
            {"type":"gauge","path":"a","columns":["a"],"sort":"x","where":{"value":"1","when":"empty"}},
            {"type":"icon","symbol":""},
            {"type":"checklist","items":["1","2","3","4","5","6","7","8","9"," "]},
            {"type":"sparkline","path":"a","span":"week"},
            {"type":"rings","items":["1"," ","2","3","4","5","6","7"]}]},
        {"rows":[{"elements":[]}],"elements":[]},
        %2]})")
                                                      .arg(QString(30, u'a'), nested))
                                          .sanitized();
    ASSERT_EQ(d.rows.size(), 2); // the row whose nested rows were all empty is gone
    const CustomRow& r = d.rows[0];
    EXPECT_FALSE(r.card);
    // Numbers out of range move to the nearest bound: 9 columns become 6, a padding of -3 becomes
    // 0, x of -5 becomes 0 and w of 500 becomes 100.
    EXPECT_EQ(r.columns, 6);
    EXPECT_EQ(r.padding, 0);
    EXPECT_FALSE(r.valign);
    // A style that only says "no shadow" says nothing, so it is dropped whole; an empty showIn
    // goes the same way.
    EXPECT_FALSE(r.style);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.w, 100);
    EXPECT_FALSE(r.showIn);
    EXPECT_EQ(r.width, QStringLiteral("100%"));
    const auto& e = r.elements;
    // "red" repeats "Red" apart from its case, the braces are taken off {Blue}, the blank is
    // skipped and the 30 letters are cut to 24.
    EXPECT_EQ(e[0].items, (QStringList{"Red", "Blue", QString(24, u'a')}));
    EXPECT_EQ(e[0].every, 3);
    EXPECT_EQ(e[0].name, QStringLiteral("pick"));
    // A timer runs for at most 1440 minutes, a full day. Zero is not raised to some minimum but
    // removed.
    EXPECT_EQ(e[1].minutes, 1440);
    EXPECT_FALSE(e[2].minutes);
    // Fields that mean nothing for an element's type are removed, so this text loses its minutes,
    // every and span, while the sparkline further down keeps its span.
    EXPECT_FALSE(e[3].minutes);
    // 1.005 is close enough to 1 to count as no scaling, and an opacity of 1 is likewise left out.
    EXPECT_FALSE(e[3].scale);
    EXPECT_FALSE(e[3].opacity);
    EXPECT_FALSE(e[3].every);
    EXPECT_FALSE(e[3].span);
    EXPECT_EQ(e[4].scale, 2);
    EXPECT_EQ(e[4].opacity, 0.2);
    EXPECT_EQ(e[4].tracking, 10);
    EXPECT_FALSE(e[4].outline);
    EXPECT_EQ(e[4].decimals, 6);
    EXPECT_EQ(e[4].limit, 1);
    EXPECT_EQ(e[4].maxLines, 8);
    EXPECT_EQ(e[4].name, QStringLiteral("abcdefghijklmnop"));
    // The sort is blank and goes, and descending goes with it.
    EXPECT_FALSE(e[5].descending);
    EXPECT_FALSE(e[5].sort);
    // Names are trimmed and the empty one skipped before the count of four is applied, so "d" is
    // still in and "e" is not.
    EXPECT_EQ(e[5].columns, (QStringList{"a", "b", "c", "d"}));
    EXPECT_FALSE(e[5].items);
    // A gauge does not keep columns, a sort or a filter, though its path alone would be enough to
    // draw it.
    EXPECT_FALSE(e[6].columns);
    EXPECT_FALSE(e[6].sort);
    EXPECT_FALSE(e[6].filter);
    EXPECT_EQ(e[7].symbol, QStringLiteral("star.fill"));
    EXPECT_EQ(e[8].items->size(), 8);
    EXPECT_EQ(e[9].span, QStringLiteral("week"));
    // Seven items have text, and the blank one takes no place, so the first six of them stay.
    EXPECT_EQ(e[10].items, (QStringList{"1", "2", "3", "4", "5", "6"}));
    // Seven levels: the seventh is cut.
    EXPECT_EQ(d.rows[1].depth(), 6);
    EXPECT_NE(d.rows[0].id, readWidget(QStringLiteral("{}")).id);
}

TEST_F(CheckingTest, ValidationInOrder)
{
    CustomWidgetDefinition empty;
    // Cleaning fills in a name and the sizes, so the missing contents are the only issue left.
    empty = empty.sanitized();
    EXPECT_EQ(messages(empty.issues()), QStringList{"The widget is empty. Add something to show."});
    EXPECT_FALSE(empty.isRenderable());

    // Left uncleaned on purpose: cleaning would drop the bad names, the surplus sources and the
    // empty row, and their messages with them.
    const CustomWidgetDefinition d = readWidget(QStringLiteral(R"({
        "schema": 7, "name": " ", "link": "nope",
        "source": {"url": "{calc:1/3}"},
        "sources": [{"name":"w","url":"https://w.example/{choice:city}"},{"name":"weather","url":"ftp://x.example"},
                    {"name":"weather","url":"http://example.com/feed"},{"name":"Weather","url":"http://192.168.1.5:8080/"},
                    {"name":"p","url":"http://printer.local/"}],
        "rows": [{"showIf":{"value":"{nope}","when":"empty"},"elements":[
                    {"type":"gauge","min":10,"max":10},
                    {"type":"counter"},
                    {"type":"choice","name":"c","items":["one"]},
                    {"type":"button","text":"b"},
                    {"type":"text","text":"{data.news:x} {data.events:y} {cpu||upper}","action":{"type":"open","target":"bare"}},
                    {"type":"list","text":"x"},{"type":"value","text":"{cpu}"}]},
                 {"elements":[]},
                 {"showIf":{"value":"{wat}","when":"empty"},"elements":[{"type":"image"}]}]})"));
    EXPECT_EQ(messages(d.issues()), (QStringList{
        "This widget was made with a newer version (schema 7).",
        "The widget needs a name.",
        "Pick at least one size.",
        "“0.33” isn’t a valid web address.",
        "A widget can read at most 3 extra sources.",
        "ftp:// isn’t supported, use https.",
        "Two sources are both called “weather”.",
        "example.com would be contacted over plain http. Use https, or an address on your own network.",
        "“Weather” isn’t a usable source name. Use 1 to 16 lower-case letters, digits or _.",
        "“nope” isn’t a web link (https:// or http://).",
        "An address uses {choice:city}, but the widget has no switch with that name.",
        "Row 1, element 1 uses {nope}, which doesn’t exist.",
        "Row 1, element 1 has nothing to show.",
        "Row 1, element 1 has a range that goes backwards.",
        "Row 1, element 2: “” isn’t a usable counter name. Use 1 to 16 lower-case letters, digits or _.",
        "Row 1, element 3 is empty.",
        "Row 1, element 4 is a button without an action.",
        "Row 1, element 5: “bare” isn’t a web address.",
        "Row 1, element 5 uses {cpu||upper}, which doesn’t exist.",
        "Row 1, element 5 reads the source “news”, which doesn’t exist.",
        "Row 1, element 6 has nothing to show.",
        "Row 3, element 1 uses {wat}, which doesn’t exist.",
        "Row 3, element 1 is empty.",
    }));
    // Warnings alone still draw.
    const CustomWidgetDefinition warned = withElement(QStringLiteral(R"({"type":"text","text":"{nope}"})")).sanitized();
    // An unknown token is reported but does not block, so the widget is drawn with its one issue
    // standing.
    EXPECT_TRUE(warned.isRenderable());
    EXPECT_EQ(warned.issues().size(), 1);
}

TEST_F(CheckingTest, DataWithoutSourceAndLayoutSize)
{
    const auto issues = [](const QString& json) { return messages(readWidget(json).issues()); };
    const QString dataTwice = QStringLiteral(R"({"name":"n","sizes":["small"],"rows":[{"elements":[
        {"type":"text","text":"{data:price}"},{"type":"text","text":"{data:other}"},{"type":"list","path":"events:items","text":"x"}]}]})");
    // Two elements read data, yet the message comes once. A list over "events:items" needs no
    // source, as the next check shows.
    EXPECT_EQ(issues(dataTwice), QStringList{"This widget reads data, but no data source is set."});
    EXPECT_TRUE(issues(QStringLiteral(R"({"name":"n","sizes":["small"],"rows":[{"elements":[{"type":"list","path":"events:items"}]}]})")).isEmpty());

    QString rows;
    // 81 rows, one more than may be held.
    for (int i = 0; i < 81; ++i)
        rows += QStringLiteral(R"({"elements":[{"text":"r"}]},)");
    // Takes off the last comma, which JSON does not allow.
    rows.chop(1);
    EXPECT_EQ(issues(QStringLiteral(R"({"name":"n","sizes":["small"],"rows":[%1]})").arg(rows)),
              QStringList{"The layout is too large. A widget may nest rows six levels deep and hold 80 rows; the rest is left out."});
}

TEST_F(CheckingTest, EveryMessage)
{
    using I = CustomWidgetIssue;
    using C = CustomWidgetIssue::Case;
    // Positions go in counted from 0 and come out counted from 1: valueWithoutPath(0, 1) reads
    // "Row 1, element 2".
    const std::pair<CustomWidgetIssue, const char*> cases[] = {
        {I::unsupportedSchema(7), "This widget was made with a newer version (schema 7)."},
        {I::badURL(QStringLiteral("x y")), "“x y” isn’t a valid web address."},
        {I::badScheme(QStringLiteral("ftp")), "ftp:// isn’t supported, use https."},
        {I::insecureURL(QStringLiteral("8.1.2.3")), "8.1.2.3 would be contacted over plain http. Use https, or an address on your own network."},
        {I::valueWithoutPath(0, 1), "Row 1, element 2 has nothing to show."},
        {I::emptyElement(1, 0), "Row 2, element 1 is empty."},
        {I::badRange(0, 0), "Row 1, element 1 has a range that goes backwards."},
        {I::unknownToken(QStringLiteral("x"), 2, 0), "Row 3, element 1 uses {x}, which doesn’t exist."},
        {I::badSourceName(QStringLiteral("A")), "“A” isn’t a usable source name. Use 1 to 16 lower-case letters, digits or _."},
        {I::duplicateSource(QStringLiteral("a")), "Two sources are both called “a”."},
        {I::unknownSource(QStringLiteral("n"), 0, 0), "Row 1, element 1 reads the source “n”, which doesn’t exist."},
        {I::badLink(QStringLiteral("l")), "“l” isn’t a web link (https:// or http://)."},
        {I::buttonWithoutAction(0, 0), "Row 1, element 1 is a button without an action."},
        {I::badCounterName(QString(), 0, 0), "Row 1, element 1: “” isn’t a usable counter name. Use 1 to 16 lower-case letters, digits or _."},
        {I::badAction(QStringLiteral("the click action needs a target."), 0, 0), "Row 1, element 1: the click action needs a target."},
        {I::unknownChoice(QStringLiteral("city")), "An address uses {choice:city}, but the widget has no switch with that name."},
        {I::badFile(QStringLiteral("/dev/sda")), "“/dev/sda” isn’t a file this widget can read. Choose a file on this computer."},
        {I::fileDataLeaves(QStringLiteral("The web address")), "The web address uses values from a file on this computer. They may be shown on the tile, but never sent, opened or copied."},
        {I::plain(C::notJSON), "That isn’t valid JSON."},
        {I::plain(C::missingName), "The widget needs a name."},
        {I::plain(C::noSizes), "Pick at least one size."},
        {I::plain(C::noElements), "The widget is empty. Add something to show."},
        {I::plain(C::missingURL), "The data source has no address."},
        {I::plain(C::dataWithoutSource), "This widget reads data, but no data source is set."},
        {I::plain(C::tooManySources), "A widget can read at most 3 extra sources."},
        {I::plain(C::layoutTooLarge), "The layout is too large. A widget may nest rows six levels deep and hold 80 rows; the rest is left out."},
        {I::plain(C::missingFile), "Choose the file this widget reads."},
        {I::linkLocal(QStringLiteral("169.254.169.254")), "169.254.169.254 is a link-local address, as a cloud’s metadata service has; no widget ever asks it."},
    };
    // Kinds in this set stop the widget from being drawn; the others only warn. The loop compares
    // both ways, so a kind that changes sides without a change here fails the test.
    const QSet<C> blocking = {C::unsupportedSchema, C::badURL, C::badScheme, C::insecureURL, C::badSourceName,
                              C::duplicateSource, C::badFile, C::fileDataLeaves, C::notJSON, C::missingName,
                              C::noSizes, C::noElements, C::missingURL, C::tooManySources, C::missingFile, C::linkLocal};
    for (const auto& [issue, text] : cases) {
        EXPECT_EQ(issue.message(), QString::fromUtf8(text));
        EXPECT_EQ(issue.isBlocking(), blocking.contains(issue.kind)) << text;
        // The id is the message itself, so two issues with the same text cannot be told apart by
        // id.
        EXPECT_EQ(issue.id(), issue.message());
    }
}

// 200 rows of 10,000 elements are reported as too large, once; cleaning
// keeps the first 80 rows in document order, nested rows counted.
TEST_F(CheckingTest, AHugeLayoutIsReportedOnceAndCutToItsFirstRows)
{
    QString rows;
    for (int r = 0; r < 200; ++r) {
        QString elements;
        for (int i = 0; i < 50; ++i)
            elements += QStringLiteral(R"({"type":"text","text":"{cpu}"},)");
        elements.chop(1);
        rows += QStringLiteral(R"({"elements":[%1]},)").arg(elements);
    }
    rows.chop(1);
    const CustomWidgetDefinition read = readWidget(QStringLiteral(R"({"name":"n","sizes":["small"],"rows":[%1]})").arg(rows));
    // The uncleaned widget still holds all 200 rows, and the excess gives one message, not one per
    // row.
    EXPECT_EQ(messages(read.issues()),
              QStringList{"The layout is too large. A widget may nest rows six levels deep and hold 80 rows; the rest is left out."});
    const CustomWidgetDefinition d = read.sanitized();
    EXPECT_EQ(d.allRows().size(), CustomRow::maximumRows);
    // The kept rows are kept whole, each with its 50 elements, which gives 4000.
    EXPECT_EQ(d.allElements().size(), 80 * 50);
    EXPECT_TRUE(messages(d.issues()).isEmpty());

    // Nested rows count where they stand: a container and its three rows
    // take four places; a row that cleaning empties takes none.
    QString mixed = QStringLiteral(R"({"rows":[{"elements":[{"text":"n1"}]},{"elements":[{"text":"n2"}]},{"elements":[{"text":"n3"}]}]},)");
    // This row has no elements, so it is emptied by cleaning and must not use up one of the 80
    // places.
    mixed += QStringLiteral(R"({"elements":[]},)");
    for (int r = 0; r < 100; ++r)
        mixed += QStringLiteral(R"({"elements":[{"text":"t%1"}]},)").arg(r);
    mixed.chop(1);
    const CustomWidgetDefinition m = readWidget(QStringLiteral(R"({"name":"n","sizes":["small"],"rows":[%1]})").arg(mixed)).sanitized();
    const QList<CustomRow> flat = m.allRows();
    ASSERT_EQ(flat.size(), 80);
    // Place 0 is the container, 1 to 3 are its nested rows, and t0 follows at 4 because the empty
    // row takes no place. The last place, 79, therefore holds t75.
    EXPECT_EQ(flat[1].elements.first().text, QStringLiteral("n1"));
    EXPECT_EQ(flat[4].elements.first().text, QStringLiteral("t0"));
    EXPECT_EQ(flat[79].elements.first().text, QStringLiteral("t75"));
    // Cleaning again keeps what was kept.
    EXPECT_EQ(m.sanitized().allRows().size(), 80);
}

} // namespace
} // namespace qv
