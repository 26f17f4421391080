// SPDX-License-Identifier: Apache-2.0
// SourceLookup: the versioning table's own index of its records by SourceID, for look-ups. The
// source table stays the records' order and the one the rest of the module walks; this index
// only answers FindBySource, in one inlined search of a flat array, where the source table's
// Locate calls the hash and the comparison through function pointers. Open addressing with
// linear probing over {hash, record} slots, at most three quarters of them in use; a record
// taken out moves the ones after it back, so no slot is ever a tombstone.
#ifndef VELMORA_VERSIONING_INTERNAL_SOURCE_LOOKUP_H_
#define VELMORA_VERSIONING_INTERNAL_SOURCE_LOOKUP_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "velmora/versioning/records/ifc_mapping_data.h"

namespace velmora {
namespace versioning {

class SourceLookup {
 public:
  SourceLookup() = default;
  ~SourceLookup();
  SourceLookup(const SourceLookup&) = delete;
  SourceLookup& operator=(const SourceLookup&) = delete;

  // The record whose SourceID is sourceId, hashed to hash (KeyHash), or null.
  IFCMappingData* Find(std::string_view sourceId, std::uint32_t hash) const {
    if (slots_ == nullptr) return nullptr;
    for (std::size_t position = hash & mask_;; position = (position + 1) & mask_) {
      const Slot& slot = slots_[position];
      if (slot.record == nullptr) return nullptr;
      if (slot.hash == hash) {
        const RecordKey& key = slot.record->SourceID();
        if (key.length == sourceId.size() && std::memcmp(key.text, sourceId.data(), sourceId.size()) == 0) {
          return slot.record;
        }
      }
    }
  }

  // Room for one record more, so that the Add after it cannot fail. Throws std::bad_alloc with
  // the index as it was.
  void MakeRoom() { MakeRoomFor(count_ + 1); }
  // Room for count records in all, a hint; without memory the index stays as it was.
  void Reserve(std::size_t count);
  // Adds record, which has a SourceID no record here has; room must have been made.
  void Add(IFCMappingData* record);
  // Takes out this very record; nothing when it is not held.
  void Remove(const IFCMappingData* record);

 private:
  struct Slot {
    std::uint32_t hash;
    IFCMappingData* record;  // null: an empty slot
  };

  void MakeRoomFor(std::size_t count);
  void Rebuild(std::size_t capacity);

  Slot* slots_ = nullptr;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_SOURCE_LOOKUP_H_
