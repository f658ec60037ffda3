#include "platform/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::platform::readUpTo;

// A capped read holds what the file holds, shows a file over the cap by one
// byte more, reads a file that reports no size, and never reserves the cap
// for a small file (a freed block of the cap would move malloc's thresholds).
TEST(FileBytes, ReadsUpToTheCapSizedByTheFile)
{
    QTemporaryDir dir;
    const auto file = [&](const QByteArray& bytes) {
        const QString path = dir.filePath(QString::number(bytes.size()));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    };
    constexpr qint64 cap = 8 * 1024 * 1024;
    struct Case {
        QByteArray bytes;
        qint64 cap;
        qint64 expected;
    };
    const Case cases[] = {{"", cap, 0}, {"hello", cap, 5}, {QByteArray(100, 'x'), 100, 100}, {QByteArray(101, 'x'), 100, 101},
                          {QByteArray(5000, 'x'), 100, 101}};
    for (const Case& c : cases) {
        QFile f(file(c.bytes));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray read = readUpTo(f, c.cap);
        EXPECT_EQ(read.size(), c.expected) << c.bytes.size();
        EXPECT_LT(read.capacity(), 64 * 1024) << c.bytes.size();
    }
    QFile status(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    EXPECT_TRUE(readUpTo(status, 64 * 1024).contains("VmRSS"));
}
