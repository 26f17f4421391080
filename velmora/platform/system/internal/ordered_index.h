// SPDX-License-Identifier: Apache-2.0
// The index behind ORVSysSimpleHashTable (not installed): a hash index that also keeps the
// order of insertion.
//
// Two arrays. The slots hold the elements in insertion order, a removed one leaving a hole (a
// null element, which no stored element can be) until the holes outnumber the elements and are
// squeezed out. The buckets, a power of two of them, at most three quarters full, hold
// {element, hash, slot} by linear probing from each hash's home: a look-up reads one bucket (and
// its neighbours, in the same cache line mostly), compares the kept hash and touches an element
// only when the hashes match, so a hit costs one miss for the bucket and one for the element.
// Removal shifts the following displaced buckets back and leaves no tombstone. The kept hashes
// serve every growth, and squeezing the holes out only renumbers the buckets' slots: the user's
// hash function runs once per insert, locate or remove.
//
// AtPosition finds the n-th element in insertion order through a cursor, which makes a walk
// over consecutive positions O(1) per step even with holes.
#ifndef VELMORA_PLATFORM_SYSTEM_INTERNAL_ORDERED_INDEX_H_
#define VELMORA_PLATFORM_SYSTEM_INTERNAL_ORDERED_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "velmora/platform/system/huge_pages.h"

namespace orv_internal {

class OrderedIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  // A starting dimension beyond this is only a hint: the index grows to it as elements come.
  static constexpr int kLargestStart = 1 << 20;

  // Room for dimension elements before the first growth; 0 allocates nothing until the first
  // insert.
  explicit OrderedIndex(int dimension) { Reset(dimension); }

  // Forgets every element and gives back the storage, starting over with room for dimension.
  void Reset(int dimension) {
    std::vector<void*>().swap(slots_);
    std::vector<Bucket>().swap(buckets_);
    live_ = 0;
    holes_ = 0;
    cursorSlot_ = 0;
    cursorPosition_ = 0;
    if (dimension > 0)
      MakeBuckets(BucketsFor(static_cast<std::size_t>(dimension < kLargestStart ? dimension : kLargestStart)));
  }

  int Live() const { return static_cast<int>(live_); }
  void* ElementAt(std::size_t bucket) const { return buckets_[bucket].element; }

  // The bucket of an element with this hash for which equal(element) is true, or kNone.
  template <class Equal>
  std::size_t Find(unsigned int hash, Equal equal) const {
    if (buckets_.empty()) return kNone;
    for (std::size_t i = HomeOf(hash);; i = (i + 1) & mask_) {
      const Bucket& bucket = buckets_[i];
      if (bucket.element == nullptr) return kNone;
      if (bucket.hash == hash && equal(bucket.element)) return i;
    }
  }

  // Starts fetching the bucket where a look-up of hash begins, so that it is at hand when the
  // look-up comes. Changes nothing.
  void Prefetch(unsigned int hash) const {
#if defined(__GNUC__)
    if (!buckets_.empty()) __builtin_prefetch(&buckets_[HomeOf(hash)]);
#else
    static_cast<void>(hash);
#endif
  }

  // Makes room for count elements, so that inserting up to that many grows nothing. Throws
  // std::bad_alloc, the index then as it was.
  void Reserve(std::size_t count) {
    slots_.reserve(count);
    AdviseHugePages(slots_.data(), slots_.capacity() * sizeof(void*));
    const std::size_t buckets = BucketsFor(count);
    if (buckets > buckets_.size()) Rebuild(buckets);
  }

  // Stores element (not null, not yet stored) after the others.
  void Add(void* element, unsigned int hash) {
    if ((live_ + 1) * 4 > buckets_.size() * 3) Grow();
    slots_.push_back(element);
    Put(Bucket{element, hash, static_cast<std::uint32_t>(slots_.size() - 1)});
    ++live_;
  }

  // Takes out the element of bucket, keeping the order of the others.
  void Erase(std::size_t bucket) {
    const std::size_t slot = buckets_[bucket].slot;
    Unlink(bucket);
    slots_[slot] = nullptr;
    --live_;
    ++holes_;
    // The cursor's position counts the live slots before its slot.
    if (slot < cursorSlot_) --cursorPosition_;
    while (!slots_.empty() && slots_.back() == nullptr) {
      slots_.pop_back();
      --holes_;
    }
    if (cursorSlot_ > slots_.size()) cursorSlot_ = slots_.size();
    if (holes_ > live_) Compact();
  }

  // The element at position (0-based, in insertion order), or null outside [0, Live()). Moves
  // the cursor, hence mutable state behind a const call.
  void* AtPosition(int requested) const {
    if (requested < 0 || static_cast<std::size_t>(requested) >= live_) return nullptr;
    const std::size_t position = static_cast<std::size_t>(requested);
    if (holes_ == 0) return slots_[position];
    // Walk from the nearest known point: the first slot, the cursor or the end.
    std::size_t slot = 0;
    std::size_t before = 0;  // live slots before slot
    std::size_t best = position;
    if (Distance(position, cursorPosition_) < best) {
      slot = cursorSlot_;
      before = cursorPosition_;
      best = Distance(position, cursorPosition_);
    }
    if (live_ - position < best) {
      slot = slots_.size();
      before = live_;
    }
    if (before <= position) {
      for (;; ++slot) {
        if (slots_[slot] == nullptr) continue;
        if (before == position) break;
        ++before;
      }
    } else {
      do {
        --slot;
        if (slots_[slot] != nullptr) --before;
      } while (before != position || slots_[slot] == nullptr);
    }
    cursorSlot_ = slot;
    cursorPosition_ = before;
    return slots_[slot];
  }

