// SPDX-License-Identifier: Apache-2.0
// ORVHashTable and ORVHashCodeIter over the open-addressing index, whose entries lie in bucket
// order: the iterators and both walks go through the entries in array order.
#include "velmora/platform/system/hash_table.h"

#include <utility>

#include "velmora/platform/system/internal/probing_index.h"

using orv_internal::ProbingIndex;

namespace {

// The index, made on demand. A function of this file, not the member, so that the searches call
// it in line: an exported member is called through the library's symbol table.
ProbingIndex& IndexMadeIn(ProbingIndex*& index) {
  // The member is null in a table that was moved from, or copied from such a table. The new index
  // starts from dimension 0; only RemoveAll goes back to initialDimension_.
  if (index == nullptr) index = new ProbingIndex(0);
  return *index;
}

}  // namespace

ORVHashTable::ORVHashTable(HashFunction hash, CompareFunction compare, int dimension)
    : ORVHashTable(hash, compare, dimension, nullptr) {}

// A negative dimension counts as 0. The index is built from initialDimension_, so that member must
// stay declared before index_ in the class: members are initialised in the order of their
// declaration.
ORVHashTable::ORVHashTable(HashFunction hash, CompareFunction compare, int dimension, void* context)
    : hash_(hash),
      compare_(compare),
      context_(context),
      initialDimension_(dimension < 0 ? 0 : dimension),
      index_(new ProbingIndex(initialDimension_)) {}

ORVHashTable::ORVHashTable(const ORVHashTable& other)
    : hash_(other.hash_),
      compare_(other.compare_),
      context_(other.context_),
      initialDimension_(other.initialDimension_),
      index_(other.index_ != nullptr ? new ProbingIndex(*other.index_) : nullptr) {}

// Only the pointer changes hands, so nothing is allocated and no element is visited. The source
// keeps its functions, which is why a later Insert on it can make a new index and work.
ORVHashTable::ORVHashTable(ORVHashTable&& other) noexcept
    : hash_(other.hash_),
      compare_(other.compare_),
      context_(other.context_),
      initialDimension_(other.initialDimension_),
      index_(std::exchange(other.index_, nullptr)) {}

ORVHashTable& ORVHashTable::operator=(const ORVHashTable& other) {
  if (this != &other) {
    // Copy first: a failed allocation leaves this table as it was.
    ProbingIndex* copy = other.index_ != nullptr ? new ProbingIndex(*other.index_) : nullptr;
    delete index_;
    index_ = copy;
    hash_ = other.hash_;
    compare_ = other.compare_;
    context_ = other.context_;
    initialDimension_ = other.initialDimension_;
  }
  return *this;
}

ORVHashTable& ORVHashTable::operator=(ORVHashTable&& other) noexcept {
  if (this != &other) {
    // The self test above is what permits deleting first: on a self-move, the pointer taken on the
    // next line would be the one just deleted.
    delete index_;
    index_ = std::exchange(other.index_, nullptr);
    hash_ = other.hash_;
    compare_ = other.compare_;
    context_ = other.context_;
    initialDimension_ = other.initialDimension_;
  }
  return *this;
}

ORVHashTable::~ORVHashTable() { delete index_; }

ProbingIndex& ORVHashTable::Index() { return IndexMadeIn(index_); }

int ORVHashTable::operator==(const ORVHashTable& other) const {
  // With equal sizes one direction is enough: the elements of this table are distinct, so if each
  // is found in other, other has no place left for a further one.
  if (Size() != other.Size()) return 0;
  if (index_ == nullptr) return 1;
  for (std::size_t i = index_->NextUsed(0); i < index_->EntryCount(); i = index_->NextUsed(i + 1)) {
    void* element = index_->ElementAt(i);
    // Locate compares by value with the functions of other, so the pointer it returns must still
    // be checked: an equal element at another address makes the tables differ.
    if (other.Locate(element) != element) return 0;
  }
  return 1;
}

int ORVHashTable::operator!=(const ORVHashTable& other) const { return !(*this == other); }

int ORVHashTable::Insert(void* element) {
  if (element == nullptr || hash_ == nullptr || compare_ == nullptr) return -1;
  const unsigned int hash = hash_(element);
  ProbingIndex& index = IndexMadeIn(index_);
  // Room is made before the search, because FindOrPlace may store the element in the same pass.
  index.Reserve();
  const CompareFunction compare = compare_;
  bool placed = false;
  // The element to store already exists, so the build step just hands it over. When an equal one
  // is found, placed stays false and the answer is 0.
  index.FindOrPlace(
      hash, [&](const void* stored) { return compare(stored, element) == 0; }, [element] { return element; }, placed);
  return placed ? 1 : 0;
}

void* ORVHashTable::Locate(const void* probe) const {
  if (probe == nullptr || index_ == nullptr || hash_ == nullptr || compare_ == nullptr) return nullptr;
  const CompareFunction compare = compare_;
  // The hash is computed once here, and the stored element goes first into compare, as the
  // CompareFunction contract says.
  const std::size_t entry = index_->Find(hash_(probe), [&](const void* stored) { return compare(stored, probe) == 0; });
  return entry == ProbingIndex::kNone ? nullptr : index_->ElementAt(entry);
}

void* ORVHashTable::Remove(const void* probe) {
  if (probe == nullptr || index_ == nullptr || hash_ == nullptr || compare_ == nullptr) return nullptr;
  const CompareFunction compare = compare_;
  const std::size_t entry = index_->Find(hash_(probe), [&](const void* stored) { return compare(stored, probe) == 0; });
  if (entry == ProbingIndex::kNone) return nullptr;
  // The pointer is read before the erase, after which this entry number no longer stands for the
  // element.
  void* element = index_->ElementAt(entry);
  index_->Erase(entry);
  return element;
}

