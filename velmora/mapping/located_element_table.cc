// SPDX-License-Identifier: Apache-2.0
// ORVHashTabLocateElembyOstraID over ORVHashTable, and the untyped functions through which the
// untyped table calls the typed hash and comparison.
#include "velmora/mapping/located_element_table.h"

#include <cstring>
#include <utility>

#include "velmora/hashing/text_hash.h"

namespace {

using HashFunction = ORVHashTabLocateElembyOstraID::HashFunction;
using CompareFunction = ORVHashTabLocateElembyOstraID::CompareFunction;

LocateElembyOstraID* AsRecord(const void* element) {
  return static_cast<LocateElembyOstraID*>(const_cast<void*>(element));
}

// The untyped table hands its functions nothing but the elements, so a table built on a
// caller's own typed functions gets two untyped functions that call the pair of the operation
// running on this thread: each operation that reaches the untyped table names its table's pair
// for its duration and then restores the one before, so a comparison that itself searches
// another table, and searches on other threads, each run their own table's functions. Nothing is
// kept per function: any number of functions work.
struct TypedPair {
  HashFunction hash;
  CompareFunction compare;
};

thread_local const TypedPair* tRunningPair = nullptr;

unsigned int HashThroughRunningPair(const void* element) { return tRunningPair->hash(AsRecord(element)); }

int CompareThroughRunningPair(const void* stored, const void* probe) {
  if (stored == probe) return 0;
  return tRunningPair->compare(AsRecord(stored), AsRecord(probe));
}

// The module's own functions need no running pair. A table built on both of them is keyed by
// the InputID text alone, hashed by the module's text hash of its narrow bytes.
unsigned int HashInputID(const void* element) {
  if (element == nullptr) return 0u;
  const char* bytes = AsRecord(element)->InputID.ConvertToChar();
  return velmora::hashing::TextHash(bytes, std::strlen(bytes));
}

int CompareInputID(const void* stored, const void* probe) {
  if (stored == probe) return 0;
  return LocateElembyOstraID_Compare_InputID(AsRecord(stored), AsRecord(probe));
}

// The module's hash beside a caller's comparison: the typed hash itself.
unsigned int HashInputIDAsTyped(const void* element) {
  return LocateElembyOstraID_GetHashKey_InputID(AsRecord(element));
}

bool IsDirect(HashFunction hash) { return hash == &LocateElembyOstraID_GetHashKey_InputID; }
bool IsDirect(CompareFunction compare) { return compare == &LocateElembyOstraID_Compare_InputID; }

ORVHashTable::HashFunction UntypedHash(HashFunction hash, CompareFunction compare) {
  if (hash == nullptr) return nullptr;
  if (IsDirect(hash)) return IsDirect(compare) ? &HashInputID : &HashInputIDAsTyped;
  return &HashThroughRunningPair;
}

ORVHashTable::CompareFunction UntypedCompare(CompareFunction compare) {
  if (compare == nullptr) return nullptr;
  if (IsDirect(compare)) return &CompareInputID;
  return &CompareThroughRunningPair;
}

// Names a table's pair as the running one while it lives, when one of its functions is the
// caller's: the module's own pair is called directly and needs none.
class RunningPairScope {
 public:
  RunningPairScope(HashFunction hash, CompareFunction compare) : pair_{hash, compare}, previous_(tRunningPair) {
    named_ = !(IsDirect(hash) && IsDirect(compare));
    if (named_) tRunningPair = &pair_;
  }
  ~RunningPairScope() {
    if (named_) tRunningPair = previous_;
  }
  RunningPairScope(const RunningPairScope&) = delete;
  RunningPairScope& operator=(const RunningPairScope&) = delete;

 private:
  const TypedPair pair_;
  const TypedPair* const previous_;
  bool named_;
};

}  // namespace

ORVHashTabLocateElembyOstraID::ORVHashTabLocateElembyOstraID(HashFunction hash, CompareFunction compare, int dimension)
    : table_(UntypedHash(hash, compare), UntypedCompare(compare), dimension), hash_(hash), compare_(compare) {}

