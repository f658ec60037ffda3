#include "platform/TrashFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace qv::platform;

namespace {

void writeBytes(const QString& path, qint64 count)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    const QByteArray block(64 * 1024, 'x');
    for (qint64 left = count; left > 0; left -= block.size())
        f.write(block.constData(), std::min<qint64>(left, block.size()));
}

// What `du` finds below `files/`, the folder itself left out: an account of
// allocated bytes that does not share the reader's code.
qint64 duBelow(const QString& files)
{
    QProcess du;
    du.start(QStringLiteral("du"), {QStringLiteral("-s"), QStringLiteral("-B1"), files});
    du.waitForFinished();
    struct stat st {};
    ::lstat(QFile::encodeName(files).constData(), &st);
    return du.readAllStandardOutput().split('\t').value(0).toLongLong() - qint64(st.st_blocks) * 512;
}

// A Trash in a temporary folder with, beside it, what links in it point to.
struct TrashFixture {
    QTemporaryDir dir;
    QString trash = dir.filePath(QStringLiteral("Trash"));
    QString files = trash + QStringLiteral("/files");
    QString info = trash + QStringLiteral("/info");
    QString outsideFile = dir.filePath(QStringLiteral("keep.bin"));
    QString outsideDir = dir.filePath(QStringLiteral("keep"));

    TrashFixture()
    {
        QDir().mkpath(files);
        QDir().mkpath(info);
        QDir().mkpath(outsideDir);
        writeBytes(outsideFile, 4000000);
        writeBytes(outsideDir + QStringLiteral("/inside.bin"), 100000);
    }
    void entry(const QByteArray& name)
    {
        QFile record(info + QLatin1Char('/') + QFile::decodeName(name) + QStringLiteral(".trashinfo"));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write("[Trash Info]\nPath=/x\nDeletionDate=2026-01-01T00:00:00\n");
    }
    // Three files of 1,000,000 bytes and one folder, each with its record.
    void standard()
    {
        for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
            writeBytes(files + QLatin1Char('/') + QLatin1String(name), 1000000);
            entry(name);
        }
        QDir().mkpath(files + QStringLiteral("/folder/deeper"));
        writeBytes(files + QStringLiteral("/folder/deeper/d.bin"), 50000);
        entry("folder");
    }
};

} // namespace

TEST(TrashFolder, CountsEveryEntryAndAddsWhatItAllocatesWithoutFollowingLinks)
{
    TrashFixture t;
    t.standard();
    auto r = TrashFolder::read(t.trash);
    ASSERT_EQ(r.outcome, TrashFolder::Reading::Outcome::read);
    EXPECT_EQ(r.items, 4);
    ASSERT_TRUE(r.bytes);
    EXPECT_EQ(*r.bytes, duBelow(t.files));
    EXPECT_GE(*r.bytes, 3000000 + 50000);

    // Odd entries count once each: links (to a big file and a folder outside,
    // never followed), a FIFO, names with a line break and invalid UTF-8, a hidden one.
    ASSERT_EQ(::symlink(QFile::encodeName(t.outsideFile).constData(), QFile::encodeName(t.files + QStringLiteral("/link")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(t.outsideDir).constData(), QFile::encodeName(t.files + QStringLiteral("/dirlink")).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(t.files + QStringLiteral("/fifo")).constData(), 0600), 0);
    for (const QByteArray& name : {QByteArray("two\nlines"), QByteArray("bad\xff\xfe"), QByteArray(".hidden")}) {
        QFile f(QFile::decodeName(QFile::encodeName(t.files) + '/' + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.constData();
    }
    r = TrashFolder::read(t.trash);
    EXPECT_EQ(r.items, 10);
    ASSERT_TRUE(r.bytes);
    EXPECT_EQ(*r.bytes, duBelow(t.files));
    EXPECT_LT(*r.bytes, 3000000 + 4000000) << "a link's target was counted";

    // A folder that did not change reads as unchanged; without time for the size only the count stays.
    EXPECT_EQ(TrashFolder::read(t.trash, r.modified).outcome, TrashFolder::Reading::Outcome::unchanged);
    const auto hurried = TrashFolder::read(t.trash, std::nullopt, std::chrono::milliseconds(-1));
    EXPECT_EQ(hurried.items, 10);
    EXPECT_FALSE(hurried.bytes);

    // No Trash at all is an empty one.
    const auto none = TrashFolder::read(t.dir.filePath(QStringLiteral("nowhere")));
    EXPECT_EQ(none.outcome, TrashFolder::Reading::Outcome::read);
    EXPECT_EQ(none.items, 0);
    EXPECT_EQ(none.bytes, 0);
    // A files folder that is a link is not read through.
    TrashFixture linked;
    QDir(linked.files).removeRecursively();
    ASSERT_EQ(::symlink(QFile::encodeName(linked.outsideDir).constData(), QFile::encodeName(linked.files).constData()), 0);
    EXPECT_EQ(TrashFolder::read(linked.trash).outcome, TrashFolder::Reading::Outcome::failed);
}

TEST(TrashFolder, EmptyingRemovesEntriesAndRecordsButNeverWhatALinkPointsTo)
{
    TrashFixture t;
    t.standard();
    ASSERT_EQ(::symlink(QFile::encodeName(t.outsideFile).constData(), QFile::encodeName(t.files + QStringLiteral("/link")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(t.outsideDir).constData(), QFile::encodeName(t.files + QStringLiteral("/folder/dirlink")).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(t.files + QStringLiteral("/fifo")).constData(), 0600), 0);
    t.entry("link");
    // A folder without the owner's write right still goes, with what is in it.
    QDir().mkpath(t.files + QStringLiteral("/locked"));
    writeBytes(t.files + QStringLiteral("/locked/x.bin"), 10);
    ::chmod(QFile::encodeName(t.files + QStringLiteral("/locked")).constData(), 0500);
    // Records of entries long gone go too; a stray folder in info/ and files beside the Trash stay.
    t.entry("gone-long-ago");
    QDir().mkpath(t.info + QStringLiteral("/stray"));
    writeBytes(t.trash + QStringLiteral("/directorysizes"), 10);
    writeBytes(t.dir.filePath(QStringLiteral("Trash-neighbour.txt")), 10);

    EXPECT_TRUE(TrashFolder::empty(t.trash));
    EXPECT_TRUE(QDir(t.files).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(QDir(t.info).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("stray")});
    EXPECT_FALSE(QFile::exists(t.trash + QStringLiteral("/directorysizes")));
    EXPECT_EQ(QFileInfo(t.outsideFile).size(), 4000000);
    EXPECT_TRUE(QFile::exists(t.outsideDir + QStringLiteral("/inside.bin")));
    EXPECT_TRUE(QFile::exists(t.dir.filePath(QStringLiteral("Trash-neighbour.txt"))));
    const auto after = TrashFolder::read(t.trash);
    EXPECT_EQ(after.items, 0);
    EXPECT_EQ(after.bytes, 0);
    // Emptying a Trash that does not exist is no failure.
    EXPECT_TRUE(TrashFolder::empty(t.dir.filePath(QStringLiteral("nowhere"))));
}
