// SPDX-License-Identifier: Apache-2.0
// The open-addressing index behind ORVHashTable (not installed).
//
// One array of 12-byte entries {hash, element} holds the elements themselves, so that a look-up
// reads one entry and compares its kept hash before it touches an element: one cache miss for
// the entry, one for the element that matches. Each hash has a home (a bucket, 0-based) among a
// power of two of homes; an element sits at its home or after it (linear probing, Robin Hood
// order: the entries are sorted by home, those of one home side by side in insertion order),
// and the array runs past the last home instead of wrapping, so a walk in array order is a walk
// bucket by bucket. Removal shifts the following displaced entries back, leaving no tombstone.
//
// Memory follows the content: a new index allocates nothing, its first insert allocates at most
// kLargestStart homes whatever dimension was asked for, and the homes double once the elements
// fill seven eighths of them. The kept hashes serve every regrowth: the user's hash function
// runs once per insert, locate or remove.
#ifndef VELMORA_PLATFORM_SYSTEM_INTERNAL_PROBING_INDEX_H_
#define VELMORA_PLATFORM_SYSTEM_INTERNAL_PROBING_INDEX_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "velmora/platform/system/huge_pages.h"

namespace orv_internal {

class ProbingIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  // The homes stop doubling here; runs then grow longer, but the int counts stay valid.
  static constexpr int kMaxHomes = 1 << 30;
  // The most homes a first insert allocates: a larger dimension is only a hint.
  static constexpr int kLargestStart = 1024;

  // Homes for dimension elements (none for 0), allocated by the first insert.
  explicit ProbingIndex(int dimension) { Reset(dimension); }

  // Forgets every element and gives back the storage, starting over as a new index.
  void Reset(int dimension) {
    std::vector<Entry>().swap(entries_);
    live_ = 0;
    usedHomes_ = 0;
    SetHomes(HomesFor(dimension < kLargestStart ? dimension : kLargestStart));
  }

  int Homes() const { return homes_; }
  int UsedHomes() const { return usedHomes_; }
  int Live() const { return live_; }
  // Entries are positions 0 .. EntryCount() - 1; null elements are free entries.
  std::size_t EntryCount() const { return entries_.size(); }
  void* ElementAt(std::size_t entry) const { return entries_[entry].Element(); }
  int HomeAt(std::size_t entry) const { return static_cast<int>(HomeOf(entries_[entry].hash)); }

  // The entry of an element with this hash for which equal(element) is true, or kNone.
  template <class Equal>
  std::size_t Find(unsigned int hash, Equal equal) const {
    // The array, its size and the shift are read once: equal() cannot change them, but the
    // compiler cannot know it and would read them again at every step.
    const Entry* const entries = entries_.data();
    const std::size_t count = entries_.size();
    const int shift = shift_;
    const std::size_t home = HomeUnder(hash, shift);
    for (std::size_t i = home; i < count; ++i) {
      const Entry& entry = entries[i];
      if (entry.IsFree()) return kNone;
      if (entry.hash == hash) {
        if (equal(entry.Element())) return i;
      } else if (HomeUnder(entry.hash, shift) > home) {
        return kNone;
      }
    }
    return kNone;
  }

  // Makes room for one more element; to be called before the search whose position Place uses.
  void Reserve() {
    if (entries_.empty() || (live_ >= homes_ - homes_ / 8 && homes_ < kMaxHomes)) {
      Grow(entries_.empty() && homes_ > 0 ? homes_ : homes_ == 0 ? kFirstHomes : homes_ * 2);
    }
  }

  // Finds the entry of an element with this hash for which equal(element) is true; when there is
  // none, places make() (an element with this hash, not yet stored) after the others of its
  // home, unless make() answers null. Reserve() must have run. Returns the entry, or kNone when
  // nothing was found or placed, and sets placed to whether make()'s element was stored.
  template <class Equal, class Make>
  std::size_t FindOrPlace(unsigned int hash, Equal equal, Make make, bool& placed) {
    const Entry* const entries = entries_.data();
    const std::size_t count = entries_.size();
    const int shift = shift_;
    const std::size_t home = HomeUnder(hash, shift);
    bool homeUsed = false;
    std::size_t i = home;
    for (; i < count; ++i) {
      const Entry& entry = entries[i];
      if (entry.IsFree()) break;
      const std::size_t entryHome = HomeUnder(entry.hash, shift);
      if (entryHome > home) break;
      if (entryHome == home) {
        homeUsed = true;
        if (entry.hash == hash && equal(entry.Element())) {
          placed = false;
          return i;
        }
      }
    }
    void* element = make();
    placed = element != nullptr;
    if (!placed) return kNone;
    PlaceAt(i, hash, element);
    if (!homeUsed) ++usedHomes_;
    return i;
  }

  // Takes the element of entry out; the displaced entries after it move back one place.
  void Erase(std::size_t entry) {
    const std::size_t home = HomeOf(entries_[entry].hash);
    const bool shared =
        (entry > 0 && !entries_[entry - 1].IsFree() && HomeOf(entries_[entry - 1].hash) == home) ||
        (entry + 1 < entries_.size() && !entries_[entry + 1].IsFree() && HomeOf(entries_[entry + 1].hash) == home);
    if (!shared) --usedHomes_;
    std::size_t hole = entry;
    while (hole + 1 < entries_.size() && !entries_[hole + 1].IsFree() && HomeOf(entries_[hole + 1].hash) <= hole) {
      entries_[hole] = entries_[hole + 1];
      ++hole;
    }
    entries_[hole] = Entry();
    --live_;
  }

  // The first entry at or after from that holds an element, or EntryCount().
  std::size_t NextUsed(std::size_t from) const {
    while (from < entries_.size() && entries_[from].IsFree()) ++from;
    return from < entries_.size() ? from : entries_.size();
  }

