// SPDX-License-Identifier: Apache-2.0
// SpareMemory: the large pieces of memory (record blocks, index arrays) that the mapping's tables
// give back when they go, kept for the next tables to take instead of returning them to the
// allocator. Returned, they would often go back to the system (the top of the heap is trimmed once
// it exceeds a threshold) and the next table would fault every page of them in again. A piece
// is known by its size, its release function and its rank among the pieces of its kind a table
// takes (a pool's block number); a spare holds at most one piece of each, so never more than one
// table takes, and at most its bound in bytes and kMostPieces pieces. What does not fit is freed
// at once. The process's spare keeps at most kProcessBytes while the module is loaded and frees
// them when the module is unloaded or the process ends. Safe for use from several threads at
// once.
#ifndef VELMORA_MAPPING_INTERNAL_SPARE_MEMORY_H_
#define VELMORA_MAPPING_INTERNAL_SPARE_MEMORY_H_

#include <atomic>
#include <cstddef>

namespace velmora {
namespace mapping {

class SpareMemory {
 public:
  // How a piece is freed: the function that matches the allocation it came from.
  using Release = void (*)(void*);

  // The bound of the process's spare: the records and index of a table of about 10^4 records.
  static constexpr std::size_t kProcessBytes = std::size_t{2} << 20;
  static constexpr std::size_t kMostPieces = 64;

  constexpr explicit SpareMemory(std::size_t mostBytes) : mostBytes_(mostBytes) {}
  // Frees every piece still held; from then on a Give frees at once and a Take finds nothing.
  ~SpareMemory();
  SpareMemory(const SpareMemory&) = delete;
  SpareMemory& operator=(const SpareMemory&) = delete;

  // The spare of the process, shared by every table: made before any code of the module runs,
  // destroyed with the module's other objects; a table that goes after that (during the process's
  // exit) gets its pieces freed at once.
  static SpareMemory& OfProcess();

  // A piece of exactly bytes, freed by release, of that rank, taken out of the spare; null when
  // there is none. Its content is whatever the last user left.
  void* Take(std::size_t bytes, Release release, std::size_t rank);
  // Keeps memory (bytes long, freed by release, of that rank) for a later Take, or frees it when
  // the spare is full or holds such a piece already. Never fails.
  void Give(void* memory, std::size_t bytes, Release release, std::size_t rank);
  // The bytes held now.
  std::size_t HeldBytes() const;

 private:
  struct Piece {
    void* memory;
    std::size_t bytes;
    Release release;
    std::size_t rank;

    bool Is(std::size_t otherBytes, Release otherRelease, std::size_t otherRank) const {
      return bytes == otherBytes && release == otherRelease && rank == otherRank;
    }
  };

  // Held for a few dozen instructions while a table is made or goes: a flag taken in a loop, as
  // a lock that can be made as a constant on every system (a std::mutex is not, everywhere).
  class Guard;
  mutable std::atomic<bool> locked_{false};
  Piece pieces_[kMostPieces] = {};
  std::size_t count_ = 0;
  std::size_t heldBytes_ = 0;
  std::size_t mostBytes_;
};

}  // namespace mapping
}  // namespace velmora

#endif  // VELMORA_MAPPING_INTERNAL_SPARE_MEMORY_H_
