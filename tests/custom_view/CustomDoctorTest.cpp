/*
 * Checks how data references in a widget are found, judged against an answer, repaired and
 * described in a request for correction. The tests follow one path: references lists what a
 * definition reads, examine compares that with a CustomValueBag, repaired rewrites what is
 * certain, and fixRequest turns the findings into text. Definitions and answers are built by small
 * helpers from JSON literals, so a test differs mainly in the pair it hands over. Expected
 * sentences are compared word for word, which ties these tests to the interface wording. The
 * request tests that depend on a language hold a Language object while they run, because that
 * choice lives in the process environment.
 */
#include "CustomViewFixture.h"

#include "custom/runtime/CustomDoctor.h"
#include "custom/values/CustomJSON.h"
#include "settings/Localization.h"

#include <QRegularExpression>


using namespace qv;
using namespace qv::customview;
using namespace qv::CustomWidgetDoctor;

namespace {

// Mixes references that fit the answer used below with some that do not: “humidty” and “pric” are
// misspelt, and “main.name” feeds a gauge although it holds text. The fourth row depends on the
// choice “mode” being “b”, and the last row reads a source called “other” that the definition does
// not declare.
CustomWidgetDefinition doctored()
{
    return widget(QStringLiteral(R"({"schema": 6, "id": "DDDDDDDD-0000-0000-0000-000000000001", "name": "D", "sizes": ["large"],
      "source": {"url": "https://example.com/a.json"},
      "rows": [{"elements": [{"type": "gauge", "path": "main.temp"}, {"type": "text", "text": "{data:main.humidty} {time}"},
                             {"type": "gauge", "path": "main.name"}]},
               {"elements": [{"type": "list", "path": "items", "text": "{item:title} {item:pric}"}]},
               {"elements": [{"type": "bars", "path": "series", "text": "value"}]},
               {"showIf": {"value": "{choice:mode}", "when": "equals", "than": "b"},
                "elements": [{"type": "text", "text": "{data:nothing}"}, {"type": "choice", "name": "mode", "items": ["a", "b"]}]},
               {"elements": [{"type": "text", "text": "{data.other:x}"}]}]})"));
}

} // namespace

TEST(CustomWidgetDoctor, ReferencesInOrderWithTheirNeeds)
{
    // The first entries are expected in reading order: the gauge's path, then the token of the
    // text beside it. Later entries are searched by their written form, so their exact position is
    // left open.
    const QList<Reference> refs = references(doctored());
    // Stops the test before the fixed indexes below could run past the end of a short list.
    ASSERT_GE(refs.size(), 8);
    EXPECT_EQ(refs[0].need, Need::number);
    EXPECT_EQ(refs[0].path, QStringLiteral("main.temp"));
    EXPECT_EQ(refs[1].written, QStringLiteral("{data:main.humidty}"));
    EXPECT_EQ(refs[1].slot, Slot::text);
    const auto list = std::find_if(refs.begin(), refs.end(), [](const Reference& r) { return r.written == QLatin1String("items"); });
    // The iterator is dereferenced next, so a missing entry has to end the test here.
    ASSERT_NE(list, refs.end());
    EXPECT_EQ(list->need, Need::array);
    // The fields come from the {item:…} tokens in the list's text, in the order they are written
    // there.
    EXPECT_EQ(list->itemFields, (QStringList{QStringLiteral("title"), QStringLiteral("pric")}));
    const auto field = std::find_if(refs.begin(), refs.end(), [](const Reference& r) { return r.written == QLatin1String("value"); });
    ASSERT_NE(field, refs.end());
    // The bars element writes its field as plain “value”; what ties it to the entries of “series”
    // is the list path.
    EXPECT_EQ(field->listPath, QStringLiteral("series"));
    EXPECT_EQ(field->need, Need::number);
    // dataUse has to account for the same number of entries as references does for the same
    // definition.
    EXPECT_EQ(dataUse(doctored()).size(), refs.size());
}

