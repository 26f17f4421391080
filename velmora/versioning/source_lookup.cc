// SPDX-License-Identifier: Apache-2.0
// SourceLookup: growth, addition and removal.
#include "velmora/versioning/internal/source_lookup.h"

#include <cstdlib>
#include <new>

#include "velmora/platform/system/huge_pages.h"

namespace velmora {
namespace versioning {

namespace {

constexpr std::size_t kFirstCapacity = 16;
bool Crowded(std::size_t count, std::size_t capacity) { return 4 * count > 3 * capacity; }

}  // namespace

SourceLookup::~SourceLookup() { std::free(slots_); }

void SourceLookup::MakeRoomFor(std::size_t count) {
  const std::size_t capacity = slots_ == nullptr ? 0 : mask_ + 1;
  if (!Crowded(count, capacity)) return;
  std::size_t wanted = capacity == 0 ? kFirstCapacity : capacity;
  while (Crowded(count, wanted)) wanted *= 2;
  Rebuild(wanted);
}

void SourceLookup::Reserve(std::size_t count) {
  try {
    MakeRoomFor(count);
  } catch (const std::bad_alloc&) {
    // A hint: the index grows with its records.
  }
}

void SourceLookup::Add(IFCMappingData* record) {
  const std::uint32_t hash = record->SourceID().hash;
  std::size_t position = hash & mask_;
  while (slots_[position].record != nullptr) position = (position + 1) & mask_;
  slots_[position] = Slot{hash, record};
  ++count_;
}

void SourceLookup::Remove(const IFCMappingData* record) {
  if (slots_ == nullptr) return;
  std::size_t position = record->SourceID().hash & mask_;
  for (;; position = (position + 1) & mask_) {
    if (slots_[position].record == nullptr) return;
    if (slots_[position].record == record) break;
  }
  // Each record after the hole, up to the next empty slot, moves into it unless its home lies
  // between the hole and itself: every record stays reachable from its home.
  std::size_t hole = position;
  for (std::size_t next = (hole + 1) & mask_; slots_[next].record != nullptr; next = (next + 1) & mask_) {
    const std::size_t home = slots_[next].hash & mask_;
    if (((next - home) & mask_) >= ((next - hole) & mask_)) {
      slots_[hole] = slots_[next];
      hole = next;
    }
  }
  slots_[hole] = Slot{0, nullptr};
  --count_;
}

void SourceLookup::Rebuild(std::size_t capacity) {
  Slot* slots = static_cast<Slot*>(std::calloc(capacity, sizeof(Slot)));
  if (slots == nullptr) throw std::bad_alloc();
  orv_internal::AdviseHugePages(slots, capacity * sizeof(Slot));
  Slot* const old = slots_;
  const std::size_t oldCapacity = old == nullptr ? 0 : mask_ + 1;
  slots_ = slots;
  mask_ = capacity - 1;
  count_ = 0;
  for (std::size_t i = 0; i < oldCapacity; ++i) {
    if (old[i].record != nullptr) Add(old[i].record);
  }
  std::free(old);
}

}  // namespace versioning
}  // namespace velmora
