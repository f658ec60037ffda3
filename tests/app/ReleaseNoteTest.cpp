/*
 * Pins the release notes table, its agreement with the program's version, and its wording.
 * ReleaseNote::changelog returns the notes newest first, and its bool argument adds a line to one
 * of them. The counts and positions are exact, so adding a release or a highlight means changing
 * the numbers here too.
 */
#include "app/Version.h"
#include "services/updates/ReleaseNote.h"
#include "ui/whatsnew/WhatsNew.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(ReleaseNote, TableShape)
{
    const auto notes = ReleaseNote::changelog(false);
    ASSERT_EQ(notes.size(), 76);
    EXPECT_EQ(notes.first().version, "2.26.0");
    EXPECT_EQ(notes.first().tag, std::optional<QString>(QStringLiteral("Current")));
    EXPECT_EQ(notes.first().date, "December 2026");
    EXPECT_EQ(notes.last().version, "0.1.0");
    EXPECT_FALSE(notes.last().tag.has_value());
    EXPECT_FALSE(notes.last().headline.has_value());

    int lines = 0, headlines = 0;
    QHash<QString, ReleaseNote> byVersion;
    for (const auto& n : notes) {
        lines += int(n.highlights.size());
        headlines += n.headline ? 1 : 0;
        EXPECT_GE(n.highlights.size(), 1);
        EXPECT_LE(n.highlights.size(), 17);
        byVersion.insert(n.version, n);
    }
    // Each note counts once beside its texts: 406 less 27 headlines and 76 notes leaves 303
    // highlights.
    EXPECT_EQ(lines + headlines + notes.size(), 406);
    EXPECT_EQ(headlines, 27);
    // A tag can be present but empty, which differs from having none, as 1.6.0 shows.
    EXPECT_EQ(byVersion["1.7.0"].tag, std::optional<QString>(QString()));
    EXPECT_FALSE(byVersion["1.6.0"].tag.has_value());
    EXPECT_EQ(byVersion["2.20.0"].highlights.last(), byVersion["2.19.0"].highlights.at(4));
    EXPECT_EQ(byVersion["2.13.2"].highlights, byVersion["2.10.1"].highlights);
    EXPECT_EQ(byVersion["2.3.21"].headline, std::optional<QString>(QStringLiteral("Thank you for 5,000 users in the first 3 months!")));
    EXPECT_EQ(byVersion["2.6.0"].highlights.size(), 11);

    EXPECT_EQ(byVersion["2.9.0"].highlights.size(), 3);
    // With true, 2.9.0 has four highlights instead of three; its place in the list, index 22, is
    // checked as well.
    const auto withTip = ReleaseNote::changelog(true);
    EXPECT_EQ(withTip.at(22).version, "2.9.0");
    EXPECT_EQ(withTip.at(22).highlights.size(), 4);
    // The newest note has another id in each of the two lists, so match notes by version and not
    // by id.
    EXPECT_NE(withTip.first().id, notes.first().id);
}

// One version: the program reports the release its newest notes and its
// What's New describe.
TEST(ReleaseNote, TheProgramIsTheNewestRelease)
{
    const QString program = QString::fromLatin1(AppVersion);
    EXPECT_EQ(ReleaseNote::changelog(false).first().version, program);
    EXPECT_EQ(WhatsNewState::currentVersion, program);
}

// The notes name only what this program has: no widget, button or service
// of another edition.
TEST(ReleaseNote, NotesNameNothingTheProgramLacks)
{
    // The search looks for parts of words and minds case: "Folder" also finds "Folders" but lets
    // "folder" pass, and "Mac" would find "Machine".
    const QStringList absent = {"Football", "Calendar", "Battery", "Stocks", "Devices", "Folder", "Text Compare",
                                "Show me", "Apple", "Mac", "Starfield", "Digital Rain", "Now Playing", "Shortcut tile",
                                "language model", "Bluetooth"};
    // Uses true so that the additional highlight is searched too.
    for (const ReleaseNote& note : ReleaseNote::changelog(true)) {
        QStringList texts = note.highlights;
        if (note.headline)
            texts << *note.headline;
        for (const QString& text : texts)
            for (const QString& word : absent)
                EXPECT_FALSE(text.contains(word)) << qPrintable(note.version) << ": " << qPrintable(text);
    }
}
