// SPDX-License-Identifier: Apache-2.0
// The StoreInputID overloads of ORVDXApplicativeDataMapping, and the walk along the chain of old
// identifiers that carries each store on to the records of an entity's earlier identifiers.
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "velmora/mapping/applicative_data_mapping.h"
#include "velmora/mapping/internal/record_store.h"

namespace {

using velmora::mapping::FindOrAddRecord;
using OldIdMap = std::unordered_map<int, int>;

// The identifiers one store has reached. Chains are short, so the first few are kept inline and
// searched in place; a longer chain moves to a hash set and stays O(1) per step.
class VisitedIds {
 public:
  explicit VisitedIds(int first) : count_(1) { firstIds_[0] = first; }

  // True when id had not been reached yet (it now has).
  bool Add(int id) {
    if (spilled_.empty()) {
      for (int i = 0; i < count_; ++i) {
        if (firstIds_[i] == id) return false;
      }
      if (count_ < kInline) {
        firstIds_[count_++] = id;
        return true;
      }
      spilled_.insert(firstIds_, firstIds_ + count_);
    }
    return spilled_.insert(id).second;
  }

 private:
  static constexpr int kInline = 8;
  int firstIds_[kInline];
  int count_;
  std::unordered_set<int> spilled_;
};

// Calls visit(old) for each identifier along the chain of old identifiers from start, start
// excluded, in order. The chain ends at an identifier without old identifier, at an old
// identifier of 0, or before an identifier it has reached already: a loop is walked once.
template <class Visit>
void WalkOldIdChain(const OldIdMap& oldIds, int start, Visit visit) {
  if (oldIds.empty()) return;
  auto found = oldIds.find(start);
  if (found == oldIds.end() || found->second == 0) return;
  VisitedIds visited(start);
  while (found != oldIds.end() && found->second != 0 && visited.Add(found->second)) {
    const int old = found->second;
    visit(old);
    found = oldIds.find(old);
  }
}

// Applies update to the record of id, added when missing; answers for that record alone.
template <class Update>
HRESULT UpdateRecord(ORVHashTabLocateElembyOstraID*& table, int id, const Update& update) {
  HRESULT result;
  if (LocateElembyOstraID* record = FindOrAddRecord(table, id, result)) update(*record);
  return result;
}

// Applies update to the record of every identifier along id's chain, id excluded.
template <class Update>
void UpdateAlongChain(ORVHashTabLocateElembyOstraID*& table, const OldIdMap& oldIds, int id, const Update& update) {
  WalkOldIdChain(oldIds, id, [&](int old) { UpdateRecord(table, old, update); });
}

bool HasOldId(const OldIdMap& oldIds, int id) {
  if (oldIds.empty()) return false;
  const auto found = oldIds.find(id);
  return found != oldIds.end() && found->second != 0;
}

// The two lists of a store: PrimaryIDs from a non-null first list, even empty; SecondaryIDs
// from a non-null second list that is not empty. The lists may be a record's own. Read in place
// they stay right while one record is written and neither is that record's other list; in any
// other case copies taken before the first write give every record the lists as they were.
class StoredLists {
 public:
  StoredLists(const ORVRawCollint* first, const ORVRawCollint* second) : first_(first), second_(second) {}

  // Called before the first write, with the store's own record (or null) and whether records
  // along a chain follow it.
  void Stabilize(const LocateElembyOstraID* record, bool chained) {
    const bool crossed = record != nullptr && (first_ == &record->SecondaryIDs || second_ == &record->PrimaryIDs);
    if (!chained && !crossed) return;
    if (first_ != nullptr) first_ = &firstCopy_.emplace(*first_);
    if (second_ != nullptr) second_ = &secondCopy_.emplace(*second_);
  }

  void ApplyTo(LocateElembyOstraID& record) const {
    if (first_ != nullptr) record.PrimaryIDs = *first_;
    if (second_ != nullptr && second_->Size() > 0) record.SecondaryIDs = *second_;
  }

 private:
  const ORVRawCollint* first_;
  const ORVRawCollint* second_;
  // Built only when needed: most stores read the lists in place.
  std::optional<ORVRawCollint> firstCopy_;
  std::optional<ORVRawCollint> secondCopy_;
};

// The list overloads. With objects, Objects becomes a copy of them in every record of the store
// (the array is only ever copied from, so one that is a record's own is harmless). Without,
// inputId's Objects stay as they are and the records along the chain receive them, or nothing
// when inputId has no record.
HRESULT StoreListsAndObjects(ORVHashTabLocateElembyOstraID*& table, const OldIdMap& oldIds, int inputId,
                             const ORVRawCollint* first, const ORVRawCollint* second,
                             const std::vector<void*>* objects) {
  HRESULT result;
  LocateElembyOstraID* record = FindOrAddRecord(table, inputId, result);
  const bool chained = HasOldId(oldIds, inputId);
  StoredLists lists(first, second);
  lists.Stabilize(record, chained);
  std::vector<void*> ownObjects;
  if (objects == nullptr && chained && record != nullptr) ownObjects = record->Objects;
  const std::vector<void*>& chainObjects = objects != nullptr ? *objects : ownObjects;
  if (record != nullptr) {
    lists.ApplyTo(*record);
    if (objects != nullptr) record->Objects = *objects;
  }
  if (chained) {
    UpdateAlongChain(table, oldIds, inputId, [&](LocateElembyOstraID& chainedRecord) {
      lists.ApplyTo(chainedRecord);
      chainedRecord.Objects = chainObjects;
    });
  }
  return result;
}

// The object update: a null object leaves Object as it was.
auto SetObject(void* object) {
  return [object](LocateElembyOstraID& record) {
    if (object != nullptr) record.Object = object;
  };
}

}  // namespace

HRESULT ORVDXApplicativeDataMapping::StoreInputID(int inputId, ORVRawCollint*& first, ORVRawCollint*& second) {
  return StoreListsAndObjects(_InputIDTable, _OldIDs, inputId, first, second, nullptr);
}

HRESULT ORVDXApplicativeDataMapping::StoreInputID(int inputId, ORVRawCollint*& first, ORVRawCollint*& second,
                                                  const std::vector<void*>& objects) {
  return StoreListsAndObjects(_InputIDTable, _OldIDs, inputId, first, second, &objects);
}

HRESULT ORVDXApplicativeDataMapping::StoreInputID(int inputId, ORVRawCollint*& first, ORVRawCollint*& second,
                                                  const ORVListValORVBaseUnknown_var& handles) {
  std::vector<void*> objects;
  objects.reserve(static_cast<std::size_t>(handles.Size()));
  for (int position = 1; position <= handles.Size(); ++position) objects.push_back(handles[position].GetPointer());
  return StoreListsAndObjects(_InputIDTable, _OldIDs, inputId, first, second, &objects);
}

HRESULT ORVDXApplicativeDataMapping::StoreInputID(int inputId, ORVBaseUnknown_var& handle) {
  const auto update = SetObject(handle.GetPointer());
  const HRESULT result = UpdateRecord(_InputIDTable, inputId, update);
  UpdateAlongChain(_InputIDTable, _OldIDs, inputId, update);
  return result;
}

HRESULT ORVDXApplicativeDataMapping::StoreInputID(int inputId, void* object) {
  return UpdateRecord(_InputIDTable, inputId, SetObject(object));
}
