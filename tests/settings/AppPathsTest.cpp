/*
 * Checks where the application keeps its data and how it sets an unreadable file aside. The folder
 * comes from an environment override or, failing that, from the XDG data location, and each test
 * has its own scoped home for this. Quarantining moves the file to a new name and returns that
 * name.
 */
#include "settings/AppPaths.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace qv;

TEST(AppPaths, UsesOverrideFolderAndCreatesIt)
{
    test::ScopedDataHome home;
    const QString dir = home.path() + QStringLiteral("/a/b/c");
    qputenv("QVX_APP_SUPPORT_DIR", dir.toUtf8());
    EXPECT_EQ(AppPaths::appSupportDir(), dir);
    EXPECT_TRUE(QFileInfo(dir).isDir());
    // The folder is deleted between two look-ups, so the second must create it again and not rely
    // on the first having done so.
    QDir(dir).removeRecursively();
    EXPECT_EQ(AppPaths::appSupportDir(), dir);
    EXPECT_TRUE(QFileInfo(dir).isDir());
}

TEST(AppPaths, EmptyOverrideFallsBackToXdgData)
{
    test::ScopedDataHome home;
    qputenv("QVX_APP_SUPPORT_DIR", "");
    EXPECT_EQ(AppPaths::appSupportDir(), home.path() + QStringLiteral("/xdg-data/quorvane"));
}

TEST(AppPaths, QuarantineKeepsEverySecondCopy)
{
    test::ScopedDataHome home;
    const QString dir = AppPaths::appSupportDir();
    const QString file = dir + QStringLiteral("/layout-profiles.json");
    QStringList moved;
    // The same file name is broken and moved three times in quick succession. Each move needs a
    // name of its own, or a later copy would replace an earlier one.
    for (int i = 0; i < 3; ++i) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("broken ") + QByteArray::number(i));
        f.close();
        moved << AppPaths::quarantineUnreadable(file);
    }
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(QSet<QString>(moved.begin(), moved.end()).size(), 3);
    for (const QString& m : moved) {
        EXPECT_TRUE(QFile::exists(m)) << m.toStdString();
        EXPECT_TRUE(QFileInfo(m).fileName().startsWith(QStringLiteral("layout-profiles.")));
        EXPECT_TRUE(m.endsWith(QStringLiteral(".corrupt")));
    }
    // With no file to move, the returned path is empty.
    EXPECT_TRUE(AppPaths::quarantineUnreadable(dir + QStringLiteral("/absent.json")).isEmpty());
}
