/*
 * Turns the path of an existing file into a reference, Base64 text around a small JSON object, and
 * back into the path. A reference resolves only while a file is there, and malformed ones give an
 * empty optional.
 */
#include "services/files/FileReference.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

TEST(FileReference, FindsAFileByItsPathWhileItExistsAndRefusesAnythingElse)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("parked.txt");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    const std::optional<QString> ref = FileReference::make(path);
    ASSERT_TRUE(ref);
    // Compact JSON in its key order, Base64 without line breaks.
    const QByteArray json = QByteArray::fromBase64(ref->toLatin1());
    EXPECT_TRUE(json.startsWith("{\"v\":1,\"path\":\"")) << json.constData();
    EXPECT_TRUE(json.contains(",\"dev\":") && json.contains(",\"ino\":"));
    EXPECT_EQ(FileReference::resolve(*ref), path);

    QFile::remove(path);
    EXPECT_FALSE(FileReference::resolve(*ref));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)); // made again at the path
    f.close();
    // This has to hold whether or not the new file was given the old inode number.
    EXPECT_EQ(FileReference::resolve(*ref), path);

    const auto encoded = [](const char* json) { return QString::fromLatin1(QByteArray(json).toBase64()); };
    // The entries with a wrong version name "/", which exists, so only the version can be the
    // reason for refusing them.
    for (const QString& bad : {QStringLiteral("mock-1"), QString(), QStringLiteral("!!!!"), encoded("[1]"), encoded("{\"v\":2,\"path\":\"/\"}"),
                               encoded("{\"v\":\"1\",\"path\":\"/\"}"), encoded("{\"v\":1,\"path\":\"../\"}"),
                               encoded("{\"v\":1,\"path\":\"/tmp/../etc\"}"), encoded("{\"v\":1,\"path\":7}"), QString(20000, u'A')})
        EXPECT_FALSE(FileReference::resolve(bad)) << bad.left(40).toStdString();
    EXPECT_FALSE(FileReference::make(QStringLiteral("relative.txt")));
    EXPECT_FALSE(FileReference::make(dir.filePath("missing")));
}
