// The bucket machinery shared by ORVHashTable and ORVSysSimpleHashTable (not installed).
//
// Elements live in one dense array of slots {element, cached hash, next slot of the same
// bucket}; a bucket array, sized to a power of two, holds the first slot of each chain. The
// buckets double whenever the elements outnumber them, so chains stay short (load factor at
// most 1) whatever the starting size, and a rehash never calls the user's hash function again.
//
// Two ways to take an element out:
// - EraseBySwap moves the last slot into the hole: O(1), the order of the slots is not kept.
// - EraseKeepingOrder leaves a hole (a slot whose element is null, which no stored element can
//   be) and squeezes the holes out once they outnumber the elements, so slots keep insertion
//   order at amortised O(1). AtPosition then finds the n-th live slot, through a cursor that
//   makes a walk over consecutive positions O(1) per step.
// A table uses one of the two, never both.
#ifndef VELMORA_PLATFORM_SYSTEM_INTERNAL_HASH_INDEX_H_
#define VELMORA_PLATFORM_SYSTEM_INTERNAL_HASH_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv_internal {

class HashIndex {
 public:
  static constexpr int kNone = -1;
  // The buckets stop doubling here; chains then grow longer, but the int counts stay valid.
  static constexpr int kMaxBuckets = 1 << 30;

  struct Slot {
    void* element;  // null for a hole
    unsigned int hash;
    int next;  // next slot in the same bucket, kNone at the end of the chain
  };

  // Starts with the smallest power of two of buckets not below dimension (none for 0).
  explicit HashIndex(int dimension) { Reset(dimension); }

  // Forgets every element and gives back the storage, starting over with dimension buckets.
  void Reset(int dimension) {
    std::vector<Slot>().swap(slots_);
    std::vector<int>().swap(heads_);
    live_ = 0;
    holes_ = 0;
    usedBuckets_ = 0;
    cursorSlot_ = 0;
    cursorPosition_ = 0;
    SetBuckets(BucketsFor(dimension));
  }

  int Buckets() const { return static_cast<int>(heads_.size()); }
  int UsedBuckets() const { return usedBuckets_; }
  int Live() const { return live_; }
  int SlotCount() const { return static_cast<int>(slots_.size()); }
  const Slot& SlotAt(int index) const { return slots_[static_cast<std::size_t>(index)]; }
  // The first slot of bucket (0-based), kNone when it is empty.
  int Head(int bucket) const { return heads_[static_cast<std::size_t>(bucket)]; }

  // The slot holding an element with this hash for which equal(element) is true, or kNone.
  template <class Equal>
  int Find(unsigned int hash, Equal equal) const {
    if (heads_.empty()) return kNone;
    for (int i = heads_[BucketOf(hash)]; i != kNone; i = slots_[static_cast<std::size_t>(i)].next) {
      const Slot& slot = slots_[static_cast<std::size_t>(i)];
      if (slot.hash == hash && equal(slot.element)) return i;
    }
    return kNone;
  }

  // Stores element (not null, not yet stored) in a new last slot; returns that slot.
  int Add(void* element, unsigned int hash) {
    if (live_ >= Buckets() && Buckets() < kMaxBuckets) {
      SetBuckets(Buckets() == 0 ? kFirstGrowth : Buckets() * 2);
    }
    slots_.push_back(Slot{element, hash, kNone});
    const int index = SlotCount() - 1;
    Link(index);
    ++live_;
    return index;
  }

  // Takes the element of slot index out, moving the last slot into its place.
  void EraseBySwap(int index) {
    Unlink(index);
    const int last = SlotCount() - 1;
    if (index != last) {
      *LinkTo(last) = index;
      slots_[static_cast<std::size_t>(index)] = slots_[static_cast<std::size_t>(last)];
    }
    slots_.pop_back();
    cursorSlot_ = 0;
    cursorPosition_ = 0;
  }

  // Takes the element of slot index out, keeping the other slots in their order.
  void EraseKeepingOrder(int index) {
    Unlink(index);
    slots_[static_cast<std::size_t>(index)].element = nullptr;
    ++holes_;
    // The cursor's position counts the live slots before its slot.
    if (index < cursorSlot_) --cursorPosition_;
    while (!slots_.empty() && slots_.back().element == nullptr) {
      slots_.pop_back();
      --holes_;
    }
    if (cursorSlot_ > SlotCount()) cursorSlot_ = SlotCount();
    if (holes_ > live_) Compact();
  }

