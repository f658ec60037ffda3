#pragma once

#include <cstddef>
#include <new>

namespace qv::platform::OwnPages {

// A large block freed amid malloc's heaps stays resident until the heap is
// trimmed, and a thread's heap keeps up to malloc's trim threshold at its
// top whatever is asked (the threshold rises with each large block freed).
// Blocks of at least `least` bytes are therefore mappings of their own, given
// back to the system the moment they are freed; smaller ones come from the heap.
inline constexpr std::size_t least = 64 * 1024;

void* take(std::size_t bytes); // throws std::bad_alloc
void give(void* block, std::size_t bytes) noexcept;
// Bytes held in such mappings now (tests and benchmarks).
std::size_t mappedBytes();

// For standard containers that can grow large (a parsed answer's arrays).
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() noexcept = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(take(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { give(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept
    {
        return true;
    }
};

} // namespace qv::platform::OwnPages
