// SPDX-License-Identifier: Apache-2.0
// RecordPool: the memory of the mapping's records, cut one after the other out of blocks and
// given back block by block when the mapping goes, each record destroyed in the order it was
// made. A record then costs no allocation of its own and no allocator header, and the teardown
// walks memory in address order instead of the table's hash order. The blocks go to a spare
// (internal/spare_memory.h), and a new pool takes its blocks from there first.
#ifndef VELMORA_MAPPING_INTERNAL_RECORD_POOL_H_
#define VELMORA_MAPPING_INTERNAL_RECORD_POOL_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "velmora/mapping/internal/spare_memory.h"
#include "velmora/mapping/located_element.h"

namespace velmora {
namespace mapping {

class RecordPool {
 public:
  // Blocks come from spare first and go back to it.
  explicit RecordPool(SpareMemory& spare = SpareMemory::OfProcess()) : spare_(spare) {}
  // Destroys every record still made, first to last, and gives the blocks to the spare.
  ~RecordPool();
  RecordPool(const RecordPool&) = delete;
  RecordPool& operator=(const RecordPool&) = delete;

  // A new record, every member empty, owned by the pool. Throws std::bad_alloc, the pool then
  // as it was.
  LocateElembyOstraID* New();
  // Destroys record, which must be the last one New made, and gives its place back: for a
  // record that its table refused.
  void DiscardLast(LocateElembyOstraID* record);

  // A record's place: its block and its position in the block, in one word, so that an index
  // can keep it in half a pointer's room.
  static constexpr unsigned kPositionBits = 17;
  // The place of the last record New made.
  std::uint32_t LastPlace() const {
    return static_cast<std::uint32_t>((blocks_.size() - 1) << kPositionBits | (lastUsed_ - 1));
  }
  // The record at place.
  LocateElembyOstraID* At(std::uint32_t place) const {
    return blocks_[place >> kPositionBits].records + (place & ((std::uint32_t{1} << kPositionBits) - 1));
  }
  // Calls visit(record) for every record, in the order they were made.
  template <class Visit>
  void ForEach(Visit visit) const {
    for (std::size_t k = 0; k < blocks_.size(); ++k) {
      for (std::size_t i = 0; i < Used(k); ++i) visit(blocks_[k].records[i]);
    }
  }

  // The number of records made and not discarded.
  std::size_t Size() const { return count_; }
  // The bytes the blocks take, for the memory a record costs.
  std::size_t ReservedBytes() const { return reservedBytes_; }

  // The smallest and the largest block. Blocks grow with the pool, each a sixteenth of what the
  // pool holds already, so that at most that much stands unused; the largest ones ask for huge
  // pages.
  static constexpr std::size_t kFirstBlockBytes = std::size_t{16} << 10;
  static constexpr std::size_t kLargestBlockBytes = std::size_t{8} << 20;
  // The most blocks a pool makes (a place must stay below 2^32 - 1): 256 GiB of records. New
  // throws std::bad_alloc beyond.
  static constexpr std::size_t kMostBlocks = (std::size_t{1} << (32 - kPositionBits)) - 1;

 private:
  // Two words, so that the list of a pool of 10^4 records stays a small allocation.
  struct Block {
    LocateElembyOstraID* records;
    std::size_t capacity;
  };

  // The records made in block k: every block but the last is full.
  std::size_t Used(std::size_t k) const { return k + 1 == blocks_.size() ? lastUsed_ : blocks_[k].capacity; }
  void NewBlock();

  SpareMemory& spare_;
  std::vector<Block> blocks_;
  std::size_t lastUsed_ = 0;
  std::size_t count_ = 0;
  std::size_t reservedBytes_ = 0;
};

}  // namespace mapping
}  // namespace velmora

#endif  // VELMORA_MAPPING_INTERNAL_RECORD_POOL_H_
