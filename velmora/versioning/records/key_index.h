// SPDX-License-Identifier: Apache-2.0
// KeyIndex: the versioning tables' own look-up index of their records by one key. The platform
// table stays where the records are kept in order and what the rest of the module walks; this
// index holds the same records only to find them fast: one flat array of 16-byte slots, each the
// key's hash and length and the record, searched in line with no call through a function
// pointer. Open addressing with linear probing, at most three quarters of the slots in use; a
// record taken out moves the ones after it back, so that no slot is ever a tombstone.
#ifndef VELMORA_VERSIONING_RECORDS_KEY_INDEX_H_
#define VELMORA_VERSIONING_RECORDS_KEY_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include "velmora/platform/system/huge_pages.h"
#include "velmora/versioning/records/ifc_mapping_data.h"

namespace velmora {
namespace versioning {

// True when the length bytes at stored and at probe are the same, compared in line for the
// short texts identifiers are: eight bytes a step and a last word that ends with the text, or,
// below eight bytes, two four-byte words that may overlap.
inline bool SameBytes(const char* stored, const char* probe, std::size_t length) {
  const auto word = [](const char* bytes) {
    std::uint64_t value;
    std::memcpy(&value, bytes, 8);
    return value;
  };
  const auto half = [](const char* bytes) {
    std::uint32_t value;
    std::memcpy(&value, bytes, 4);
    return value;
  };
  if (length < 4) {
    for (std::size_t i = 0; i < length; ++i) {
      if (stored[i] != probe[i]) return false;
    }
    return true;
  }
  if (length < 8) {
    return ((half(stored) ^ half(probe)) | (half(stored + length - 4) ^ half(probe + length - 4))) == 0;
  }
  std::uint64_t differ = 0;
  for (std::size_t at = 0; at + 8 < length; at += 8) differ |= word(stored + at) ^ word(probe + at);
  differ |= word(stored + length - 8) ^ word(probe + length - 8);
  return differ == 0;
}

// The index over the key that key picks out of a record (IFCMappingData::SourceID or TargetID);
// a search reads the key's text where text finds it in a held record (IFCMappingData::SourceText,
// which needs none of the record's fields). Records with no such key are never held. Not safe for
// use from several threads at once when one of them changes it.
template <const RecordKey& (IFCMappingData::*key)() const, const char* (IFCMappingData::*text)() const>
class KeyIndex {
 public:
  KeyIndex() = default;
  ~KeyIndex() { ::operator delete(slots_); }
  KeyIndex(const KeyIndex&) = delete;
  KeyIndex& operator=(const KeyIndex&) = delete;

  // The record held whose key is probe, or null; a view without text (null) is no key and finds
  // nothing. hash is KeyHash(probe).
  IFCMappingData* Find(std::string_view probe, std::uint32_t hash) const {
    if (slots_ == nullptr || probe.data() == nullptr || probe.size() > std::numeric_limits<std::uint32_t>::max()) {
      return nullptr;
    }
    const std::uint64_t tag = Tag(hash, static_cast<std::uint32_t>(probe.size()));
    for (std::size_t position = hash & mask_;; position = (position + 1) & mask_) {
      const Slot& slot = slots_[position];
      if (slot.record == nullptr) return nullptr;
      if (slot.tag == tag) {
#if defined(__GNUC__)
        // The key's text and the rest of the record may run into the next cache line: ask for
        // it now, so that it arrives with the first one.
        __builtin_prefetch(reinterpret_cast<const char*>(slot.record) + 64);
#endif
        if (SameBytes((slot.record->*text)(), probe.data(), probe.size())) return slot.record;
      }
    }
  }

  // Asks for the slot where a search for record's key starts; changes nothing.
  void Prefetch(const IFCMappingData* record) const {
#if defined(__GNUC__)
    if (slots_ != nullptr) __builtin_prefetch(&slots_[(record->*key)().hash & mask_]);
#else
    static_cast<void>(record);
#endif
  }

