/*
 * Tests the sticky note pages, which live as text values in a settings map: "note0", "note1" and
 * so on, with "noteCount", "activeNote" and an older "text" key for page 0. Readers take a map or
 * nothing and clamp what they find, while add, remove and write change the map in place. Many
 * cases compare whole maps, so a stray or missing key fails as well as a wrong value.
 */
#include "model/StickyNotes.h"
#include "settings/Graphemes.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

WidgetSettings notes(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    WidgetSettings s;
    for (const auto& [k, v] : pairs)
        s.insert(QString::fromLatin1(k), QString::fromUtf8(v));
    return s;
}

} // namespace

TEST(StickyNotes, CountAndActiveNoteReadStrictWholeNumbers)
{
    struct Case {
        const char* count;
        const char* active;
        int expectedCount;
        int expectedActive;
    };
    // A leading plus is accepted, but blanks around the number make it unreadable. An unreadable
    // count, zero or a negative one gives one page, and 7 is cut to 6. The active index is held
    // between 0 and the last page, so "9" of three pages gives 2.
    const Case cases[] = {
        {nullptr, nullptr, 1, 0}, {"abc", nullptr, 1, 0},   {"+3", "2", 3, 2},  {" 3", nullptr, 1, 0},
        {"3 ", nullptr, 1, 0},    {"", nullptr, 1, 0},      {"0", nullptr, 1, 0}, {"-4", nullptr, 1, 0},
        {"7", "5", 6, 5},         {"18446744073709551616", nullptr, 1, 0}, // 2^64 does not read
        {"3", "-1", 3, 0},        {"3", "9", 3, 2},         {"3", "x", 3, 0},   {"6", "+0", 6, 0},
    };
    for (const Case& c : cases) {
        WidgetSettings s;
        // A null pointer leaves the key out, while "" stores an empty value; both must read as one
        // page.
        if (c.count)
            s.insert(QStringLiteral("noteCount"), QString::fromLatin1(c.count));
        if (c.active)
            s.insert(QStringLiteral("activeNote"), QString::fromLatin1(c.active));
        EXPECT_EQ(StickyNotes::count(s), c.expectedCount) << c.count;
        EXPECT_EQ(StickyNotes::activeIndex(s), c.expectedActive) << c.count << " / " << c.active;
    }
    EXPECT_EQ(StickyNotes::count(std::nullopt), 1);
    EXPECT_EQ(StickyNotes::activeIndex(std::nullopt), 0);
}

TEST(StickyNotes, ThePageKeyWinsOverTheOlderTextKeyEvenWhenEmpty)
{
    EXPECT_EQ(StickyNotes::text(notes({{"text", "milk"}}), 0), QStringLiteral("milk"));
    EXPECT_EQ(StickyNotes::text(notes({{"text", "milk"}}), 1), QString());
    // The presence of "note0" decides, not its content. Otherwise a page the user had emptied
    // would show the old text again.
    EXPECT_EQ(StickyNotes::text(notes({{"text", "milk"}, {"note0", ""}}), 0), QString());
    EXPECT_EQ(StickyNotes::text(std::nullopt, 0), QString());
}

TEST(StickyNotes, AddMakesTheOlderTextPageZeroAndStopsAtSix)
{
    WidgetSettings s = notes({{"text", "milk"}});
    StickyNotes::add(s);
    // The old text is copied to "note0" before the new, empty page 1 becomes active. The "text"
    // key stays beside it.
    EXPECT_EQ(s, notes({{"text", "milk"}, {"note0", "milk"}, {"note1", ""}, {"noteCount", "2"}, {"activeNote", "1"}}));

    WidgetSettings five = notes({{"noteCount", "5"}});
    StickyNotes::add(five);
    EXPECT_EQ(StickyNotes::count(five), 6);
    EXPECT_EQ(StickyNotes::activeIndex(five), 5);
    // Comparing with this copy shows that an add at the limit changes nothing, the active page
    // included.
    const WidgetSettings six = five;
    StickyNotes::add(five);
    EXPECT_EQ(five, six);
}

TEST(StickyNotes, RemoveMovesTheLaterPagesDown)
{
    const WidgetSettings abc = notes({{"noteCount", "3"}, {"note0", "a"}, {"note1", "b"}, {"note2", "c"}});
    struct Case {
        int index;
        WidgetSettings expected;
    };
    // Later pages shift down and the last key disappears, so removing 1 moves "c" to "note1".
    // "text" follows page 0, and the active page becomes the removed index, held to the new last
    // page: removing 2 gives 1.
    const Case cases[] = {
        {1, notes({{"noteCount", "2"}, {"note0", "a"}, {"note1", "c"}, {"text", "a"}, {"activeNote", "1"}})},
        {2, notes({{"noteCount", "2"}, {"note0", "a"}, {"note1", "b"}, {"text", "a"}, {"activeNote", "1"}})},
        {0, notes({{"noteCount", "2"}, {"note0", "b"}, {"note1", "c"}, {"text", "b"}, {"activeNote", "0"}})},
        {3, abc},  // out of range: unchanged
        {-1, abc},
    };
    for (const Case& c : cases) {
        WidgetSettings s = abc;
        StickyNotes::remove(c.index, s);
        EXPECT_EQ(s, c.expected) << c.index;
    }
    // The last remaining page cannot be removed, and the attempt does not even write a count.
    WidgetSettings single = notes({{"note0", "only"}});
    StickyNotes::remove(0, single);
    EXPECT_EQ(single, notes({{"note0", "only"}}));
}

