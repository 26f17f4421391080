// The bucket machinery of ORVHashTable (not installed).
//
// Elements live in one dense array of slots {element, cached hash, next slot of the same
// bucket}; a bucket array, sized to a power of two, holds the first slot of each chain. The
// buckets double whenever the elements outnumber them, so chains stay short (load factor at
// most 1) whatever the starting size, and a rehash never calls the user's hash function again.
//
// EraseBySwap takes an element out in O(1), moving the last slot into the hole.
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
    void* element;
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
    usedBuckets_ = 0;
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
  }

 private:
  static constexpr int kFirstGrowth = 8;

  static int BucketsFor(int dimension) {
    if (dimension <= 0) return 0;
    int buckets = 1;
    while (buckets < dimension && buckets < kMaxBuckets) buckets *= 2;
    return buckets;
  }

  // Multiplicative (Fibonacci) hashing takes the top bits of hash * 2^32/phi: the user's hash
  // may vary only in its low bits (small integers, aligned pointers), and this spreads those
  // over every bucket.
  std::size_t BucketOf(unsigned int hash) const {
    const std::uint32_t mixed = static_cast<std::uint32_t>(hash) * 2654435769u;
    return static_cast<std::size_t>(static_cast<std::uint64_t>(mixed) >> shift_);
  }

  // Resizes the buckets and links every slot again from its cached hash.
  void SetBuckets(int buckets) {
    heads_.assign(static_cast<std::size_t>(buckets), kNone);
    shift_ = 32;
    for (int b = buckets; b > 1; b /= 2) --shift_;
    usedBuckets_ = 0;
    for (int i = 0; i < SlotCount(); ++i) Link(i);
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

  std::vector<Slot> slots_;
  std::vector<int> heads_;
  int shift_ = 32;  // 32 - log2(buckets)
  int live_ = 0;
  int usedBuckets_ = 0;
};

}  // namespace orv_internal

#endif  // VELMORA_PLATFORM_SYSTEM_INTERNAL_HASH_INDEX_H_
