#pragma once
// The memory copies of the device's resources (texture levels, buffers): zeroed when made.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

// The zeros come from the allocator (calloc: the system's fresh pages are zero already, so a
// large copy is not written twice), and growing a copy leaves its new elements as the
// allocation holds them.
template <class T>
struct GfxZeroedAllocator {
    using value_type = T;
    GfxZeroedAllocator() = default;
    template <class U>
    GfxZeroedAllocator(const GfxZeroedAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t) noexcept { std::free(p); }
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const GfxZeroedAllocator<U>&) const noexcept {
        return true;
    }
    template <class U>
    bool operator!=(const GfxZeroedAllocator<U>&) const noexcept {
        return false;
    }
};
using GfxZeroedBytes = std::vector<uint8_t, GfxZeroedAllocator<uint8_t>>;
