/*
 * Checks which files the plain and the JSON file layer refuse to read or write, using real pipes,
 * folders and files in temporary directories. Reading is bounded by file type, size and, for JSON,
 * nesting depth; writing is bounded by the type of the target and by the size of the document.
 * JsonFile is expected to give the same refusals as StoredFile for a pipe. Refused writes are
 * followed by a look at the target, which has to be as it was.
 */
#include "settings/JsonFile.h"
#include "settings/StoredFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace qv;

namespace {
// A depth of 3 gives "[[[]]]", so the argument is exactly the number of levels.
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

bool isFifo(const QString& path)
{
    // lstat does not follow links, so this looks at the path itself, and unlike an open it cannot
    // block on a pipe.
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}
} // namespace

TEST(JsonFile, NestingIsBoundedOnReading)
{
    nlohmann::ordered_json doc;
    EXPECT_TRUE(JsonFile::parse(nested(JsonFile::MaxDepth), doc));
    QString why;
    // The limit is inclusive: MaxDepth levels parse, one more fails and gives a reason.
    EXPECT_FALSE(JsonFile::parse(nested(JsonFile::MaxDepth + 1), doc, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("nested")));
    // The crashing file of a fault report: 45,000 levels in an object.
    EXPECT_FALSE(JsonFile::parse("{\"deep\":" + nested(45000) + "}", doc));
    // Brackets inside texts are no nesting.
    EXPECT_TRUE(JsonFile::parse("{\"k\":\"" + QByteArray(500, '[') + "\\\"{\"}", doc));
    // 500 brackets, one quote from the escaped \" and one brace make 502 characters.
    EXPECT_EQ(doc["k"].get<std::string>().size(), 502u);
    // Texts end at the first quote after an even run of backslashes: what
    // follows is counted again.
    const QByteArray deep = nested(JsonFile::MaxDepth);
    for (const QByteArray& text : {QByteArray("\\\\"), QByteArray("\\\\\\\"\\\\"), QByteArray("\\\"")}) {
        // Outside the text the brackets add to the enclosing array and reach MaxDepth + 1. The
        // same brackets before the closing quote, as in the next check, are mere characters.
        EXPECT_FALSE(JsonFile::parse("[\"" + text + "\"," + deep + "]", doc)) << text.toStdString();
        EXPECT_TRUE(JsonFile::parse("[\"" + text + deep + "\"]", doc)) << text.toStdString();
    }
}

