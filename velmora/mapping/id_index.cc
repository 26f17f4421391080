// SPDX-License-Identifier: Apache-2.0
// IdIndex: growth, placement and the switch to hashed homes.
#include "velmora/mapping/internal/id_index.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "velmora/platform/system/huge_pages.h"

namespace velmora {
namespace mapping {

namespace {

// The first array, and the share of slots in use before the array doubles: three quarters.
constexpr std::size_t kFirstCapacity = 32;
bool Crowded(std::size_t count, std::size_t capacity) { return 4 * count > 3 * capacity; }

// The distance from home beyond which identifiers placed by themselves are taken to pile up.
constexpr std::size_t kLongestOwnHomeDistance = 32;

unsigned Log2(std::size_t capacity) {
  unsigned bits = 0;
  while ((std::size_t{1} << bits) < capacity) ++bits;
  return bits;
}

void FreeArray(void* slots) { std::free(slots); }

}  // namespace

IdIndex::Slot IdIndex::empty_ = {0, 0};

IdIndex::~IdIndex() {
  if (Allocated()) spare_.Give(slots_, (mask_ + 1) * sizeof(Slot), FreeArray, 0);
}

void IdIndex::Add(int id, std::uint32_t place) {
  if (!Allocated()) {
    Rebuild(kFirstCapacity, spread_);
  } else if (Crowded(count_ + 1, mask_ + 1)) {
    Rebuild(2 * (mask_ + 1), spread_);
  }
  const std::size_t longest = Place(Slot{static_cast<std::uint32_t>(id), place + 1});
  ++count_;
  if (!spread_ && longest > kLongestOwnHomeDistance) {
    // The entry is in already: without memory for the new array the index keeps its long runs.
    try {
      Rebuild(mask_ + 1, true);
    } catch (const std::bad_alloc&) {
    }
  }
}

std::uint32_t IdIndex::FindAfter(std::uint32_t key, std::size_t position) const {
  for (std::size_t distance = 1;; ++distance) {
    position = (position + 1) & mask_;
    const Slot& slot = slots_[position];
    if (slot.key == key && slot.place != 0) return slot.place - 1;
    if (slot.place == 0 || Distance(position, slot.key) < distance) return kNone;
  }
}

std::size_t IdIndex::Place(Slot entry) {
  std::size_t position = Home(entry.key);
  std::size_t distance = 0;
  std::size_t longest = 0;
  for (;;) {
    Slot& slot = slots_[position];
    if (slot.place == 0) {
      slot = entry;
      return longest;
    }
    const std::size_t held = Distance(position, slot.key);
    if (held < distance) {
      std::swap(slot, entry);
      distance = held;
    }
    position = (position + 1) & mask_;
    ++distance;
    if (distance > longest) longest = distance;
  }
}

void IdIndex::Rebuild(std::size_t capacity, bool spread) {
  Slot* slots = static_cast<Slot*>(spare_.Take(capacity * sizeof(Slot), FreeArray, 0));
  if (slots != nullptr) {
    std::memset(static_cast<void*>(slots), 0, capacity * sizeof(Slot));
  } else {
    // calloc: a large array comes from the system already zeroed, page by page as it is used.
    slots = static_cast<Slot*>(std::calloc(capacity, sizeof(Slot)));
    if (slots == nullptr) throw std::bad_alloc();
    orv_internal::AdviseHugePages(slots, capacity * sizeof(Slot));
  }
  Slot* const old = Allocated() ? slots_ : nullptr;
  const std::size_t oldCapacity = old == nullptr ? 0 : mask_ + 1;
  slots_ = slots;
  mask_ = capacity - 1;
  shift_ = 32 - Log2(capacity);
  spread_ = spread;
  for (std::size_t i = 0; i < oldCapacity; ++i) {
    if (old[i].place != 0) Place(old[i]);
  }
  if (old != nullptr) spare_.Give(old, oldCapacity * sizeof(Slot), FreeArray, 0);
}

}  // namespace mapping
}  // namespace velmora
