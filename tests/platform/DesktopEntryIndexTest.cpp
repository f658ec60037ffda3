/*
 * Lays out application folders in a temporary directory, then checks which desktop entries an
 * index finds in them and how often it reads the disk. Lookups go by id through entry(), while
 * reads() and generation() tell whether answers came from one shared reading or a new one. The
 * steps depend on each other: the read count is checked before the first lookup, after a run of
 * lookups, and once more when an added file has raised the changed signal.
 */
#include "platform/DesktopEntryIndex.h"

#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::platform;

namespace {

void writeEntry(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

} // namespace

TEST(DesktopEntryIndex, ReadsTheFoldersOnceAndAgainAfterTheyChange)
{
    QTemporaryDir dir;
    const QString user = dir.filePath(QStringLiteral("user/applications"));
    const QString system = dir.filePath(QStringLiteral("system/applications"));
    writeEntry(user + "/org.example.Mine.desktop", "[Desktop Entry]\nType=Application\nName=Mine\nExec=mine\nIcon=mine\n");
    writeEntry(system + "/org.example.Mine.desktop", "[Desktop Entry]\nType=Application\nName=Theirs\nExec=theirs\n");
    writeEntry(system + "/org.example.Hidden.desktop", "[Desktop Entry]\nType=Application\nName=H\nExec=h\nHidden=true\n");
    writeEntry(system + "/org.example.Link.desktop", "[Desktop Entry]\nType=Link\nName=L\nURL=https://example.org\n");
    writeEntry(system + "/org.example.Gone.desktop", "[Desktop Entry]\nType=Application\nName=G\nExec=g\nTryExec=/no/such/program\n");
    writeEntry(system + "/kde4/tool.desktop", "[Desktop Entry]\nType=Application\nName=Tool\nExec=tool\n");
    // Order is precedence: user stands before system, so its Mine hides Theirs. The last folder
    // does not exist, and the counts below still have to hold.
    DesktopEntryIndex index({user, system, dir.filePath(QStringLiteral("missing/applications"))});
    EXPECT_EQ(index.reads(), 0);

    // The first folder holding an id wins; hidden, non-application and
    // missing-program entries are not installed; a subfolder's id carries it.
    EXPECT_EQ(index.entry(QStringLiteral("org.example.Mine"))->name, QStringLiteral("Mine"));
    EXPECT_EQ(index.entry(QStringLiteral("org.example.Mine"))->icon, QStringLiteral("mine"));
    for (const char* id : {"org.example.Hidden", "org.example.Link", "org.example.Gone", "nothing", "", "/usr/bin/mine",
                           "org.example.Mine;rm -rf x", "../user/applications/org.example.Mine"})
        EXPECT_FALSE(index.entry(QString::fromUtf8(id))) << id;
    // The file is kde4/tool.desktop below the system folder; the slash becomes a dash in the id.
    EXPECT_EQ(index.entry(QStringLiteral("kde4-tool"))->name, QStringLiteral("Tool"));
    EXPECT_FALSE(index.launch(QStringLiteral("/bin/true")));
    // Hits, misses and the refused launch have shared one reading.
    EXPECT_EQ(index.reads(), 1);

    // An entry installed later is found after the folder tells of it.
    int changes = 0;
    QObject::connect(&index, &DesktopEntryIndex::changed, [&changes] { ++changes; });
    writeEntry(system + "/org.example.New.desktop", "[Desktop Entry]\nType=Application\nName=New\nExec=new\n");
    EXPECT_TRUE(qv::test::waitUntil([&] { return changes > 0; }, 5000));
    EXPECT_EQ(index.entry(QStringLiteral("org.example.New"))->name, QStringLiteral("New"));
    EXPECT_EQ(index.reads(), 2);
    EXPECT_EQ(index.generation(), 2);
}
