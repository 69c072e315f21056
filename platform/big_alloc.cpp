#include "platform/big_alloc.h"

#include <sys/mman.h>

#include <cstdlib>

namespace kavrion {

namespace {
constexpr std::size_t kMapThreshold = std::size_t{8} << 20; // below this the heap is as good
}

void* BigAllocate(std::size_t bytes) {
    if (bytes < kMapThreshold) {
        if (void* p = std::malloc(bytes ? bytes : 1)) return p;
        throw std::bad_alloc();
    }
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    madvise(p, bytes, MADV_HUGEPAGE); // a hint: without huge pages the mapping works the same
#endif
    return p;
}

void BigDeallocate(void* p, std::size_t bytes) noexcept {
    if (!p) return;
    if (bytes < kMapThreshold)
        std::free(p);
    else
        munmap(p, bytes);
}

} // namespace kavrion
