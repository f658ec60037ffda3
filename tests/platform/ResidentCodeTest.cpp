#include "platform/ResidentCode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

#include <sys/mman.h>
#include <unistd.h>

using namespace qv::platform;

// Only a file's read-only mappings are advised: never writable memory, the
// anonymous heap or stacks, nor the kernel's own pages.
TEST(ResidentCode, AdvisesOnlyReadOnlyFileMappings)
{
    const QByteArray maps = "55d0a000-55d0b000 r--p 00000000 fe:00 123   /usr/bin/quorvane\n"
                            "55d0b000-55d0f000 r-xp 00001000 fe:00 123   /usr/bin/quorvane\n"
                            "55d0f000-55d10000 rw-p 00005000 fe:00 123   /usr/bin/quorvane\n"
                            "55d10000-55d20000 rw-p 00000000 00:00 0     [heap]\n"
                            "7f0000000000-7f0000021000 rw-p 00000000 00:00 0 \n"
                            "7f0000100000-7f0000200000 r--s 00000000 fe:00 77    /usr/share/fonts/a b.ttf\n"
                            "7f0000300000-7f0000301000 r--p 00000000 fe:00 78    /tmp/gone.so (deleted)\n"
                            "7f0000400000-7f0000401000 ---p 00000000 fe:00 79    /usr/lib/libguard.so\n"
                            "7ffd00000000-7ffd00021000 rw-p 00000000 00:00 0     [stack]\n"
                            "7ffd00100000-7ffd00102000 r-xp 00000000 00:00 0     [vdso]\n"
                            "7ffd00200000-7ffd00204000 r--p 00000000 00:00 0     [vvar]\n"
                            "zz-7ffd00300000 r--p 00000000 fe:00 80    /usr/lib/broken.so\n"
                            "7ffd00400000 r--p 00000000 fe:00 81    /usr/lib/nodash.so";
    const std::vector<ResidentCode::Range> expected{
        {0x55d0a000, 0x55d0b000},
        {0x55d0b000, 0x55d0f000},
        {0x7f0000100000, 0x7f0000200000},
        {0x7f0000300000, 0x7f0000301000},
    };
    EXPECT_EQ(ResidentCode::readOnlyFileRanges(maps), expected);
}

// The pages of a read-only file mapping leave memory, and come back as they
// were; a page written before the mapping was made read-only (relocated data)
// keeps what was written.
TEST(ResidentCode, ReleasedPagesReadBackAndWrittenPagesStay)
{
    // Beside the test, not in a temporary file system whose pages cannot go.
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("resident-XXXXXX")));
    ASSERT_TRUE(dir.isValid());
    const long page = ::sysconf(_SC_PAGESIZE);
    const qsizetype size = 256 * page;
    QByteArray content(size, '\0');
    for (qsizetype i = 0; i < size; ++i)
        content[i] = char(i * 7 + i / page);
    QFile file(dir.filePath(QStringLiteral("code.bin")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write(content), size);
    ASSERT_TRUE(file.flush());
    // Written back, so that the kernel may drop its pages at once.
    ASSERT_EQ(::fsync(file.handle()), 0);

    auto* code = static_cast<char*>(::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.handle(), 0));
    ASSERT_NE(code, MAP_FAILED);
    QFile other(dir.filePath(QStringLiteral("data.bin")));
    ASSERT_TRUE(other.open(QIODevice::ReadWrite));
    ASSERT_EQ(other.write(content.first(page)), page);
    ASSERT_TRUE(other.flush());
    auto* data = static_cast<char*>(::mmap(nullptr, page, PROT_READ | PROT_WRITE, MAP_PRIVATE, other.handle(), 0));
    ASSERT_NE(data, MAP_FAILED);
    data[0] = '!';
    ASSERT_EQ(::mprotect(data, page, PROT_READ), 0);
    volatile char sum = 0;
    for (qsizetype i = 0; i < size; i += page)
        sum = char(sum + code[i]);

    // The mapping's resident kilobytes, as the process is counted.
    const auto resident = [&] {
        QFile smaps(QStringLiteral("/proc/self/smaps"));
        EXPECT_TRUE(smaps.open(QIODevice::ReadOnly));
        const QByteArray start = QByteArray::number(quintptr(code), 16) + '-';
        bool on = false;
        for (const QByteArray& line : smaps.readAll().split('\n')) {
            if (!line.isEmpty() && line[0] != ' ' && line.contains('-') && !line.contains(':'))
                on = false;
            if (line.startsWith(start))
                on = true;
            if (on && line.startsWith("Rss:"))
                return line.mid(4).trimmed().split(' ').first().toLongLong();
        }
        return -1LL;
    };
    ASSERT_EQ(resident(), size / 1024);
    EXPECT_GE(ResidentCode::release(), size);
    EXPECT_LT(resident(), size / 1024 / 4);
    EXPECT_EQ(std::memcmp(code, content.constData(), size), 0);
    EXPECT_EQ(data[0], '!');
    EXPECT_EQ(data[1], content[1]);
    ::munmap(code, size);
    ::munmap(data, page);
}
