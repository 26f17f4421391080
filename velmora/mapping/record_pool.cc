// SPDX-License-Identifier: Apache-2.0
// The mapping's record pool: blocks that grow with it, records made in place and destroyed in
// the order they were made.
#include "velmora/mapping/internal/record_pool.h"

#include <new>

#include "velmora/platform/system/huge_pages.h"

namespace velmora {
namespace mapping {

static_assert(RecordPool::kLargestBlockBytes / sizeof(LocateElembyOstraID) <= std::size_t{1}
                                                                                  << RecordPool::kPositionBits,
              "a place holds the position of any record in its block");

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
  if (blocks_.size() == kMostBlocks) throw std::bad_alloc();
  // Room in the list first, so that the new block is never lost.
  if (blocks_.size() == blocks_.capacity()) blocks_.reserve(2 * blocks_.size() + 8);
  void* memory = ::operator new(bytes);
  // The largest blocks: a shuffled look-up then finds its record without walking the page tables.
  orv_internal::AdviseHugePages(memory, bytes);
  blocks_.push_back(Block{static_cast<LocateElembyOstraID*>(memory), capacity, 0});
  reservedBytes_ += bytes;
}

void RecordPool::FreeBlock(const Block& block) { ::operator delete(block.records); }

}  // namespace mapping
}  // namespace velmora
