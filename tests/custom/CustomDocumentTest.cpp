/*
 * Hands JSON text to CustomCoding and compares the definition that comes out, or the describe()
 * line of the failure, with exact values. Definitions are also written out and read again, which
 * holds reader and writer to one form. Further tests call the definition's own helpers and the
 * importer that finds JSON inside other text. The last test uses eachValue to swap one value of a
 * fixture document at a time and requires a failure to point at or above the swapped value.
 */
#include "CustomDocumentFixture.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "custom/importer/CustomWidgetImporter.h"

#include <QDir>
#include <QFile>

namespace qv {
namespace {

using DocumentTest = test::CustomFixture;
using test::readFailure;
using test::readWidget;

TEST_F(DocumentTest, AnEmptyObjectReadsWithTheDefaultsAndWritesTheLowestSchema)
{
    const CustomWidgetDefinition d = readWidget(QStringLiteral("{}"));
    // Without a schema key the definition reads as 6, while write() puts out the level the content
    // needs, here 1, so the two numbers differ for the same widget.
    EXPECT_EQ(d.schema, 6);
    EXPECT_FALSE(d.id.isNull());
    EXPECT_EQ(d.name, QString());
    EXPECT_EQ(d.symbol, QStringLiteral("square.dashed"));
    EXPECT_TRUE(d.sizes.isEmpty());
    EXPECT_TRUE(d.rows.isEmpty());
    const auto written = CustomCoding::write(d);
    EXPECT_EQ(written["schema"], 1);
    EXPECT_FALSE(written.contains("link"));
    EXPECT_FALSE(written.contains("alerts"));
    // A missing id is made up anew on each read, so two reads of the same text are not equal.
    EXPECT_NE(readWidget(QStringLiteral("{}")).id, d.id);
}

// Strict keys fail the document with the coding path of the value; lenient
// keys lose only their own field.
TEST_F(DocumentTest, StrictKeysFailWithTheirPath)
{
    struct Case {
        const char* json;
        const char* failure;
    };
    // Another JSON kind is the wrong kind, a string with no meaning for its key is unreadable, and
    // a null in a list is missing. The two limits are 2^64, too big even for an unsigned 64-bit
    // integer, and 2^63, one more than a signed one holds; neither may be rounded or wrapped. The
    // braced UUID is refused although QUuid::fromString would take it. At the root the path is
    // empty, so that line ends in a blank.
    const Case cases[] = {
        {R"({"rows":5})", "wrong kind of value at rows"},
        {R"({"rows":[{"elements":[{"type":"gauge","min":"10"}]}]})", "wrong kind of value at rows.[0].elements.[0].min"},
        {R"({"rows":[{"elements":[{},{"decimals":2.5}]}]})", "wrong kind of value at rows.[0].elements.[1].decimals"},
        {R"({"rows":[{"elements":[{"limit":18446744073709551616}]}]})", "wrong kind of value at rows.[0].elements.[0].limit"},
        {R"({"rows":[{"elements":[{"limit":9223372036854775808}]}]})", "wrong kind of value at rows.[0].elements.[0].limit"},
        {R"({"rows":[{"align":"middle","elements":[]}]})", "unreadable value at rows.[0].align"},
        {R"({"id":"not a uuid"})", "unreadable value at id"},
        {R"({"id":"{6F9619FF-8B86-D011-B42D-00CF4FC964FF}"})", "unreadable value at id"},
        {R"({"name":7})", "wrong kind of value at name"},
        {R"({"sizes":["small",null]})", "missing value at sizes.[1]"},
        {R"({"source":{"url":"https://a.example","refreshSeconds":"60"}})", "wrong kind of value at source.refreshSeconds"},
        {R"({"sources":[{"url":"x","headers":{"A":1}}]})", "wrong kind of value at sources.[0].headers.A"},
        {R"([1,2])", "wrong kind of value at "},
        {R"({"rows":[],})", "not valid JSON"},
        {R"({"a":"\ud800"})", "not valid JSON"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readFailure(QString::fromUtf8(c.json)), QString::fromUtf8(c.failure)) << c.json;
}

TEST_F(DocumentTest, LenientKeysLoseOnlyTheirField)
{
    const CustomWidgetDefinition d = readWidget(QStringLiteral(R"({
        "background": 5,
        "alerts": [{"value":"{cpu}","when":"above","than":"80"},{"value":"{cpu}","when":"sometimes"}],
        "sizes": ["large","huge!","small","large"],
        "sources": [],
        "rows": [{
            "showIf": {"value":"{cpu}","when":"above","than":80},
            "showIn": ["small","huge","nope"], "card": "yes", "layout": "spiral", "width": 120, "height": 0.5,
            "style": {"corner":"round","shadow":true},
            "elements": [
                {"type":"Gauge","text":"x","lines":2.5,"minutes":"5","maxLines":3,
                 "rules":[{"when":"below","value":20,"color":"red"},{"when":"above","value":90}],
                 "action":{"type":"launch","target":"x"},"where":{"value":"{item:x}"},"style":"huge"},
                {"type":7,"lines":3,"items":[]}
            ]}]})"));
    EXPECT_FALSE(d.background);
    EXPECT_FALSE(d.alerts); // one unreadable alert loses them all
    EXPECT_FALSE(d.extraSources);
    // The unknown name is dropped, the order stays and the second large is kept. A null in the
    // same list would fail the whole document instead.
    EXPECT_EQ(d.sizes, (QList<WidgetSize>{WidgetSize::large, WidgetSize::small, WidgetSize::large}));
    ASSERT_EQ(d.rows.size(), 1);
    const CustomRow& r = d.rows.first();
    EXPECT_FALSE(r.showIf);
    EXPECT_EQ(r.showIn, (QList<WidgetSize>{WidgetSize::small, WidgetSize::huge}));
    EXPECT_FALSE(r.card);
    EXPECT_FALSE(r.layout);
    // Width and height are text, yet a JSON number is taken as well: 120 is read as the string
    // 120.
    EXPECT_EQ(r.width, QStringLiteral("120"));
    EXPECT_EQ(r.height, QStringLiteral("0.5"));
    EXPECT_FALSE(r.style);
    ASSERT_EQ(r.elements.size(), 2);
    const CustomElement& e = r.elements[0];
    // Type names are matched by exact case, so Gauge is unknown. An unknown name and a value of
    // another kind, like the 7 below, both fall back to text.
    EXPECT_EQ(e.type, CustomElementType::text);
    EXPECT_EQ(e.text, QStringLiteral("x"));
    // The JSON key for maxLines is lines. Its 2.5 is no whole number and is dropped, and a key
    // spelled maxLines does not fill the field either.
    EXPECT_FALSE(e.maxLines);
    EXPECT_FALSE(e.minutes);
    EXPECT_FALSE(e.rules);
    EXPECT_FALSE(e.action);
    EXPECT_FALSE(e.filter);
    EXPECT_FALSE(e.style);
    EXPECT_EQ(r.elements[1].type, CustomElementType::text);
    EXPECT_EQ(r.elements[1].maxLines, 3);
    EXPECT_FALSE(r.elements[1].items);
}

TEST_F(DocumentTest, SourcesReadAndWriteTheirInvariants)
{
    const CustomWidgetDefinition d = readWidget(QStringLiteral(R"({
        "source": {"url":"https://a.example/x","format":"json"},
        "sources": [{"name":"f","file":"~/notes.csv","url":"https://b.example","headers":{"K":"v"},"format":"csv"},
                    {"name":"x","url":"https://c.example","format":"xml"}]})"));
    ASSERT_TRUE(d.source);
    // The format json is held as no format at all, just like the unknown xml further down, so the
    // writer leaves the key out for it.
    EXPECT_FALSE(d.source->format);
    EXPECT_EQ(d.source->refreshSeconds, 900);
    // With both a file and an address given, the file wins: url comes out empty and the headers
    // are dropped. The path keeps its ~ through reading and writing and is not tied to one home
    // directory.
    const CustomSource& f = d.extraSources->at(0);
    EXPECT_TRUE(f.isFile());
    EXPECT_EQ(f.url, QString());
    EXPECT_FALSE(f.headers);
    EXPECT_EQ(f.format, CustomFormat::csv);
    EXPECT_FALSE(d.extraSources->at(1).format);
    const auto written = CustomCoding::write(d);
    EXPECT_FALSE(written["source"].contains("format"));
    EXPECT_FALSE(written["sources"][0].contains("url"));
    EXPECT_EQ(written["sources"][0]["file"], "~/notes.csv");
}

// Read, write and read again gives an equal definition at every schema level.
TEST_F(DocumentTest, RoundTripsEverySchemaLevel)
{
    const QDir fixtures(QStringLiteral(QV_CUSTOM_FIXTURES));
    const QStringList files = fixtures.entryList({QStringLiteral("schema-*.json")}, QDir::Files, QDir::Name);
    // A wrong or empty directory would let the loop pass without a single check. Adding a fixture
    // file means raising this number.
    ASSERT_EQ(files.size(), 6);
    for (const QString& name : files) {
        QFile file(fixtures.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const CustomWidgetDefinition first = readWidget(QString::fromUtf8(file.readAll()));
        const CustomWidgetDefinition again = readWidget(QString::fromStdString(CustomCoding::write(first).dump()));
        // The level is the one character after the seven of the prefix, so schema-3.json gives 3.
        // A two-digit level would be cut to its first digit.
        const qint64 level = name.mid(7, 1).toLongLong();
        EXPECT_EQ(first.requiredSchema(), level) << name.toStdString();
        CustomWidgetDefinition expected = first;
        expected.schema = level; // the writer writes the level the widget needs
        EXPECT_EQ(again, expected) << name.toStdString();
        // Cleaning has to be idempotent: a second pass may not change an already cleaned widget.
        EXPECT_EQ(first.sanitized().sanitized(), first.sanitized()) << name.toStdString();
        // A file in the stored form is decoded as it stands, not through the
        // importer's repairs (which once dropped containers, showIn and styles).
        const auto decoded = CustomWidgetImporter::decode(QString::fromStdString(CustomCoding::write(first).dump()));
        ASSERT_TRUE(std::holds_alternative<CustomWidgetDefinition>(decoded)) << name.toStdString();
        EXPECT_EQ(std::get<CustomWidgetDefinition>(decoded), expected) << name.toStdString();
    }
}

TEST_F(DocumentTest, WritingLeavesOutWhatIsAbsent)
{
    CustomWidgetDefinition d;
    // A link set to an empty string counts as absent and is left out, whereas an empty background
    // list is a value and is written as an empty array.
    d.link = QString();
    d.background = QStringList();
    CustomRow row;
    row.card = false;
    row.style = CustomStyle{};
    row.style->shadow = false;
    row.elements = {CustomElement(CustomElementType::text)};
    d.rows = {row};
    const auto j = CustomCoding::write(d);
    EXPECT_FALSE(j.contains("link"));
    EXPECT_EQ(j["background"], nlohmann::ordered_json::array());
    EXPECT_EQ(j["rows"][0].dump(), R"({"elements":[{"type":"text"}]})");
    // Keys come in the document's order.
    std::vector<std::string> keys;
    // ordered_json keeps insertion order, so this shows the order in which the writer added the
    // keys. Plain nlohmann::json would sort them and hide a change.
    for (const auto& [k, v] : j.items())
        keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"schema", "id", "name", "symbol", "sizes", "rows", "background"}));
    CustomRow expected = row;
    expected.style.reset(); // an empty style is not written; card false equals absent
    EXPECT_TRUE(readWidget(QString::fromStdString(j.dump())).rows.first() == expected);
}

TEST_F(DocumentTest, FileJSONSortsKeysAndLeavesOutHeaders)
{
    CustomWidgetDefinition d = readWidget(QStringLiteral(R"({"name":"N","source":{"url":"https://a.example/x/y",
        "headers":{"Authorization":"Bearer secret"}},"sources":[{"name":"b","url":"https://b.example/","headers":{"K":"v"}}],
        "rows":[{"elements":[{"type":"text","text":"é"}]}]})"));
    const QString without = d.fileJSON(false);
    EXPECT_FALSE(without.contains(QStringLiteral("headers")));
    EXPECT_FALSE(without.contains(QStringLiteral("secret")));
    EXPECT_TRUE(without.contains(QStringLiteral("https://a.example/x/y")));
    EXPECT_TRUE(without.contains(QStringLiteral("é")));
    EXPECT_TRUE(d.fileJSON(true).contains(QStringLiteral("Bearer secret")));
    // Parsing into ordered_json keeps the order of the text, so is_sorted below judges the file
    // and not the container.
    const auto parsed = nlohmann::ordered_json::parse(without.toStdString());
    std::vector<std::string> keys;
    for (const auto& [k, v] : parsed.items())
        keys.push_back(k);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    // The check above sees just the outermost keys; this one looks inside the source object.
    EXPECT_LT(without.indexOf(QStringLiteral("\"refreshSeconds\"")), without.indexOf(QStringLiteral("\"url\"")));
}

TEST_F(DocumentTest, NamesKindsAndSmallHelpers)
{
    CustomWidgetDefinition d;
    d.name = QStringLiteral("My Clock!");
    // Letters, digits, blanks, _ and - stay, other characters such as ! * and / go, and the ends
    // are trimmed. If nothing is left the name is widget. Dropping the slash from the third name
    // leaves its two blanks side by side.
    EXPECT_EQ(d.exportFilename(), QStringLiteral("My Clock.qvnidget"));
    d.name = QStringLiteral("  ** * ");
    EXPECT_EQ(d.exportFilename(), QStringLiteral("widget.qvnidget"));
    d.name = QStringLiteral("Café_Zürich-2 / 日本");
    EXPECT_EQ(d.exportFilename(), QStringLiteral("Café_Zürich-2  日本.qvnidget"));

    d.id = QUuid::fromString(QStringLiteral("6f9619ff-8b86-d011-b42d-00cf4fc964ff"));
    // The kind spells the UUID in capitals, while idFromKind also takes small letters. The prefix
    // alone is not enough: a UUID has to follow it.
    EXPECT_EQ(d.kind(), QStringLiteral("custom.6F9619FF-8B86-D011-B42D-00CF4FC964FF"));
    EXPECT_EQ(CustomWidgetDefinition::idFromKind(QStringLiteral("custom.6f9619ff-8b86-d011-b42d-00cf4fc964ff")), d.id);
    EXPECT_FALSE(CustomWidgetDefinition::idFromKind(QStringLiteral("custom.clock")));
    EXPECT_FALSE(CustomWidgetDefinition::idFromKind(QStringLiteral("clock")));
    EXPECT_TRUE(CustomWidgetDefinition::isCustom(d.kind()));

    // Sizes are ranked and not picked by position: wide, listed first, beats tall, and grand,
    // listed last, beats huge. An empty list gives large.
    d.sizes = {WidgetSize::wide, WidgetSize::tall};
    EXPECT_EQ(d.largestSize(), WidgetSize::wide);
    d.sizes = {WidgetSize::small, WidgetSize::huge, WidgetSize::grand};
    EXPECT_EQ(d.largestSize(), WidgetSize::grand);
    d.sizes.clear();
    EXPECT_EQ(d.largestSize(), WidgetSize::large);

    EXPECT_TRUE(CustomWidgetDefinition::isWebLink(QStringLiteral("HTTPS://example.com/a")));
    EXPECT_TRUE(CustomWidgetDefinition::isWebLink(QStringLiteral("http://localhost:8080")));
    EXPECT_FALSE(CustomWidgetDefinition::isWebLink(QStringLiteral("ftp://example.com")));
    EXPECT_FALSE(CustomWidgetDefinition::isWebLink(QStringLiteral("https://")));
    EXPECT_FALSE(CustomWidgetDefinition::isWebLink(QStringLiteral("example.com")));
}

TEST_F(DocumentTest, ChoicesFillSourceAddresses)
{
    const CustomWidgetDefinition d = readWidget(QStringLiteral(R"({
        "source": {"url":"https://w.example/?q={choice:city}&u={choice:unit}&z={choice:none}"},
        "sources": [{"name":"plain","url":"https://p.example/"}],
        "rows": [{"elements":[
            {"type":"choice","name":"city","items":["New York","Zürich"]},
            {"type":"choice","name":"city","items":["Other"]},
            {"type":"choice","name":"unit","items":["°C","°F"]},
            {"type":"choice","items":["unnamed"]}]}]})"));
    // The first element with a name defines that choice, so the second city is ignored. A choice
    // without a name is left out, which makes two in all.
    EXPECT_EQ(d.choiceOptions().value(QStringLiteral("city")), (QStringList{"New York", "Zürich"}));
    EXPECT_EQ(d.choiceOptions().size(), 2);
    const auto filled = d.sources({{QStringLiteral("city"), QStringLiteral("New York")},
                                   {QStringLiteral("unit"), QStringLiteral("kelvin")}});
    // New York is an option and goes in percent-encoded. kelvin is no option of unit, so the first
    // one, °C, is used, with its degree sign encoded as the UTF-8 bytes C2 B0. No choice is called
    // none, so that placeholder stays.
    EXPECT_EQ(filled[0].url, QStringLiteral("https://w.example/?q=New%20York&u=%C2%B0C&z={choice:none}"));
    EXPECT_EQ(filled[1], d.extraSources->first());
    EXPECT_EQ(d.sources({}).first().url, QStringLiteral("https://w.example/?q=New%20York&u=%C2%B0C&z={choice:none}"));
}

TEST_F(DocumentTest, CalendarListAndRowUpdates)
{
    CustomWidgetDefinition d = readWidget(QStringLiteral(R"({"rows":[{"elements":[{"type":"list","path":"events:items"}]}]})"));
    EXPECT_TRUE(d.readsCalendarList());
    d = readWidget(QStringLiteral(R"({"rows":[{"elements":[{"type":"text","text":"{data.events:0.title}"}]}]})"));
    EXPECT_TRUE(d.readsCalendarList());
    // A source of the widget's own called events takes the name over, so the same list path no
    // longer means the calendar.
    d = readWidget(QStringLiteral(R"({"sources":[{"name":"events","url":"https://e.example"}],
        "rows":[{"elements":[{"type":"list","path":"events:items"}]}]})"));
    EXPECT_FALSE(d.readsCalendarList());

    // Rows are numbered depth first, a container before the rows inside it: A is 0, B is 1, C is 2
    // and D is 3. Index 3 therefore reaches the second outermost row, and 4 is the first one out
    // of range.
    d = readWidget(QStringLiteral(R"({"rows":[
        {"rows":[{"elements":[{"text":"B"}]},{"elements":[{"text":"C"}]}],"elements":[{"text":"A"}]},
        {"elements":[{"text":"D"}]}]})"));
    const auto mark = [](const QString& t) { return [t](CustomRow& r) { r.elements.first().text = t; }; };
    EXPECT_TRUE(d.updateRow(1, mark(QStringLiteral("b"))));
    EXPECT_TRUE(d.updateRow(3, mark(QStringLiteral("d"))));
    const CustomWidgetDefinition before = d;
    EXPECT_FALSE(d.updateRow(4, mark(QStringLiteral("x"))));
    EXPECT_FALSE(d.updateRow(-1, mark(QStringLiteral("x"))));
    EXPECT_EQ(d, before);
    QStringList texts;
    // The elements come in the same order, a container's own before those of its nested rows, even
    // though rows stands first in the JSON.
    for (const CustomElement& e : d.allElements())
        texts.append(*e.text);
    EXPECT_EQ(texts, (QStringList{"A", "b", "C", "d"}));
    EXPECT_EQ(d.rows.first().depth(), 2);
}