TEST(CustomWidgetDoctor, ExamineReportsWhatDoesNotFitWithTheClosestPath)
{
    CustomValueBag values = CustomValueBag::empty(QDateTime::currentDateTime());
    // The temperature is a string with a decimal comma, yet the gauge that reads it is expected to
    // pass as a number. “Lisbon” in the same object cannot be read that way and gives the “not a
    // number” line.
    values.data = *CustomJSON::fromJSON(R"({"main": {"temp": "21,5", "humidity": 60, "name": "Lisbon"},
        "items": [{"title": "a", "price": 3}], "series": [{"value": 1}, {"value": 2}]})");
    // With “a” chosen, the condition of the fourth row, equals “b”, is false, so its
    // {data:nothing} adds no problem.
    values.app.choices.insert(QStringLiteral("mode"), QStringLiteral("a"));
    const Diagnosis d = examine(doctored(), values);
    QStringList lines;
    for (const Problem& p : d.problems)
        lines << p.line();
    EXPECT_EQ(lines.join(QLatin1Char('\n')).toStdString(), (QStringList{
                         QStringLiteral("Row 1, element 2: “main.humidty” is not in the answer. Closest: “main.humidity”."),
                         QStringLiteral("Row 1, element 3: “main.name” is not a number."), // no number path resembles it
                         QStringLiteral("Row 2, element 1: the list’s entries have no “pric”. Closest: “price”."),
                     }).join(QLatin1Char('\n')).toStdString());
    // main.temp, items, {item:title}, series, value fit; the choice's row and the unanswered source are not judged.
    EXPECT_EQ(d.passed, 5);
    // The id counts from zero while the sentence counts from one: “0.1.” plus the written token is
    // the problem shown as row 1, element 2.
    EXPECT_EQ(d.problems[0].id(), QStringLiteral("0.1.{data:main.humidty}"));
}

namespace {

// Builds a bag with a fixed clock, the main answer and the answers of named sources. Each JSON
// text must parse, because the result is dereferenced without a check. A source left out of the
// second argument stays unanswered, which is how a test gets a reference that cannot be judged.
CustomValueBag answered(const char* main, std::initializer_list<std::pair<const char*, const char*>> named = {})
{
    CustomValueBag values = CustomValueBag::empty(QDateTime(QDate(2026, 3, 14), QTime(9, 41)));
    values.data = *CustomJSON::fromJSON(main);
    for (const auto& [name, json] : named)
        values.named.insert(QString::fromUtf8(name), *CustomJSON::fromJSON(json));
    return values;
}

// Lookups forgive letter case, so the repairs meet blanks, hyphens and underscores.
const char* repairAnswer = R"({"main": {"feels_like": 21.5}, "city": "Lisbon", "wind": 3, "title-text": "T",
    "items": [{"title_text": "a", "price_eur": 3}], "series": [{"value_now": 1}]})";

// Each element puts a reference in a different place: tokens with a format, a formula, a symbol, a
// path with a source prefix, a list with a filter, and a chart field without braces. The misfits
// differ from the answer in the separator alone, such as “feels-like” against “feels_like”; “city”
// and “wind” fit as written and must come through untouched.
CustomWidgetDefinition toRepair()
{
    return widget(QStringLiteral(R"({"schema": 6, "id": "DDDDDDDD-0000-0000-0000-000000000002", "name": "R", "sizes": ["large"],
      "source": {"url": "https://example.com/r.json"},
      "sources": [{"name": "other", "url": "https://example.org/o.json"}],
      "rows": [{"elements": [
        {"type": "text", "text": "{data:main.feels-like | round} and {data:main.feels-like|round}, {data:city | round}"},
        {"type": "text", "text": "{calc:[data:main.feels-like] * 2 + [data:wind]}", "symbol": "{data:main.feels-like}"},
        {"type": "gauge", "path": "other:level-max"},
        {"type": "list", "path": "items", "text": "{item:title-text} {data:title-text}",
         "where": {"value": "{item:price-eur}", "when": "above", "than": "1"}},
        {"type": "bars", "path": "series", "text": "value-now"}]}]})"));
}

} // namespace

