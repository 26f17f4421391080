// SPDX-License-Identifier: Apache-2.0
// IdIndex: the mapping's index from an integer identifier to the place of its record in the
// table's record pool. Open addressing over one flat array of 8-byte slots, with Robin Hood
// placement: a slot's occupant is never further from its home than the search that passes it,
// so a search for an identifier that is not there stops early, whatever the load.
//
// An identifier's home is the identifier itself (masked to the array), so neighbouring
// identifiers sit in neighbouring slots: a converter's identifiers 1, 2, 3, ... stored and then
// located in file order walk the array, and the pool, in address order. Identifiers that pile
// up on few homes that way (a common stride, far-apart runs) switch the index to a multiplicative
// hash of the identifier, once, the first time a record lands far from its home. The arrays come
// from a spare (internal/spare_memory.h) first and go back to it.
#ifndef VELMORA_MAPPING_INTERNAL_ID_INDEX_H_
#define VELMORA_MAPPING_INTERNAL_ID_INDEX_H_

#include <cstddef>
#include <cstdint>

#include "velmora/mapping/internal/spare_memory.h"

namespace velmora {
namespace mapping {

class IdIndex {
 public:
  // What Find answers for an identifier without a place.
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  explicit IdIndex(SpareMemory& spare = SpareMemory::OfProcess()) : spare_(spare) {}
  ~IdIndex();
  IdIndex(const IdIndex&) = delete;
  IdIndex& operator=(const IdIndex&) = delete;

  // One slot of the array: an identifier's bits and its place plus one; 0 for an empty slot.
  struct Slot {
    std::uint32_t key;
    std::uint32_t place;
  };

  // The place stored for id, or kNone.
  std::uint32_t Find(int id) const {
    std::size_t position = 0;
    const Slot& slot = HomeSlot(id, position);
    if (slot.key == static_cast<std::uint32_t>(id) && slot.place != 0) return slot.place - 1;
    return slot.place == 0 ? kNone : FindAfter(static_cast<std::uint32_t>(id), position);
  }
  // The home slot of id, its position in position: id's own when it holds id with a place, an
  // empty one when id has none; otherwise FindAfter goes on from there. In line, so that a hit at
  // home costs no more than the one slot.
  const Slot& HomeSlot(int id, std::size_t& position) const {
    position = Home(static_cast<std::uint32_t>(id));
    return slots_[position];
  }
  // The search for id past its home slot at position.
  std::uint32_t FindAfter(std::uint32_t key, std::size_t position) const;

  // Stores place (below kNone) for id, which must not be stored yet. Throws std::bad_alloc with
  // the index as it was.
  void Add(int id, std::uint32_t place);

  // The number of identifiers stored.
  std::size_t Size() const { return count_; }
  // The number of slots, for the memory the index costs.
  std::size_t Capacity() const { return mask_ + 1; }
  // Whether identifiers are placed by their hash rather than by themselves.
  bool Spread() const { return spread_; }

 private:
  std::size_t Home(std::uint32_t key) const {
    return spread_ ? static_cast<std::size_t>((key * 0x9E3779B9u) >> shift_) : static_cast<std::size_t>(key) & mask_;
  }
  std::size_t Distance(std::size_t position, std::uint32_t key) const { return (position - Home(key)) & mask_; }

  // Puts entry in the array, which has room; answers the longest distance from home it gave
  // any entry on the way.
  std::size_t Place(Slot entry);
  // Places every entry again into a new array of capacity slots, under spread; throws
  // std::bad_alloc with the index as it was.
  void Rebuild(std::size_t capacity, bool spread);

  // The array of an index that holds nothing yet: one empty slot, so that a search needs no
  // test of its own for it.
  static Slot empty_;
  bool Allocated() const { return slots_ != &empty_; }

  SpareMemory& spare_;
  Slot* slots_ = &empty_;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
  unsigned shift_ = 0;
  bool spread_ = false;
};

}  // namespace mapping
}  // namespace velmora

#endif  // VELMORA_MAPPING_INTERNAL_ID_INDEX_H_
