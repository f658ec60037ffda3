#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <vector>

namespace qv::platform::ResidentCode {

// Start-up runs code that never runs again (the graph's construction, the
// first paint of every kind, the parsers of stores read once), and its pages
// stay resident, counted against the program while it idles: about 20 MB of
// the program's own text on a busy desktop. `release` asks the kernel to
// reclaim the pages of every read-only file mapping that no other process
// maps (MADV_PAGEOUT): what the idle desktop still runs faults back in once,
// from the file; the rest stays out until it is needed. Nothing is lost: the
// pages are clean copies of the files, and pages written (relocated data)
// are never dropped without swap. Pages of the loaded libraries' code and
// constants that other processes map too stay in memory for them, but leave
// this process's resident set (MADV_DONTNEED on the loaded objects' read-only
// segments). From then on the program's own constants are read page by
// page. Returns the bytes advised (a range once for each advice), 0
// where the kernel has no page-out advice.
std::int64_t release();

struct Range {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    bool operator==(const Range&) const = default;
};

// The ranges `release` advises from the text of /proc/self/maps: mappings of
// a file (a path), not writable; never the kernel's own ([vdso], [vvar]),
// anonymous memory, the heap or stacks.
std::vector<Range> readOnlyFileRanges(QByteArrayView maps);

} // namespace qv::platform::ResidentCode
