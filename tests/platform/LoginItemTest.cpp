/*
 * Switches the login item on and off against real files and checks both the entry text and what
 * isEnabled reads back. Tests that touch the disk create a ScopedDataHome before asking for
 * filePath(), so the entry lands under that home's config directory. Besides the normal round
 * trip, they put a link, a foreign or disabled entry, or a pipe at the entry path first.
 */
#include "platform/LoginItem.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <sys/stat.h>

using qv::platform::LoginItem;

TEST(LoginItem, WritesAValidAutostartEntryAndRemovesIt)
{
    qv::test::ScopedDataHome home;
    const QString path = LoginItem::filePath();
    EXPECT_TRUE(path.startsWith(home.configDir() + QStringLiteral("/autostart/")));
    EXPECT_FALSE(LoginItem::isEnabled());
    // The path holds a space and three characters that are special in an Exec line: a dollar sign,
    // a double quote and a percent sign.
    const QString exe = QStringLiteral("/opt/My Apps/quorvane$1\"%");
    ASSERT_TRUE(LoginItem::setEnabled(true, exe));
    EXPECT_TRUE(LoginItem::isEnabled(exe));
    // The entry counts as on only for the program it starts, so asking about another path reads
    // off.
    EXPECT_FALSE(LoginItem::isEnabled(QStringLiteral("/usr/bin/quorvane")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The space forces quotes around the path. Inside them $ and " each get a backslash, which the
    // string escaping of the file format doubles, so the file holds two before each. A percent
    // sign is doubled because a single one starts a field code.
    EXPECT_TRUE(text.contains(QStringLiteral("Exec=\"/opt/My Apps/quorvane\\\\$1\\\\\"%%\" --login-item\n"))) << text.toStdString();
    // The outside validator is an extra check, run only where it is installed.
    if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {path});
        ASSERT_TRUE(validate.waitForFinished());
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAllStandardOutput().toStdString();
    }
    ASSERT_TRUE(LoginItem::setEnabled(true, QStringLiteral("/usr/bin/quorvane")));
    file.close();
    // Opened again after the second write, so the read starts at the top of the entry now at the
    // path. A plain path is written without quotes.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Exec=/usr/bin/quorvane --login-item\n"));
    EXPECT_TRUE(LoginItem::setEnabled(false, {}));
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(LoginItem::setEnabled(false, {})); // already off
}

TEST(LoginItem, ReplacesALinkInsteadOfWritingThroughIt)
{
    qv::test::ScopedDataHome home;
    const QString target = home.path() + QStringLiteral("/elsewhere.txt");
    QFile precious(target);
    ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
    precious.write("keep me");
    precious.close();
    // QFile::link does not create missing directories, so the autostart directory has to exist
    // first.
    QDir().mkpath(QFileInfo(LoginItem::filePath()).absolutePath());
    ASSERT_TRUE(QFile::link(target, LoginItem::filePath()));
    EXPECT_FALSE(LoginItem::isEnabled());
    ASSERT_TRUE(LoginItem::setEnabled(true, QStringLiteral("/usr/bin/quorvane")));
    EXPECT_FALSE(QFileInfo(LoginItem::filePath()).isSymLink());
    ASSERT_TRUE(precious.open(QIODevice::ReadOnly));
    // Had the entry been written through the link, its text would be here in place of the old
    // content.
    EXPECT_EQ(precious.readAll(), QByteArray("keep me"));
}

// An entry the desktop skips, or one that starts another program, reads off;
// switching on writes a live one over it.
TEST(LoginItem, ReadsAnEntryTheDesktopSkipsAsOff)
{
    const QString exe = QStringLiteral("/usr/bin/quorvane");
    // The extra lines go after Exec, and on is the expected answer for exe. The last row is a live
    // entry that starts a different program, so it reads off.
    const struct {
        const char* extra;
        const char* exec;
        bool on;
    } cases[] = {
        {"", "/usr/bin/quorvane --login-item", true},
        {"Hidden=true\n", "/usr/bin/quorvane --login-item", false},
        {"X-GNOME-Autostart-enabled=false\n", "/usr/bin/quorvane --login-item", false},
        {"Hidden=false\n", "/usr/bin/quorvane --login-item", true},
        {"", "/opt/old/quorvane --login-item", false},
    };
    for (const auto& c : cases) {
        // A new home for each row keeps the entry written at the end of one row out of the next.
        qv::test::ScopedDataHome home;
        QDir().mkpath(QFileInfo(LoginItem::filePath()).absolutePath());
        QFile file(LoginItem::filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("[Desktop Entry]\nType=Application\nName=Quorvane\nExec=") + c.exec + "\n" + c.extra);
        file.close();
        EXPECT_EQ(LoginItem::isEnabled(exe), c.on) << c.extra << c.exec;
        ASSERT_TRUE(LoginItem::setEnabled(true, exe));
        EXPECT_TRUE(LoginItem::isEnabled(exe)) << c.extra << c.exec;
    }
}

TEST(LoginItem, KnowsItsOwnArgument)
{
    EXPECT_TRUE(LoginItem::launchedAsLoginItem({QStringLiteral("quorvane"), QStringLiteral("--login-item")}));
    // The longer argument begins with the real one, so a prefix match would wrongly accept it.
    EXPECT_FALSE(LoginItem::launchedAsLoginItem({QStringLiteral("quorvane"), QStringLiteral("--login-items")}));
}

// A plain open of a pipe waits for the other end, so both calls must notice that the path is no
// regular file or this test could hang. Switching on has to fail with a reason and leave the pipe
// in place.
TEST(LoginItem, LeavesAPipeAtTheEntryPathAlone)
{
    qv::test::ScopedDataHome home;
    const QString path = LoginItem::filePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QString why;
    EXPECT_FALSE(LoginItem::setEnabled(true, QStringLiteral("/usr/bin/quorvane"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(LoginItem::isEnabled());
    EXPECT_TRUE(QFileInfo(path).exists() && !QFileInfo(path).isFile()) << "the pipe is still there";
}
