/*
 * Tests how the interface language is chosen and how texts are looked up, cached, formatted and
 * fall back to English. Tests built on the fixture write small JSON tables into a temporary folder
 * and point Localization at it; QVX_LANGUAGE and the stored language list then decide the
 * language, and choose() has that decision made again after either changes. Environment,
 * preferences and resource root are process-wide, so scopes and TearDown put them back. The
 * remaining tests use the tables bundled as Qt resources and compare their keys and placeholders
 * with each other and with the source tree.
 */
#include "settings/AppSettings.h"
#include "settings/LocalizedStringCache.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace qv;

namespace {
// A failed ASSERT returns from this helper alone; the calling SetUp or test carries on with the
// failure recorded. The file is flushed and closed when f goes out of scope, so the table is
// complete on return.
void write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Sets an environment variable for one scope and restores it at the end. A null value unsets the
// variable, which is how a test says that no switch is given; an empty but non-null value would
// set it to empty. had is kept beside old because an unset variable and an empty one must be
// restored differently.
struct EnvScope {
    QByteArray name, old;
    bool had;
    EnvScope(const char* n, const QByteArray& value) : name(n), old(qgetenv(n)), had(qEnvironmentVariableIsSet(n))
    {
        if (value.isNull())
            qunsetenv(n);
        else
            qputenv(n, value);
    }
    ~EnvScope()
    {
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};

// String tables of a few languages, two of them damaged, and a clean
// preference domain; the language is chosen afresh for each test.
class Tables : public ::testing::Test {
protected:
    test::ScopedDataHome home;
    QTemporaryDir dir;

    void SetUp() override
    {
        Preferences::resetStandard();
        const QString d = dir.path() + QLatin1Char('/');
        write(d + "en.json", R"({"greet":"Hello","only.en":"Only English","general.language.system":"System",
            "count":"%1 of %2","md":"**Bold** <b>raw</b>"})");
        write(d + "de.json", R"({"greet":"Hallo","count":"%2 von %1","same":"Gleich","n.widgets":"%d Widgets",
            "bad.missing":"Nur Text","bad.extra":"%1 und %2","bad.malformed":"100% sicher","general.language.system":"System"})");
        write(d + "fr.json", R"({"greet":"Bonjour","same":"Gleich","general.language.system":"Système"})");
        write(d + "it.json", R"({"greet": "Ciao)");             // truncated
        write(d + "es.json", R"(["not", "an", "object"])");     // wrong shape
        write(d + "pl.json", R"({"greet":"Cześć","n":5})");     // one entry of the wrong type
        write(d + "nl.json", R"({"greet":"Hallo"})");
        write(d + "ab.json", R"({})");
        write(d + "not a code.json", R"({"greet":"?"})");
        Localization::setResourceRootForTesting(dir.path());
    }
    void TearDown() override
    {
        // dir is destroyed after TearDown, so the root is dropped while the folder still exists
        // and no later test is left with a path to a deleted one.
        Localization::setResourceRootForTesting(QString());
        Preferences::resetStandard();
    }
    // Must follow a change of QVX_LANGUAGE or of the stored list within a test; without it a
    // language decided earlier could still be in force.
    void choose() { Localization::resetForTesting(); }
};
} // namespace

TEST_F(Tables, SupportedLanguagesKeepTheFixedOrderThenSortTheRest)
{
    EnvScope lang("QVX_LANGUAGE", QByteArray());
    // The six from en to pl come in the fixed order, then ab and nl by name. it and es are listed
    // although their tables are damaged, and the file name with spaces is not taken as a language.
    EXPECT_EQ(Localization::supportedLanguages(),
              (QStringList{"en", "de", "fr", "es", "it", "pl", "ab", "nl"}));
    // The damaged tables do not open; the one with a stray number does.
    EXPECT_EQ(Localization::languagesWithTables(), (QStringList{"en", "de", "fr", "pl", "ab", "nl"}));
}