 private:
  struct Bucket {
    void* element;  // null for a free bucket
    unsigned int hash;
    std::uint32_t slot;
  };

  static constexpr std::size_t kFirstBuckets = 16;

  // The smallest power of two that keeps dimension elements at most three quarters of the
  // buckets: fuller, the runs a miss walks grow long; emptier, a table of a few thousand records
  // spends more on its buckets than on its records.
  static std::size_t BucketsFor(std::size_t dimension) {
    std::size_t buckets = kFirstBuckets;
    while (buckets * 3 < dimension * 4) buckets *= 2;
    return buckets;
  }

  static std::size_t Distance(std::size_t a, std::size_t b) { return a > b ? a - b : b - a; }

  // Multiplicative (Fibonacci) hashing takes the top bits of hash * 2^64/phi: the user's hash
  // may vary only in its low bits, and this spreads them over every bucket.
  std::size_t HomeOf(unsigned int hash) const {
    return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  // Puts bucket into the first free bucket from its home. The sizes are read once: a write to
  // the buckets could otherwise be taken to change them.
  void Put(const Bucket& bucket) {
    Bucket* const buckets = buckets_.data();
    const std::size_t mask = mask_;
    std::size_t i = HomeOf(bucket.hash);
    while (buckets[i].element != nullptr) i = (i + 1) & mask;
    buckets[i] = bucket;
  }

  // Frees bucket, moving back each following bucket whose home does not lie between the freed
  // bucket and itself, so that every element stays reachable from its home.
  void Unlink(std::size_t bucket) {
    std::size_t hole = bucket;
    for (std::size_t i = (hole + 1) & mask_; buckets_[i].element != nullptr; i = (i + 1) & mask_) {
      const std::size_t home = HomeOf(buckets_[i].hash);
      // Distances walked from home: i may move to hole when hole is no farther from home.
      if (((i - home) & mask_) >= ((i - hole) & mask_)) {
        buckets_[hole] = buckets_[i];
        hole = i;
      }
    }
    buckets_[hole].element = nullptr;
  }

  // Makes count empty buckets.
  void MakeBuckets(std::size_t count) {
    buckets_ = EmptyBuckets(count);
    SetShape(count);
  }

  // count empty buckets, their memory advised to come in huge pages before it is first written.
  static std::vector<Bucket> EmptyBuckets(std::size_t count) {
    std::vector<Bucket> buckets;
    buckets.reserve(count);
    AdviseHugePages(buckets.data(), count * sizeof(Bucket));
    buckets.assign(count, Bucket{nullptr, 0, 0});
    return buckets;
  }

  // The mask and shift of count buckets.
  void SetShape(std::size_t count) {
    mask_ = count - 1;
    shift_ = 64;
    for (std::size_t b = count; b > 1; b /= 2) --shift_;
  }

  // Doubles the buckets. Homes are the top bits of the mixed hash, so walking the old buckets in
  // order writes the new ones nearly in order too, which the caches follow.
  void Grow() { Rebuild(buckets_.empty() ? kFirstBuckets : buckets_.size() * 2); }

  // Moves every element into count new buckets (a power of two, more than the elements); the
  // buckets stay as they were when they cannot be had.
  void Rebuild(std::size_t count) {
    std::vector<Bucket> old = EmptyBuckets(count);
    old.swap(buckets_);
    SetShape(count);
    for (const Bucket& bucket : old) {
      if (bucket.element != nullptr) Put(bucket);
    }
  }

  // Squeezes the holes out, keeping the order, and tells each bucket where its slot went; every
  // slot is then at its position.
  // Skipped, the holes left for a later removal, when its scratch space cannot be had: a
  // removal never fails.
  void Compact() {
    std::vector<std::uint32_t> movedTo;
    try {
      movedTo.resize(slots_.size());
    } catch (...) {
      return;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
      if (slots_[i] == nullptr) continue;
      movedTo[i] = static_cast<std::uint32_t>(kept);
      slots_[kept++] = slots_[i];
    }
    slots_.resize(kept);
    for (Bucket& bucket : buckets_) {
      if (bucket.element != nullptr) bucket.slot = movedTo[bucket.slot];
    }
    holes_ = 0;
    cursorSlot_ = cursorPosition_;
  }

  // The elements in insertion order, null for a hole.
  std::vector<void*> slots_;
  std::vector<Bucket> buckets_;
  std::size_t mask_ = 0;
  int shift_ = 64;  // 64 - log2(buckets)
  std::size_t live_ = 0;
  std::size_t holes_ = 0;
  // Invariant: cursorPosition_ live slots come before slot cursorSlot_.
  mutable std::size_t cursorSlot_ = 0;
  mutable std::size_t cursorPosition_ = 0;
};

}  // namespace orv_internal

#endif  // VELMORA_PLATFORM_SYSTEM_INTERNAL_ORDERED_INDEX_H_
