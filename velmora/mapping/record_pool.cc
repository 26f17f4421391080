// SPDX-License-Identifier: Apache-2.0
// The mapping's record pool: blocks that grow with it, records made in place and destroyed in
// the order they were made.
#include "velmora/mapping/internal/record_pool.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace velmora {
namespace mapping {

namespace {

// The huge page of the system, and the least block worth asking huge pages for: a block from the
// heap is not aligned to them, and only the huge pages wholly inside it can be used.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kLeastHugeBlock = 2 * kHugePage;

// Asks the system to back the whole huge pages inside [start, start + bytes) with huge pages:
// a shuffled look-up then finds its record without walking the page tables from memory. A hint;
// where it is refused nothing changes.
void AdviseHugePages(void* start, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes < kLeastHugeBlock) return;
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(start);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + bytes) & ~(kHugePage - 1);
  if (last > first) madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  static_cast<void>(start);
  static_cast<void>(bytes);
#endif
}

}  // namespace

RecordPool::~RecordPool() {
  for (const Block& block : blocks_) {
    for (std::size_t i = 0; i < block.used; ++i) block.records[i].~LocateElembyOstraID();
    FreeBlock(block);
  }
}

LocateElembyOstraID* RecordPool::New() {
  if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) NewBlock();
  Block& block = blocks_.back();
  LocateElembyOstraID* record = new (block.records + block.used) LocateElembyOstraID;
  ++block.used;
  ++count_;
  return record;
}

void RecordPool::DiscardLast(LocateElembyOstraID* record) {
  Block& block = blocks_.back();
  record->~LocateElembyOstraID();
  --block.used;
  --count_;
}

void RecordPool::NewBlock() {
  std::size_t bytes = reservedBytes_ / 16;
  if (bytes < kFirstBlockBytes) bytes = kFirstBlockBytes;
  if (bytes > kLargestBlockBytes) bytes = kLargestBlockBytes;
  const std::size_t capacity = bytes / sizeof(LocateElembyOstraID);
  bytes = capacity * sizeof(LocateElembyOstraID);
  // Room in the list first, so that the new block is never lost.
  if (blocks_.size() == blocks_.capacity()) blocks_.reserve(2 * blocks_.size() + 8);
  void* memory = ::operator new(bytes);
  AdviseHugePages(memory, bytes);
  blocks_.push_back(Block{static_cast<LocateElembyOstraID*>(memory), capacity, 0});
  reservedBytes_ += bytes;
}

void RecordPool::FreeBlock(const Block& block) { ::operator delete(block.records); }

}  // namespace mapping
}  // namespace velmora
