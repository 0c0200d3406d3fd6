/*
 * Advises the kernel on the whole 2 MiB pages inside a string's reserve.
 */
#include "platform/HugePages.h"

#if __has_include(<sys/mman.h>)  // not on Windows; the huge-page advice is then left out
#include <sys/mman.h>
#endif

#include <cstdint>

namespace quarvel {

void PreferHugePages(std::string& text) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
    if (text.capacity() < 4 * kHugePage) return;
    const auto begin = reinterpret_cast<std::uintptr_t>(text.data());
    // The start rounds up and the end down, keeping neighbouring memory out: 9 MiB reserved at 3
    // MiB gives 4 to 12 MiB.
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + text.capacity()) & ~(kHugePage - 1);
    // A refused hint costs only speed, so the result is dropped.
    if (first < last) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)text;
#endif
}

}  // namespace quarvel