  // Room for one record more, so that the Add after it cannot fail. Throws std::bad_alloc with
  // the index as it was.
  void MakeRoom() { MakeRoomFor(count_ + 1); }
  // Room for count records in all. Throws std::bad_alloc with the index as it was.
  void MakeRoomFor(std::size_t count) {
    const std::size_t capacity = slots_ == nullptr ? 0 : mask_ + 1;
    if (!Crowded(count, capacity)) return;
    std::size_t wanted = capacity == 0 ? kFirstCapacity : capacity;
    while (Crowded(count, wanted)) wanted *= 2;
    Rebuild(wanted);
  }

  // Adds record, which has the key and whose key no record held has; room must have been made
  // for it. A record without the key is not held.
  void Add(IFCMappingData* record) {
    const RecordKey& recordKey = (record->*key)();
    if (recordKey.IsKey()) Put(Slot{Tag(recordKey.hash, recordKey.length), record});
  }

  // Takes out this very record; nothing when it is not held.
  void Remove(const IFCMappingData* record) {
    const RecordKey& recordKey = (record->*key)();
    if (slots_ == nullptr || !recordKey.IsKey()) return;
    std::size_t hole = recordKey.hash & mask_;
    for (;; hole = (hole + 1) & mask_) {
      if (slots_[hole].record == nullptr) return;
      if (slots_[hole].record == record) break;
    }
    // Each record after the hole, up to the next empty slot, moves into it unless its home lies
    // between the hole and itself: every record stays reachable from its home.
    for (std::size_t next = (hole + 1) & mask_; slots_[next].record != nullptr; next = (next + 1) & mask_) {
      const std::size_t home = static_cast<std::uint32_t>(slots_[next].tag) & mask_;
      if (((next - home) & mask_) >= ((next - hole) & mask_)) {
        slots_[hole] = slots_[next];
        hole = next;
      }
    }
    slots_[hole] = Slot{0, nullptr};
    --count_;
  }

  // Takes every record out and gives the slots back.
  void Clear() {
    ::operator delete(slots_);
    slots_ = nullptr;
    mask_ = 0;
    count_ = 0;
  }

  // The number of records held.
  std::size_t Size() const { return count_; }

 private:
  struct Slot {
    std::uint64_t tag;       // the key's hash in the low half, its length in the high half
    IFCMappingData* record;  // null: an empty slot
  };

  static constexpr std::size_t kFirstCapacity = 16;
  static bool Crowded(std::size_t count, std::size_t capacity) { return 4 * count > 3 * capacity; }
  static std::uint64_t Tag(std::uint32_t hash, std::uint32_t length) {
    return static_cast<std::uint64_t>(length) << 32 | hash;
  }

  // Puts slot into the first free slot from its home on.
  void Put(const Slot& slot) {
    std::size_t position = static_cast<std::uint32_t>(slot.tag) & mask_;
    while (slots_[position].record != nullptr) position = (position + 1) & mask_;
    slots_[position] = slot;
    ++count_;
  }

  // Moves every record into a new array of capacity slots, without reading the records.
  void Rebuild(std::size_t capacity) {
    if (capacity > std::numeric_limits<std::size_t>::max() / sizeof(Slot)) throw std::bad_alloc();
    auto* slots = static_cast<Slot*>(::operator new(capacity * sizeof(Slot)));
    orv_internal::AdviseHugePages(slots, capacity * sizeof(Slot));
    std::memset(static_cast<void*>(slots), 0, capacity * sizeof(Slot));
    Slot* const old = slots_;
    const std::size_t oldCapacity = old == nullptr ? 0 : mask_ + 1;
    slots_ = slots;
    mask_ = capacity - 1;
    count_ = 0;
    for (std::size_t i = 0; i < oldCapacity; ++i) {
      if (old[i].record != nullptr) Put(old[i]);
    }
    ::operator delete(old);
  }

  Slot* slots_ = nullptr;
  std::size_t mask_ = 0;
  std::size_t count_ = 0;
};

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_RECORDS_KEY_INDEX_H_
