// SPDX-License-Identifier: Apache-2.0
// ORVHashTabLocateElembyOstraID over ORVHashTable, and the trampolines through which the untyped
// table calls the typed hash and comparison.
#include "velmora/mapping/located_element_table.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <utility>

#include "velmora/mapping/internal/record_key.h"

namespace {

using velmora::mapping::KeyHash;
using velmora::mapping::KeyOfProbe;
using velmora::mapping::RecordKey;
using velmora::mapping::RecordMatches;
using HashFunction = ORVHashTabLocateElembyOstraID::HashFunction;
using CompareFunction = ORVHashTabLocateElembyOstraID::CompareFunction;

LocateElembyOstraID* AsRecord(const void* element) {
  return static_cast<LocateElembyOstraID*>(const_cast<void*>(element));
}

// The untyped table hands its functions nothing but the elements, so a table built on a
// caller's own typed functions gets trampolines that know them: one trampoline per slot, and a
// slot per distinct function, taken on first use and never given back (functions are code, so
// a process has few of them). A slot is written once, from null to its function, and read
// without a lock; this keeps every table's functions its own whatever the thread and however
// the searches nest (a comparison that itself searches another table), with no per-thread state.
constexpr std::size_t kFunctionSlots = 64;

template <class Function>
std::atomic<Function> gSlots[kFunctionSlots];

// The slot of function, taken when it has none; kFunctionSlots when every slot is taken by others.
template <class Function>
std::size_t SlotOf(Function function) {
  for (std::size_t i = 0; i < kFunctionSlots; ++i) {
    Function seen = gSlots<Function>[i].load(std::memory_order_acquire);
    if (seen == nullptr && gSlots<Function>[i].compare_exchange_strong(seen, function, std::memory_order_acq_rel)) {
      return i;
    }
    if (seen == function) return i;
  }
  return kFunctionSlots;
}

template <std::size_t slot>
unsigned int HashThroughSlot(const void* element) {
  return gSlots<HashFunction>[slot].load(std::memory_order_acquire)(AsRecord(element));
}

template <std::size_t slot>
int CompareThroughSlot(const void* stored, const void* probe) {
  if (stored == probe) return 0;
  return gSlots<CompareFunction>[slot].load(std::memory_order_acquire)(AsRecord(stored), AsRecord(probe));
}

template <std::size_t... slots>
constexpr std::array<ORVHashTable::HashFunction, kFunctionSlots> HashTrampolines(std::index_sequence<slots...>) {
  return {&HashThroughSlot<slots>...};
}

template <std::size_t... slots>
constexpr std::array<ORVHashTable::CompareFunction, kFunctionSlots> CompareTrampolines(std::index_sequence<slots...>) {
  return {&CompareThroughSlot<slots>...};
}

constexpr auto kHashTrampolines = HashTrampolines(std::make_index_sequence<kFunctionSlots>());
constexpr auto kCompareTrampolines = CompareTrampolines(std::make_index_sequence<kFunctionSlots>());

// The module's own functions need no trampoline. A table built on both of them is keyed by the
// InputID text alone, hashed by the mapping's key hash, and also takes the mapping's key probes
// (record_key.h) in place of a record, which the mapping's searches by key text hand it.
unsigned int HashInputID(const void* element) {
  if (const RecordKey* key = KeyOfProbe(element)) return key->hash;
  return element == nullptr ? 0u : KeyHash(AsRecord(element)->InputID);
}

int CompareInputID(const void* stored, const void* probe) {
  if (stored == probe) return 0;
  if (const RecordKey* key = KeyOfProbe(probe)) return RecordMatches(*AsRecord(stored), *key) ? 0 : 1;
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
  const std::size_t slot = SlotOf(hash);
  return slot < kFunctionSlots ? kHashTrampolines[slot] : nullptr;
}

ORVHashTable::CompareFunction UntypedCompare(CompareFunction compare) {
  if (compare == nullptr) return nullptr;
  if (IsDirect(compare)) return &CompareInputID;
  const std::size_t slot = SlotOf(compare);
  return slot < kFunctionSlots ? kCompareTrampolines[slot] : nullptr;
}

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
  return table_ == other.table_;
}

int ORVHashTabLocateElembyOstraID::operator!=(const ORVHashTabLocateElembyOstraID& other) const {
  return table_ != other.table_;
}

LocateElembyOstraID* ORVHashTabLocateElembyOstraID::operator[](const ORVHashCodeIter& iter) const {
  return AsRecord(table_[iter]);
}

ORVHashCodeIter ORVHashTabLocateElembyOstraID::CreateIterator() const { return table_.CreateIterator(); }

int ORVHashTabLocateElembyOstraID::Insert(LocateElembyOstraID* record) { return table_.Insert(record); }

LocateElembyOstraID* ORVHashTabLocateElembyOstraID::Locate(const LocateElembyOstraID* probe) const {
  return AsRecord(table_.Locate(probe));
}

LocateElembyOstraID* ORVHashTabLocateElembyOstraID::Next(int& bucket, int& position) const {
  return AsRecord(table_.Next(bucket, position));
}

LocateElembyOstraID* ORVHashTabLocateElembyOstraID::Next(const LocateElembyOstraID* previous) const {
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
