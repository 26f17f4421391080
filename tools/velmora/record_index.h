// SPDX-License-Identifier: Apache-2.0
// An index of records by one of their texts: open addressing in one flat array of slots, each
// holding a record and its key's hash, so that a lookup in a table of millions costs about one
// cache miss for the slot and one for the record it finds, and no allocation per record.
#ifndef TOOLS_VELMORA_RECORD_INDEX_H_
#define TOOLS_VELMORA_RECORD_INDEX_H_

#include <cstddef>
#include <new>
#include <string_view>
#include <utility>

namespace velmora_tool {

// Memory for the slots of an index, in huge pages where the system offers them for the asking:
// a lookup in a big index then rarely misses the address cache as well as the data cache.
void* AllocateSlotMemory(std::size_t bytes);
void FreeSlotMemory(void* memory);

// A fixed number of value-initialised slots. Throws std::bad_alloc.
template <class Slot>
class SlotArray {
 public:
  SlotArray() = default;
  explicit SlotArray(std::size_t count)
      : slots_(static_cast<Slot*>(AllocateSlotMemory(count * sizeof(Slot)))), size_(count) {
    for (std::size_t i = 0; i < count; ++i) new (slots_ + i) Slot();
  }
  ~SlotArray() { FreeSlotMemory(slots_); }
  SlotArray(const SlotArray&) = delete;
  SlotArray& operator=(const SlotArray&) = delete;

  void swap(SlotArray& other) {
    std::swap(slots_, other.slots_);
    std::swap(size_, other.size_);
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Slot& operator[](std::size_t at) { return slots_[at]; }
  const Slot& operator[](std::size_t at) const { return slots_[at]; }

 private:
  Slot* slots_ = nullptr;
  std::size_t size_ = 0;
};

template <class Record>
class RecordIndex {
 public:
  // The text a record is indexed by.
  using KeyOf = std::string_view (Record::*)() const;

  explicit RecordIndex(KeyOf keyOf) : keyOf_(keyOf) {}

  static std::size_t HashOf(std::string_view key) { return std::hash<std::string_view>()(key); }

  std::size_t size() const { return size_; }

  // Room for count records without growing. Throws std::bad_alloc, the index unchanged.
  void Reserve(std::size_t count) {
    std::size_t capacity = 16;
    while (capacity * 7 / 10 < count) capacity *= 2;
    if (capacity > slots_.size()) Rehash(capacity);
  }

  Record* Find(std::string_view key) const { return Find(key, HashOf(key)); }

  // The same, hash being HashOf(key).
  Record* Find(std::string_view key, std::size_t hash) const {
    if (size_ == 0) return nullptr;
    for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
      const Slot& slot = slots_[at];
      if (slot.record == nullptr) return nullptr;
      if (slot.hash == hash && (slot.record->*keyOf_)() == key) return slot.record;
    }
  }

  // Starts loading the slot where a lookup of key begins, for a lookup soon after.
  void Prefetch(std::string_view key) const {
    if (slots_.empty()) return;
#if defined(__GNUC__)
    __builtin_prefetch(&slots_[HashOf(key) & mask_]);
#endif
  }

  // Adds record, whose key the index does not hold yet. Throws std::bad_alloc, the index
  // unchanged. hash is HashOf of the record's key.
  void Insert(Record* record, std::size_t hash) {
    if ((size_ + 1) * 10 > slots_.size() * 7) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    std::size_t at = hash & mask_;
    while (slots_[at].record != nullptr) at = (at + 1) & mask_;
    slots_[at] = Slot{record, hash};
    ++size_;
  }

  // Takes record out, when the index holds it.
  void Erase(const Record* record) {
    if (size_ == 0) return;
    std::size_t at = HashOf((record->*keyOf_)()) & mask_;
    while (slots_[at].record != record) {
      if (slots_[at].record == nullptr) return;
      at = (at + 1) & mask_;
    }
    // Backward shift: every later slot of the run that may move closer to its home does, so
    // that no lookup stops early at the hole.
    for (std::size_t next = (at + 1) & mask_; slots_[next].record != nullptr; next = (next + 1) & mask_) {
      const std::size_t home = slots_[next].hash & mask_;
      if (((next - home) & mask_) >= ((next - at) & mask_)) {
        slots_[at] = slots_[next];
        at = next;
      }
    }
    slots_[at] = Slot();
    --size_;
  }

 private:
  struct Slot {
    Record* record = nullptr;
    std::size_t hash = 0;
  };

  void Rehash(std::size_t capacity) {
    SlotArray<Slot> slots(capacity);
    const std::size_t mask = capacity - 1;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      const Slot& slot = slots_[i];
      if (slot.record == nullptr) continue;
      std::size_t at = slot.hash & mask;
      while (slots[at].record != nullptr) at = (at + 1) & mask;
      slots[at] = slot;
    }
    slots_.swap(slots);
    mask_ = mask;
  }

  KeyOf keyOf_;
  SlotArray<Slot> slots_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
};

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_RECORD_INDEX_H_
