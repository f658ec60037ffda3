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
QByteArray nested(int depth)
{
    return QByteArray(depth, '[') + QByteArray(depth, ']');
}

bool isFifo(const QString& path)
{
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
    EXPECT_FALSE(JsonFile::parse(nested(JsonFile::MaxDepth + 1), doc, &why));
    EXPECT_TRUE(why.contains(QStringLiteral("nested")));
    // The crashing file of a fault report: 45,000 levels in an object.
    EXPECT_FALSE(JsonFile::parse("{\"deep\":" + nested(45000) + "}", doc));
    // Brackets inside texts are no nesting.
    EXPECT_TRUE(JsonFile::parse("{\"k\":\"" + QByteArray(500, '[') + "\\\"{\"}", doc));
    EXPECT_EQ(doc["k"].get<std::string>().size(), 502u);
}

TEST(StoredFile, OnlyRegularFilesAreRead)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.json");
    ASSERT_TRUE(makeFifo(fifo));
    // Nothing writes to the pipe: a blocking open would never return.
    const auto read = StoredFile::read(fifo, 1024);
    EXPECT_EQ(read.status, StoredFile::ReadStatus::Unreadable);
    EXPECT_FALSE(read.tooLarge);
    EXPECT_EQ(StoredFile::read(dir.path(), 1024).status, StoredFile::ReadStatus::Unreadable);
    EXPECT_EQ(StoredFile::read(dir.filePath("absent"), 1024).status, StoredFile::ReadStatus::Missing);
    EXPECT_EQ(StoredFile::read(dir.filePath("absent/below"), 1024).status, StoredFile::ReadStatus::Missing);

    QFile big(dir.filePath("big"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(2000, 'x'));
    big.close();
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
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
        targets << device;
    for (const QString& target : targets) {
        QString why;
        EXPECT_FALSE(StoredFile::writeAtomic(target, "data", &why)) << target.toStdString();
        EXPECT_FALSE(why.isEmpty());
        EXPECT_FALSE(QFileInfo(target).isFile()) << target.toStdString();
    }
    EXPECT_TRUE(isFifo(fifo));
    EXPECT_TRUE(QFileInfo(folder).isDir());

    const QString plain = dir.filePath("sub/plain.json");
    EXPECT_TRUE(StoredFile::writeAtomic(plain, "one"));
    EXPECT_TRUE(StoredFile::writeAtomic(plain, "two"));
    EXPECT_EQ(StoredFile::read(plain, 10).bytes, QByteArray("two"));
    EXPECT_FALSE(JsonFile::writeAtomic(fifo, nlohmann::ordered_json::object()));
}