// JSON nested far deeper than any document is refused while it is parsed,
// without recursion, whatever key it sits under.
TEST_F(DocumentTest, DeepJSONIsNoDocument)
{
    const QByteArray deep = QByteArray("{\"rows\":") + QByteArray(100000, '[') + QByteArray(100000, ']') + '}';
    auto read = CustomCoding::readDefinition(deep);
    ASSERT_TRUE(std::holds_alternative<CustomDecodeError>(read));
    EXPECT_EQ(std::get<CustomDecodeError>(read).describe(), QStringLiteral("not valid JSON"));
    // The limit counts the enclosing object too. 63 arrays inside it make 64 levels and parse; one
    // more array makes 65 and is refused.
    const QByteArray sixtyFour = QByteArray(63, '[') + QByteArray(63, ']');
    EXPECT_TRUE(std::holds_alternative<nlohmann::ordered_json>(CustomCoding::parse("{\"x\":" + sixtyFour + "}")));
    EXPECT_FALSE(std::holds_alternative<nlohmann::ordered_json>(CustomCoding::parse("{\"x\":[" + sixtyFour + "]}")));
}

TEST_F(DocumentTest, StrictImporterFindsTheBracedSpan)
{
    auto out = CustomWidgetImporter::readStrict(QStringLiteral("plain words"));
    EXPECT_FALSE(out.foundJSON);
    EXPECT_EQ(out.failure, QStringLiteral("no JSON found"));
    // The span has to end with the fenced object. One that ran to the last brace of the text would
    // take in {more} and no longer parse.
    out = CustomWidgetImporter::readStrict(QStringLiteral("Here:\n```json\n{\"name\":\"A\"}\n```\nand {more}"));
    EXPECT_TRUE(out.foundJSON);
    ASSERT_TRUE(out.widget);
    EXPECT_EQ(out.widget->name, QStringLiteral("A"));
    out = CustomWidgetImporter::readStrict(QStringLiteral("```\n{\"rows\":[],}\n```"));
    EXPECT_EQ(out.failure, QStringLiteral("not valid JSON"));
    const auto decoded = CustomWidgetImporter::decode(QStringLiteral("nothing here"));
    ASSERT_TRUE(std::holds_alternative<CustomWidgetIssue>(decoded));
    EXPECT_EQ(std::get<CustomWidgetIssue>(decoded).kind, CustomWidgetIssue::Case::notJSON);
}

} // namespace
} // namespace qv

