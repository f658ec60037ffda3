/*
 * Serves large blocks as anonymous mappings and small ones from the heap, counting the mapped
 * bytes.
 */
#include "platform/OwnPages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <atomic>

namespace qv::platform::OwnPages {

namespace {
std::atomic<std::size_t> s_mapped{0};

std::size_t pages(std::size_t bytes)
{
    static const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with 4096-byte pages, 65537 bytes become 17 pages, 69632 bytes.
    return (bytes + page - 1) / page * page;
}
} // namespace

void* take(std::size_t bytes)
{
    if (bytes < least)
        return ::operator new(bytes);
    const std::size_t size = pages(bytes);
    void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        throw std::bad_alloc();
    s_mapped.fetch_add(size, std::memory_order_relaxed);
    return block;
}

void give(void* block, std::size_t bytes) noexcept
{
    if (!block)
        return;
    // The size alone tells heap from mapping, so it must be the one passed to take().
    if (bytes < least) {
        ::operator delete(block);
        return;
    }
    const std::size_t size = pages(bytes);
    ::munmap(block, size);
    s_mapped.fetch_sub(size, std::memory_order_relaxed);
}

std::size_t mappedBytes() { return s_mapped.load(std::memory_order_relaxed); }

} // namespace qv::platform::OwnPages