ORVHashTabLocateElembyOstraID::ORVHashTabLocateElembyOstraID(HashFunction hash, CompareFunction compare, int dimension,
                                                             void* context)
    : table_(UntypedHash(hash, compare), UntypedCompare(compare), dimension, context), hash_(hash), compare_(compare) {}

ORVHashTabLocateElembyOstraID::ORVHashTabLocateElembyOstraID(const ORVHashTabLocateElembyOstraID& other)
    : ORVCollecRoot(other), table_(other.table_), hash_(other.hash_), compare_(other.compare_) {}

ORVHashTabLocateElembyOstraID::ORVHashTabLocateElembyOstraID(ORVHashTabLocateElembyOstraID&& other) noexcept
    : ORVCollecRoot(other), table_(std::move(other.table_)), hash_(other.hash_), compare_(other.compare_) {}

ORVHashTabLocateElembyOstraID::~ORVHashTabLocateElembyOstraID() = default;

ORVHashTabLocateElembyOstraID& ORVHashTabLocateElembyOstraID::operator=(const ORVHashTabLocateElembyOstraID& other) {
  if (this != &other) {
    table_ = other.table_;
    hash_ = other.hash_;
    compare_ = other.compare_;
  }
  return *this;
}

ORVHashTabLocateElembyOstraID& ORVHashTabLocateElembyOstraID::operator=(
    ORVHashTabLocateElembyOstraID&& other) noexcept {
  if (this != &other) {
    table_ = std::move(other.table_);
    hash_ = other.hash_;
    compare_ = other.compare_;
  }
  return *this;
}

int ORVHashTabLocateElembyOstraID::operator==(const ORVHashTabLocateElembyOstraID& other) const {
  // Every record of this table is looked for in other, with other's functions.
  const RunningPairScope scope(other.hash_, other.compare_);
  return table_ == other.table_;
}

int ORVHashTabLocateElembyOstraID::operator!=(const ORVHashTabLocateElembyOstraID& other) const {
  return !(*this == other);
}

LocateElembyOstraID* ORVHashTabLocateElembyOstraID::operator[](const ORVHashCodeIter& iter) const {
  return AsRecord(table_[iter]);
}

ORVHashCodeIter ORVHashTabLocateElembyOstraID::CreateIterator() const { return table_.CreateIterator(); }

int ORVHashTabLocateElembyOstraID::Insert(LocateElembyOstraID* record) {
  const RunningPairScope scope(hash_, compare_);
  return table_.Insert(record);
}

LocateElembyOstraID* ORVHashTabLocateElembyOstraID::Locate(const LocateElembyOstraID* probe) const {
  const RunningPairScope scope(hash_, compare_);
  return AsRecord(table_.Locate(probe));
}

LocateElembyOstraID* ORVHashTabLocateElembyOstraID::Next(int& bucket, int& position) const {
  return AsRecord(table_.Next(bucket, position));
}

LocateElembyOstraID* ORVHashTabLocateElembyOstraID::Next(const LocateElembyOstraID* previous) const {
  const RunningPairScope scope(hash_, compare_);
  return AsRecord(table_.Next(previous));
}

void ORVHashTabLocateElembyOstraID::RemoveAll() { table_.RemoveAll(); }

int ORVHashTabLocateElembyOstraID::Size() const { return table_.Size(); }

int ORVHashTabLocateElembyOstraID::Dimension() const { return table_.Dimension(); }

int ORVHashTabLocateElembyOstraID::Collisions() const { return table_.Collisions(); }

int ORVHashTabLocateElembyOstraID::Unused() const { return table_.Unused(); }

void ORVHashTabLocateElembyOstraID::ApplyDelete() {
  // The iterator reads only the table's own slots, never a record, so each record can be freed
  // as soon as it is returned. It walks the records in the table's bucket order, which is their
  // hash order, not the order they were made in: a large table's records are freed at random
  // places in memory. The mapping's own tables free theirs from a pool instead
  // (internal/record_pool.h).
  ORVHashCodeIter iter = table_.CreateIterator();
  while (void* record = iter++) delete AsRecord(record);
  table_.RemoveAll();
}
