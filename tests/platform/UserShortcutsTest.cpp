/*
 * Checks which names are accepted for a user's shortcuts and which entries of the folder count as
 * runnable. One proper script sits among entries that each break a rule, and names() must list
 * that script alone.
 */
#include "platform/UserShortcuts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::platform;

namespace {
void script(const QString& path, const QByteArray& text, bool executable)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    // Set outright, so the result does not hang on the umask the file was created under.
    QFileDevice::Permissions p = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        p |= QFileDevice::ExeOwner;
    f.setPermissions(p);
}
} // namespace

TEST(UserShortcuts, OnlyPlainNamesOfTheUsersOwnExecutablesRun)
{
    for (const char* bad : {"", ".hidden", "a/b", "../up", "tab\tname", "bell\x07"})
        EXPECT_FALSE(UserShortcuts::isValidName(QString::fromLatin1(bad))) << bad;
    for (const char* good : {"Morning Routine", "backup.sh", "ünïcode"})
        EXPECT_TRUE(UserShortcuts::isValidName(QString::fromUtf8(good))) << good;

    QTemporaryDir dir;
    script(dir.filePath("Morning Routine"), "#!/bin/sh\n", true);
    script(dir.filePath("notes.txt"), "text", false);
    script(dir.filePath(".secret"), "#!/bin/sh\n", true);
    // The target is itself an executable, so it is being a link that rules this entry out.
    QFile::link("/bin/true", dir.filePath("link"));
    QDir(dir.path()).mkdir("folder");
    const UserShortcuts shortcuts(dir.path());
    EXPECT_EQ(shortcuts.names(), QStringList{QStringLiteral("Morning Routine")});
    EXPECT_EQ(shortcuts.path("Morning Routine"), dir.filePath("Morning Routine"));
    EXPECT_FALSE(shortcuts.path("link"));
    EXPECT_FALSE(shortcuts.path("notes.txt"));
    EXPECT_FALSE(shortcuts.path("folder"));
    // This path leads back to the real script, so the refusal has to come from the name and not
    // from a missing file.
    EXPECT_FALSE(shortcuts.path("../" + QFileInfo(dir.path()).fileName() + "/Morning Routine"));
}
