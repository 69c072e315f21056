#pragma once
// An allocator for very large arrays (a million program blocks): big requests are mapped directly and
// marked for transparent huge pages, so filling them costs far fewer page faults. Small requests use
// the ordinary heap.

#include <cstddef>
#include <new>

namespace kavrion {

void* BigAllocate(std::size_t bytes);
void BigDeallocate(void* p, std::size_t bytes) noexcept;

template <class T> struct BigAllocator {
    using value_type = T;
    BigAllocator() = default;
    template <class U> BigAllocator(const BigAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(BigAllocate(n * sizeof(T)));
    }
    void deallocate(T* p, std::size_t n) noexcept { BigDeallocate(p, n * sizeof(T)); }
    template <class U> bool operator==(const BigAllocator<U>&) const noexcept { return true; }
};

} // namespace kavrion
