// SPDX-License-Identifier: Apache-2.0
// RecordArena: the memory of the records read from the table file, cut out of large blocks
// one after the other and given back all at once when the table goes.
#ifndef VELMORA_VERSIONING_RECORDS_RECORD_ARENA_H_
#define VELMORA_VERSIONING_RECORDS_RECORD_ARENA_H_

#include <cstddef>
#include <new>
#include <vector>

namespace velmora {
namespace versioning {

// A record read from a file takes no allocation of its own, which costs more than the rest of
// its making, and no allocator header. A record freed before the table goes leaves its bytes in
// the block until then: the blocks never hold more than the records that were read.
class RecordArena {
 public:
  RecordArena() = default;
  ~RecordArena() {
    for (void* block : blocks_) ::operator delete(block);
  }
  RecordArena(const RecordArena&) = delete;
  RecordArena& operator=(const RecordArena&) = delete;

  // The alignment of every piece: a record's, whose strictest members are pointers.
  static constexpr std::size_t kAlignment = alignof(void*);

  // bytes, aligned for a record, out of the current block or a new one; null for a request
  // too large to share a block, which belongs on the heap. Throws std::bad_alloc.
  void* Allocate(std::size_t bytes) {
    bytes = (bytes + kAlignment - 1) & ~(kAlignment - 1);
    if (bytes > kLargestShared) return nullptr;
    if (left_ < bytes) NewBlock();
    void* at = next_;
    next_ += bytes;
    left_ -= bytes;
    return at;
  }

 private:
  // Blocks double from the first size to the last, so a small table wastes little.
  static constexpr std::size_t kFirstBlock = std::size_t{16} << 10;
  static constexpr std::size_t kLastBlock = std::size_t{1} << 20;
  static constexpr std::size_t kLargestShared = kFirstBlock / 4;

  void NewBlock() {
    // Room in the list first, so that the new block is never lost; the list grows by doubling.
    if (blocks_.size() == blocks_.capacity()) blocks_.reserve(2 * blocks_.size() + 8);
    const std::size_t size = blockSize_;
    next_ = static_cast<char*>(::operator new(size));
    blocks_.push_back(next_);
    left_ = size;
    if (blockSize_ < kLastBlock) blockSize_ *= 2;
  }

  std::vector<void*> blocks_;
  char* next_ = nullptr;
  std::size_t left_ = 0;
  std::size_t blockSize_ = kFirstBlock;
};

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_RECORDS_RECORD_ARENA_H_
