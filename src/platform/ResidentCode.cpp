#include "platform/ResidentCode.h"

#include <QFile>

#include <charconv>

#include <sys/mman.h>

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
    return asked;
#else
    return 0;
#endif
}

} // namespace qv::platform::ResidentCode