TEST_F(Tables, LanguageChoice)
{
    struct Case {
        const char* name;
        QByteArray env;
        QStringList languages;
        QString expected;
    };
    // An entry with {} as env leaves the switch unset. With the switch at it and the list at fr,
    // the truncated Italian table is passed over and fr results; with es alone in the list nothing
    // usable remains and en results.
    const QList<Case> cases = {
        {"switch wins over the list", "de", {"fr"}, "de"},
        {"unknown switch is ignored", "xx", {"fr"}, "fr"},
        {"switch naming a damaged table", "it", {"fr"}, "fr"},
        {"region variant", {}, {"de-AT"}, "de"},
        {"underscore form", {}, {"fr_CA"}, "fr"},
        {"list falls through to a shipped one", {}, {"sv", "nl"}, "nl"},
        {"damaged first choice", {}, {"es"}, "en"},
        {"nothing matches", {}, {"sv"}, "en"},
    };
    for (const Case& c : cases) {
        EnvScope lang("QVX_LANGUAGE", c.env);
        Preferences::standard().setValue(Localization::languageListKey, c.languages);
        choose();
        EXPECT_EQ(Localization::language(), c.expected) << c.name;
        EXPECT_TRUE(Localization::localeName().startsWith(c.expected)) << c.name;
    }
}

TEST_F(Tables, OldLanguageListIsReadUntilTheNewOneIsWritten)
{
    EnvScope lang("QVX_LANGUAGE", QByteArray());
    Preferences& prefs = Preferences::standard();
    prefs.remove(Localization::languageListKey);
    prefs.setValue(Localization::oldLanguageListKey, QStringList{"nl"});
    choose();
    EXPECT_EQ(Localization::language(), QStringLiteral("nl"));

    // The start-up write moves the list under the project's key and drops the old one.
    AppSettings::applyLanguagePreference(QStringLiteral("de"));
    EXPECT_FALSE(prefs.contains(Localization::oldLanguageListKey));
    EXPECT_EQ(prefs.stringList(Localization::languageListKey), QStringList{"de"});
    choose();
    EXPECT_EQ(Localization::language(), QStringLiteral("de"));
}

TEST_F(Tables, LocaleTakesTheSystemRegion)
{
    EnvScope lang("QVX_LANGUAGE", "de");
    // The language stays de and the region comes from the system: en_CH gives de_CH. C and fr
    // carry no region, so plain de is left.
    const QList<QPair<QString, QString>> cases = {{"de_AT", "de_AT"}, {"en_CH", "de_CH"}, {"C", "de"}, {"fr", "de"}};
    for (const auto& [system, expected] : cases) {
        Localization::setSystemLocaleForTesting(system);
        EXPECT_EQ(Localization::localeName(), expected) << system.toStdString();
    }
    Localization::setSystemLocaleForTesting(QString());
}

TEST_F(Tables, LookupCachesAndFallsBack)
{
    EnvScope lang("QVX_LANGUAGE", "de");
    choose();
    EXPECT_EQ(L("greet", "Hello"), QStringLiteral("Hallo"));
    EXPECT_EQ(L("absent.key", "Fallback"), QStringLiteral("Fallback"));
    EXPECT_EQ(L("absent.key"), QStringLiteral("absent.key"));
    EXPECT_TRUE(LocalizedStringCache::contains("greet", "Hello"));
    // Key and English text together make the cache key.
    EXPECT_EQ(L("absent.key", "Other"), QStringLiteral("Other"));
}