TEST(StoredFile, OnlyRegularFilesAreRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.json");
    ASSERT_TRUE(makeFifo(fifo));
    // Nothing writes to the pipe: a blocking open would never return.
    const auto read = StoredFile::read(fifo, 1024);
    EXPECT_EQ(read.status, StoredFile::ReadStatus::Unreadable);
    // The flag separates a file refused for its size from one refused for its kind, as both have
    // the status Unreadable.
    EXPECT_FALSE(read.tooLarge);
    EXPECT_EQ(StoredFile::read(dir.path(), 1024).status, StoredFile::ReadStatus::Unreadable);
    EXPECT_EQ(StoredFile::read(dir.filePath("absent"), 1024).status, StoredFile::ReadStatus::Missing);
    // A missing parent folder also counts as Missing, not as Unreadable.
    EXPECT_EQ(StoredFile::read(dir.filePath("absent/below"), 1024).status, StoredFile::ReadStatus::Missing);

    QFile big(dir.filePath("big"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(2000, 'x'));
    big.close();
    // The limit is inclusive here too: 2000 bytes fail against 1999 and are read whole against
    // 2000.
    const auto tooBig = StoredFile::read(big.fileName(), 1999);
    EXPECT_EQ(tooBig.status, StoredFile::ReadStatus::Unreadable);
    EXPECT_TRUE(tooBig.tooLarge);
    const auto fits = StoredFile::read(big.fileName(), 2000);
    EXPECT_EQ(fits.status, StoredFile::ReadStatus::Ok);
    EXPECT_EQ(fits.bytes.size(), 2000);

    nlohmann::ordered_json doc;
    EXPECT_EQ(JsonFile::read(fifo, doc).status, JsonFile::ReadStatus::Unreadable);
}

TEST(StoredFile, AtomicWritesRefuseTargetsThatAreNotRegularFiles)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe"), folder = dir.filePath("folder"), link = dir.filePath("link");
    ASSERT_TRUE(makeFifo(fifo));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_TRUE(QFile::link(fifo, link));
    QStringList targets{fifo, folder, link};
    // A character device of our own (root only), never the system's.
    const QString device = dir.filePath("null");
    // Without the privilege mknod fails, and the device is simply left out of the targets.
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        targets << device;
    for (const QString& target : targets) {
        QString why;
        EXPECT_FALSE(StoredFile::writeAtomic(target, "data", &why)) << target.toStdString();
        EXPECT_FALSE(why.isEmpty());
        // A write that renamed a new file over the target would turn it into a regular file. For
        // the link, QFileInfo looks at the pipe behind it.
        EXPECT_FALSE(QFileInfo(target).isFile()) << target.toStdString();
    }
    EXPECT_TRUE(isFifo(fifo));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    // The folder "sub" does not exist yet, so the first write has to create it; the second
    // replaces the content.
    const QString plain = dir.filePath("sub/plain.json");
    EXPECT_TRUE(StoredFile::writeAtomic(plain, "one"));
    EXPECT_TRUE(StoredFile::writeAtomic(plain, "two"));
    EXPECT_EQ(StoredFile::read(plain, 10).bytes, QByteArray("two"));
    EXPECT_FALSE(JsonFile::writeAtomic(fifo, nlohmann::ordered_json::object()));
}

TEST(StoredFile, DataFilesAreTheOwnersAloneAndPicturesFollowTheUmask)
{
    QTemporaryDir dir;
    // A fixed mask makes the expected modes certain: a shared file gets 0666 without 022, which is
    // 0644.
    const mode_t mask = ::umask(022);
    auto mode = [](const QString& path) {
        struct stat st {};
        // A failed stat gives 0, which matches no expected mode.
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0u;
    };
    struct Case {
        const char* what;
        mode_t before; // 0: no file yet
        StoredFile::Access access;
        mode_t after;
    };
    const std::vector<Case> cases = {
        {"a new data file", 0, StoredFile::Access::Private, 0600},
        {"a data file an older version left readable", 0644, StoredFile::Access::Private, 0600},
        {"a new picture", 0, StoredFile::Access::Shared, 0644},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.what));
        if (c.before) {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.close();
            // chmod sets the mode exactly, whatever the umask. The private write then has to
            // narrow 0644 to 0600 and not take over the mode of the file it replaces.
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.before), 0);
        }
        EXPECT_TRUE(StoredFile::writeAtomic(path, "{}", nullptr, c.access)) << c.what;
        EXPECT_EQ(mode(path), c.after) << c.what;
    }
    // The stores' JSON documents are data files.
    const QString doc = dir.filePath("grid.json");
    EXPECT_TRUE(JsonFile::writeAtomic(doc, nlohmann::ordered_json::object()));
    EXPECT_EQ(mode(doc), 0600u);
    ::umask(mask);
}

TEST(JsonFile, ADocumentLargerThanItsReaderTakesIsNotWritten)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("doc.json");
    ASSERT_TRUE(JsonFile::writeAtomic(path, nlohmann::ordered_json{{"a", "small"}}, nullptr, -1, 100));
    QString why;
    // The 200 characters alone exceed the limit of 100, the same limit the read below uses.
    EXPECT_FALSE(JsonFile::writeAtomic(path, nlohmann::ordered_json{{"a", std::string(200, 'x')}}, &why, -1, 100));
    EXPECT_FALSE(why.isEmpty());
    nlohmann::ordered_json back;
    ASSERT_EQ(JsonFile::read(path, back, 100).status, JsonFile::ReadStatus::Ok);
    // The refused write left the earlier document whole.
    EXPECT_EQ(back["a"], "small");
}
