/*
 * Checks that text copied from an assistant's answer becomes a widget definition, or a single line
 * saying why it does not. The first tests call the steps on their own: loose JSON parsing, the
 * search for candidate texts, key and number reading, and scoring. The later ones run whole reads
 * and look at the widget, the failure line and the repair notes together. Where repair notes are
 * compared, the full list is compared in order, so a new, missing or moved note fails a test. Two
 * tests touch state outside themselves: one runs under a German process locale, the other swaps
 * the symbol lookup and has to clear it before it ends.
 */
#include "CustomFixture.h"
#include "GermanLocale.h"
#include "custom/document/CustomWidgetDefinition.h"
#include "custom/document/CustomColors.h"
#include "custom/importer/CustomLooseJSON.h"
#include "custom/importer/CustomSymbols.h"
#include "custom/importer/CustomWidgetImporter.h"
#include "kit/SymbolLibrary.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <QtConcurrent/QtConcurrent>
#include <clocale>
#include <nlohmann/json.hpp>
#include <thread>

namespace qv {
namespace {

namespace I = CustomWidgetImporter;
using Json = nlohmann::ordered_json;
using ImporterTest = test::CustomFixture;

// The first option is strict reading, switched off here, so damaged JSON may be repaired. With
// clamp set to false a schema above the newest known one is kept as written.
I::Outcome lenient(const QString& text, bool clamp = true) { return I::read(text, I::Options{false, clamp}); }

// Builds the JSON of one element. Nothing is escaped, so a quote or backslash in either argument
// would change the JSON around it.
QString element(const char* type, const char* text = "x")
{
    // Both values go into one arg call, which fills the two places in a single pass. Chained calls
    // would let a "%2" inside the type be replaced by the text.
    return QStringLiteral("{\"type\": \"%1\", \"text\": \"%2\"}").arg(QLatin1String(type), QLatin1String(text));
}

// These four lines must match the importer's wording character for character, because the tests
// compare whole strings.
const QString noJSON = QStringLiteral("There is no JSON in the answer. Copy the code block the assistant wrote, from { to }.");
const QString noWidget = QStringLiteral("The answer has JSON in it, but no widget: there are no rows or elements.");
const QString tidied = QStringLiteral("Tidied the JSON (comments, commas or quotes).");
const QString cut = QStringLiteral("The answer was cut off; the widget ends where the text ended.");

// Each text is parsed alone, without the search for candidates or the widget rules. A parse gives
// a value with at most one note here, or no value and no note.
TEST_F(ImporterTest, LooseTextsParseWithTheirOneNote)
{
    struct Case {
        const char* text;
        const char* expectedDump; // compact JSON of the value; "" for none
        const char* note;         // "" for no note
    };
    // Some rows fix finer rules. Curly quotes are delimiters only outside a plain string; within
    // one they stay as text. A key whose value was cut off is dropped but its object stays, so
    // {"c": becomes {}. A wrong closing bracket is a failure, not a cut. A number too large
    // becomes null, one too small becomes 0.0, and 0x1F reads as 31. Of two equal keys the first
    // wins, and "a" and "A" are different keys at this stage.
    const Case cases[] = {
        {R"({"a": 1})", R"({"a":1})", ""},
        {"{a: 1, // one\n b: 'two', /* three */ c: [1, 2,],}", R"({"a":1,"b":"two","c":[1,2]})", "json"},
        {"{\u201Ca\u201D: \u201Cb\u201D}", R"({"a":"b"})", "json"},
        {"{\"q\": \"\u201Cquoted\u201D\", \"r\": \"s\"}", "{\"q\":\"\u201Cquoted\u201D\",\"r\":\"s\"}", ""},
        {R"({"a": "x" + "y", "b": "x"+"z"})", R"({"a":"xy","b":"xz"})", "json"},
        {R"({"a": True, "b": False, "c": None, "d": undefined, "e": "True None"})",
         R"({"a":true,"b":false,"c":null,"d":null,"e":"True None"})", "json"},
        {R"({"a": Truely})", "", ""},
        {R"({"a": [1, 2, ...], "b": [3, …]})", R"({"a":[1,2],"b":[3]})", "json"},
        {R"({"a": [1, {"b": 2}, {"c": )", R"({"a":[1,{"b":2},{}]})", "cut"},
        {R"({"a": 1, "b": "cut here)", R"({"a":1,"b":"cut here"})", "cut"},
        {R"({"a": 1, "b": [2, 3],)", R"({"a":1,"b":[2,3]})", "cut"},
        {R"({"a": 1] })", "", ""},
        {R"("just a string")", "", ""},
        {"42", "", ""},
        {R"({"n": NaN, "i": -Infinity, "big": 1e400, "tiny": 1e-400, "h": 0x1F})", R"({"n":null,"i":null,"big":null,"tiny":0.0,"h":31})", "json"},
        {R"({"a": 1, "a": 2, "A": 3})", R"({"a":1,"A":3})", ""},
        {R"({"s": "\ud800x"})", "{\"s\":\"\uFFFDx\"}", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QStringList notes;
        const auto value = I::parseLoose(QString::fromUtf8(c.text), notes);
        // An empty dump marks a text that must be refused. The notes have to stay empty as well,
        // so repairs tried on the way to a failure do not leak out.
        if (!*c.expectedDump) {
            EXPECT_FALSE(value.has_value());
            EXPECT_TRUE(notes.isEmpty());
            continue;
        }
        ASSERT_TRUE(value.has_value());
        // The dump keeps the order of the keys, so this also fails if the parser reorders an
        // object.
        EXPECT_EQ(value->dump(), std::string(c.expectedDump));
        const QString note = QString::fromLatin1(c.note);
        // Any note other than "cut" stands for the tidied line. A text that was only cut off must
        // not be reported as tidied too.
        EXPECT_EQ(notes, note.isEmpty() ? QStringList() : QStringList{note == QLatin1String("cut") ? cut : tidied});
    }
}

TEST_F(ImporterTest, CandidatesComeFromFencesBalancedObjectsAndTheFirstBrackets)
{
    // CRLF becomes LF before the search, as the second candidate shows. The fence gives the first
    // candidate and the text from the first bracket to the end gives the other. The balanced
    // object equals the fenced text and is listed only once.
    EXPECT_EQ(I::candidates(QStringLiteral("Here:\r\n```json\r\n{\"a\": 1}\r\n```\r\nDone.")),
              (QStringList{QStringLiteral("{\"a\": 1}"), QStringLiteral("{\"a\": 1}\n```\nDone.")}));
    // A long first line or one with a brace stays part of the block.
    EXPECT_EQ(I::candidates(QStringLiteral("```{\"a\": 1}\n```")).first(), QStringLiteral("{\"a\": 1}"));
    // The short tag "json" above is dropped from its block, but this 18-character first line is
    // kept as content.
    EXPECT_EQ(I::candidates(QStringLiteral("```this-is-a-long-tag\n{}")).first(), QStringLiteral("this-is-a-long-tag\n{}"));
    // An apostrophe in prose does not open a string; inside an object a quote does.
    const auto spans = I::balancedObjects(QStringLiteral("It's {\"a\": '}'} and {b}"));
    // Spans hold the first and last index, both inclusive. The object opens at 5, the quoted brace
    // at 12 does not close it, and the real one at 14 does. {b} counts as a balanced object
    // although it is not valid JSON.
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[0].first, 5);
    EXPECT_EQ(spans[0].second, 14);
    EXPECT_TRUE(I::candidates(QString()).isEmpty());
}

// Covers the small readers that the importer's key handling rests on: key folding, lookup by
// several names, and numbers and strings taken from loosely typed values.
TEST_F(ImporterTest, KeysAndValuesReadAsPeopleWriteThem)
{
    // Case, underscores, hyphens and spaces are all removed, so the five spellings meet in one
    // key.
    for (const char* key : {"refresh_seconds", "RefreshSeconds", "refresh-seconds", "refresh seconds", "REFRESHSECONDS"})
        EXPECT_EQ(I::canonKey(QString::fromLatin1(key)), QStringLiteral("refreshseconds"));
    // "URL" and "url" fold to the same key and the first one written wins. "Name" is null and
    // disappears, so a null cannot hide a value given under another name.
    const Json c = I::canon(Json::parse(R"({"URL": "a", "url": "b", "Name": null, "title": "t"})"));
    EXPECT_EQ(c.dump(), R"({"url":"a","title":"t"})");
    // The order of the names passed in decides, not the order in the object: "name" is asked for
    // first, so 1 is returned and 2 is ignored.
    EXPECT_EQ(I::first(Json::parse(R"({"name": 1, "title": 2})"), {"name", "title"})->get<int>(), 1);

    // Numbers are read and written in the C locale whatever the process locale is.
    const test::GermanLocale german;
    // These are asserts because the checks below prove nothing unless the locale is really in
    // force: with a decimal point in the process locale, code that depended on it would pass too.
    ASSERT_TRUE(german.active);
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    ASSERT_STREQ(probe, "0,5"); // the process locale really writes a comma
    struct NumberCase {
        Json value;
        std::optional<double> expected;
    };
    // A comma is a decimal sign, never a thousands separator, so "1,000" is 1 and not 1000.
    // Reading stops after the leading number, which leaves 12 from "12 px" and 50, not 0.5, from
    // "50%". Text before the number, a lone sign or point, a boolean or an array gives nothing.
    const NumberCase numbers[] = {
        {"12,5", 12.5}, {"1,000", 1.0}, {"12 px", 12.0}, {"50%", 50.0}, {" 7\t", 7.0}, {"px 12", std::nullopt},
        {"-", std::nullopt}, {".", std::nullopt}, {true, std::nullopt}, {0.5, 0.5}, {Json::array(), std::nullopt},
    };
    for (const NumberCase& n : numbers) {
        SCOPED_TRACE(n.value.dump());
        EXPECT_EQ(I::number(&n.value), n.expected);
    }
    // 3.0 is written without a fraction and 1e15 with an exponent. The 0.5 case would come out as
    // "0,5" if the process locale were used. An array has no string form.
    const Json three = 3.0, half = 0.5, huge = 1e15, yes = true, list = Json::array();
    EXPECT_EQ(I::string(&three), QStringLiteral("3"));
    EXPECT_EQ(I::string(&half), QStringLiteral("0.5"));
    EXPECT_EQ(I::string(&huge), QStringLiteral("1e+15"));
    EXPECT_EQ(I::string(&yes), QStringLiteral("true"));
    EXPECT_EQ(I::string(&list), std::nullopt);
}

// Shows how one widget is chosen when an answer holds several objects, then how notes and bare
// lists are handled.
TEST_F(ImporterTest, TheBestScoredObjectIsTheWidget)
{
    const QString three = element("text") + QLatin1Char(',') + element("text") + QLatin1Char(',') + element("text");
    const QString a = QStringLiteral("{\"name\": \"A\", \"rows\": [{\"elements\": [%1]}]}").arg(three);
    const QString b = QStringLiteral("{\"name\": \"B\", \"schema\": 6, \"rows\": [{\"elements\": [%1]}]}").arg(three);
    const QString c = QStringLiteral("{\"name\": \"C\", \"rows\": [{\"elements\": [%1]}]}").arg(three);
    // The two objects have the same shape except for "schema", so that key alone is worth the 3
    // points between 15 and 18.
    EXPECT_EQ(I::widgetScore(Json::parse(a.toStdString())), 15);
    EXPECT_EQ(I::widgetScore(Json::parse(b.toStdString())), 18);
    // B wins although it comes second, because its score is higher.
    EXPECT_EQ(lenient(QStringLiteral("```\n%1\n```\n```\n%2\n```").arg(a, b)).widget->name, QStringLiteral("B"));
    // A and C differ only in the letter of the name, so they tie and the earlier one is kept.
    // Changing the comparison to "greater or equal" would turn this result round.
    EXPECT_EQ(lenient(QStringLiteral("```\n%1\n```\n```\n%2\n```").arg(a, c)).widget->name, QStringLiteral("A"));

    // The inner widget wins; a note beside it is not the widget's.
    const auto wrapped = lenient(QStringLiteral("{\"widget\": %1, \"note\": \"outside\"}").arg(a));
    EXPECT_EQ(wrapped.widget->name, QStringLiteral("A"));
    EXPECT_FALSE(wrapped.note.has_value());
    // A note of 1000 characters is cut to 400 instead of being refused.
    const auto noted = lenient(QStringLiteral("{\"name\": \"N\", \"rows\": [], \"note\": \"%1\"}").arg(QString(1000, QLatin1Char('n'))));
    EXPECT_EQ(noted.note->size(), 400);
    EXPECT_FALSE(lenient(QStringLiteral("{\"name\": \"N\", \"comment\": \"   \"}")).note.has_value());

    // A bare element list is one widget whose rows are those elements.
    const auto bare = lenient(QStringLiteral("[%1, %2]").arg(element("text", "a"), element("icon")));
    ASSERT_TRUE(bare.widget.has_value());
    EXPECT_EQ(bare.widget->allElements().size(), 2);
}

// Checks the failure line and the foundJSON flag, which is a separate answer: it is true only for
// text that parsed but held no widget, and stays false for JSON with a mistake in it.
TEST_F(ImporterTest, FailuresSayWhyInOneLine)
{
    struct Case {
        QString text;
        QString failure;
        bool foundJSON;
    };
    // The two broken objects differ only in their quotes: the one with single quotes counts as no
    // JSON, the one with double quotes gets a position. Counting from 1, column 14 is the } that
    // stands where the array should go on or close. The last text is one character over the limit
    // and is refused for its length.
    const Case cases[] = {
        {QString(), noJSON, false},
        {QStringLiteral("only words here"), noJSON, false},
        {QStringLiteral("{'a': [1, 'b'}"), noJSON, false},
        {QStringLiteral("[1, 2, 3]"), noWidget, true},
        {QStringLiteral("{\"a\": [1, \"b\"}"),
         QStringLiteral("The JSON in the answer has a mistake in it (line 1, column 14: expected ',' or ']')."), false},
        {QString(I::largestText + 1, QLatin1Char('{')),
         QStringLiteral("The JSON in the answer has a mistake in it (longer than 4 MB)."), false},
    };
    for (const Case& c : cases) {
        // Only the first 40 characters go into the trace, since the last case is millions of
        // characters long.
        SCOPED_TRACE(c.text.left(40).toStdString());
        const auto out = lenient(c.text);
        EXPECT_FALSE(out.widget.has_value());
        EXPECT_EQ(out.failure, c.failure);
        EXPECT_EQ(out.foundJSON, c.foundJSON);
        EXPECT_TRUE(out.repairs.isEmpty());
    }
    // Strict reading: plain JSON only, never repaired.
    const QString trailing = QStringLiteral("```\n{\"name\": \"T\", \"rows\": [],}\n```");
    // The strict reader stops at the comma before the closing brace and uses its own short
    // messages. The same text read leniently gives a widget and the tidied note.
    EXPECT_EQ(I::read(trailing, I::Options{true, true}).failure, QStringLiteral("not valid JSON"));
    const auto repaired = lenient(trailing);
    ASSERT_TRUE(repaired.widget.has_value());
    EXPECT_EQ(repaired.repairs, QStringList{tidied});
    EXPECT_EQ(I::read(QStringLiteral("words"), I::Options{true, true}).failure, QStringLiteral("no JSON found"));
}

// Reads whole widgets and checks the stored definition together with the notes. An empty repair
// list in a case is a claim too: that change is made without telling the user.
TEST_F(ImporterTest, WidgetKeysBecomeTheStoredForm)
{
    struct Case {
        const char* json;
        std::function<void(const CustomWidgetDefinition&)> check;
        QStringList repairs;
    };
    // The schema is held to 1 through 6, so 9 and 1e300 give 6 and -3 gives 1. A refresh of 1e308
    // must be limited before it becomes an integer, and ends at 86400 seconds. Headers with a line
    // break in the name or value are dropped, which leaves only X-Ok. The case with the script
    // link uses R"j( because its text contains )" and would end a plain raw string early.
    const Case cases[] = {
        {R"({"schema": 9, "name": "x", "rows": []})", [](const auto& w) { EXPECT_EQ(w.schema, 6); }, {}},
        {R"({"schema": -3, "name": "x", "rows": []})", [](const auto& w) { EXPECT_EQ(w.schema, 1); }, {}},
        {R"({"version": "2", "name": "x", "rows": []})", [](const auto& w) { EXPECT_EQ(w.schema, 2); }, {}},
        {R"({"schema": 1e300, "name": "x", "rows": []})", [](const auto& w) { EXPECT_EQ(w.schema, 6); }, {}},
        {R"({"id": "not-a-uuid", "title": "  Named  ", "rows": []})",
         [](const auto& w) { EXPECT_EQ(w.name, QStringLiteral("Named")); EXPECT_FALSE(w.id.isNull()); }, {}},
        {R"({"name": "x", "url": "www.example.com/v", "refresh": 300, "elements": [{"path": "v"}]})",
         [](const auto& w) {
             // An assert in a lambda leaves only that lambda. It keeps the next lines from reading
             // an empty optional, and the loop still goes on to compare the repairs.
             ASSERT_TRUE(w.source.has_value());
             // A missing scheme is filled in silently, while the http address in the next case is
             // changed with a note.
             EXPECT_EQ(w.source->url, QStringLiteral("https://www.example.com/v"));
             EXPECT_EQ(w.source->refreshSeconds, 300);
         },
         {QStringLiteral("Read “elements” as the widget’s rows.")}},
        {R"({"name": "x", "source": {"url": "http://api.example.com", "refresh": 1e308}, "rows": []})",
         [](const auto& w) { EXPECT_EQ(w.source->refreshSeconds, 86400); }, {QStringLiteral("Changed the address to https.")}},
        {R"({"name": "x", "sources": [{"url": "https://a.example"}, {"name": "b", "url": "https://b.example"}], "rows": []})",
         [](const auto& w) {
             // The first entry of "sources" becomes the main source and the named one after it
             // goes to the extra sources.
             EXPECT_EQ(w.source->url, QStringLiteral("https://a.example"));
             ASSERT_TRUE(w.extraSources.has_value());
             EXPECT_EQ(w.extraSources->first().name, QStringLiteral("b"));
         },
         {}},
        {R"({"name": "x", "sources": [{"name": "b", "url": "https://b.example"}], "rows": [{"elements": [{"type": "value", "path": "price"}]}]})",
         [](const auto& w) {
             // The only source here has a name and the element does not refer to it. It becomes
             // the main source and also stays in the extra list, so the count is 1 and not 0.
             ASSERT_TRUE(w.source.has_value());
             EXPECT_EQ(w.source->url, QStringLiteral("https://b.example"));
             EXPECT_EQ(w.extraSources->size(), 1);
         },
         {}},
        {R"({"name": "x", "source": {"url": "https://a.example", "headers": {"X-Ok": "1", "X-Bad": "a\r\nHost: b", "X\nY": "2"}}, "rows": []})",
         [](const auto& w) {
             const QMap<QString, QString> want{{QStringLiteral("X-Ok"), QStringLiteral("1")}};
             EXPECT_EQ(w.source->headers, want);
         },
         {}},
        {R"({"name": "x", "sizes": "small, medium", "rows": []})",
         [](const auto& w) { EXPECT_EQ(w.sizes, (QList<WidgetSize>{WidgetSize::small, WidgetSize::wide})); }, {}},
        {R"({"name": "x", "size": [{"width": 4, "height": 3}, "2×2"], "rows": []})",
         [](const auto& w) { EXPECT_EQ(w.sizes, (QList<WidgetSize>{WidgetSize::grand, WidgetSize::large})); }, {}},
        {R"({"name": "x", "sizes": "all", "rows": []})", [](const auto& w) { EXPECT_EQ(w.sizes.size(), 9); }, {}},
        {R"({"name": "x", "sizes": [{"width": NaN, "height": 1}, "enormous"], "rows": []})",
         [](const auto& w) { EXPECT_TRUE(w.sizes.isEmpty()); },
         {tidied, QStringLiteral("The sizes were not ones the app has; used small, wide and large.")}},
        {R"({"name": "x", "background": "#ff0000 → #00ff00", "accent": "not a colour", "rows": []})",
         [](const auto& w) {
             EXPECT_EQ(w.background, (QStringList{QStringLiteral("#FF0000"), QStringLiteral("#00FF00")}));
             EXPECT_FALSE(w.accent.has_value());
         },
         {}},
        {R"j({"name": "x", "link": "javascript:alert(1)", "rows": []})j", [](const auto& w) { EXPECT_FALSE(w.link.has_value()); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto out = lenient(QString::fromUtf8(c.json));
        // The failure text is evaluated only if the assert fails, when there is no widget and so a
        // failure line should be present.
        ASSERT_TRUE(out.widget.has_value()) << out.failure->toStdString();
        c.check(*out.widget);
        EXPECT_EQ(out.repairs, c.repairs);
    }
    // A file source is told with the home folder shown as "~", only at a folder boundary.
    const QString home = QDir::homePath();
    const auto fileNote = [](const QString& path) {
        return QStringLiteral("The source is a file on this computer (%1). The widget reads it only after you choose it in the editor.").arg(path);
    };
    const auto inHome = lenient(QStringLiteral(R"({"name": "f", "source": {"file": "~/notes.csv"}, "rows": []})"));
    EXPECT_EQ(inHome.widget->source->file, QStringLiteral("~/notes.csv"));
    EXPECT_EQ(inHome.repairs, QStringList{fileNote(QStringLiteral("~/notes.csv"))});
    // With a home of /home/u this is /home/ux/notes.csv. It starts with the same characters but
    // lies outside the folder, so shortening it to "~x/notes.csv" would name the wrong place.
    const QString beside = home + QStringLiteral("x/notes.csv");
    const auto besideHome = lenient(QStringLiteral(R"({"name": "f", "source": {"file": "%1"}, "rows": []})").arg(beside));
    EXPECT_EQ(besideHome.repairs, QStringList{fileNote(beside)});

    // A file's format: as written, else its extension; never a feed. Paths
    // that are relative, in the device folder or not file addresses make no
    // file source.
    struct FileCase {
        // Inserted into the widget as raw JSON, so a plain path has to bring its own quotes.
        QString source;
        std::optional<QString> file;
        std::optional<CustomFormat> format;
    };
    // JSON leaves the format empty, whether it comes from the extension or is written out; "type":
    // "json" therefore overrides .csv. "rss" is not accepted for a file, so a.xml falls back to
    // text. In file addresses %20 is decoded, and a path below the home folder is stored with "~".
    const FileCase files[] = {
        {QStringLiteral(R"("~/data/prices.tsv")"), QStringLiteral("~/data/prices.tsv"), CustomFormat::csv},
        {QStringLiteral(R"({"path": "/srv/a.json"})"), QStringLiteral("/srv/a.json"), std::nullopt},
        {QStringLiteral(R"({"file": "/srv/a.log"})"), QStringLiteral("/srv/a.log"), CustomFormat::text},
        {QStringLiteral(R"({"file": "/srv/a.xml", "format": "rss"})"), QStringLiteral("/srv/a.xml"), CustomFormat::text},
        {QStringLiteral(R"({"file": "/srv/a.csv", "type": "json"})"), QStringLiteral("/srv/a.csv"), std::nullopt},
        {QStringLiteral(R"({"url": "file:///srv/my%20notes.txt", "refresh": "5 min"})"), QStringLiteral("/srv/my notes.txt"),
         CustomFormat::text},
        {QStringLiteral(R"({"url": "file://%1/n.json"})").arg(home), QStringLiteral("~/n.json"), std::nullopt},
        {QStringLiteral(R"({"file": "notes.csv"})"), std::nullopt, std::nullopt},
        {QStringLiteral(R"({"file": "/dev/zero"})"), std::nullopt, std::nullopt},
        {QStringLiteral(R"({"url": "file:relative.json"})"), std::nullopt, std::nullopt},
    };
    for (const FileCase& c : files) {
        SCOPED_TRACE(c.source.toStdString());
        const auto out = lenient(QStringLiteral(R"({"name": "f", "source": %1, "rows": []})").arg(c.source));
        ASSERT_TRUE(out.widget.has_value());
        const auto& source = out.widget->source;
        // A source may be absent or present without a file; either is accepted, as long as no file
        // was taken.
        if (!c.file) {
            EXPECT_FALSE(source && source->file);
            continue;
        }
        ASSERT_TRUE(source && source->file);
        EXPECT_EQ(*source->file, *c.file);
        EXPECT_EQ(source->format, c.format);
        EXPECT_FALSE(source->headers.has_value());
    }

    // Without clamping a newer schema stays and the model says so.
    const auto newer = lenient(QStringLiteral(R"({"schema": 9, "name": "x", "rows": []})"), false);
    EXPECT_EQ(newer.widget->schema, 9);
}

// Eight elements go in and seven come out, because "wobble" is left out. The indexes below
// therefore count from the list without it.
TEST_F(ImporterTest, ElementsTakeKnownKindsSymbolsAndTokens)
{
    const auto out = lenient(QStringLiteral(R"({"name": "Bitcoin", "icon": "Bitcoin", "rows": [{"elements": [
        {"type": "heading", "text": "Hi"}, {"type": "wobble"}, {"type": "heading", "text": "Again"},
        {"type": "text", "text": "{{cpu_usage}}"}, {"type": "list", "path": "items", "text": "{name} {temp}"},
        {"type": "value", "path": "p", "format": "%.9f"}, {"type": "value", "path": "p", "decimals": 1e300},
        {"type": "button", "text": "a", "action": {"type": "app", "target": "/usr/share/applications/../x/org.gnome.Calculator.desktop"}}
    ]}]})"));
    ASSERT_TRUE(out.widget.has_value());
    const auto elements = out.widget->allElements();
    ASSERT_EQ(elements.size(), 7);
    EXPECT_EQ(elements[0].type, CustomElementType::text);
    EXPECT_EQ(elements[2].text, QStringLiteral("{cpu}"));
    EXPECT_EQ(elements[3].text, QStringLiteral("{item:name} {item:temp}"));
    // "%.9f" asks for 9 decimals and the next element for 1e300. Both end at the limit of 6,
    // without a note.
    EXPECT_EQ(elements[4].decimals, 6);
    EXPECT_EQ(elements[5].decimals, 6);
    // The folders and the ".desktop" ending are removed, so only the application's id is stored
    // and the ".." in the path has no effect.
    EXPECT_EQ(elements[6].action->target, QStringLiteral("org.gnome.Calculator"));
    EXPECT_EQ(out.widget->symbol, QStringLiteral("bitcoinsign.circle.fill"));
    // "heading" occurs twice but is reported once. Element notes follow the order of the elements,
    // and the symbol note comes last although "icon" stands before the rows.
    EXPECT_EQ(out.repairs, (QStringList{
                               QStringLiteral("Read the element “heading” as “text”."),
                               QStringLiteral("Left out an element of the unknown kind “wobble”."),
                               QStringLiteral("Read {cpu_usage} as {cpu}."),
                               QStringLiteral("Read {name} as {item:name}."),
                               QStringLiteral("Read {temp} as {item:temp}."),
                               QStringLiteral("“Bitcoin” is not a symbol; used “bitcoinsign.circle.fill”."),
                           }));
}

// name() gives a role where the word has one and otherwise a hex value; hex() gives a value only
// where the text fixes one. "success" has a role but no hex.
TEST_F(ImporterTest, ColoursAreRolesOrHex)
{
    struct Case {
        const char* text;
        std::optional<QString> name;
        std::optional<QString> hex;
    };
    // A hex value is not turned back into a role: 0x30d158 stays #30D158, although systemGreen has
    // that same value and is "positive". Short hex is doubled digit by digit, so #0f0 becomes
    // #00FF00, but digits without # or 0x are refused.
    const Case cases[] = {
        {"systemGreen", QStringLiteral("positive"), QStringLiteral("#30D158")},
        {"success", QStringLiteral("positive"), std::nullopt},
        {"Muted", QStringLiteral("secondary"), std::nullopt},
        {"teal", QStringLiteral("#40C8E0"), QStringLiteral("#40C8E0")},
        {"#0f0", QStringLiteral("#00FF00"), QStringLiteral("#00FF00")},
        {"0x30d158", QStringLiteral("#30D158"), QStringLiteral("#30D158")},
        {"fff", std::nullopt, std::nullopt},
        {"not a colour", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CustomColors::name(QString::fromLatin1(c.text)), c.name);
        EXPECT_EQ(CustomColors::hex(QString::fromLatin1(c.text)), c.hex);
    }
    const auto out = lenient(QStringLiteral(R"({"name": "c", "rows": [{"elements": [{"type": "text", "text": "a", "colour": "danger"}]}]})"));
    EXPECT_EQ(out.widget->allElements().first().color, QStringLiteral("negative"));
}

// A small fixed catalogue replaces the real lookup, so the results depend only on the names listed
// here.
TEST_F(ImporterTest, SymbolsAreCheckedAgainstTheInstalledCatalogue)
{
    const QSet<QString> catalogue = {QStringLiteral("cloud.sun.fill"), QStringLiteral("arrow.up"), QStringLiteral("heart.fill"),
                                     QStringLiteral("star"),           QStringLiteral("star.fill"), QStringLiteral("heart"),
                                     QStringLiteral("person.fill"),    QStringLiteral("bitcoinsign.circle.fill"),
                                     QStringLiteral("chart.line.uptrend.xyaxis")};
    // The lookup holds the local set by reference and outlives this statement. The checks up to
    // the reset are EXPECTs, so a failed one still reaches it.
    CustomSymbols::setExists([&](const QString& n) { return catalogue.contains(n); });
    // "Cloud Sun" becomes cloud.sun, which is not in the set, and then cloud.sun.fill, which is.
    // Both star and star.fill exist, so "star.solid" shows that the ending chooses the filled
    // form; "heart.outline" shows the opposite choice.
    const std::pair<const char*, std::optional<QString>> resolved[] = {
        {"cloud.sun.fill", QStringLiteral("cloud.sun.fill")},
        {"Cloud Sun", QStringLiteral("cloud.sun.fill")}, // through ".fill"
        {"arrow_up", QStringLiteral("arrow.up")},
        {"heart-fill", QStringLiteral("heart.fill")},
        {"sf.star", QStringLiteral("star")},
        {"systemName.star", QStringLiteral("star")},
        {"heart.outline", QStringLiteral("heart")},
        {"star.solid", QStringLiteral("star.fill")},
        {"person.filled", QStringLiteral("person.fill")},
        {"Bitcoin", QStringLiteral("bitcoinsign.circle.fill")},
        {"weather.icon", QStringLiteral("cloud.sun.fill")}, // through its first part
        {"", std::nullopt},
        {"no-such-thing-here", std::nullopt},
        {"⭐", std::nullopt}, // an emoji is no symbol name; the icon step shows it as text
        {"ethereum", std::nullopt}, // "diamond.fill" is not in this catalogue
    };
    for (const auto& [text, want] : resolved) {
        SCOPED_TRACE(text);
        EXPECT_EQ(CustomSymbols::resolve(QString::fromUtf8(text)), want);
    }
    // The texts are tried in order and matched by their words. "My Dashboard" finds nothing in
    // this catalogue, so "Stocks" decides in the second check.
    EXPECT_EQ(CustomSymbols::guess({QStringLiteral("Bitcoin Price")}), QStringLiteral("bitcoinsign.circle.fill"));
    EXPECT_EQ(CustomSymbols::guess({QStringLiteral("My Dashboard"), QStringLiteral("Stocks")}),
              QStringLiteral("chart.line.uptrend.xyaxis"));
    EXPECT_EQ(CustomSymbols::guess({QStringLiteral("Hello")}), std::nullopt);
    // Must run before the catalogue goes out of scope, or later lookups would read a destroyed
    // set.
    CustomSymbols::setExists({});
    // 281 words to 172 symbols, and every one of them is a symbol the application draws.
    EXPECT_EQ(CustomSymbols::aliases().size(), 281);
    // The set removes repeated targets. A new alias changes the first count, and this one only if
    // its symbol was not used before.
    EXPECT_EQ(QSet<QString>(CustomSymbols::aliases().cbegin(), CustomSymbols::aliases().cend()).size(), 172);
    for (const QString& target : CustomSymbols::aliases())
        EXPECT_TRUE(SymbolLibrary::isNamed(target)) << target.toStdString();
    for (const char* fallback : {"square.grid.2x2.fill", "circle.fill"})
        EXPECT_TRUE(SymbolLibrary::isNamed(QString::fromLatin1(fallback))) << fallback;
}

// Feeds very deep, very long and unfinished texts to the reader. Recursion without a limit or
// repeated scanning would show up here as a crash or a hang.
TEST_F(ImporterTest, HostileTextEndsInALineOrARepairQuickly)
{
    const QString deepArrays = QString(100000, QLatin1Char('['));
    QString unclosed;
    // Every one of the 300000 braces could start an object, in 1.5 million characters. A search
    // that scanned to the end again from each would take time that grows with the square of the
    // length.
    for (int i = 0; i < 300000; ++i)
        unclosed += QStringLiteral("{\"a\":");
    QString deepChildren = QStringLiteral("{\"name\": \"d\", \"rows\": [");
    for (int i = 0; i < 10000; ++i)
        deepChildren += QStringLiteral("{\"children\": [");
    QString manyElements = QStringLiteral("{\"name\": \"m\", \"rows\": [{\"elements\": [");
    for (int i = 0; i < 10000; ++i)
        manyElements += element("text") + QLatin1Char(',');
    manyElements += QStringLiteral("]}]}");
    const QString spaces(1 << 20, QLatin1Char(' '));
    // The key has a colon but no value, with a million spaces on either side of the colon. The key
    // is dropped and the rest counts as cut off.
    const QString dangling = QStringLiteral("{\"name\": \"s\", \"rows\": [], \"k\"") + spaces + QStringLiteral(":") + spaces;
    const QString commas = QStringLiteral("{\"rows\": [1") + QString(200000, QLatin1Char(',')) + spaces;
    // A real NUL character, not an escape. QStringLiteral takes its length from the array, so the
    // text goes on after it.
    QString nul = QStringLiteral("{\"name\": \"a\u0000b\", \"rows\": []}");
    const QString texts[] = {deepArrays, unclosed, deepChildren, manyElements, dangling, commas, nul,
                             QStringLiteral("{\"rows\": [{\"elements\": [{\"type\": \"text\", \"text\": 5, \"limit\": 1e300}]}]}")};
    // Each ends in a widget or one failure line (the suite's time limit catches a hang).
    for (const QString& text : texts) {
        const auto out = lenient(text);
        // Comparing the two flags with != demands exactly one of them: both set or neither set
        // fails.
        EXPECT_TRUE(out.widget.has_value() != out.failure.has_value()) << text.left(30).toStdString();
    }
    EXPECT_EQ(lenient(deepArrays).failure, noWidget); // the parts past 128 levels are left out, and no widget is left
    // The comma after the last element adds no empty element, and no limit shortens the list.
    EXPECT_EQ(lenient(manyElements).widget->allElements().size(), 10000);
    EXPECT_EQ(lenient(dangling).repairs, QStringList{cut});
}

// The same four texts are read one after another and then at the same time. State shared between
// reads, such as a common note list, could make the results differ.
TEST_F(ImporterTest, FourThreadsReadAsFourReadsInTurn)
{
    // One text for each way a read can end: a repaired widget, JSON without a widget, a widget cut
    // off inside a string, and no JSON.
    const QStringList texts = {
        QStringLiteral("```json\n{name: 'A', elements: [{type: 'heading', text: '{{cpu_usage}}'}]}\n```"),
        QStringLiteral("[1, 2]"),
        QStringLiteral("{\"name\": \"C\", \"rows\": [{\"elements\": [{\"type\": \"wobble\"}, {\"type\": \"text\", \"text\": \"cut"),
        QStringLiteral("prose"),
    };
    const auto summary = [](const I::Outcome& o) {
        return QStringList{o.widget ? o.widget->name : QString(), o.failure.value_or(QString()), o.repairs.join(QLatin1Char('|'))}
            .join(QLatin1Char('#'));
    };
    QStringList inTurn;
    for (const QString& t : texts)
        inTurn.append(summary(lenient(t)));
    for (int round = 0; round < 5; ++round) {
        // Sized before the threads start, so each writes its own slot and the list never grows or
        // moves under them.
        QStringList together(4);
        std::vector<std::thread> threads;
        // The index is captured by value because the loop changes it while the threads run. All
        // are joined before the list is compared.
        for (int i = 0; i < 4; ++i)
            threads.emplace_back([&, i] { together[i] = summary(lenient(texts[i])); });
        for (auto& t : threads)
            t.join();
        EXPECT_EQ(together, inTurn);
    }
}

// Damages stored answers at random and demands that each read still ends in one result, a widget
// or a failure line.
TEST_F(ImporterTest, MutatedAnswersNeverBreakTheReader)
{
    const QDir answers(QStringLiteral(QV_CUSTOM_FIXTURES "/../answers"));
    QStringList corpus;
    for (const QString& name : answers.entryList({QStringLiteral("*.txt")})) {
        QFile f(answers.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        corpus.append(QString::fromUtf8(f.readAll()));
    }
    // A missing folder simply lists no files. Without this check the random choice below would
    // have nothing to pick from.
    ASSERT_FALSE(corpus.isEmpty());
    // The fixed seed repeats the same damage in each run, so a failure can be reproduced. Adding
    // or removing an answer file changes the whole sequence.
    QRandomGenerator random(142);
    const QString alphabet = QStringLiteral("{}[]\"',:.\\ \n0123456789abtrueNnull-+/*\u201C\u201D\u2026");
    for (int i = 0; i < 10000; ++i) {
        QString text = corpus[int(random.bounded(quint32(corpus.size())))];
        // Makes one to four edits, but stops once the text is empty, since there is no position
        // left to choose. A cut at position 0 can empty it at once.
        for (int edits = 1 + int(random.bounded(4u)); edits > 0 && !text.isEmpty(); --edits) {
            const int at = int(random.bounded(quint32(text.size())));
            switch (random.bounded(4u)) {
            // Removes one to eight characters; near the end, remove() takes only what is left.
            case 0: text.remove(at, 1 + int(random.bounded(8u))); break;
            case 1: text.insert(at, alphabet[int(random.bounded(quint32(alphabet.size())))]); break;
            case 2: text[at] = alphabet[int(random.bounded(quint32(alphabet.size())))]; break;
            default: text.truncate(at); break;
            }
        }
        const auto out = lenient(text);
        ASSERT_TRUE(out.widget.has_value() != out.failure.has_value()) << text.toStdString();
        // The results are discarded: the point is that a widget read from damaged text can also be
        // cleaned up and checked without a crash.
        if (out.widget)
            (void)out.widget->sanitized().issues();
    }
}

// decode() returns either the definition or an issue. It repairs the quotes and the last comma
// like a lenient read, but schema 9 stays 9 where a clamped read would give 6.
TEST_F(ImporterTest, DecodeReadsAnyAnswerWithoutClamping)
{
    const auto decoded = CustomWidgetImporter::decode(QStringLiteral("{name: 'J5', schema: 9, rows: [],}"));
    ASSERT_TRUE(std::holds_alternative<CustomWidgetDefinition>(decoded));
    EXPECT_EQ(std::get<CustomWidgetDefinition>(decoded).name, QStringLiteral("J5"));
    EXPECT_EQ(std::get<CustomWidgetDefinition>(decoded).schema, 9);
    // Valid JSON without a widget is an issue here, not an empty definition.
    EXPECT_TRUE(std::holds_alternative<CustomWidgetIssue>(CustomWidgetImporter::decode(QStringLiteral("[1]"))));
}

} // namespace
} // namespace qv