TEST_F(Tables, FormattedTextsFallBackWhenPlaceholdersDiffer)
{
    EnvScope lang("QVX_LANGUAGE", "de");
    choose();
    // Values go by number, not by position: in %2 von %1 the second value, 7, is inserted first.
    EXPECT_EQ(L("count", "%1 of %2", 3, 7), QStringLiteral("7 von 3"));
    EXPECT_EQ(L("n.widgets", "%d widgets", 4), QStringLiteral("4 Widgets"));
    // The German text has no %1, so using it would lose the 2; the English text is formatted
    // instead. The next two cases reject a surplus %2 and a stray percent sign the same way.
    EXPECT_EQ(L("bad.missing", "%1 left", 2), QStringLiteral("2 left"));
    EXPECT_EQ(L("bad.extra", "%1 only", "x"), QStringLiteral("x only"));
    EXPECT_EQ(L("bad.malformed", "%1%% sure", 100), QStringLiteral("100% sure"));
    // Arguments are inserted once; a placeholder inside a value stays text.
    EXPECT_EQ(L("absent", "%1 and %2", "%2", "b"), QStringLiteral("%2 and b"));
    // %.1f rounds 12.34 to one decimal and the German locale writes it with a comma, while %%
    // becomes one percent sign.
    EXPECT_EQ(L("absent", "%@ has %lld items (%.1f%%)", "Box", 3, 12.34), QStringLiteral("Box has 3 items (12,3%)"));
    // A missing argument leaves its placeholder as written.
    EXPECT_EQ(L("absent", "%1 and %2", "a"), QStringLiteral("a and %2"));
    // The numbers come back in ascending order although the text has 2 before 1, so a translation
    // may swap its placeholders and still match the English. A malformed text yields the single
    // entry -1.
    EXPECT_EQ(formatPlaceholders("%2$@ %1$d %3"), (QList<int>{1, 2, 3}));
    EXPECT_EQ(formatPlaceholders("50% off"), (QList<int>{-1}));
}

TEST_F(Tables, CacheEvictsOldestFirstAndSkipsHugeTexts)
{
    LocalizedStringCache::clear();
    for (int i = 0; i < LocalizedStringCache::MaxEntries; ++i)
        L(QStringLiteral("k.%1").arg(i), QStringLiteral("v"));
    EXPECT_EQ(LocalizedStringCache::count(), LocalizedStringCache::MaxEntries);
    EXPECT_TRUE(LocalizedStringCache::contains("k.0", "v"));
    L("k.new", "v");
    EXPECT_FALSE(LocalizedStringCache::contains("k.0", "v"));
    EXPECT_TRUE(LocalizedStringCache::contains("k.1", "v"));
    L("k.0", "v"); // fetched again, appended as the newest
    EXPECT_TRUE(LocalizedStringCache::contains("k.0", "v"));
    // Adding k.0 again pushed out k.1, by then the oldest. The contains() call on k.1 just before
    // did not renew its place, so eviction follows insertion and not the last query.
    EXPECT_FALSE(LocalizedStringCache::contains("k.1", "v"));

    const QString huge(600 * 1024, QLatin1Char('x')); // fallback and text: 1.2 MB together
    EXPECT_EQ(L("huge", huge), huge);
    EXPECT_FALSE(LocalizedStringCache::contains("huge", huge));
    EXPECT_LE(LocalizedStringCache::totalCost(), LocalizedStringCache::MaxCost);
}

TEST_F(Tables, EveryKeyOfATableIsFoundAndNoOther)
{
    // Keys that are prefixes of others, out of order, outside ASCII, an empty text.
    write(dir.path() + "/nl.json", R"({"m":"Midden","a.b":"Ab","a":"A","zz.last":"Laatste","ä.key":"Ümlaut",
        "leeg":"","a.b.c":"Abc","0first":"Eerste"})");
    EnvScope lang("QVX_LANGUAGE", "nl");
    choose();
    // The misses sit between or beyond real keys: a. falls between a and a.b, 00 sorts before
    // 0first and zzz after zz.last. A search that stops at a neighbour or accepts a prefix would
    // return the wrong text here.
    const std::pair<const char*, QString> cases[] = {
        {"0first", "Eerste"}, {"a", "A"}, {"a.b", "Ab"}, {"a.b.c", "Abc"}, {"m", "Midden"},
        {"zz.last", "Laatste"}, {"ä.key", QStringLiteral("Ümlaut")}, {"leeg", ""},
        {"a.", "fallback"}, {"", "fallback"}, {"b", "fallback"}, {"zzz", "fallback"}, {"00", "fallback"}};
    for (const auto& [key, text] : cases)
        EXPECT_EQ(L(QString::fromUtf8(key), "fallback"), text) << key;
    // An empty text is the translation, not a missing one.
    EXPECT_FALSE(Localization::lookup("leeg").isNull());
    // Null means absent and empty means translated as empty; the two must not be merged, or leeg
    // would show its fallback.
    EXPECT_TRUE(Localization::lookup("absent").isNull());
}

