// SPDX-License-Identifier: Apache-2.0
// AdviseHugePages: asks the system to back a large array with huge pages. Not installed: the
// one such helper of the platform, the module's folders and the tool.
#ifndef VELMORA_PLATFORM_SYSTEM_HUGE_PAGES_H_
#define VELMORA_PLATFORM_SYSTEM_HUGE_PAGES_H_

#include <cstddef>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orv_internal {

// A look-up in a large index lands on a random page: with 4 KiB pages each one also walks the
// page tables from memory, with 2 MiB pages the translation mostly stays cached. Only the huge
// pages wholly inside [start, start + bytes) can be given: an array from the heap needs two of
// them to hold one for sure, one allocated at a huge page's boundary needs one. A hint: where
// the system refuses it, nothing changes.
inline void AdviseHugePages(const void* start, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  if (bytes < kHugePage) return;
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  static_cast<void>(start);
  static_cast<void>(bytes);
#endif
}

}  // namespace orv_internal

#endif  // VELMORA_PLATFORM_SYSTEM_HUGE_PAGES_H_
