// ORVHashTable and ORVHashCodeIter over the shared bucket index. The table removes by moving
// its last slot into the hole, so its slots stay dense and the iterators walk them directly.
#include "velmora/platform/system/hash_table.h"

#include <utility>

#include "velmora/platform/system/internal/hash_index.h"

using orv_internal::HashIndex;

ORVHashTable::ORVHashTable(HashFunction hash, CompareFunction compare, int dimension)
    : ORVHashTable(hash, compare, dimension, nullptr) {}

ORVHashTable::ORVHashTable(HashFunction hash, CompareFunction compare, int dimension, void* context)
    : hash_(hash),
      compare_(compare),
      context_(context),
      initialDimension_(dimension < 0 ? 0 : dimension),
      index_(new HashIndex(initialDimension_)) {}

ORVHashTable::ORVHashTable(const ORVHashTable& other)
    : hash_(other.hash_),
      compare_(other.compare_),
      context_(other.context_),
      initialDimension_(other.initialDimension_),
      index_(other.index_ != nullptr ? new HashIndex(*other.index_) : nullptr) {}

ORVHashTable::ORVHashTable(ORVHashTable&& other) noexcept
    : hash_(other.hash_),
      compare_(other.compare_),
      context_(other.context_),
      initialDimension_(other.initialDimension_),
      index_(std::exchange(other.index_, nullptr)) {}

ORVHashTable& ORVHashTable::operator=(const ORVHashTable& other) {
  if (this != &other) {
    // Copy first: a failed allocation leaves this table as it was.
    HashIndex* copy = other.index_ != nullptr ? new HashIndex(*other.index_) : nullptr;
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

HashIndex& ORVHashTable::Index() {
  if (index_ == nullptr) index_ = new HashIndex(0);
  return *index_;
}

int ORVHashTable::operator==(const ORVHashTable& other) const {
  if (Size() != other.Size()) return 0;
  for (int i = 0; i < Size(); ++i) {
    void* element = index_->SlotAt(i).element;
    if (other.Locate(element) != element) return 0;
  }
  return 1;
}

int ORVHashTable::operator!=(const ORVHashTable& other) const { return !(*this == other); }

int ORVHashTable::Insert(void* element) {
  if (element == nullptr || hash_ == nullptr || compare_ == nullptr) return -1;
  const unsigned int hash = hash_(element);
  HashIndex& index = Index();
  const CompareFunction compare = compare_;
  if (index.Find(hash, [&](const void* stored) { return compare(stored, element) == 0; }) != HashIndex::kNone) {
    return 0;
  }
  index.Add(element, hash);
  return 1;
}

void* ORVHashTable::Locate(const void* probe) const {
  if (probe == nullptr || index_ == nullptr || hash_ == nullptr || compare_ == nullptr) return nullptr;
  const CompareFunction compare = compare_;
  const int slot = index_->Find(hash_(probe), [&](const void* stored) { return compare(stored, probe) == 0; });
  return slot == HashIndex::kNone ? nullptr : index_->SlotAt(slot).element;
}

void* ORVHashTable::Remove(const void* probe) {
  if (probe == nullptr || index_ == nullptr || hash_ == nullptr || compare_ == nullptr) return nullptr;
  const CompareFunction compare = compare_;
  const int slot = index_->Find(hash_(probe), [&](const void* stored) { return compare(stored, probe) == 0; });
  if (slot == HashIndex::kNone) return nullptr;
  void* element = index_->SlotAt(slot).element;
  index_->EraseBySwap(slot);
  return element;
}

void ORVHashTable::RemoveAll() { Index().Reset(initialDimension_); }

int ORVHashTable::Size() const { return index_ == nullptr ? 0 : index_->Live(); }

int ORVHashTable::Dimension() const { return index_ == nullptr ? 0 : index_->Buckets(); }

int ORVHashTable::Collisions() const { return index_ == nullptr ? 0 : index_->Live() - index_->UsedBuckets(); }

int ORVHashTable::Unused() const { return index_ == nullptr ? 0 : index_->Buckets() - index_->UsedBuckets(); }

void* ORVHashTable::GetContext() const { return context_; }

void* ORVHashTable::Next(int& bucket, int& position) const {
  if (bucket < 1 || position < 0) {
    bucket = 1;
    position = 0;
  }
  const int buckets = Dimension();
  for (; bucket <= buckets; ++bucket, position = 0) {
    // position elements of this bucket were returned already: the next one is the following.
    int slot = index_->Head(bucket - 1);
    for (int rank = 0; slot != HashIndex::kNone && rank < position; ++rank) slot = index_->SlotAt(slot).next;
    if (slot != HashIndex::kNone) {
      ++position;
      return index_->SlotAt(slot).element;
    }
  }
  bucket = buckets + 1;
  position = 0;
  return nullptr;
}

void* ORVHashTable::Next(const void* previous) const {
  if (Size() == 0) return nullptr;
  int slot = -1;
  if (previous != nullptr) {
    const CompareFunction compare = compare_;
    slot = index_->Find(hash_(previous), [&](const void* stored) { return compare(stored, previous) == 0; });
    if (slot == HashIndex::kNone) return nullptr;
  }
  return slot + 1 < Size() ? index_->SlotAt(slot + 1).element : nullptr;
}

ORVHashCodeIter ORVHashTable::CreateIterator() const { return ORVHashCodeIter(*this); }

void* ORVHashTable::operator[](const ORVHashCodeIter& iter) const {
  if (iter.table_ != this || iter.slot_ < 0 || iter.slot_ >= Size()) return nullptr;
  return index_->SlotAt(iter.slot_).element;
}

ORVHashCodeIter::ORVHashCodeIter(const ORVHashTable& table) : table_(&table), slot_(-1) {}

void* ORVHashCodeIter::operator++(int) {
  const int size = table_->Size();
  if (slot_ < size) ++slot_;
  return slot_ < size ? table_->index_->SlotAt(slot_).element : nullptr;
}