TEST_F(Tables, TranslationsNamesAndEnglish)
{
    EnvScope lang("QVX_LANGUAGE", "fr");
    choose();
    // One entry per table that holds the key, in the order of the languages and with duplicates
    // kept: Hallo appears for de and again for nl. ab has no entry, and the choice of fr plays no
    // part.
    EXPECT_EQ(Localization::translations("greet"), (QStringList{"Hello", "Hallo", "Bonjour", "Cześć", "Hallo"}));
    EXPECT_EQ(Localization::translations("same"), (QStringList{"Gleich", "Gleich"}));
    EXPECT_EQ(Localization::translations("only.en"), QStringList{"Only English"});
    EXPECT_EQ(Localization::english("greet", "x"), QStringLiteral("Hello"));
    EXPECT_EQ(Localization::english("absent", "x"), QStringLiteral("x"));

    // system is translated through the current table, while a language is named in its own
    // language, Italian included although its table is damaged. An unknown code comes back
    // unchanged.
    EXPECT_EQ(Localization::languageName("system"), QStringLiteral("Système"));
    EXPECT_EQ(Localization::languageName("de"), QStringLiteral("Deutsch"));
    EXPECT_EQ(Localization::languageName("fr"), QStringLiteral("Français"));
    EXPECT_EQ(Localization::languageName("it"), QStringLiteral("Italiano"));
    EXPECT_EQ(Localization::languageName("qq"), QStringLiteral("qq"));
    EXPECT_EQ(Localization::languageName("not a code"), QStringLiteral("not a code"));
}

TEST_F(Tables, EnglishFallbackWithoutEnglishTable)
{
    QFile::remove(dir.path() + "/en.json");
    choose();
    EXPECT_EQ(Localization::english("greet", "fallback"), QStringLiteral("fallback"));
}

TEST_F(Tables, MarkdownRendersWithoutRawHtml)
{
    EnvScope lang("QVX_LANGUAGE", "en");
    choose();
    const QString html = LMarkdown("md", "**Bold**");
    EXPECT_TRUE(html.contains("font-weight")) << html.toStdString();
    EXPECT_FALSE(html.contains("<b>raw</b>")) << html.toStdString();
}

TEST(Localization, BuiltInTablesShipEnglishAndTranslations)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    EnvScope lang("QVX_LANGUAGE", "de");
    Localization::resetForTesting();
    EXPECT_EQ(Localization::language(), QStringLiteral("de"));
    EXPECT_EQ(L("energy.saver.title", "Energy Saver"), QStringLiteral("Energiesparen"));
    EXPECT_TRUE(Localization::supportedLanguages().startsWith(QStringLiteral("en")));
    // The clock's progress rows and week pill.
    EXPECT_EQ(L("clock.day", "DAY"), QStringLiteral("TAG"));
    EXPECT_EQ(L("clock.week", "Week %d", 51), QStringLiteral("KW 51"));
    {
        EnvScope fr("QVX_LANGUAGE", "fr");
        Localization::resetForTesting();
        EXPECT_EQ(L("clock.year", "YEAR"), QStringLiteral("ANNÉE"));
        EXPECT_EQ(L("clock.week", "Week %d", 7), QStringLiteral("Semaine 7"));
    }
    Localization::resetForTesting();
    Preferences::resetStandard();
}

TEST(Localization, EveryTranslationHoldsEveryEnglishKey)
{
    auto keys = [](const QString& language) {
        QFile file(QStringLiteral(":/qv/strings/%1.json").arg(language));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << language.toStdString();
        return QJsonDocument::fromJson(file.readAll()).object().keys();
    };
    const QStringList english = keys(QStringLiteral("en"));
    // Guards against an empty English list, with which the loop below would find nothing missing
    // and pass.
    EXPECT_TRUE(english.contains(QStringLiteral("clock.week")));
    for (const QString& language : {QStringLiteral("de"), QStringLiteral("fr")}) {
        QStringList missing;
        const QStringList translated = keys(language);
        for (const QString& key : english) {
            if (!translated.contains(key))
                missing << key;
        }
        EXPECT_TRUE(missing.isEmpty()) << language.toStdString() << ": " << missing.join(u' ').toStdString();
    }
}