void* ORVHashTable::LocateKey(const void* key, unsigned int hash, KeyMatchFunction matches) const {
  // The two table functions are tested although neither is called here, so that a table without
  // them refuses searches by key just as Locate refuses a probe.
  if (key == nullptr || matches == nullptr || index_ == nullptr || hash_ == nullptr || compare_ == nullptr) {
    return nullptr;
  }
  const std::size_t entry = index_->Find(hash, [&](const void* stored) { return matches(stored, key) != 0; });
  return entry == ProbingIndex::kNone ? nullptr : index_->ElementAt(entry);
}

void* ORVHashTable::LocateOrInsertKey(const void* key, unsigned int hash, KeyMatchFunction matches, BuildFunction build,
                                      void* context, int& inserted) {
  // Cleared before any test, so a refused call and an exception from build both leave it at 0.
  inserted = 0;
  if (key == nullptr || matches == nullptr || build == nullptr || hash_ == nullptr || compare_ == nullptr) {
    return nullptr;
  }
  ProbingIndex& index = IndexMadeIn(index_);
  index.Reserve();
  bool placed = false;
  // build runs only when no stored element matches. If it answers null, nothing is placed and the
  // entry is kNone, which gives a null result with inserted at 0.
  const std::size_t entry = index.FindOrPlace(
      hash, [&](const void* stored) { return matches(stored, key) != 0; }, [&] { return build(key, context); }, placed);
  inserted = placed ? 1 : 0;
  return entry == ProbingIndex::kNone ? nullptr : index.ElementAt(entry);
}

void ORVHashTable::RemoveAll() { Index().Reset(initialDimension_); }

int ORVHashTable::Size() const { return index_ == nullptr ? 0 : index_->Live(); }

int ORVHashTable::Dimension() const { return index_ == nullptr ? 0 : index_->Homes(); }

// Each used bucket has one first element and the rest are collisions. With 5 elements in 3 of 8
// buckets, this gives 2 and Unused gives 5, and 8 - 5 + 2 is 5 again.
int ORVHashTable::Collisions() const { return index_ == nullptr ? 0 : index_->Live() - index_->UsedHomes(); }

int ORVHashTable::Unused() const { return index_ == nullptr ? 0 : index_->Homes() - index_->UsedHomes(); }

void* ORVHashTable::GetContext() const { return context_; }

void* ORVHashTable::Next(int& bucket, int& position) const {
  if (bucket < 1 || position < 0) {
    bucket = 1;
    position = 0;
  }
  // Without an index this is 0, so the test below fails for every bucket and index_ is not
  // dereferenced.
  const int buckets = Dimension();
  if (bucket <= buckets && Size() > 0) {
    // The entries lie bucket by bucket: position elements of this bucket were returned, so the
    // next element is position entries past the bucket's first, or the first of a later bucket.
    const std::size_t entry =
        index_->NextUsed(index_->HomeStart(static_cast<std::size_t>(bucket - 1)) + static_cast<std::size_t>(position));
    if (entry < index_->EntryCount()) {
      const int home = index_->HomeAt(entry) + 1;
      // If bucket 3 holds two elements, the pair (3, 1) leads to its second one and becomes (3,
      // 2). The next call lands past the bucket, say on the first element of bucket 5, and the
      // pair becomes (5, 1).
      position = home == bucket ? position + 1 : 1;
      bucket = home;
      return index_->ElementAt(entry);
    }
  }
  // A bucket past the last one makes further calls return null too, until the caller resets the
  // pair.
  bucket = buckets + 1;
  position = 0;
  return nullptr;
}

void* ORVHashTable::Next(const void* previous) const {
  // A table with elements has an index and both functions, since nothing is stored without them,
  // so they are not tested again below.
  if (Size() == 0) return nullptr;
  std::size_t from = 0;
  if (previous != nullptr) {
    const CompareFunction compare = compare_;
    const std::size_t entry =
        index_->Find(hash_(previous), [&](const void* stored) { return compare(stored, previous) == 0; });
    if (entry == ProbingIndex::kNone) return nullptr;
    from = entry + 1;
  }
  const std::size_t next = index_->NextUsed(from);
  return next < index_->EntryCount() ? index_->ElementAt(next) : nullptr;
}

ORVHashCodeIter ORVHashTable::CreateIterator() const { return ORVHashCodeIter(*this); }

void* ORVHashTable::operator[](const ORVHashCodeIter& iter) const {
  // The slot is -1 before the first increment and not below the entry count after the last, and
  // neither names an element.
  if (iter.table_ != this || index_ == nullptr || iter.slot_ < 0 ||
      static_cast<std::size_t>(iter.slot_) >= index_->EntryCount()) {
    return nullptr;
  }
  return index_->ElementAt(static_cast<std::size_t>(iter.slot_));
}

ORVHashCodeIter::ORVHashCodeIter(const ORVHashTable& table) : table_(&table), slot_(-1) {}

void* ORVHashCodeIter::operator++(int) {
  const ProbingIndex* index = table_->index_;
  if (index == nullptr) return nullptr;
  const std::size_t count = index->EntryCount();
  // An iterator at the end stays there, so its slot does not grow with further calls.
  if (slot_ >= 0 && static_cast<std::size_t>(slot_) >= count) return nullptr;
  // From the initial -1 the search begins at entry 0, later just past the current entry.
  slot_ = static_cast<int>(index->NextUsed(static_cast<std::size_t>(slot_ + 1)));
  return static_cast<std::size_t>(slot_) < count ? index->ElementAt(static_cast<std::size_t>(slot_)) : nullptr;
}
