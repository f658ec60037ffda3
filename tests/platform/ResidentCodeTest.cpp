#include "platform/ResidentCode.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <QtGlobal>

#include <csignal>
#include <cstring>

#include <sys/mman.h>
#include <sys/wait.h>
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

namespace {

// Relocated data: pointers the loader wrote into this program's read-only-after-start pages.
const char* const relocated[] = {"first", "second", "third"};

struct Mapping {
    quintptr begin = 0;
    quintptr end = 0;
    long long residentKb = -1;
};

Mapping mappingAt(const void* address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    EXPECT_TRUE(smaps.open(QIODevice::ReadOnly));
    const auto at = quintptr(address);
    Mapping found;
    bool on = false;
    for (const QByteArray& line : smaps.readAll().split('\n')) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        if (dash > 0 && space > dash && !line.first(space).contains(':')) {
            bool ok = false, okEnd = false;
            const quintptr begin = line.first(dash).toULongLong(&ok, 16);
            const quintptr end = line.sliced(dash + 1, space - dash - 1).toULongLong(&okEnd, 16);
            on = ok && okEnd && begin <= at && at < end;
            if (on)
                found = {begin, end, -1};
        } else if (on && line.startsWith("Rss:")) {
            found.residentKb = line.mid(4).trimmed().split(' ').first().toLongLong();
        }
    }
    return found;
}

} // namespace

// A shared library's code that another process maps too leaves this
// process's resident set (it stays in memory for the other), runs again as
// before, and the pointers the loader relocated keep their values.
TEST(ResidentCode, SharedLibraryCodeLeavesTheResidentSetAndRunsAgain)
{
    const QByteArray version = qVersion();
    const Mapping text = mappingAt(reinterpret_cast<const void*>(&qVersion));
    ASSERT_GT(text.end, text.begin);
    volatile char sum = 0;
    const long page = ::sysconf(_SC_PAGESIZE);
    for (quintptr at = text.begin; at < text.end; at += quintptr(page))
        sum = char(sum + *reinterpret_cast<const char*>(at));
    const long long before = mappingAt(reinterpret_cast<const void*>(&qVersion)).residentKb;
    ASSERT_GE(before, 1024);

    // A child holds the same pages mapped, as every other Qt program does.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char byte;
        ::close(gate[1]);
        [[maybe_unused]] const auto got = ::read(gate[0], &byte, 1);
        ::_exit(0);
    }
    ::close(gate[0]);

    EXPECT_GT(ResidentCode::release(), 0);
    const long long after = mappingAt(reinterpret_cast<const void*>(&qVersion)).residentKb;
    ::close(gate[1]);
    int status = 0;
    ::waitpid(child, &status, 0);

    EXPECT_LT(after, before / 2) << "resident KB before " << before;
    EXPECT_EQ(QByteArray(qVersion()), version);
    const char* const* volatile table = relocated;
    EXPECT_STREQ(table[0], "first");
    EXPECT_STREQ(table[2], "third");
}