TEST(CustomWidgetDoctor, RepairsRewriteOnlyTheCertainReferencesAndSayWhatChanged)
{
    const CustomValueBag values = answered(repairAnswer, {{"other", R"({"level_max": 4})"}});
    const Repair repair = repaired(toRepair(), values);
    const QList<CustomElement> e = repair.definition.allRows().first().elements;
    // Rewritten tokens lose the blanks around "|"; untouched ones keep them.
    EXPECT_EQ(e[0].text, QStringLiteral("{data:main.feels_like|round} and {data:main.feels_like|round}, {data:city | round}"));
    // Inside a formula only the bracketed reference changes.
    EXPECT_EQ(e[1].text, QStringLiteral("{calc:[data:main.feels_like] * 2 + [data:wind]}"));
    // The symbol may hold a token too, so it is repaired along with the text of the same element.
    EXPECT_EQ(e[1].symbol, QStringLiteral("{data:main.feels_like}"));
    // The prefix that names the source stays in place; the repair exchanges just the path after
    // the colon.
    EXPECT_EQ(e[2].path, QStringLiteral("other:level_max"));
    // An item reference rewrites the item token only; the filter (a fixed slot) is never rewritten.
    EXPECT_EQ(e[3].text, QStringLiteral("{item:title_text} {data:title-text}"));
    EXPECT_EQ(e[3].filter->value, QStringLiteral("{item:price-eur}"));
    EXPECT_EQ(e[4].text, QStringLiteral("value_now")); // a chart's value field, written without braces
    // Seven places were rewritten but four lines are expected. “main.feels-like” stands twice in
    // the first text, once in the formula and once in the symbol, and is reported once.
    EXPECT_EQ(repair.lines, (QStringList{
                                QStringLiteral("“main.feels-like” is not in the answer; reading “main.feels_like” instead."),
                                QStringLiteral("“level-max” is not in the answer; reading “level_max” instead."),
                                QStringLiteral("“title-text” is not in the answer; reading “title_text” instead."),
                                QStringLiteral("“value-now” is not in the answer; reading “value_now” instead."),
                            }));
    // Nothing else moved: same rows, elements and sources.
    EXPECT_EQ(repair.definition.allSources(), toRepair().allSources());
    // Five elements before and after: a repair edits strings inside elements and neither drops nor
    // adds one.
    EXPECT_EQ(repair.definition.allRows().first().elements.size(), 5);

    // Idempotent: a second run changes nothing and writes no line.
    const Repair again = repaired(repair.definition, values);
    EXPECT_EQ(again.definition, repair.definition);
    EXPECT_TRUE(again.lines.isEmpty());
    // What stays: the filter's field.
    QStringList left;
    // Examining the repaired definition again shows what is left for the user, so a reference that
    // was skipped by the repair is still reported and not silently lost.
    for (const Problem& p : examine(repair.definition, values).problems)
        left << p.reference;
    EXPECT_EQ(left, (QStringList{QStringLiteral("{item:price-eur}")}));
}

// The reader forgives letter case; the doctor names the difference and
// repairs it, in paths, tokens and list items, once.
TEST(CustomWidgetDoctor, ACaseOnlyDifferenceIsRepairedAndSaid)
{
    // The names in this answer are all lower case, so a reference with a capital letter differs
    // from it by case and nothing else.
    const CustomValueBag values = answered(R"({"bitcoin": {"eur": 61000}, "level": 5, "items": [{"name": "a"}]})");
    const CustomWidgetDefinition d = widget(QStringLiteral(R"({"schema": 6, "id": "DDDDDDDD-0000-0000-0000-000000000009", "name": "C", "sizes": ["large"],
      "source": {"url": "https://example.com/a.json"},
      "rows": [{"elements": [{"type": "value", "path": "Bitcoin.EUR"}, {"type": "text", "text": "{data:LEVEL} {data:level}"},
                             {"type": "list", "path": "Items", "text": "{item:Name}"}]}]})"));
    QStringList problems;
    for (const Problem& p : examine(d, values).problems)
        problems << p.line();
    // “{data:level}” gives no line because it matches exactly, although it shares an element with
    // “{data:LEVEL}”. “Items” is reported as a missing list, and its entries are still checked:
    // “Name” gets a line of its own with a suggestion taken from them.
    EXPECT_EQ(problems, (QStringList{
                            QStringLiteral("Row 1, element 1: “Bitcoin.EUR” is not in the answer. Closest: “bitcoin.eur”."),
                            QStringLiteral("Row 1, element 2: “LEVEL” is not in the answer. Closest: “level”."),
                            QStringLiteral("Row 1, element 3: there is no list at “Items” in the answer. Closest: “items”."),
                            QStringLiteral("Row 1, element 3: the list’s entries have no “Name”. Closest: “name”."),
                        }))
        << problems.join(QLatin1Char('\n')).toStdString();
    const Repair repair = repaired(d, values);
    // One line for each of the four problems, so the list path and its item field are repaired in
    // the same run.
    EXPECT_EQ(repair.lines.size(), 4);
    EXPECT_EQ(repair.lines.first(), QStringLiteral("“Bitcoin.EUR” is not in the answer; reading “bitcoin.eur” instead."));
    const QList<CustomElement> e = repair.definition.allRows().first().elements;
    EXPECT_EQ(e[0].path, QStringLiteral("bitcoin.eur"));
    // Both tokens end up identical; the one that was right already is left as it stood.
    EXPECT_EQ(e[1].text, QStringLiteral("{data:level} {data:level}"));
    EXPECT_EQ(e[2].path, QStringLiteral("items"));
    EXPECT_EQ(e[2].text, QStringLiteral("{item:name}"));
    // After the repair neither a second run nor a new examination finds anything, so case
    // differences do not come back as problems.
    EXPECT_TRUE(repaired(repair.definition, values).lines.isEmpty());
    EXPECT_TRUE(examine(repair.definition, values).problems.isEmpty());
}

