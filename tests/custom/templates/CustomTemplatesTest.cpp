/*
 * Checks the catalogue of ready-made widgets and the service hosts their sources point at. Most
 * tests walk the whole catalogue, run each maker and compare the widget with something fixed: a
 * golden file, a second run, the blank widget or recorded answers. Makers take words, country and
 * hosts from process-wide state at the moment they run, so the helpers change that state for one
 * scope and put it back, and a test must set it before calling a maker. The last tests cover which
 * host values are taken and where the defaults apply.
 */
#include "custom/importer/CustomSymbols.h"
#include "custom/runtime/CustomDoctor.h"
#include "custom/runtime/CustomSourceProbe.h"
#include "kit/SymbolLibrary.h"
#include "custom/templates/CustomWidgetTemplates.h"
#include "custom/values/CustomJSON.h"
#include "custom/values/CustomValueBag.h"
#include "services/custom/ServiceHosts.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"

#include "TemplateAnswers.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>
#include <mutex>

using namespace qv;
namespace T = qv::CustomWidgetTemplates;

namespace {

const QString goldenDir = QStringLiteral(QV_CUSTOM_TEMPLATES "/golden");

// The order counts: the catalogue test compares this list with the catalogue element by element,
// so a template added or moved there needs the same change here.
const QStringList& expectedIds()
{
    static const QStringList ids = {
        "blank",    "system",   "clockcard", "api",      "chart",     "crypto",    "forecast", "headlines",
        "release",  "twocities", "iss",      "water",    "umbrella",  "nextevent", "feed",     "progress",
        "launcher", "curve",    "cities",    "holidays", "launches",  "onthisday", "quakes",   "metals",
        "players",  "focus",    "kitchen",   "pages",    "rates",     "dashboard", "poster",   "split",
        "rings",    "worldclocks", "month",  "storage",  "speed",     "agenda",    "status"};
    return ids;
}

// The schema each JSON text states.
const QHash<QString, qint64>& textSchemas()
{
    // A template without an entry is expected to read no JSON text at all and to carry schema 6,
    // so an id left out by mistake fails the reading test.
    static const QHash<QString, qint64> schemas = {
        {"cities", 3},    {"holidays", 3},  {"launches", 3}, {"onthisday", 3},   {"quakes", 3}, {"metals", 3},
        {"players", 3},   {"focus", 5},     {"kitchen", 5},  {"pages", 5},       {"rates", 5},  {"dashboard", 6},
        {"poster", 6},    {"split", 6},     {"rings", 6},    {"worldclocks", 6}, {"month", 6},  {"storage", 6},
        {"speed", 6},     {"agenda", 6},    {"status", 6}};
    return schemas;
}

// The stored form with every UUID masked and the holiday country fixed, so
// one golden file serves every machine.
QString masked(const CustomWidgetDefinition& d)
{
    QString text = d.fileJSON(true);
    static const QRegularExpression uuid(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
    // For example "NextPublicHolidays/AT" and "NextPublicHolidays/US" both become
    // "NextPublicHolidays/CC". Exactly two capital letters are needed, so a token or an empty
    // country in that place would still show up as a difference.
    static const QRegularExpression country(QStringLiteral("NextPublicHolidays/[A-Z]{2}"));
    text.replace(uuid, QStringLiteral("<id>"));
    text.replace(country, QStringLiteral("NextPublicHolidays/CC"));
    return text;
}

// Works on its own copy and gives it the other widget's id, so that == answers whether the content
// is the same although two maker calls give different ids.
CustomWidgetDefinition withIdsOf(CustomWidgetDefinition d, const CustomWidgetDefinition& other)
{
    d.id = other.id; // rows and elements compare without their ids
    return d;
}

// Collects what the JSON texts read to while alive.
class Readings {
public:
    Readings()
    {
        T::setReadingHookForTesting([this](const T::TextReading& r) {
            // The lock lets the hook run on another thread than the one that calls take().
            std::lock_guard lock(m_lock);
            m_list.append(r);
        });
    }
    // Clears the hook instead of putting an earlier one back, so two of these objects must not
    // overlap. It also has to go before the list does, since the hook holds this object's address.
    ~Readings() { T::setReadingHookForTesting({}); }
    QList<T::TextReading> take()
    {
        std::lock_guard lock(m_lock);
        // Leaves an empty list behind, so each call gives only what was read since the one before.
        return std::exchange(m_list, {});
    }

private:
    std::mutex m_lock;
    QList<T::TextReading> m_list;
};

// An interface language of the test's own: `QVX_LANGUAGE` and tables in a
// temporary folder, both put back afterwards.
class Language {
public:
    // The table may hold just a few keys; the tests rely on words it lacks falling back to the
    // built-in English ones.
    Language(const char* code, const QJsonObject& table)
        : m_old(qgetenv("QVX_LANGUAGE"))
    {
        QFile f(m_dir.filePath(QString::fromLatin1(code) + QStringLiteral(".json")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(table).toJson());
        // Closing writes out the buffered text, so the table is complete on disk before the
        // language and folder are switched to it.
        f.close();
        qputenv("QVX_LANGUAGE", code);
        Localization::setResourceRootForTesting(m_dir.path());
    }
    // The folder goes back to the default and not to that of an outer object, so two languages
    // must follow one another and not be nested.
    ~Language()
    {
        // A null value means the variable was not set at all, which differs from set but empty, so
        // it is removed again.
        if (m_old.isNull())
            qunsetenv("QVX_LANGUAGE");
        else
            qputenv("QVX_LANGUAGE", m_old);
        Localization::setResourceRootForTesting(QString());
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_old;
};

// Reads the table from the source tree. If the file cannot be opened the test fails and the result
// is an empty object, which callers then see as a table without keys.
QJsonObject shippedTable(const QString& code)
{
    QFile f(QStringLiteral(QV_SOURCE_DIR "/src/settings/strings/") + code + QStringLiteral(".json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << code.toStdString();
    return QJsonDocument::fromJson(f.readAll()).object();
}

QSet<QString> tokensOf(const QString& text)
{
    // Matches innermost braces only. "{date:MM}/{date:dd}" gives two tokens; since they go into a
    // set, a translation may reorder or repeat them without counting as different.
    static const QRegularExpression token(QStringLiteral("\\{[^{}]*\\}"));
    QSet<QString> set;
    for (auto it = token.globalMatch(text); it.hasNext();)
        set.insert(it.next().captured());
    return set;
}

} // namespace

// The symbol catalogue the running program reads the texts with.
class CustomTemplates : public ::testing::Test {
protected:
    void SetUp() override { CustomSymbols::setExists(&SymbolLibrary::isNamed); }
    // The check is shared by the whole process, so it is taken away again for the tests that come
    // after.
    void TearDown() override { CustomSymbols::setExists({}); }
};

TEST_F(CustomTemplates, TheCatalogueListsThirtyNineTemplatesInOrderWithUniqueIds)
{
    const QList<T::Template> all = T::all();
    QStringList ids;
    for (const T::Template& t : all) {
        ids << t.id;
        EXPECT_FALSE(t.title.isEmpty()) << t.id.toStdString();
        EXPECT_FALSE(t.detail.isEmpty()) << t.id.toStdString();
        EXPECT_TRUE(t.make) << t.id.toStdString();
    }
    EXPECT_EQ(ids, expectedIds());
    // The comparison above would still pass if both lists held the same id twice; this one would
    // not.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
    EXPECT_EQ(all.front().title, QStringLiteral("Blank"));
    EXPECT_EQ(all.back().symbol, QStringLiteral("person.crop.circle.badge.checkmark"));
}

TEST_F(CustomTemplates, LookupIsExactAndCaseSensitive)
{
    const auto day = T::find(QStringLiteral("clockcard"));
    ASSERT_TRUE(day);
    EXPECT_EQ(day->title, QStringLiteral("Day card"));
    const CustomWidgetDefinition made = day->make();
    // Ties the id "clockcard" to the maker dayCard(), whose names do not show that they belong
    // together.
    EXPECT_EQ(withIdsOf(T::dayCard(), made), made);
    // Near misses: a shortened id, another case, a leading space, nothing, a path and a very long
    // text. Only the first 20 characters go into the failure message, to keep the long one
    // readable.
    for (const QString& id : {QStringLiteral("clock"), QStringLiteral("Blank"), QStringLiteral(" blank"), QString(),
                              QStringLiteral("../x"), QString(10240, QLatin1Char('a'))})
        EXPECT_FALSE(T::find(id)) << id.left(20).toStdString();
}

TEST_F(CustomTemplates, CategoriesReadOnlyTheirFourLowerCaseNames)
{
    EXPECT_EQ(T::allCategories(), (QList<T::Category>{T::Category::mac, T::Category::weather, T::Category::web,
                                                       T::Category::click}));
    for (T::Category c : T::allCategories())
        EXPECT_EQ(T::categoryFromRaw(T::rawValue(c)), c);
    // The trailing space in the last name shows that the text is not trimmed before it is
    // compared.
    for (const char* raw : {"Mac", "", "WEB", "clicks", "weather "})
        EXPECT_FALSE(T::categoryFromRaw(QString::fromLatin1(raw))) << raw;
}

TEST_F(CustomTemplates, EveryMakerGivesFreshIdsAndTheSameContent)
{
    for (const T::Template& t : T::all()) {
        const CustomWidgetDefinition a = t.make();
        const CustomWidgetDefinition b = t.make();
        EXPECT_NE(a.id, b.id) << t.id.toStdString();
        // Rows and elements are left out of this comparison as far as their ids go, which is why
        // those ids are checked separately below.
        EXPECT_EQ(withIdsOf(b, a), a) << t.id.toStdString();
        // Has to stop the test when there are no rows, because front() on an empty list is
        // undefined.
        ASSERT_FALSE(a.rows.isEmpty()) << t.id.toStdString();
        EXPECT_NE(a.rows.front().id, b.rows.front().id) << t.id.toStdString();
        EXPECT_NE(a.allElements().front().id, b.allElements().front().id) << t.id.toStdString();
    }
}

TEST_F(CustomTemplates, EveryJSONTextReadsWithoutARepairAndKeepsItsSchema)
{
    Readings readings;
    const CustomWidgetDefinition blank = T::blank();
    for (const T::Template& t : T::all()) {
        // Drops what was read so far, so that the next take() holds just the readings of this
        // maker.
        readings.take();
        const CustomWidgetDefinition made = t.make();
        const QList<T::TextReading> read = readings.take();
        // Templates built without a JSON text end here; the checks further down need a reading to
        // look at.
        if (!textSchemas().contains(t.id)) {
            EXPECT_TRUE(read.isEmpty()) << t.id.toStdString();
            EXPECT_EQ(made.schema, 6) << t.id.toStdString();
            continue;
        }
        // Exactly one reading is expected, and front() below depends on it.
        ASSERT_EQ(read.size(), 1) << t.id.toStdString();
        EXPECT_TRUE(read.front().gaveWidget) << t.id.toStdString() << " " << read.front().failure.value_or("").toStdString();
        EXPECT_TRUE(read.front().storedForm) << t.id.toStdString();
        EXPECT_TRUE(read.front().repairs.isEmpty()) << t.id.toStdString() << ": " << read.front().repairs.join(" / ").toStdString();
        EXPECT_EQ(made.schema, textSchemas().value(t.id)) << t.id.toStdString();
        // A maker that gave the blank widget would pass as a valid definition, so the content
        // itself is compared with it.
        EXPECT_NE(withIdsOf(made, blank), blank) << t.id.toStdString();
    }
}

TEST_F(CustomTemplates, NoTemplateHasABlockingIssue)
{
    for (const T::Template& t : T::all()) {
        // Issues are looked for after sanitizing, and those that do not block are let through;
        // only a blocking one fails the template.
        const CustomWidgetDefinition d = t.make().sanitized();
        for (const CustomWidgetIssue& issue : d.issues())
            EXPECT_FALSE(issue.isBlocking()) << t.id.toStdString() << ": " << issue.message().toStdString();
        EXPECT_TRUE(d.isRenderable()) << t.id.toStdString();
    }
}

// QVX_WRITE_GOLDEN=1 writes the files anew (then read the diff).
TEST_F(CustomTemplates, EveryTemplateMatchesItsGoldenStoredForm)
{
    const bool write = qEnvironmentVariableIsSet("QVX_WRITE_GOLDEN");
    for (const T::Template& t : T::all()) {
        QFile f(goldenDir + QLatin1Char('/') + t.id + QStringLiteral(".json"));
        const QString text = masked(t.make());
        // In this mode nothing is compared: the current output becomes the expected one, so a
        // wrong template would be written down as right.
        if (write) {
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text.toUtf8());
            continue;
        }
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << t.id.toStdString();
        // Compared as std::string because gtest then prints a line-by-line difference for texts of
        // several lines.
        EXPECT_EQ(text.toStdString(), QString::fromUtf8(f.readAll()).toStdString()) << t.id.toStdString();
    }
}

TEST_F(CustomTemplates, HolidayCountryTakesACoveredRegionElseUS)
{
    // Language and region are told apart here: German gives DE or AT by its region. Kosovo and
    // Iceland are real regions outside the list and the C locale names none, so all three end at
    // US.
    const struct {
        QLocale locale;
        const char* country;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "DE"},
        {QLocale(QLocale::German, QLocale::Austria), "AT"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "GB"},
        {QLocale(QLocale::Chinese, QLocale::Taiwan), "TW"},
        {QLocale(QLocale::Albanian, QLocale::Kosovo), "US"},
        {QLocale(QLocale::Icelandic, QLocale::Iceland), "US"},
        {QLocale::c(), "US"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(T::holidayCountry(c.locale), QString::fromLatin1(c.country)) << c.locale.name().toStdString();
    EXPECT_EQ(T::holidayCountries().size(), 33);
    // Without an argument the answer depends on the machine running the test, so only its being in
    // the list can be checked.
    EXPECT_TRUE(T::holidayCountries().contains(T::holidayCountry()));
    EXPECT_TRUE(T::holidays().source->url.endsWith(QStringLiteral("/api/v3/NextPublicHolidays/") + T::holidayCountry()));
}

TEST_F(CustomTemplates, TitlesAndWordsFollowTheLanguageOfTheMoment)
{
    EXPECT_EQ(T::find(QStringLiteral("crypto"))->title, QStringLiteral("Prices with colour"));
    // Made before the language changes, to compare with once the block below has ended and put the
    // old language back.
    const CustomWidgetDefinition englishFocus = T::focus();
    {
        Language german("de", QJsonObject{{"custom.tpl.crypto", "Preise mit Farbe"},
                                          {"custom.tpl.crypto.detail", "Bitcoin und Ethereum."},
                                          {"custom.tpl.focus.work", "Arbeit"}});
        const auto crypto = T::find(QStringLiteral("crypto"));
        EXPECT_EQ(crypto->title, QStringLiteral("Preise mit Farbe"));
        EXPECT_EQ(crypto->detail, QStringLiteral("Bitcoin und Ethereum."));
        // The choice, the page it shows and that page's timer carry one word.
        const CustomWidgetDefinition focus = T::focus();
        // The table has "custom.tpl.focus.work" but no word for the break, so the items are
        // "Arbeit" from the table and "Break" from the built-in text.
        EXPECT_EQ(focus.rows[0].elements[0].items, (QStringList{QStringLiteral("Arbeit"), QStringLiteral("Break")}));
        // The page is shown when the choice equals this word, so it must be translated together
        // with the choice or picking "Arbeit" would show nothing.
        EXPECT_EQ(focus.rows[1].showIf->than, QStringLiteral("Arbeit"));
        EXPECT_EQ(focus.rows[1].elements[0].text, QStringLiteral("Arbeit"));
    }
    EXPECT_EQ(T::find(QStringLiteral("crypto"))->title, QStringLiteral("Prices with colour"));
    EXPECT_EQ(withIdsOf(T::focus(), englishFocus), englishFocus);
}

// Words with quotes, backslashes, line breaks, NUL and the token language's
// marks still give each template, never the blank one.
TEST_F(CustomTemplates, HostileWordsNeverTurnATemplateIntoTheBlankOne)
{
    const QString hostile = QStringLiteral("a\"b\\c\r\nd\te") + QChar(0) + QStringLiteral("|}{x");
    QJsonObject table;
    // The keys come from the shipped English table, so a word added there is tried here without a
    // change to this test.
    for (const QString& key : shippedTable(QStringLiteral("en")).keys())
        if (key.startsWith(QStringLiteral("custom.tpl.")))
            table.insert(key, hostile);
    Language odd("de", table);
    Readings readings;
    const CustomWidgetDefinition blank = T::blank();
    for (const QString& id : textSchemas().keys()) {
        const CustomWidgetDefinition made = T::find(id)->make();
        EXPECT_NE(withIdsOf(made, blank), blank) << id.toStdString();
        EXPECT_EQ(made.schema, textSchemas().value(id)) << id.toStdString();
    }
    // Covers the readings of the whole loop at once; a text broken by a badly escaped word would
    // show here with its failure message.
    for (const T::TextReading& r : readings.take())
        EXPECT_TRUE(r.storedForm) << r.failure.value_or("").toStdString();
    // The name is plain text, so quotes, line breaks, NUL and the marks must all come through
    // unchanged.
    EXPECT_EQ(T::cities().name, hostile);
    // Inside a token argument the token's own marks are left out.
    const CustomWidgetDefinition status = T::statusSign();
    // The word ends in "|}{x" and only the "x" is left of that: a "|" or "}" kept inside the
    // argument would split or close the token early.
    EXPECT_EQ(status.rows[1].elements[0].text, QStringLiteral("{var:status|default:a\"b\\c\r\nd\te") + QChar(0) +
                                                   QStringLiteral("x}"));
    // This target is no token, so the same word stays whole, marks included.
    EXPECT_EQ(status.rows[2].elements[2].action->target, QStringLiteral("status=") + hostile);
}

TEST_F(CustomTemplates, JsonEscapingCoversEveryControlCharacter)
{
    const struct {
        QString word;
        QString escaped;
    } cases[] = {
        {QStringLiteral("plain"), QStringLiteral("plain")},
        {QStringLiteral("say \"hi\""), QStringLiteral("say \\\"hi\\\"")},
        {QStringLiteral("a\\b"), QStringLiteral("a\\\\b")},
        {QStringLiteral("line\nbreak\r"), QStringLiteral("line\\nbreak\\r")},
        {QString(QChar(0)) + QChar(0x1F), QStringLiteral("\\u0000\\u001f")},
        {QStringLiteral("Gr\u00FC\u00DFe \u20AC"), QStringLiteral("Gr\u00FC\u00DFe \u20AC")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(T::jsonEscaped(c.word), c.escaped) << c.escaped.toStdString();
}

// Every translation keeps the tokens of its English text; words that go into
// token arguments or choice options hold none of "|", "{" and "}".
TEST_F(CustomTemplates, StringTablesKeepTheTokensOfEveryTemplateWord)
{
    const QJsonObject en = shippedTable(QStringLiteral("en"));
    // A new word used inside a token argument or as a choice belongs in this list. As the test
    // with odd words shows, marks are dropped in an argument but kept in an action's target, so a
    // translation holding one would give two different words for the same state.
    const QStringList spliced = {
        "custom.tpl.pages.free",  "custom.tpl.status.free",   "custom.tpl.status.focus", "custom.tpl.status.meeting",
        "custom.tpl.focus.work",  "custom.tpl.focus.rest",    "custom.tpl.kitchen.tea",  "custom.tpl.kitchen.egg",
        "custom.tpl.kitchen.pasta", "custom.tpl.pages.today", "custom.tpl.pages.week"};
    int keys = 0;
    // English is compared with itself for tokens, which cannot fail, but it is included so that
    // its spliced words are checked for marks too.
    for (const QString& code : {QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")}) {
        const QJsonObject table = shippedTable(code);
        for (auto it = en.begin(); it != en.end(); ++it) {
            if (!it.key().startsWith(QStringLiteral("custom.tpl.")))
                continue;
            ++keys;
            // A key missing from a translation stops the test, because an empty text would
            // otherwise be compared further on.
            ASSERT_TRUE(table.contains(it.key())) << code.toStdString() << " " << it.key().toStdString();
            const QString text = table.value(it.key()).toString();
            EXPECT_EQ(tokensOf(text), tokensOf(it.value().toString())) << code.toStdString() << " " << it.key().toStdString();
            if (spliced.contains(it.key())) {
                for (const char* mark : {"|", "{", "}"})
                    EXPECT_FALSE(text.contains(QLatin1String(mark))) << code.toStdString() << " " << it.key().toStdString();
            }
        }
    }
    // Without this the test would pass having compared nothing if the table were empty or the key
    // prefix had changed.
    EXPECT_GT(keys, 0);
}

// The shipped English table says what the code's fallbacks say.
TEST_F(CustomTemplates, TheEnglishTableMatchesTheBuiltInWords)
{
    QStringList withFallbacks;
    QList<QPair<QString, QString>> titles;
    {
        // An empty table leaves only the built-in words. The block ends this language before the
        // shipped one starts, since its destructor resets the folder for the whole process.
        Language none("en", QJsonObject{});
        for (const T::Template& t : T::all()) {
            withFallbacks << masked(t.make());
            titles.append({t.title, t.detail});
        }
    }
    Language shipped("en", shippedTable(QStringLiteral("en")));
    // Asked for again under the shipped table, because titles and details are plain texts filled
    // in when the list is made. Both lists have the same order, so the index pairs them.
    const QList<T::Template> all = T::all();
    for (int i = 0; i < all.size(); ++i) {
        EXPECT_EQ(masked(all[i].make()), withFallbacks[i]) << all[i].id.toStdString();
        EXPECT_EQ(all[i].title, titles[i].first) << all[i].id.toStdString();
        EXPECT_EQ(all[i].detail, titles[i].second) << all[i].id.toStdString();
    }
}

TEST_F(CustomTemplates, OnThisDayReadsEnglishWikipediaInEveryLanguage)
{
    Language german("de", QJsonObject{{"custom.tpl.onthisday.name", "An diesem Tag"}});
    // The German name must not reach the address, where "en" stays fixed. The date tokens are
    // still unfilled here, as a definition keeps them in its source.
    EXPECT_TRUE(T::onThisDay().source->url.endsWith(
        QStringLiteral("/feed/v1/wikipedia/en/onthisday/events/{date:MM}/{date:dd}")));
}

namespace {

// Wraps the probe's answer in a task that waitFor() can run. The source is taken by value so that
// it lives in the coroutine across its suspension; the probe is only referred to and must outlive
// the task.
QCoro::Task<std::optional<CustomSourceProbe::Result>> asked(CustomSourceProbe& probe, CustomSource source)
{
    co_return co_await probe.answer(std::move(source), std::nullopt);
}

} // namespace

// Through a local server standing in for every host, each web template's
// sources answer with the recorded answers, and every value the template
// reads is found in them: the answers have the services' shape and the
// templates read that shape.
TEST_F(CustomTemplates, EveryWebTemplateFindsItsValuesInTheRecordedAnswers)
{
    test::LocalHttpServer server;
    ASSERT_TRUE(server.start());
    // Has to come after the start, which settles the origin, and before the makers run, which put
    // the host into their addresses.
    test::TemplateHostsAt hosts(server.origin());
    QList<CustomWidgetDefinition> made;
    for (const T::Template& t : T::all())
        made << t.make();
    // The helper returns the paths without a recorded answer; comparing with an empty list makes a
    // failure name them.
    EXPECT_EQ(test::serveTemplateAnswers(server, made), QStringList());
    CustomSourceProbe probe(5000);
    int webTemplates = 0;
    const QList<T::Template> all = T::all();
    for (int i = 0; i < made.size(); ++i) {
        const CustomWidgetDefinition& d = made[i];
        if (d.allSources().isEmpty())
            continue;
        ++webTemplates;
        // Each widget gets a new bag, so a value left from another template cannot hide a missing
        // one.
        CustomValueBag bag = CustomValueBag::empty(QDateTime::currentDateTimeUtc());
        for (const CustomSource& source : d.sources({})) {
            EXPECT_TRUE(source.url.startsWith(server.origin().toString())) << source.url.toStdString();
            const CustomSourceProbe::Result result = *QCoro::waitFor(asked(probe, source));
            const auto* answer = std::get_if<CustomSourceProbe::Answer>(&result);
            ASSERT_TRUE(answer) << all[i].id.toStdString() << " " << source.url.toStdString() << ": "
                                << std::get<CustomSourceProbe::Failure>(result).message.toStdString();
            // Named sources are kept side by side under their names, while the unnamed one fills
            // the widget's main data.
            if (source.name)
                bag.named.insert(*source.name, answer->json);
            else
                bag.data = answer->json;
        }
        const CustomWidgetDoctor::Diagnosis diagnosis = CustomWidgetDoctor::examine(d, bag);
        for (const CustomWidgetDoctor::Problem& p : diagnosis.problems)
            // The exchange service leaves the base out of its rates; that row
            // is the one hidden while EUR is the pick.
            if (!(all[i].id == QLatin1String("rates") && p.reference.contains(QLatin1String("rates.EUR"))))
                ADD_FAILURE() << all[i].id.toStdString() << ": " << p.line().toStdString();
        // No problems could also mean that nothing was examined, so at least one check must have
        // passed.
        EXPECT_GT(diagnosis.passed, 0) << all[i].id.toStdString();
    }
    // Templates without sources are skipped above, so this fixed count notices one that loses its
    // source and would drop out of the loop silently.
    EXPECT_EQ(webTemplates, 16);
    EXPECT_GE(server.targets().size(), 17);
}

class ServiceHostsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // A file in the test's own folder keeps the standard preferences untouched. The folder is
    // declared first because the path comes from it, and it is removed after the preferences are
    // gone.
    Preferences prefs{dir.filePath(QStringLiteral("defaults.json"))};
};

TEST_F(ServiceHostsTest, OnlyBareHttpsOriginsOrLoopbackHttpAreTaken)
{
    using H = ServiceHosts::Host;
    const struct {
        const char* value;
        const char* origin;
    } cases[] = {
        {"https://mirror.example", "https://mirror.example"},
        {"https://mirror.example:8443/", "https://mirror.example:8443"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {"http://localhost:9", "http://localhost:9"},
        {"ftp://x", "https://api.wheretheiss.at"},
        {"http://example.org", "https://api.wheretheiss.at"},
        {"https://h/p?q", "https://api.wheretheiss.at"},
        {"https://user@h", "https://api.wheretheiss.at"},
        {"", "https://api.wheretheiss.at"},
    };
    for (const auto& c : cases) {
        prefs.setValue(ServiceHosts::preferenceKey(H::iss), QString::fromLatin1(c.value));
        EXPECT_EQ(ServiceHosts::origin(H::iss, prefs).toString(), QString::fromLatin1(c.origin)) << c.value;
    }
    prefs.remove(ServiceHosts::preferenceKey(H::iss));
    EXPECT_EQ(ServiceHosts::address(H::iss, QStringLiteral("/v1/satellites/25544"), prefs),
              QStringLiteral("https://api.wheretheiss.at/v1/satellites/25544"));
}

TEST_F(ServiceHostsTest, KeysAreTheServicesOwnAndEachHostHasAnHttpsDefault)
{
    using H = ServiceHosts::Host;
    EXPECT_EQ(ServiceHosts::preferenceKey(H::forecast), QStringLiteral("quorvane.weather.host.forecast"));
    EXPECT_EQ(ServiceHosts::preferenceKey(H::github), QStringLiteral("quorvane.github.host"));
    EXPECT_EQ(ServiceHosts::preferenceKey(H::crypto), QStringLiteral("quorvane.crypto.host"));
    EXPECT_EQ(ServiceHosts::preferenceKey(H::currency), QStringLiteral("quorvane.currency.host"));
    EXPECT_EQ(ServiceHosts::preferenceKey(H::hackerNews), QStringLiteral("quorvane.custom.host.hackerNews"));
    QSet<QString> keys;
    for (H h : ServiceHosts::all()) {
        keys.insert(ServiceHosts::preferenceKey(h));
        EXPECT_TRUE(ServiceHosts::defaultOrigin(h).startsWith(QStringLiteral("https://")));
        // Nothing is stored in this fresh file, so the default has to come through unchanged.
        EXPECT_EQ(ServiceHosts::origin(h, prefs), QUrl(ServiceHosts::defaultOrigin(h)));
    }
    // Two hosts sharing a key would make the set smaller, and one setting would then move both.
    EXPECT_EQ(keys.size(), ServiceHosts::all().size());
}

// A maker reads the host when it runs: the whole catalogue can be pointed at
// one local server, and no template keeps an address of the other services.
TEST(CustomTemplatesHosts, MakersUseTheHostPreferencesOfTheMoment)
{
    // Makers take no preferences as an argument, so the standard ones have to be changed and
    // cleaned up afterwards. The checks in between are EXPECTs, so a failed one does not skip the
    // removal.
    Preferences& prefs = Preferences::standard();
    for (ServiceHosts::Host h : ServiceHosts::all())
        prefs.setValue(ServiceHosts::preferenceKey(h), QStringLiteral("http://127.0.0.1:5999"));
    for (const T::Template& t : T::all()) {
        const CustomWidgetDefinition d = t.make();
        // The slash after the port matters: without it an address on port 59990 would match as
        // well.
        for (const CustomSource& s : d.allSources())
            EXPECT_TRUE(s.url.startsWith(QStringLiteral("http://127.0.0.1:5999/"))) << t.id.toStdString() << " " << s.url.toStdString();
        if (d.link && d.link->startsWith(QStringLiteral("http"))) {
            EXPECT_TRUE(d.link->startsWith(QStringLiteral("http://127.0.0.1:5999/"))) << t.id.toStdString();
        }
    }
    for (ServiceHosts::Host h : ServiceHosts::all())
        prefs.remove(ServiceHosts::preferenceKey(h));
    // With the keys removed the next call gives the public address again, so the maker has not
    // held on to the local one.
    EXPECT_EQ(T::crypto().source->url,
              QStringLiteral("https://api.coingecko.com/api/v3/simple/price?ids=bitcoin,ethereum&vs_currencies=eur"
                             "&include_24hr_change=true"));
    // A link that belongs to no service host keeps its own address.
    EXPECT_EQ(T::launcher().rows[1].elements[1].action->target, QStringLiteral("https://www.debian.org/"));
}
