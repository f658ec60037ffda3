/*
 * Checks the localized names and keywords that widget search relies on, once as table contents and
 * then through the search itself. The first test walks the catalogue and reads the strings by key.
 * The other two type a query into WidgetRegistry::search and look at which kinds come back and in
 * what order.
 */
#include "DefinitionKinds.h"
#include "model/WidgetMetadata.h"
#include "model/WidgetRegistry.h"
#include "settings/Localization.h"

#include <gtest/gtest.h>

using namespace qv;

// A misspelt key in a string table silently drops a kind from search, so every
// kind must carry its name and keywords in each shipped table.
TEST(WidgetKeywords, EveryKindIsNamedAndDescribedInEveryTable)
{
    const QStringList languages{QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr")};
    // The counts below are compared with the length of this list, so a language without a table
    // ends the test here.
    for (const QString& code : languages)
        ASSERT_TRUE(Localization::languagesWithTables().contains(code)) << code.toStdString();

    for (const auto& def : WidgetRegistry::catalog()) {
        const QString kind = def->kind();
        SCOPED_TRACE(kind.toStdString());
        EXPECT_FALSE(Localization::english(WidgetMetadata::nameKey(kind), QString()).isEmpty());
        EXPECT_EQ(Localization::translations(WidgetMetadata::nameKey(kind)).size(), languages.size());
        const QStringList perLanguage = Localization::translations(WidgetMetadata::keywordsKey(kind));
        // With three languages a kind needs three keyword texts; the loop then checks the 4 to 8
        // limit for each text on its own, not for their sum.
        ASSERT_EQ(perLanguage.size(), languages.size());
        for (const QString& text : perLanguage) {
            const QStringList words = WidgetMetadata::splitKeywords(text);
            EXPECT_GE(words.size(), 4) << text.toStdString();
            EXPECT_LE(words.size(), 8) << text.toStdString();
            // splitKeywords keeps the blanks around a word, so a stray space beside a bar in a
            // table fails here.
            for (const QString& word : words)
                EXPECT_EQ(word, word.trimmed()) << text.toStdString();
        }
    }
}

TEST(WidgetKeywords, KeywordsOfEveryLanguageFindTheirKind)
{
    struct Case {
        const char* typed;
        const char* kind;
    };
    const Case cases[] = {
        {"watch", "clock"},
        {"Wecker", "clock"},          // German
        {"reveil", "clock"},          // French, typed without its accent
        {"forecast", "weather"},
        {"Feinstaub", "airquality"},
        {"bande passante", "network"},
        {"screen time", "appusage"},
        {"Bildschirmzeit", "appusage"},
        {"bitcoin", "crypto"},
        {"post-it", "stickynote"},
        {"KOPFHÖRER", "btdevices"},
        {"fuseaux horaires", "worldclock"},
        {"soccer", "sports"},
    };
    for (const Case& c : cases) {
        // The typed text is decoded as UTF-8 because of words such as KOPFHÖRER; the kind ids are
        // plain ASCII.
        const QStringList found = test::kinds(WidgetRegistry::search(QString::fromUtf8(c.typed)));
        EXPECT_TRUE(found.contains(QString::fromLatin1(c.kind))) << c.typed << " -> " << found.join(',').toStdString();
    }
}

TEST(WidgetKeywords, NameMatchesStillComeBeforeKeywordMatches)
{
    // "Stopwatch" holds "watch" in its name; the clock only has it as a keyword.
    const QStringList found = test::kinds(WidgetRegistry::search(QStringLiteral("watch")));
    ASSERT_GE(found.size(), 2);
    EXPECT_EQ(found.first(), QStringLiteral("stopwatch"));
    // indexOf gives -1 for a missing kind, so with stopwatch at 0 this also fails when the clock
    // was not found at all.
    EXPECT_LT(found.indexOf(QStringLiteral("stopwatch")), found.indexOf(QStringLiteral("clock")));
}
