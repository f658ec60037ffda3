/*
 * Tests widget search from the text up to the catalogue. Names, keywords and the query are
 * normalised into the same plain form, WidgetSearchQuery ranks entries by how well they match, and
 * WidgetRegistry::search applies this to the known kinds. The last two tests cover the metadata
 * behind the keywords: how a table text is split and in which order the languages are joined.
 */
#include "model/WidgetMetadata.h"
#include "model/WidgetRegistry.h"
#include "model/WidgetSearch.h"
#include "settings/Localization.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace {

using Entry = WidgetSearchEntry<QString>;

// Normalises the texts on the way in, since ranking compares them with a normalised query. The id
// is the entry's value and is not searched itself.
Entry entry(const char* id, QStringList names, QStringList keywords = {})
{
    return {QString::fromLatin1(id), normalizedSearchTexts(names), normalizedSearchTexts(keywords), {}};
}

QStringList ids(const QList<Entry>& entries)
{
    QStringList out;
    for (const auto& e : entries)
        out.append(e.value);
    return out;
}

} // namespace

TEST(WidgetSearch, NormalisingFoldsAndSplits)
{
    // The umlaut loses its dots, the dash and the tab become single spaces, capitals are lowered
    // and the outer blanks go.
    EXPECT_EQ(WidgetSearchQuery::normalize(QString::fromUtf8("  Über–Wide\tCLOCK ")), QStringLiteral("uber wide clock"));
    EXPECT_EQ(WidgetSearchQuery::normalize(QString::fromUtf8("ＣＬＯＣＫ—face")), QStringLiteral("clock face"));
    // Duplicates are judged after normalising and the first one keeps its place. Four texts become
    // two: both spellings of clock merge and the empty one is dropped.
    EXPECT_EQ(normalizedSearchTexts({QStringLiteral("Clock"), QStringLiteral("clock"), QString(),
                                     QStringLiteral("CLOCK-face")}),
              (QStringList{QStringLiteral("clock"), QStringLiteral("clock face")}));
}

TEST(WidgetSearch, RankingFollowsPhraseThenWords)
{
    struct Case {
        const char* query;
        QList<Entry> entries;
        QStringList expected;
    };
    // Every word of the query must be found. For "air pressure", A has only "pressure" and C only
    // "air", so B remains. Among full matches, the phrase inside a name (F) beats both words in
    // another order (E), which beats words split between name and keyword (D). A trailing dash
    // changes nothing.
    const Case cases[] = {
        {"clock", {entry("A", {"alarm clock"}), entry("B", {"clock"})}, {"B", "A"}},
        {"air pressure",
         {entry("A", {}, {"pressure"}), entry("B", {"barometer"}, {"air pressure"}), entry("C", {"air quality"})},
         {"B"}},
        {"air pressure",
         {entry("D", {"air"}, {"pressure"}), entry("E", {"pressure air"}), entry("F", {"big air pressure"})},
         {"F", "E", "D"}},
        {"air pressure -",
         {entry("D", {"air"}, {"pressure"}), entry("E", {"pressure air"}), entry("F", {"big air pressure"})},
         {"F", "E", "D"}},
        {" - ", {entry("A", {"clock"})}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ids(WidgetSearchQuery(QString::fromLatin1(c.query)).ranked(c.entries)), c.expected) << c.query;
}

TEST(WidgetSearch, CatalogueSearch)
{
    EXPECT_EQ(WidgetRegistry::search(QString()), WidgetRegistry::all());
    // A query without any word lists all kinds here, although ranked() returns nothing for the
    // same text.
    EXPECT_EQ(WidgetRegistry::search(QStringLiteral(" - ")), WidgetRegistry::all());
    EXPECT_TRUE(WidgetRegistry::search(QStringLiteral("zzzqqq")).isEmpty());

    const auto clocks = WidgetRegistry::search(QStringLiteral("clock"));
    ASSERT_GE(clocks.size(), 4);
    EXPECT_EQ(clocks.first()->kind(), QStringLiteral("clock")); // name prefix, first in catalogue order
    const auto music = WidgetRegistry::search(QStringLiteral("nowplaying"));
    ASSERT_FALSE(music.isEmpty()); // the kind id is a keyword
    EXPECT_EQ(music.first()->kind(), QStringLiteral("nowplaying"));
    const auto ambient = WidgetRegistry::search(QStringLiteral("Ambient"));
    ASSERT_FALSE(ambient.isEmpty()); // category names find their members
    EXPECT_EQ(ambient.first()->kind(), QStringLiteral("rainradar"));
}

TEST(WidgetMetadata, KeywordsSplitAtBars)
{
    EXPECT_EQ(WidgetMetadata::splitKeywords(QStringLiteral("a|b||c")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_TRUE(WidgetMetadata::splitKeywords(QStringLiteral("|")).isEmpty());
    // Blanks around a word are kept; only empty pieces are dropped.
    EXPECT_EQ(WidgetMetadata::splitKeywords(QStringLiteral(" x |y")), (QStringList{QStringLiteral(" x "), QStringLiteral("y")}));

    WidgetMetadata a{QStringLiteral("k"), QStringLiteral("K"), QStringLiteral("s"),
                     {WidgetSize::small, WidgetSize::wide}, WidgetSize::small, RefreshCadence::never(), {}};
    EXPECT_FALSE(a.hasSettings || a.fullBleed || a.chromeless);
    WidgetMetadata b = a;
    b.allowedSizes = {WidgetSize::wide, WidgetSize::small};
    // The same sizes in another order make the metadata unequal, because the declared order
    // carries meaning.
    EXPECT_NE(a, b);
}

TEST(WidgetMetadata, KeywordsOfEveryLanguageFirstLanguageFirst)
{
    QTemporaryDir tables;
    // ASSERT_TRUE returns from the lambda only, so the test itself goes on after a failed open. It
    // also needs the lambda to return void.
    auto write = [&tables](const char* name, const char* text) {
        QFile f(tables.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    // German is written first on purpose of the check: English must still lead the result, so the
    // order cannot come from the order of writing. No French table exists, and it simply adds no
    // words.
    write("de.json", R"({"widget.k.keywords":"Uhr|Zeit"})");
    write("en.json", R"({"widget.k.keywords":"time||watch"})");
    Localization::setResourceRootForTesting(tables.path());
    WidgetMetadata m{QStringLiteral("k"), QStringLiteral("K"), QStringLiteral("s"), {WidgetSize::small},
                     WidgetSize::small, RefreshCadence::never(), {}};
    const QStringList words = m.searchKeywords();
    // The root is shared by the whole process and the folder vanishes with this test, so it is
    // reset before the result is checked.
    Localization::setResourceRootForTesting(QString());
    EXPECT_EQ(words, (QStringList{QStringLiteral("time"), QStringLiteral("watch"), QStringLiteral("Uhr"),
                                  QStringLiteral("Zeit")}));
}