TEST(CustomWidgetDoctor, RepairsNeedAnAnswerAndACertainSuggestion)
{
    // No answer for the named source: its reference stays as written.
    const Repair unanswered = repaired(toRepair(), answered(repairAnswer));
    EXPECT_EQ(unanswered.definition.allRows().first().elements[2].path, QStringLiteral("other:level-max"));
    // A near spelling ("Levl") is only a guess: shown, never applied.
    const CustomWidgetDefinition guess = widget(QStringLiteral(R"({"schema": 6, "id": "DDDDDDDD-0000-0000-0000-000000000003",
      "name": "G", "sizes": ["small"], "source": {"url": "https://example.com/g.json"},
      "rows": [{"elements": [{"type": "text", "text": "{data:levl}"}]}]})"));
    const CustomValueBag values = answered(R"({"level": 4})");
    // “levl” lacks a letter of “level”, which is more than a different separator or case. The
    // whole definition is compared, so a change anywhere in it would show.
    EXPECT_EQ(repaired(guess, values).definition, guess);
    EXPECT_TRUE(repaired(guess, values).lines.isEmpty());
    const Diagnosis d = examine(guess, values);
    // Needed before the index below: exactly one problem, which carries the guess as its
    // suggestion even though the repair did not use it.
    ASSERT_EQ(d.problems.size(), 1);
    EXPECT_EQ(d.problems[0].suggestion, QStringLiteral("level"));
}

TEST(CustomWidgetDoctor, ReplaceTokenMatchesSourceAndPathExactly)
{
    // Three references share the path “a.b” and differ in where it is read. With neither source
    // nor list it stands for {data:a.b}, with the source “fx” for {data.fx:a.b}, and with a list
    // path for {item:a.b}.
    Reference main;
    main.path = QStringLiteral("a.b");
    Reference named = main;
    named.source = QStringLiteral("fx");
    Reference item = main;
    item.listPath = QStringLiteral("items");
    // The cases hold references to the three objects above and not copies, so those objects must
    // outlive the table. Each text mixes the wanted token with near misses: “a.bc” begins with the
    // same letters, and the other prefixes carry the same path. Square brackets inside a formula
    // follow the same matching as braces. A token without its closing brace is left as it is.
    const struct {
        const Reference& ref;
        const char* text;
        const char* expected;
    } cases[] = {
        {main, "x {data:a.b} {data:a.bc} {data.fx:a.b} {item:a.b} y", "x {data:n} {data:a.bc} {data.fx:a.b} {item:a.b} y"},
        {named, "{data:a.b} {data.fx:a.b | upper}", "{data:a.b} {data.fx:n|upper}"},
        {item, "{data:a.b} {item:a.b}", "{data:a.b} {item:n}"},
        {main, "{calc:[data:a.b]+[data:a.bc]+[item:a.b]}", "{calc:[data:n]+[data:a.bc]+[item:a.b]}"},
        {named, "{calc:[data.fx:a.b]*[data:a.b]}", "{calc:[data.fx:n]*[data:a.b]}"},
        {main, "{unclosed {data:a.b", "{unclosed {data:a.b"},
        {main, "no tokens", "no tokens"},
    };
    // The new path is “n” throughout, and a failing case prints its input text, since the loop
    // itself does not tell which case it was.
    for (const auto& c : cases)
        EXPECT_EQ(replaceToken(QString::fromUtf8(c.text), c.ref, QStringLiteral("n")), QString::fromUtf8(c.expected)) << c.text;
}

TEST(CustomWidgetDoctor, FormProblemsAreTheIssuesOfSingleElements)
{
    const CustomWidgetDefinition d = widget(QStringLiteral(R"({"schema": 6, "id": "DDDDDDDD-0000-0000-0000-000000000004",
      "name": "F", "sizes": ["small"], "source": {"url": "https://example.com/f.json"},
      "rows": [{"elements": [{"type": "text", "text": "{bogus}"}, {"type": "value"}, {"type": "text", "text": "{data.nope:x}"}]}]})"));
    // Works from the definition alone, without any answer. The three elements fail in different
    // ways: a token that does not exist, a value with no path, and a source name that is not
    // declared.
    const QList<Problem> problems = formProblems(d);
    QStringList shown;
    for (const Problem& p : problems) {
        EXPECT_FALSE(p.suggestion);
        // Packs a problem into one string of row, index, reference and source. A missing source is
        // written as “-”, which keeps it apart from an empty one: the value without a path gives
        // “0|1||-”, with an empty reference and no source.
        shown << QStringLiteral("%1|%2|%3|%4").arg(p.row).arg(p.index).arg(p.reference, p.source.value_or(QStringLiteral("-")));
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("0|0|{bogus}|-"), QStringLiteral("0|1||-"), QStringLiteral("0|2|nope|nope")}));
    ASSERT_FALSE(problems.isEmpty());
    EXPECT_TRUE(problems[0].message.endsWith(
        QStringLiteral(" Only the tokens of the format exist; a reading it does not have cannot be shown.")));
}

