/*
 * Compares what the launch code picks out of a command line with the expected result. Two
 * LaunchHandoff functions choose the items to hand over and tell whether What's New was asked for,
 * and an AppDelegate function reads a version. Each test passes a whole argument list, program
 * name first.
 */
#include "app/AppDelegate.h"
#include "app/LaunchHandoff.h"

#include <QDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace qv;

TEST(LaunchHandoff, PassesOnLinksAndBoardFilesOnly)
{
    const QString cwd = QDir::currentPath();
    const QStringList args = {"quorvane",
                              "quorvane://set?name=foo&value=a+b%2B",
                              "--version-before",
                              "1.2.3",
                              "QUORVANE:refresh",
                              "https://example.com",
                              "my board.QVNBOARD",
                              "file:///boards/other.qvnboard",
                              "file:///etc/passwd",
                              "notes.txt",
                              "--x.qvnboard"};
    // Four of the eleven arguments come out, in their given order. Links stay as typed, so a+b%2B
    // is not decoded and the capital scheme is kept, while the bare file name becomes a file URL
    // under the current folder with its space as %20. The ending alone is not enough: --x.qvnboard
    // is dropped.
    EXPECT_EQ(LaunchHandoff::openedItems(args),
              (QStringList{"quorvane://set?name=foo&value=a+b%2B", "QUORVANE:refresh",
                           QUrl::fromLocalFile(cwd + "/my board.QVNBOARD").toString(QUrl::FullyEncoded),
                           "file:///boards/other.qvnboard"}));
    EXPECT_TRUE(LaunchHandoff::openedItems({"quorvane"}).isEmpty());
}

TEST(LaunchHandoff, AskingForWhatsNewIsHandedOverUnlessANewUserIsNamed)
{
    EXPECT_TRUE(LaunchHandoff::asksForWhatsNew({"quorvane", "--whats-new"}));
    EXPECT_TRUE(LaunchHandoff::asksForWhatsNew({"quorvane", "quorvane:refresh", "--whats-new"}));
    EXPECT_FALSE(LaunchHandoff::asksForWhatsNew({"quorvane", "--whats-new", "--new-user"}));
    // The flag must match exactly; with a value attached it does not count.
    EXPECT_FALSE(LaunchHandoff::asksForWhatsNew({"quorvane", "--whats-new=1"}));
    EXPECT_FALSE(LaunchHandoff::asksForWhatsNew({"quorvane"}));
}

TEST(LaunchHandoff, TheSettingsProcessTakesTheFirstVersionBefore)
{
    EXPECT_EQ(AppDelegate::versionBefore({"quorvane", "--settings", "--version-before", "2.9.0", "--version-before", "1.0"}),
              QStringLiteral("2.9.0"));
    // A flag with no value after it gives the same empty result as no flag.
    EXPECT_EQ(AppDelegate::versionBefore({"quorvane", "--settings", "--version-before"}), std::nullopt);
    EXPECT_EQ(AppDelegate::versionBefore({"quorvane", "--settings"}), std::nullopt);
}