  // The element at position (0-based, in slot order, holes skipped), or null outside
  // [0, Live()). Moves the cursor, hence mutable state behind a const call.
  void* AtPosition(int position) const {
    if (position < 0 || position >= live_) return nullptr;
    if (holes_ == 0) return slots_[static_cast<std::size_t>(position)].element;
    // Walk from the nearest known point: the first slot, the cursor or the end.
    int slot = 0;
    int before = 0;  // live slots before slot
    int best = position;
    if (Distance(position, cursorPosition_) < best) {
      slot = cursorSlot_;
      before = cursorPosition_;
      best = Distance(position, cursorPosition_);
    }
    if (live_ - position < best) {
      slot = SlotCount();
      before = live_;
    }
    if (before <= position) {
      for (;; ++slot) {
        if (slots_[static_cast<std::size_t>(slot)].element == nullptr) continue;
        if (before == position) break;
        ++before;
      }
    } else {
      do {
        --slot;
        if (slots_[static_cast<std::size_t>(slot)].element != nullptr) --before;
      } while (before != position || slots_[static_cast<std::size_t>(slot)].element == nullptr);
    }
    cursorSlot_ = slot;
    cursorPosition_ = before;
    return slots_[static_cast<std::size_t>(slot)].element;
  }

 private:
  static constexpr int kFirstGrowth = 8;

  static int BucketsFor(int dimension) {
    if (dimension <= 0) return 0;
    int buckets = 1;
    while (buckets < dimension && buckets < kMaxBuckets) buckets *= 2;
    return buckets;
  }

  static int Distance(int a, int b) { return a > b ? a - b : b - a; }

  // Multiplicative (Fibonacci) hashing takes the top bits of hash * 2^32/phi: the user's hash
  // may vary only in its low bits (small integers, aligned pointers), and this spreads those
  // over every bucket.
  std::size_t BucketOf(unsigned int hash) const {
    const std::uint32_t mixed = static_cast<std::uint32_t>(hash) * 2654435769u;
    return static_cast<std::size_t>(static_cast<std::uint64_t>(mixed) >> shift_);
  }

  // Resizes the buckets and links every live slot again from its cached hash.
  void SetBuckets(int buckets) {
    heads_.assign(static_cast<std::size_t>(buckets), kNone);
    shift_ = 32;
    for (int b = buckets; b > 1; b /= 2) --shift_;
    usedBuckets_ = 0;
    for (int i = 0; i < SlotCount(); ++i) {
      if (slots_[static_cast<std::size_t>(i)].element != nullptr) Link(i);
    }
  }

  void Link(int index) {
    Slot& slot = slots_[static_cast<std::size_t>(index)];
    int& head = heads_[BucketOf(slot.hash)];
    if (head == kNone) ++usedBuckets_;
    slot.next = head;
    head = index;
  }

  // The link (bucket head or a slot's next) that points at slot index.
  int* LinkTo(int index) {
    int* link = &heads_[BucketOf(slots_[static_cast<std::size_t>(index)].hash)];
    while (*link != index) link = &slots_[static_cast<std::size_t>(*link)].next;
    return link;
  }

  void Unlink(int index) {
    const std::size_t bucket = BucketOf(slots_[static_cast<std::size_t>(index)].hash);
    *LinkTo(index) = slots_[static_cast<std::size_t>(index)].next;
    if (heads_[bucket] == kNone) --usedBuckets_;
    --live_;
  }

  // Squeezes the holes out, keeping the order; every slot is then at its position.
  void Compact() {
    std::size_t kept = 0;
    for (const Slot& slot : slots_) {
      if (slot.element != nullptr) slots_[kept++] = slot;
    }
    slots_.resize(kept);
    holes_ = 0;
    cursorSlot_ = cursorPosition_;
    SetBuckets(Buckets());
  }

  std::vector<Slot> slots_;
  std::vector<int> heads_;
  int shift_ = 32;  // 32 - log2(buckets)
  int live_ = 0;
  int holes_ = 0;
  int usedBuckets_ = 0;
  // Invariant: cursorPosition_ live slots come before slot cursorSlot_.
  mutable int cursorSlot_ = 0;
  mutable int cursorPosition_ = 0;
};

}  // namespace orv_internal

#endif  // VELMORA_PLATFORM_SYSTEM_INTERNAL_HASH_INDEX_H_
