/*
 * Gives memory back to the system in two ways: handBackSoon() queues one malloc_trim() on the
 * event loop, while dropPixels() releases an image's pages at once.
 */
#include "platform/FreedPages.h"

#include <QCoreApplication>
#include <QImage>
#include <QTimer>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

#include <utility>

namespace qv::platform::FreedPages {

namespace {
bool s_asked = false;
int s_handedBack = 0;
} // namespace

void handBackSoon()
{
    // Requests made while one is queued end here; the flag is cleared as the timer fires, so later
    // ones queue a new pass.
    if (std::exchange(s_asked, true))
        return;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        s_asked = false;
        ::malloc_trim(0);
        ++s_handedBack;
    });
}

int handedBack() { return s_handedBack; }

bool dropPixels(const QImage& image)
{
    if (image.isNull() || !image.isDetached())
        return false;
    static const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    // Whole pages inside the pixels alone: the allocator's own words lie around them.
    const auto start = reinterpret_cast<std::uintptr_t>(image.constBits());
    // Start rounds up and end rounds down. With 4096-byte pages, 10000 bytes at address 5000 give
    // 8192 to 12288, one page; a small image may hold none.
    const std::uintptr_t from = (start + page - 1) & ~(page - 1);
    const std::uintptr_t to = (start + std::uintptr_t(image.sizeInBytes())) & ~(page - 1);
    if (to <= from)
        return false;
    return ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0;
}

} // namespace qv::platform::FreedPages
