#include "platform/ResidentCode.h"

#include <QFile>

#include <charconv>
#include <cstring>

#include <fcntl.h>
#include <link.h>
#include <sys/mman.h>
#include <unistd.h>

namespace qv::platform::ResidentCode {

namespace {

bool hex(QByteArrayView text, std::uintptr_t& value)
{
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value, 16);
    return error == std::errc() && at == end && !text.isEmpty();
}

// One line: "begin-end perms offset dev inode   path".
bool parse(QByteArrayView line, Range& range)
{
    qsizetype at = 0;
    const auto field = [&]() -> QByteArrayView {
        while (at < line.size() && line[at] == ' ')
            ++at;
        const qsizetype from = at;
        while (at < line.size() && line[at] != ' ')
            ++at;
        return line.sliced(from, at - from);
    };
    const QByteArrayView span = field();
    const QByteArrayView perms = field();
    field(); // offset
    field(); // device
    field(); // inode
    while (at < line.size() && line[at] == ' ')
        ++at;
    const QByteArrayView path = line.sliced(at);
    const qsizetype dash = span.indexOf('-');
    if (dash <= 0 || perms.size() != 4 || !path.startsWith('/'))
        return false;
    if (perms[0] != 'r' || perms[1] != '-')
        return false;
    return hex(span.first(dash), range.begin) && hex(span.sliced(dash + 1), range.end) && range.begin < range.end;
}

#ifdef MADV_PAGEOUT
// The whole pages a loaded segment lies in.
Range segmentPages(const dl_phdr_info& info, const ElfW(Phdr)& segment)
{
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = info.dlpi_addr + segment.p_vaddr;
    return {begin & ~(page - 1), (begin + segment.p_memsz + page - 1) & ~(page - 1)};
}

// An object whose text the loader writes (text relocations) holds pages of
// its own there, which dropping would undo.
bool relocatesText(const dl_phdr_info& info)
{
    for (int i = 0; i < info.dlpi_phnum; ++i) {
        if (info.dlpi_phdr[i].p_type != PT_DYNAMIC)
            continue;
        for (auto* d = reinterpret_cast<const ElfW(Dyn)*>(info.dlpi_addr + info.dlpi_phdr[i].p_vaddr);
             d->d_tag != DT_NULL; ++d)
            if (d->d_tag == DT_TEXTREL || (d->d_tag == DT_FLAGS && (d->d_un.d_val & DF_TEXTREL)))
                return true;
    }
    return false;
}

// Pages another process maps too (the libraries every Qt program shares) are
// not paged out, and would stay counted against this one while it idles: its
// own mappings of them go, and what runs again maps them back from the page
// cache. Only the segments the loader maps read-only (code and constants;
// relocated data lies in a writable segment), and inside the loader's lock,
// which keeps every listed object mapped meanwhile.
int dropReadOnlySegments(dl_phdr_info* info, size_t, void* bytes)
{
    if (std::strncmp(info->dlpi_name, "linux-", 6) == 0 || relocatesText(*info)) // the kernel's vdso
        return 0;
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) || segment.p_memsz == 0)
            continue;
        const Range pages = segmentPages(*info, segment);
        if (::madvise(reinterpret_cast<void*>(pages.begin), pages.end - pages.begin, MADV_DONTNEED) == 0)
            *static_cast<std::int64_t*>(bytes) += std::int64_t(pages.end - pages.begin);
    }
    return 0;
}
// The program's constants (strings, tables, its resources) are read a few
// bytes here and there once the desktop idles; each fault read ahead and
// mapped the pages around it, a megabyte of them on a busy desktop. From the
// release on, they are read page by page, and the file's cached pages of
// them go too, so that no fault maps a neighbour nobody read.
int readConstantsPageByPage(dl_phdr_info* info, size_t, void*)
{
    const int fd = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type != PT_LOAD || segment.p_flags != PF_R || segment.p_memsz == 0)
            continue;
        const Range pages = segmentPages(*info, segment);
        ::madvise(reinterpret_cast<void*>(pages.begin), pages.end - pages.begin, MADV_RANDOM);
        if (fd >= 0)
            ::posix_fadvise(fd, off_t(segment.p_offset), off_t(segment.p_filesz), POSIX_FADV_DONTNEED);
    }
    if (fd >= 0)
        ::close(fd);
    return 1; // the program is the first object listed
}
#endif

} // namespace

std::vector<Range> readOnlyFileRanges(QByteArrayView maps)
{
    std::vector<Range> ranges;
    qsizetype from = 0;
    while (from < maps.size()) {
        qsizetype end = maps.indexOf('\n', from);
        if (end < 0)
            end = maps.size();
        Range range;
        if (parse(maps.sliced(from, end - from), range))
            ranges.push_back(range);
        from = end + 1;
    }
    return ranges;
}

std::int64_t release()
{
#ifdef MADV_PAGEOUT
    QFile file(QStringLiteral("/proc/self/maps"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray maps = file.readAll();
    std::int64_t asked = 0;
    for (const Range& range : readOnlyFileRanges(maps)) {
        // A hint only: a range unmapped since the list was read is refused,
        // and pages another process maps stay where they are.
        if (::madvise(reinterpret_cast<void*>(range.begin), range.end - range.begin, MADV_PAGEOUT) == 0)
            asked += std::int64_t(range.end - range.begin);
    }
    ::dl_iterate_phdr(dropReadOnlySegments, &asked);
    ::dl_iterate_phdr(readConstantsPageByPage, nullptr);
    return asked;
#else
    return 0;
#endif
}

} // namespace qv::platform::ResidentCode