  // The first entry of home's elements, or where they would start.
  std::size_t HomeStart(std::size_t home) const {
    std::size_t i = home;
    while (i < entries_.size() && !entries_[i].IsFree() && HomeOf(entries_[i].hash) < home) ++i;
    return i;
  }

 private:
  static constexpr int kFirstHomes = 8;
  // Free entries kept past the last home, so that the last homes rarely extend the array.
  static constexpr std::size_t kTail = 16;

  // 12 bytes: the element's address is kept as two 32-bit halves, so that no padding is paid.
  struct Entry {
    std::uint32_t hash = 0;
    std::uint32_t low = 0;
    std::uint32_t high = 0;

    Entry() = default;
    Entry(unsigned int h, void* element) : hash(h) {
      std::uint64_t bits = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(element));
      low = static_cast<std::uint32_t>(bits);
      high = static_cast<std::uint32_t>(bits >> 32);
    }
    void* Element() const {
      const std::uint64_t bits = static_cast<std::uint64_t>(high) << 32 | low;
      return reinterpret_cast<void*>(static_cast<std::uintptr_t>(bits));
    }
    bool IsFree() const { return (low | high) == 0; }
  };
  static_assert(std::is_trivially_copyable<Entry>::value, "entries move as bytes");

  static int HomesFor(int dimension) {
    if (dimension <= 0) return 0;
    int homes = 1;
    while (homes < dimension && homes < kMaxHomes) homes *= 2;
    return homes;
  }

  // Multiplicative (Fibonacci) hashing takes the top bits of hash * 2^32/phi: the user's hash
  // may vary only in its low bits (small integers, aligned pointers), and this spreads those
  // over every home. The top bits keep the order of the products, which the sorted array needs.
  std::size_t HomeOf(std::uint32_t hash) const { return HomeUnder(hash, shift_); }
  static std::size_t HomeUnder(std::uint32_t hash, int shift) {
    const std::uint32_t mixed = hash * 2654435769u;
    return static_cast<std::size_t>(static_cast<std::uint64_t>(mixed) >> shift);
  }

  void SetHomes(int homes) {
    homes_ = homes;
    shift_ = 32;
    for (int h = homes; h > 1; h /= 2) --shift_;
    if (homes <= 1) shift_ = 32;
  }

  // Rebuilds the array over homes homes (more than before) from the kept hashes, with no search
  // and no call of the user's hash. The old entries come sorted by their old home, and the
  // elements of one old home spread over a few consecutive new homes in their old order: each
  // element goes at its home or right after the one placed before it, and only an element whose
  // new home is below one already placed (the same old home, a lower new one) goes back before
  // the higher ones, as in an insertion sort, so that equal homes keep their order.
  void Grow(int homes) {
    std::vector<Entry> old;
    old.swap(entries_);
    SetHomes(homes);
    const int shift = shift_;
    // Allocated first and filled after the advice, so that the pages come huge when first touched.
    entries_.reserve(static_cast<std::size_t>(homes) + kTail);
    AdviseHugePages(entries_.data(), entries_.capacity() * sizeof(Entry));
    entries_.resize(static_cast<std::size_t>(homes) + kTail);
    live_ = 0;
    usedHomes_ = 0;
    std::size_t next = 0;          // one past the last placed element
    std::size_t lastHome = kNone;  // the highest home placed so far
    for (const Entry& entry : old) {
      if (entry.IsFree()) continue;
      const std::size_t home = HomeUnder(entry.hash, shift);
      std::size_t at;
      if (lastHome != kNone && home < lastHome) {
        // Below a home already placed: its place is before the run's elements of higher homes,
        // in a free entry left before them when there is one, else made by moving them forward.
        std::size_t higher = next;
        while (higher > home && !entries_[higher - 1].IsFree() && HomeUnder(entries_[higher - 1].hash, shift) > home) {
          --higher;
        }
        at = higher;
        while (at > home && entries_[at - 1].IsFree()) --at;
        if (at == higher) {
          if (next >= entries_.size()) entries_.resize(next + 1);
          for (std::size_t i = next; i > higher; --i) entries_[i] = entries_[i - 1];
          ++next;
        }
        const bool homeUsed = at > 0 && !entries_[at - 1].IsFree() && HomeUnder(entries_[at - 1].hash, shift) == home;
        if (!homeUsed) ++usedHomes_;
      } else {
        at = home > next ? home : next;
        if (at >= entries_.size()) entries_.resize(at + 1);
        if (home != lastHome) ++usedHomes_;
        lastHome = home;
        next = at + 1;
      }
      entries_[at] = entry;
      ++live_;
    }
  }

  // Writes element at i, moving the entries from i up to the next free one a place forward in
  // one move.
  void PlaceAt(std::size_t i, unsigned int hash, void* element) {
    std::size_t free = i;
    while (free < entries_.size() && !entries_[free].IsFree()) ++free;
    if (free == entries_.size()) {
      if (entries_.size() == entries_.capacity()) entries_.reserve(entries_.size() + entries_.size() / 32 + kTail);
      entries_.emplace_back();
    }
    Entry* const entries = entries_.data();
    std::memmove(entries + i + 1, entries + i, (free - i) * sizeof(Entry));
    entries[i] = Entry(hash, element);
    ++live_;
  }

  std::vector<Entry> entries_;
  int homes_ = 0;
  int shift_ = 32;  // 32 - log2(homes)
  int live_ = 0;
  int usedHomes_ = 0;
};

}  // namespace orv_internal

#endif  // VELMORA_PLATFORM_SYSTEM_INTERNAL_PROBING_INDEX_H_
