// SPDX-License-Identifier: Apache-2.0
// Slot memory: huge pages asked for on Linux for an index of more than one of them.
#include "tools/velmora/record_index.h"

#include <cstdlib>
#include <new>

#include "velmora/platform/system/huge_pages.h"

namespace velmora_tool {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void* AllocateSlotMemory(std::size_t bytes) {
  if (bytes == 0) return nullptr;
#if defined(__linux__)
  if (bytes >= kHugePage) {
    void* memory = nullptr;
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (posix_memalign(&memory, kHugePage, rounded) != 0) throw std::bad_alloc();
    orv_internal::AdviseHugePages(memory, rounded);
    return memory;
  }
#endif
  void* memory = std::malloc(bytes);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

void FreeSlotMemory(void* memory) { std::free(memory); }

}  // namespace velmora_tool