namespace {

// The keys the program's code looks up with an English text beside them: the
// calls of L() and the rows of the tables that pair a key with its English.
QStringList keysInTheSource()
{
    // Captures the key in a call such as L(QStringLiteral("clock.day"), even across a line break;
    // \b keeps out longer names that end in L. The re delimiter is needed because the pattern
    // contains a closing parenthesis followed by a quote.
    static const QRegularExpression call(
        QStringLiteral(R"re(\b(?:L|LMarkdown|formatLocalized)\(\s*QStringLiteral\("([^"\\]+)"\))re"));
    // Needs a lower-case start, at least one dot and a neighbouring text that begins with a
    // capital: "clock.day", "DAY" matches, "clock.day", "day" does not.
    static const QRegularExpression row(QStringLiteral(
        R"re((?:QStringLiteral\()?"([a-z][A-Za-z0-9_]*(?:\.[A-Za-z0-9_]+)+)"\)?\s*,\s*(?:QStringLiteral\(|u8)?"[A-Z])re"));
    QSet<QString> keys;
    QDirIterator files(QStringLiteral(QV_SOURCE_ROOT "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpression* pattern : {&call, &row}) {
            auto it = pattern->globalMatch(text);
            while (it.hasNext()) {
                const QString key = it.next().captured(1);
                // D-Bus names pair with method names, not with texts; a key
                // ending in a dot is the stem of keys made at run time.
                if (!key.startsWith(QLatin1String("org.")) && !key.endsWith(QLatin1Char('.')))
                    keys.insert(key);
            }
        }
    }
    QStringList sorted(keys.begin(), keys.end());
    sorted.sort();
    return sorted;
}

// An unreadable or invalid table gives an empty object, so the keys in use are all reported as
// untranslated instead of passing unnoticed.
QJsonObject bundledTable(const QString& language)
{
    QFile file(QStringLiteral(":/qv/strings/%1.json").arg(language));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

// Every text the program shows comes from the tables: no key the code looks
// up is missing from a bundled language, and no translation drops or invents
// a placeholder of its English text. The failure lists the keys per language.
TEST(Localization, EveryKeyTheProgramUsesIsTranslatedInEveryBundledLanguage)
{
    const QStringList used = keysInTheSource();
    ASSERT_GT(used.size(), 900); // the scan found the code
    EXPECT_TRUE(used.contains(QStringLiteral("gallery.search")));
    EXPECT_TRUE(used.contains(QStringLiteral("appearance.look.solidLight"))); // a table row

    const QStringList languages = QDir(QStringLiteral(":/qv/strings")).entryList({QStringLiteral("*.json")});
    ASSERT_TRUE(languages.contains(QStringLiteral("de.json")));
    ASSERT_TRUE(languages.contains(QStringLiteral("fr.json")));
    const QJsonObject english = bundledTable(QStringLiteral("en"));
    for (const QString& name : languages) {
        // Drops .json, five characters: de.json gives de.
        const QString language = name.chopped(5);
        const QJsonObject table = bundledTable(language);
        QStringList untranslated, badPlaceholders;
        for (const QString& key : used) {
            // A missing key is reported once, as untranslated; placeholders are compared when the
            // key is present. An English %1 of %2 and a German %2 von %1 both give 1, 2 and agree.
            if (!table.contains(key))
                untranslated << key;
            else if (language != QLatin1String("en")
                     && formatPlaceholders(table.value(key).toString())
                            != formatPlaceholders(english.value(key).toString()))
                badPlaceholders << key;
        }
        EXPECT_TRUE(untranslated.isEmpty()) << language.toStdString() << " lacks " << untranslated.size() << ": "
                                            << untranslated.join(u' ').toStdString();
        EXPECT_TRUE(badPlaceholders.isEmpty())
            << language.toStdString() << " placeholders differ: " << badPlaceholders.join(u' ').toStdString();
    }
}