namespace qv {
namespace {

using Json = nlohmann::ordered_json;

// Every value of a document in turn, with its coding path.
void eachValue(Json& value, QStringList& path, const std::function<void(Json&, const QStringList&)>& visit)
{
    // The visitor runs before the descent and may replace the value it is given; the walk then
    // goes on into the replacement. All levels share path, so each append needs its removeLast,
    // and a visitor that keeps a path has to copy it.
    visit(value, path);
    if (value.is_object()) {
        for (auto& [key, item] : value.items()) {
            path.append(QString::fromStdString(key));
            eachValue(item, path, visit);
            path.removeLast();
        }
    } else if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) {
            path.append(QStringLiteral("[%1]").arg(i));
            eachValue(value[i], path, visit);
            path.removeLast();
        }
    }
}

// A value of the wrong kind anywhere either fails the reading at that value
// (or at the object holding it), or is read leniently; what is read is then
// cleaned, checked and written without trouble.
TEST_F(DocumentTest, AWrongKindOfValueAnywhereFailsOnlyAtItsPath)
{
    const QDir fixtures(QStringLiteral(QV_CUSTOM_FIXTURES));
    // Covers each JSON kind, plus numbers awkward for an integer field: a fraction, 1e300, a
    // negative one and 2^64 - 1, which fits an unsigned 64-bit integer but not a signed one.
    const Json replacements[] = {123, "text", true, nullptr, Json::array(), Json::object(), 2.5, 1e300, -1,
                                 18446744073709551615ull};
    int failures = 0, reads = 0;
    for (const QString& name : fixtures.entryList({QStringLiteral("schema-*.json")}, QDir::Files)) {
        QFile file(fixtures.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Json original = Json::parse(file.readAll().toStdString());
        QStringList path;
        std::vector<QStringList> locations;
        // Paths are collected from the untouched document first, because replacing an object or
        // array removes the paths below it.
        eachValue(original, path, [&](Json&, const QStringList& p) { locations.push_back(p); });
        for (const QStringList& location : locations) {
            if (location.isEmpty())
                continue;
            for (const Json& replacement : replacements) {
                Json changed = original;
                QStringList walk;
                eachValue(changed, walk, [&](Json& v, const QStringList& p) {
                    if (p == location)
                        v = replacement;
                });
                auto read = CustomCoding::readDefinition(QByteArray::fromStdString(changed.dump()));
                if (const auto* error = std::get_if<CustomDecodeError>(&read)) {
                    ++failures;
                    // The error path must be the start of the changed path or all of it. For a
                    // change at rows.[0].align an error at rows.[0] passes and one at rows.[1]
                    // does not. An error path longer than the changed one fails as well, since
                    // mid() then returns fewer parts.
                    EXPECT_EQ(location.mid(0, error->path.size()), error->path)
                        << name.toStdString() << ": " << location.join(u'.').toStdString() << " = " << replacement.dump()
                        << " failed with " << error->describe().toStdString();
                    continue;
                }
                ++reads;
                // Some replacements suit their key or are read leniently. Here it matters that the
                // later steps cope with the result; what issues() returns is not looked at, the
                // call just has to come back.
                const CustomWidgetDefinition clean = std::get<CustomWidgetDefinition>(read).sanitized();
                EXPECT_FALSE(clean.fileJSON(false).isEmpty());
                EXPECT_GE(clean.requiredSchema(), 1);
                clean.issues();
            }
        }
    }
    // Both counts must end above zero, or one of the two branches was never tried.
    EXPECT_GT(failures, 0);
    EXPECT_GT(reads, 0);
}

} // namespace
} // namespace qv
