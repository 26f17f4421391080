// SPDX-License-Identifier: Apache-2.0
// ORVHashTabLocateElembyOstraID over ORVHashTable, and the trampolines through which the untyped
// table calls the typed hash and comparison.
#include "velmora/mapping/located_element_table.h"

#include <utility>

namespace {

using HashFunction = ORVHashTabLocateElembyOstraID::HashFunction;
using CompareFunction = ORVHashTabLocateElembyOstraID::CompareFunction;

LocateElembyOstraID* AsRecord(const void* element) {
  return static_cast<LocateElembyOstraID*>(const_cast<void*>(element));
}

// The typed functions of the table whose operation is running on this thread. The untyped table
// hands its functions nothing but the elements, so this is how a trampoline finds them; each
// operation saves and restores it, which keeps nested use (a comparison that itself searches
// another table) right.
struct ActiveFunctions {
  HashFunction hash;
  CompareFunction compare;
};
thread_local ActiveFunctions tActive{nullptr, nullptr};

unsigned int HashThroughActive(const void* element) {
  const HashFunction hash = tActive.hash;
  return hash != nullptr ? hash(AsRecord(element)) : 0u;
}

int CompareThroughActive(const void* stored, const void* probe) {
  if (stored == probe) return 0;
  const CompareFunction compare = tActive.compare;
  return compare != nullptr ? compare(AsRecord(stored), AsRecord(probe)) : 1;
}

// The module's own functions need no trampoline.
unsigned int HashInputID(const void* element) { return LocateElembyOstraID_GetHashKey_InputID(AsRecord(element)); }

int CompareInputID(const void* stored, const void* probe) {
  if (stored == probe) return 0;
  return LocateElembyOstraID_Compare_InputID(AsRecord(stored), AsRecord(probe));
}

bool IsDirect(HashFunction hash) { return hash == &LocateElembyOstraID_GetHashKey_InputID; }
bool IsDirect(CompareFunction compare) { return compare == &LocateElembyOstraID_Compare_InputID; }

ORVHashTable::HashFunction UntypedHash(HashFunction hash) {
  if (hash == nullptr) return nullptr;
  return IsDirect(hash) ? &HashInputID : &HashThroughActive;
}

ORVHashTable::CompareFunction UntypedCompare(CompareFunction compare) {
  if (compare == nullptr) return nullptr;
  return IsDirect(compare) ? &CompareInputID : &CompareThroughActive;
}

}  // namespace

class ORVHashTabLocateElembyOstraID::FunctionScope {
 public:
  explicit FunctionScope(const ORVHashTabLocateElembyOstraID& table)
      : needed_(!IsDirect(table._hash) || !IsDirect(table._compare)), previous_(tActive) {
    if (needed_) tActive = ActiveFunctions{table._hash, table._compare};
  }
  ~FunctionScope() {
    if (needed_) tActive = previous_;
  }
  FunctionScope(const FunctionScope&) = delete;
  FunctionScope& operator=(const FunctionScope&) = delete;

 private:
  bool needed_;
  ActiveFunctions previous_;
};

ORVHashTabLocateElembyOstraID::ORVHashTabLocateElembyOstraID(HashFunction hash, CompareFunction compare, int dimension)
    : _table(UntypedHash(hash), UntypedCompare(compare), dimension), _hash(hash), _compare(compare) {}

ORVHashTabLocateElembyOstraID::ORVHashTabLocateElembyOstraID(HashFunction hash, CompareFunction compare, int dimension,
                                                             void* context)
    : _table(UntypedHash(hash), UntypedCompare(compare), dimension, context), _hash(hash), _compare(compare) {}

ORVHashTabLocateElembyOstraID::ORVHashTabLocateElembyOstraID(const ORVHashTabLocateElembyOstraID& other)
    : ORVCollecRoot(other), _table(other._table), _hash(other._hash), _compare(other._compare) {}

ORVHashTabLocateElembyOstraID::ORVHashTabLocateElembyOstraID(ORVHashTabLocateElembyOstraID&& other) noexcept
    : ORVCollecRoot(other), _table(std::move(other._table)), _hash(other._hash), _compare(other._compare) {}

ORVHashTabLocateElembyOstraID::~ORVHashTabLocateElembyOstraID() = default;

ORVHashTabLocateElembyOstraID& ORVHashTabLocateElembyOstraID::operator=(const ORVHashTabLocateElembyOstraID& other) {
  if (this != &other) {
    _table = other._table;
    _hash = other._hash;
    _compare = other._compare;
  }
  return *this;
}

ORVHashTabLocateElembyOstraID& ORVHashTabLocateElembyOstraID::operator=(
    ORVHashTabLocateElembyOstraID&& other) noexcept {
  if (this != &other) {
    _table = std::move(other._table);
    _hash = other._hash;
    _compare = other._compare;
  }
  return *this;
}

int ORVHashTabLocateElembyOstraID::operator==(const ORVHashTabLocateElembyOstraID& other) const {
  // The untyped comparison searches other, so other's functions are the ones to call.
  FunctionScope scope(other);
  return _table == other._table;
}

int ORVHashTabLocateElembyOstraID::operator!=(const ORVHashTabLocateElembyOstraID& other) const {
  FunctionScope scope(other);
  return _table != other._table;
}

LocateElembyOstraID* ORVHashTabLocateElembyOstraID::operator[](const ORVHashCodeIter& iter) const {
  return AsRecord(_table[iter]);
}

ORVHashCodeIter ORVHashTabLocateElembyOstraID::CreateIterator() const { return _table.CreateIterator(); }

int ORVHashTabLocateElembyOstraID::Insert(LocateElembyOstraID* record) {
  FunctionScope scope(*this);
  return _table.Insert(record);
}

LocateElembyOstraID* ORVHashTabLocateElembyOstraID::Locate(const LocateElembyOstraID* probe) const {
  FunctionScope scope(*this);
  return AsRecord(_table.Locate(probe));
}

LocateElembyOstraID* ORVHashTabLocateElembyOstraID::Next(int& bucket, int& position) const {
  return AsRecord(_table.Next(bucket, position));
}

LocateElembyOstraID* ORVHashTabLocateElembyOstraID::Next(const LocateElembyOstraID* previous) const {
  FunctionScope scope(*this);
  return AsRecord(_table.Next(previous));
}

void ORVHashTabLocateElembyOstraID::RemoveAll() { _table.RemoveAll(); }

int ORVHashTabLocateElembyOstraID::Size() const { return _table.Size(); }

int ORVHashTabLocateElembyOstraID::Dimension() const { return _table.Dimension(); }

int ORVHashTabLocateElembyOstraID::Collisions() const { return _table.Collisions(); }

int ORVHashTabLocateElembyOstraID::Unused() const { return _table.Unused(); }

void ORVHashTabLocateElembyOstraID::ApplyDelete() {
  // The iterator reads only the table's own slots, never a record, so each record can be freed
  // as soon as it is returned. It walks the records in the order they were inserted, which is
  // usually the order of their memory: much kinder to the cache than a walk by bucket.
  ORVHashCodeIter iter = _table.CreateIterator();
  while (void* record = iter++) delete AsRecord(record);
  _table.RemoveAll();
}
