// ORVSysSimpleHashTable over the shared bucket index. Removals leave holes in the slots, which
// keep insertion order; the index squeezes them out once they outnumber the elements.
#include "velmora/platform/system/simple_hash_table.h"

#include "velmora/platform/system/internal/hash_index.h"

using orv_internal::HashIndex;

ORVSysSimpleHashTable::ORVSysSimpleHashTable(int dimension, HashFunction hash, CompareFunction compare)
    : hash_(hash),
      compare_(compare),
      initialDimension_(dimension < 0 ? 0 : dimension),
      index_(new HashIndex(initialDimension_)) {}

ORVSysSimpleHashTable::~ORVSysSimpleHashTable() { delete index_; }

int ORVSysSimpleHashTable::Insert(void* element) {
  if (element == nullptr || hash_ == nullptr || compare_ == nullptr) return -1;
  const unsigned int hash = hash_(element);
  const CompareFunction compare = compare_;
  if (index_->Find(hash, [&](void* stored) { return compare(stored, element) == 1; }) != HashIndex::kNone) {
    return 0;
  }
  index_->Add(element, hash);
  return 1;
}

void* ORVSysSimpleHashTable::Locate(void* probe) const {
  if (probe == nullptr || hash_ == nullptr || compare_ == nullptr) return nullptr;
  const CompareFunction compare = compare_;
  const int slot = index_->Find(hash_(probe), [&](void* stored) { return compare(stored, probe) == 1; });
  return slot == HashIndex::kNone ? nullptr : index_->SlotAt(slot).element;
}

void* ORVSysSimpleHashTable::Remove(void* probe) {
  if (probe == nullptr || hash_ == nullptr || compare_ == nullptr) return nullptr;
  const CompareFunction compare = compare_;
  const int slot = index_->Find(hash_(probe), [&](void* stored) { return compare(stored, probe) == 1; });
  if (slot == HashIndex::kNone) return nullptr;
  void* element = index_->SlotAt(slot).element;
  index_->EraseKeepingOrder(slot);
  return element;
}

void* ORVSysSimpleHashTable::Get(int position) const { return index_->AtPosition(position); }

int ORVSysSimpleHashTable::Size() const { return index_->Live(); }

void ORVSysSimpleHashTable::RemoveAll() { index_->Reset(initialDimension_); }