namespace {

// One text reads from three sources: the main address, the file “notes” and the address “fx”.
// Credentials sit in a header of the main source and in the query of both addresses, so the
// request has something to hide in each of these places.
CustomWidgetDefinition toRequest()
{
    return widget(QStringLiteral(R"({"schema": 6, "id": "DDDDDDDD-0000-0000-0000-000000000005", "name": "Q", "sizes": ["small"],
      "source": {"url": "https://api.example.com/v1/now.json?city=Lisbon&apiKey=abc123", "headers": {"Authorization": "Bearer hdr-secret"}},
      "sources": [{"name": "notes", "file": "/home/u/notes.json"}, {"name": "fx", "url": "https://fx.example.org/latest?access_token=t0k"}],
      "rows": [{"elements": [{"type": "text", "text": "{data:0.temperature} {data.fx:rates.yen_rate} {data.notes:n}"}]}]})"));
}

// The main answer is an array, so its paths begin with an index such as “0.temp” and the root
// shows up in the list line as “.” with 2 entries. The name holds a line break and is too long for
// a sample: it is expected on one line, cut after 44 characters. The null gives an empty sample.
CustomValueBag requestValues()
{
    return answered(R"([{"temp": 21.5, "name": "A line\nthat runs on and on for more than forty-four characters", "ok": true, "none": null},
                        {"temp": 19}])",
                    {{"fx", R"({"rates": {"EUR": 1, "USD": 1.08}, "days": [1, 2, 3]})"}, {"notes", R"({"diary": "private words"})"}});
}

const QStringList cookbook{
    QStringLiteral("Weather: https://api.open-meteo.example/v1/forecast?latitude=…; paths current.temperature_2m"),
    QStringLiteral("Yen_rate board: https://board.example/ (path list: other)"), // the key before "path" does not count
    QStringLiteral("Rates: https://api.frankfurter.example/latest?from=EUR; paths rates.USD, rates.yen_rate"),
    QStringLiteral("Quotes: https://quotes.example/today; path day.yen_rate"),
    QStringLiteral("More: https://more.example/; path yen_rate"), // a third match for one problem is not taken
};

// Switches the interface language for the lifetime of the object and puts the earlier state back
// at the end. The environment belongs to the whole process, so two of these should not overlap
// unless the inner one ends first.
struct Language {
    explicit Language(const char* code) : m_old(qgetenv("QVX_LANGUAGE"))
    {
        // The variable changes before the reset, here and in the destructor, so that text looked
        // up afterwards can follow the new value.
        qputenv("QVX_LANGUAGE", code);
        Localization::resetForTesting();
    }
    ~Language()
    {
        // qgetenv returns an empty array for an unset variable, and in that case the variable is
        // removed again and not set to an empty text.
        if (m_old.isEmpty())
            qunsetenv("QVX_LANGUAGE");
        else
            qputenv("QVX_LANGUAGE", m_old);
        Localization::resetForTesting();
    }
    QByteArray m_old;
};

// The flag chooses the language of the request's own text. The problem sentences come from examine
// and follow the interface language that is active during the call, so the caller sets up a
// Language first.
QString requestFor(bool german)
{
    const CustomWidgetDefinition d = toRequest();
    const CustomValueBag values = requestValues();
    // The messages are fixed English text and appear unchanged in both languages. The first
    // address carries a key, so masking is checked in the problem list as well as in the widget's
    // own sources.
    const QList<SourceError> errors{{QStringLiteral("https://www.open-meteo.example/v1?key=zzz"), QStringLiteral("Couldn’t reach the server.")},
                                    {QStringLiteral("/home/u/notes.json"), QStringLiteral("Choose the file this widget reads")}};
    return fixRequest(d, values, examine(d, values).problems, errors, german, cookbook);
}

} // namespace

