// SPDX-License-Identifier: Apache-2.0
// ORVSysSimpleHashTable over the ordered index: a probing hash index whose elements also keep
// their order of insertion.
#include "velmora/platform/system/simple_hash_table.h"

#include "velmora/platform/system/internal/ordered_index.h"

using orv_internal::OrderedIndex;

// Wraps an ordered index that the table creates and deletes, adding the null checks and the rule
// of equality. Insert, Locate and Remove hash the pointer they are given and look for a stored
// element whose compare answer is exactly 1. Find gives them a bucket, which ElementAt and Erase
// then take. The elements stay the caller's: none is freed here.
ORVSysSimpleHashTable::ORVSysSimpleHashTable(int dimension, HashFunction hash, CompareFunction compare)
    : hash_(hash),
      compare_(compare),
      initialDimension_(dimension < 0 ? 0 : dimension),
      index_(new OrderedIndex(initialDimension_)) {}

ORVSysSimpleHashTable::~ORVSysSimpleHashTable() { delete index_; }

int ORVSysSimpleHashTable::Insert(void* element) {
  if (element == nullptr || hash_ == nullptr || compare_ == nullptr) return -1;
  const unsigned int hash = hash_(element);
  const CompareFunction compare = compare_;
  // An answer of 2 or -1 counts as different, so a compare function must give exactly 1 for
  // duplicates to be refused.
  if (index_->Find(hash, [&](void* stored) { return compare(stored, element) == 1; }) != OrderedIndex::kNone) {
    return 0;
  }
  index_->Add(element, hash);
  return 1;
}

void* ORVSysSimpleHashTable::Locate(void* probe) const {
  if (probe == nullptr || hash_ == nullptr || compare_ == nullptr) return nullptr;
  const CompareFunction compare = compare_;
  const std::size_t bucket = index_->Find(hash_(probe), [&](void* stored) { return compare(stored, probe) == 1; });
  return bucket == OrderedIndex::kNone ? nullptr : index_->ElementAt(bucket);
}

void* ORVSysSimpleHashTable::Remove(void* probe) {
  if (probe == nullptr || hash_ == nullptr || compare_ == nullptr) return nullptr;
  const CompareFunction compare = compare_;
  const std::size_t bucket = index_->Find(hash_(probe), [&](void* stored) { return compare(stored, probe) == 1; });
  if (bucket == OrderedIndex::kNone) return nullptr;
  // Read before Erase gives the bucket up. The result is the pointer once inserted, which need not
  // be probe itself.
  void* element = index_->ElementAt(bucket);
  index_->Erase(bucket);
  return element;
}

void ORVSysSimpleHashTable::Prefetch(void* element) const {
  if (element != nullptr && hash_ != nullptr) index_->Prefetch(hash_(element));
}

void* ORVSysSimpleHashTable::Get(int position) const { return index_->AtPosition(position); }

void ORVSysSimpleHashTable::Reserve(int count) {
  if (count <= 0) return;
  try {
    index_->Reserve(static_cast<std::size_t>(count));
  } catch (...) {
  }
}

int ORVSysSimpleHashTable::Size() const { return index_->Live(); }

// Uses the dimension as clamped at construction: a table built with -5 starts again at 0.
void ORVSysSimpleHashTable::RemoveAll() { index_->Reset(initialDimension_); }
