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

namespace {

void FreeBlock(void* memory) { ::operator delete(memory); }

}  // namespace

RecordPool::~RecordPool() {
  for (std::size_t k = 0; k < blocks_.size(); ++k) {
    const Block& block = blocks_[k];
    for (std::size_t i = 0; i < Used(k); ++i) block.records[i].~LocateElembyOstraID();
    spare_.Give(block.records, block.capacity * sizeof(LocateElembyOstraID), FreeBlock, k);
  }
}

LocateElembyOstraID* RecordPool::New() {
  if (blocks_.empty() || lastUsed_ == blocks_.back().capacity) NewBlock();
  LocateElembyOstraID* record = new (blocks_.back().records + lastUsed_) LocateElembyOstraID;
  ++lastUsed_;
  ++count_;
  return record;
}

void RecordPool::DiscardLast(LocateElembyOstraID* record) {
  record->~LocateElembyOstraID();
  --lastUsed_;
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
  void* memory = spare_.Take(bytes, FreeBlock, blocks_.size());
  if (memory == nullptr) {
    memory = ::operator new(bytes);
    // The largest blocks: a shuffled look-up then finds its record without walking the page tables.
    orv_internal::AdviseHugePages(memory, bytes);
  }
  blocks_.push_back(Block{static_cast<LocateElembyOstraID*>(memory), capacity});
  lastUsed_ = 0;
  reservedBytes_ += bytes;
}

}  // namespace mapping
}  // namespace velmora