// The whole request, as the assistant reads it: no header value, no file content, no credential.
TEST(CustomWidgetDoctor, CorrectionRequestInEnglish)
{
    Language english("en");
    const QString request = requestFor(false);
    // Compares the full text, so a change of wording or order has to be made here and in the
    // German test. The JSON at the end is written from the parsed definition: the refresh time and
    // the symbol appear although the input gives neither, and the headers are gone. The file keeps
    // its path, while its content is replaced by a notice.
    EXPECT_EQ(request.toStdString(), R"golden(The widget you wrote does not work in Quorvane yet. Below is what the app found and what the data sources really answer. Correct the widget and reply with the complete corrected JSON only, in one ```json code block.

PROBLEMS
- The source https://www.open-meteo.example/v1?key=… does not answer: Couldn’t reach the server. Use another free source that needs no key.
- The source /home/u/notes.json does not answer: Choose the file this widget reads Use another free source that needs no key.
- Row 1, element 1: “0.temperature” is not in the answer. Closest: “0.temp”.
- Row 1, element 1: “rates.yen_rate” is not in the answer.
- Row 1, element 1: “n” is not in the answer.

CHECKED SOURCES THAT HELP HERE (use address and paths exactly like this)
- Weather: https://api.open-meteo.example/v1/forecast?latitude=…; paths current.temperature_2m
- Rates: https://api.frankfurter.example/latest?from=EUR; paths rates.USD, rates.yen_rate
- Quotes: https://quotes.example/today; path day.yen_rate
For every missing value use a path from the list below. If no source has the value, add a second source under "sources" or leave the element out.

SOURCE "notes" IS A FILE ON THIS COMPUTER. What it holds stays on the computer and is not shown here.

WHAT https://api.example.com/v1/now.json?city=Lisbon&apiKey=… REALLY ANSWERS (path = sample value)
0.name = "A line that runs on and on for more than for…"
0.none = 
0.ok = true
0.temp = 21.5
1.temp = 19
Lists: . (2)

SOURCE "fx" (https://fx.example.org/latest?access_token=…)
days.0 = 1
days.1 = 2
days.2 = 3
rates.EUR = 1
rates.USD = 1.08
Lists: days (3)

THE WIDGET AS IT IS NOW
```json
{
  "id": "DDDDDDDD-0000-0000-0000-000000000005",
  "name": "Q",
  "rows": [
    {
      "elements": [
        {
          "text": "{data:0.temperature} {data.fx:rates.yen_rate} {data.notes:n}",
          "type": "text"
        }
      ]
    }
  ],
  "schema": 6,
  "sizes": [
    "small"
  ],
  "source": {
    "refreshSeconds": 900,
    "url": "https://api.example.com/v1/now.json?city=Lisbon&apiKey=…"
  },
  "sources": [
    {
      "file": "/home/u/notes.json",
      "name": "notes",
      "refreshSeconds": 900
    },
    {
      "name": "fx",
      "refreshSeconds": 900,
      "url": "https://fx.example.org/latest?access_token=…"
    }
  ],
  "symbol": "square.dashed"
}
```)golden");
    // Holds independently of the long text above: if that text is updated by copying new output, a
    // header value, file content or query credential in it still fails the test.
    EXPECT_FALSE(request.contains(QLatin1String("hdr-secret")) || request.contains(QLatin1String("private words"))
                 || request.contains(QLatin1String("abc123")) || request.contains(QLatin1String("t0k")));
}

TEST(CustomWidgetDoctor, CorrectionRequestInGerman)
{
    {
        // The problems' sentences stay in the interface language.
        Language english("en");
        // German is requested while the interface is English, so the frame is German and this
        // sentence is not. The inner scope ends before the next Language is created, which
        // restores the environment first.
        EXPECT_TRUE(requestFor(true).contains(QStringLiteral(
            "- Row 1, element 1: “0.temperature” is not in the answer. Closest: “0.temp”.\n")));
    }
    Language german("de");
    // Now examine runs under German as well, so the problem sentences change too, down to the
    // quotation marks. The catalogue entries and error messages are passed in as finished text and
    // stay English.
    EXPECT_EQ(requestFor(true).toStdString(), R"golden(Das Widget, das du geschrieben hast, funktioniert in Quorvane noch nicht. Unten steht, was die App gefunden hat und was die Datenquellen wirklich antworten. Korrigiere das Widget und antworte nur mit dem vollständigen, korrigierten JSON in einem ```json-Codeblock.

PROBLEME
- Die Quelle https://www.open-meteo.example/v1?key=… antwortet nicht: Couldn’t reach the server. Nimm eine andere kostenlose Quelle ohne Schlüssel.
- Die Quelle /home/u/notes.json antwortet nicht: Choose the file this widget reads Nimm eine andere kostenlose Quelle ohne Schlüssel.
- Zeile 1, Element 1: „0.temperature“ steht nicht in der Antwort. Am nächsten: „0.temp“.
- Zeile 1, Element 1: „rates.yen_rate“ steht nicht in der Antwort.
- Zeile 1, Element 1: „n“ steht nicht in der Antwort.

GEPRÜFTE QUELLEN, DIE HIER HELFEN (Adresse und Pfade exakt so verwenden)
- Weather: https://api.open-meteo.example/v1/forecast?latitude=…; paths current.temperature_2m
- Rates: https://api.frankfurter.example/latest?from=EUR; paths rates.USD, rates.yen_rate
- Quotes: https://quotes.example/today; path day.yen_rate
Nimm für jeden fehlenden Wert einen Pfad aus der Liste unten. Gibt es den Wert in keiner Quelle, nimm eine zweite Quelle unter "sources" dazu oder lass das Element weg.

QUELLE „notes“ IST EINE DATEI AUF DIESEM COMPUTER. Ihr Inhalt bleibt auf dem Computer und steht nicht hier.

WAS https://api.example.com/v1/now.json?city=Lisbon&apiKey=… WIRKLICH ANTWORTET (Pfad = Beispielwert)
0.name = "A line that runs on and on for more than for…"
0.none = 
0.ok = true
0.temp = 21.5
1.temp = 19
Listen: . (2)

QUELLE „fx“ (https://fx.example.org/latest?access_token=…)
days.0 = 1
days.1 = 2
days.2 = 3
rates.EUR = 1
rates.USD = 1.08
Listen: days (3)

DAS WIDGET, WIE ES JETZT IST
```json
{
  "id": "DDDDDDDD-0000-0000-0000-000000000005",
  "name": "Q",
  "rows": [
    {
      "elements": [
        {
          "text": "{data:0.temperature} {data.fx:rates.yen_rate} {data.notes:n}",
          "type": "text"
        }
      ]
    }
  ],
  "schema": 6,
  "sizes": [
    "small"
  ],
  "source": {
    "refreshSeconds": 900,
    "url": "https://api.example.com/v1/now.json?city=Lisbon&apiKey=…"
  },
  "sources": [
    {
      "file": "/home/u/notes.json",
      "name": "notes",
      "refreshSeconds": 900
    },
    {
      "name": "fx",
      "refreshSeconds": 900,
      "url": "https://fx.example.org/latest?access_token=…"
    }
  ],
  "symbol": "square.dashed"
}
```)golden");
}

TEST(CustomWidgetDoctor, CorrectionRequestWithNothingFound)
{
    Language english("en");
    const CustomWidgetDefinition bare = widget(QStringLiteral(R"({"schema": 6, "id": "DDDDDDDD-0000-0000-0000-000000000006",
      "name": "B", "sizes": ["small"], "rows": [{"elements": [{"type": "text", "text": "Hi"}]}]})"));
    const QString request = fixRequest(bare, CustomValueBag::empty(QDateTime::currentDateTime()), {}, {}, false, cookbook);
    // The heading of the widget follows the problem list directly, which shows that without
    // sources, errors or problems the sections for answers and catalogue are left out entirely.
    EXPECT_TRUE(request.contains(QStringLiteral("PROBLEMS\n- (none found; change what I ask below)\n\nTHE WIDGET AS IT IS NOW\n```json\n{")));
    EXPECT_TRUE(request.endsWith(QStringLiteral("}\n```")));
    // A failing file gives no catalogue hint; neither does a short key.
    const QString file = fixRequest(bare, CustomValueBag::empty(QDateTime::currentDateTime()),
                                    {Problem{0, 0, QStringLiteral("{data:id}"), std::nullopt, QStringLiteral("x"), std::nullopt}},
                                    {{QStringLiteral("/srv/open-meteo.example/x.json"), QStringLiteral("gone")}}, false, cookbook);
    // The file's path contains the domain of the first catalogue entry and the problem's key is
    // “id”; neither of them may bring up the catalogue section.
    EXPECT_FALSE(file.contains(QLatin1String("CHECKED SOURCES")));
}

// Answers built to be hard: the description stays at 70 samples and one list
// line, deep nesting and wide objects are walked without recursion, and a
// sample is cut whole at a character (an emoji is never split).
TEST(CustomWidgetDoctor, CorrectionRequestStaysBoundedOnHardAnswers)
{
    Language english("en");
    // A thousand objects inside one another with a single number at the bottom. Written with dots,
    // the path to it has 1,000 letters and 999 dots, so even a complete path stays below the 4,000
    // characters allowed for a line further down.
    std::string deep;
    for (int i = 0; i < 1000; ++i)
        deep += "{\"a\":";
    deep += "1";
    deep += std::string(1000, '}');
    // Ten thousand keys, each with a list of one number. This answer has far more values than the
    // sample limit and far more lists than one line can name. The comma goes before every key
    // except the first.
    QByteArray wide = "{";
    for (int i = 0; i < 10000; ++i)
        wide += (i ? ",\"k" : "\"k") + QByteArray::number(i) + "\":[1]";
    wide += "}";
    const QString emoji = QString(43, QLatin1Char('x')) + QStringLiteral("😀 and more");
    const QByteArray marks = R"({"t": ")" + emoji.toUtf8() + R"("})";
    const CustomWidgetDefinition d = widget(QStringLiteral(R"({"schema": 6, "id": "DDDDDDDD-0000-0000-0000-000000000007",
      "name": "H", "sizes": ["small"], "source": {"url": "https://example.com/h.json"},
      "rows": [{"elements": [{"type": "text", "text": "{data:x"}]}]})"));
    for (const QByteArray& answer : {QByteArray::fromStdString(deep), wide, marks}) {
        CustomValueBag values = CustomValueBag::empty(QDateTime::currentDateTime());
        const auto document = CustomJSON::fromJSON(answer);
        if (!document)
            continue; // deeper than the reader takes: nothing to describe
        values.data = *document;
        const QStringList lines = fixRequest(d, values, {}, {}, false).split(QLatin1Char('\n'));
        // A sample line is a path without blanks followed by “ = ”. The widget's JSON uses colons,
        // so its lines are not counted here.
        EXPECT_LE(lines.filter(QRegularExpression(QStringLiteral("^\\S+ = "))).size(), 70);
        EXPECT_LE(lines.filter(QRegularExpression(QStringLiteral("^Lists: "))).size(), 1);
        // Applies to all lines of the request, including the one that names the lists, which must
        // therefore be cut for the wide answer.
        for (const QString& l : lines)
            EXPECT_LE(l.size(), 4000) << l.left(80).toStdString();
    }
    CustomValueBag values = CustomValueBag::empty(QDateTime::currentDateTime());
    values.data = *CustomJSON::fromJSON(marks);
    // 43 letters and the emoji's first half make 44 units: the cut keeps the whole emoji out.
    EXPECT_TRUE(fixRequest(d, values, {}, {}, false).contains(QStringLiteral("t = \"") + QString(43, QLatin1Char('x')) + QStringLiteral("…\"")));
}

// Keys in the addresses a request quotes are masked in one pass over the
// items: 80,000 items whose names hold "key" and no "=" cost no more than
// their length, and the shapes that need masking still get it.
TEST(CustomWidgetDoctor, CredentialsAreMaskedInOnePass)
{
    // Passes the address in as a source and as a failed source, then reads it back from the
    // problem list. The prefix “- The source ” is 13 characters long, and what stands before “
    // does not answer” is the address as shown. If there is no such line, value(0) gives an empty
    // string and the comparison fails.
    const auto masked = [](const QString& url) {
        CustomWidgetDefinition d;
        d.name = QStringLiteral("M");
        d.source = CustomSource(url);
        const QList<SourceError> errors{{url, QStringLiteral("no")}};
        const QString request = fixRequest(d, CustomValueBag::empty(QDateTime::currentDateTime()), {}, errors, false, {});
        const QString line = request.split(QLatin1Char('\n')).filter(QStringLiteral("- The source ")).value(0);
        return line.mid(13).section(QStringLiteral(" does not answer"), 0, 0);
    };
    // The name decides, wherever the word stands in it and in either case: “monkey.bar-1” contains
    // “key” and is masked. The value alone is replaced, so later items and the part after “#”
    // remain. An empty value is masked too, but “key” without “=” has no value and stays as it is.
    const struct {
        const char* url;
        const char* shown;
    } cases[] = {
        {"https://a.example/x?api_key=S3&n=1", "https://a.example/x?api_key=…&n=1"},
        {"https://a.example/x?n=1&Access_Token=T0#frag", "https://a.example/x?n=1&Access_Token=…#frag"},
        {"https://a.example/x?sig=", "https://a.example/x?sig=…"},
        {"https://a.example/x?monkey.bar-1=v&keep=1", "https://a.example/x?monkey.bar-1=…&keep=1"},
        {"https://a.example/x?a?key=1", "https://a.example/x?a?key=…"},
        {"https://a.example/x?city=Lisbon", "https://a.example/x?city=Lisbon"},
        {"https://a.example/x?key", "https://a.example/x?key"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(masked(QString::fromLatin1(c.url)), QString::fromUtf8(c.shown)) << c.url;
    // The loop adds four letters 80,000 times, which makes 320,000 characters after the question
    // mark.
    QString hostile = QStringLiteral("http://127.0.0.1:9/x.xml?");
    for (int i = 0; i < 80000; ++i)
        hostile += QStringLiteral("akey");
    EXPECT_EQ(masked(hostile), hostile);
    // With “=” at the end, the whole run becomes the name of one item: it is kept in full and just
    // the value behind it is replaced.
    EXPECT_EQ(masked(hostile + QStringLiteral("=secret")), hostile + QStringLiteral("=…"));
}