TEST(StickyNotes, RemovingAnotherPageKeepsPageZeroThatLivesOnlyUnderTheOlderKey)
{
    // Imported or edited by hand: two pages, page 0 only under "text".
    WidgetSettings s = notes({{"noteCount", "2"}, {"text", "milk"}, {"note1", "eggs"}});
    // Removal also rewrites "text" from page 0. Reading page 0 from "note0" alone would find
    // nothing here and lose "milk".
    StickyNotes::remove(1, s);
    EXPECT_EQ(StickyNotes::text(s, 0), QStringLiteral("milk"));
    EXPECT_EQ(s.value(QStringLiteral("text")), QStringLiteral("milk"));
    EXPECT_EQ(StickyNotes::count(s), 1);
}

TEST(StickyNotes, TitlesAreTheFirstLineCutToEighteenCharacters)
{
    // One visible character made of four emoji and three joiners, 11 UTF-16 units in all. Eighteen
    // of them are 198 units, so the cut must count whole characters and not units.
    const QString family = QString::fromUtf8("👩‍👩‍👧‍👦");
    const QString accented = QStringLiteral("e\u0301");
    struct Case {
        QString text;
        int index;
        QString title;
    };
    // Leading blank lines are skipped, and the alphabet stops at "r", its 18th letter. A page with
    // only blanks takes its number counted from one, so index 1 is "Note 2". Markup is kept as
    // plain text.
    const Case cases[] = {
        {QStringLiteral("   \n\nShopping list\nmilk"), 0, QStringLiteral("Shopping list")},
        {QStringLiteral("abcdefghijklmnopqrstuvwxyz1234"), 0, QStringLiteral("abcdefghijklmnopqr")},
        {QStringLiteral("  \n \n\t "), 1, QStringLiteral("Note 2")},
        {QString(), 0, QStringLiteral("Note 1")},
        {family.repeated(20), 0, family.repeated(18)},
        {accented.repeated(19), 0, accented.repeated(18)},
        {QStringLiteral("<b>x</b>"), 0, QStringLiteral("<b>x</b>")},
    };
    for (const Case& c : cases) {
        WidgetSettings s = notes({{"noteCount", "3"}});
        s.insert(StickyNotes::key(c.index), c.text);
        EXPECT_EQ(StickyNotes::title(s, c.index), c.title) << c.text.toStdString();
    }
    EXPECT_EQ(StickyNotes::title(std::nullopt, 0), QStringLiteral("Note 1"));
}

TEST(StickyNotes, AppendGoesToTheActivePageAndReplacesABlankOne)
{
    const WidgetSettings onPageOne = notes({{"noteCount", "2"}, {"activeNote", "1"}, {"note1", "eggs"}});
    // The new text is trimmed and joined to the active page with one line break.
    EXPECT_EQ(StickyNotes::appended(onPageOne, QStringLiteral("  buy bread\n")), QStringLiteral("eggs\nbuy bread"));
    EXPECT_EQ(StickyNotes::appended(notes({{"note0", " \n "}}), QStringLiteral("buy bread")), QStringLiteral("buy bread"));
    EXPECT_EQ(StickyNotes::appended(std::nullopt, QStringLiteral("x")), QStringLiteral("x"));
    // Blank input gives no value rather than an empty text, so a caller can tell that there is
    // nothing to write.
    EXPECT_EQ(StickyNotes::appended(onPageOne, QStringLiteral(" \n\t")), std::nullopt);

    WidgetSettings s = onPageOne;
    StickyNotes::write(s, 1, QStringLiteral("eggs\nbuy bread"));
    // Only a write to page 0 is copied to the older key; page 1 must leave it absent.
    EXPECT_FALSE(s.contains(QStringLiteral("text")));
    StickyNotes::write(s, 0, QStringLiteral("first"));
    EXPECT_EQ(s.value(QStringLiteral("text")), QStringLiteral("first"));
}

TEST(StickyNotes, TheCapCutsLongTextWithoutSplittingACharacter)
{
    // Takes two UTF-16 units, while `almost` leaves room for one.
    const QString rocket = QString::fromUtf8("🚀");
    const QString almost = QString(StickyNotes::maxCharacters - 1, QLatin1Char('a'));
    EXPECT_EQ(StickyNotes::capped(almost + rocket), almost); // the pair would straddle the cap
    EXPECT_EQ(StickyNotes::capped(almost + QStringLiteral("bc")).size(), StickyNotes::maxCharacters);
    WidgetSettings s;
    StickyNotes::write(s, 0, QString(StickyNotes::maxCharacters + 50, QLatin1Char('x')));
    EXPECT_EQ(s.value(QStringLiteral("note0")).size(), StickyNotes::maxCharacters);
    // Both copies of page 0 must be capped, not just the one under the page key.
    EXPECT_EQ(s.value(QStringLiteral("text")).size(), StickyNotes::maxCharacters);
}
