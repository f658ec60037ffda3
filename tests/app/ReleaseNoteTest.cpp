#include "services/updates/ReleaseNote.h"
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
    EXPECT_EQ(lines + headlines + notes.size(), 406);
    EXPECT_EQ(headlines, 27);
    EXPECT_EQ(byVersion["1.7.0"].tag, std::optional<QString>(QString()));
    EXPECT_FALSE(byVersion["1.6.0"].tag.has_value());
    EXPECT_EQ(byVersion["2.20.0"].highlights.last(), byVersion["2.19.0"].highlights.at(4));
    EXPECT_EQ(byVersion["2.13.2"].highlights, byVersion["2.10.1"].highlights);
    EXPECT_EQ(byVersion["2.3.21"].headline, std::optional<QString>(QStringLiteral("Thank you for 5,000 users in the first 3 months!")));
    EXPECT_EQ(byVersion["2.6.0"].highlights.size(), 11);

    EXPECT_EQ(byVersion["2.9.0"].highlights.size(), 3);
    const auto withTip = ReleaseNote::changelog(true);
    EXPECT_EQ(withTip.at(22).version, "2.9.0");
    EXPECT_EQ(withTip.at(22).highlights.size(), 4);
    EXPECT_NE(withTip.first().id, notes.first().id);
}
