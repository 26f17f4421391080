// SPDX-License-Identifier: Apache-2.0
// Fuzzes the applicative data mapping with random sequences of stores, locates, old identifiers,
// neutral fibres and deletions of the singleton, each checked against a model made of standard
// containers. Any difference aborts; the objects stored must end with the reference counts they
// started with, and the leak checker reports any record left behind.
#include <fuzzer/FuzzedDataProvider.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "velmora/mapping/applicative_data_mapping.h"
#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/base_unknown_var.h"
#include "velmora/platform/runtime/list_values.h"
#include "velmora/platform/system/collections.h"

namespace {

// Decodes the fuzz input into operations and applies each one to the mapping and to a plain model
// side by side. Step draws an identifier, then an operation; a store updates both sides, and a
// locate compares what the mapping gives with what the model holds, so a wrong store can surface
// only at a later locate. The pool and the model live for one input, and the mapping must be
// deleted before the pool, whose destructor checks reference counts. The checks call abort rather
// than assert, so they also work in builds with NDEBUG.
void Require(bool condition) {
  if (!condition) std::abort();
}

// What the mapping keeps for one identifier.
struct ModelRecord {
  std::vector<int> primary;
  std::vector<int> secondary;
  // Set by StoreObject alone, as objects is set by StoreLists alone. Both hold plain addresses for
  // comparison and take no reference.
  void* object = nullptr;
  std::vector<void*> objects;
};

struct Model {
  std::map<int, ModelRecord> records;
  std::map<int, int> oldIds;
  std::set<int> fibres;
  // The value last given to SetCompleteTable; while it is 0, GetAllMappedId is expected to fail
  // even when records exist.
  unsigned char complete = 0;

  // The identifiers along id's chain of old identifiers, id excluded: it ends at an identifier
  // without old identifier, at an old identifier of 0, or before one already reached.
  std::vector<int> Chain(int id) const {
    std::vector<int> chain;
    // Starting with id in the set keeps id out of its own chain. With old identifiers 1 to 2, 2 to
    // 3 and 3 to 1, Chain(1) gives 2 and 3 and stops when 1 comes up again.
    std::set<int> reached = {id};
    for (auto found = oldIds.find(id); found != oldIds.end() && found->second != 0;
         found = oldIds.find(found->second)) {
      if (!reached.insert(found->second).second) break;
      chain.push_back(found->second);
    }
    return chain;
  }

  // A store of lists (first and second null when absent) and, when objects is not null, of
  // objects: the record of id and every record along its chain get the lists; without objects
  // the chain receives id's own Objects as they were.
  void StoreLists(int id, const std::vector<int>* first, const std::vector<int>* second,
                  const std::vector<void*>* objects) {
    // Indexing creates the record even when no list is given, so a later locate must find it. The
    // reference stays valid while the loop below adds records, because std::map does not move its
    // elements.
    ModelRecord& record = records[id];
    const std::vector<void*> chainObjects = objects != nullptr ? *objects : record.objects;
    auto apply = [&](ModelRecord& target) {
      if (first != nullptr) target.primary = *first;
      // An empty first list clears primary, but an empty second list leaves secondary alone: from
      // {3} and {4}, storing two empty lists gives {} and {4}.
      if (second != nullptr && !second->empty()) target.secondary = *second;
    };
    apply(record);
    if (objects != nullptr) record.objects = *objects;
    for (int old : Chain(id)) {
      ModelRecord& chained = records[old];
      apply(chained);
      // Replaces the objects even when the call gave none: if id itself holds no objects, a
      // chained record that had some loses them.
      chained.objects = chainObjects;
    }
  }

  void StoreObject(int id, void* object, bool alongChain) {
    std::vector<int> ids = {id};
    if (alongChain) {
      const std::vector<int> chain = Chain(id);
      ids.insert(ids.end(), chain.begin(), chain.end());
    }
    for (int each : ids) {
      ModelRecord& record = records[each];
      // A null object keeps the one set earlier, though the indexing above has already created the
      // record.
      if (object != nullptr) record.object = object;
    }
  }
};

std::vector<int> Values(const ORVRawCollint& list) {
  std::vector<int> values;
  // Positions in the list run from 1 to Size() inclusive.
  for (int position = 1; position <= list.Size(); ++position) values.push_back(list[position]);
  return values;
}

ORVRawCollint Collection(const std::vector<int>& values) {
  ORVRawCollint list;
  for (int value : values) list.Append(value);
  return list;
}

// Runtime objects that the stores point at, each held by the pool alone between operations.
class ObjectPool {
 public:
  ObjectPool() {
    // Each object starts with one reference, owned by the pool and given back in the destructor.
    for (ORVBaseUnknown*& object : objects_) object = new ORVBaseUnknown;
  }
  ~ObjectPool() {
    for (ORVBaseUnknown* object : objects_) {
      // A higher count means that a reference was not given back. The check comes before Release
      // because that call may destroy the object.
      Require(object->ReferenceCount() == 1);
      object->Release();
    }
  }
  ObjectPool(const ObjectPool&) = delete;
  ObjectPool& operator=(const ObjectPool&) = delete;

  // An object of the pool, or null now and then.
  ORVBaseUnknown* Pick(FuzzedDataProvider& input) {
    // The range includes both ends: 0 to 3 pick an object and 4 gives null.
    const int which = input.ConsumeIntegralInRange<int>(0, kCount);
    return which == kCount ? nullptr : objects_[which];
  }

 private:
  static constexpr int kCount = 4;
  ORVBaseUnknown* objects_[kCount];
};

// A small range of identifiers, so that stores meet each other and chains close into loops.
int PickId(FuzzedDataProvider& input) {
  // With no bytes left the provider returns the low end of each range, so a step cut short still
  // finishes, and a PickId without input gives INT_MAX.
  if (input.ConsumeIntegralInRange<int>(0, 15) == 0) return input.ConsumeBool() ? INT_MIN : INT_MAX;
  // The range includes 0, which can name a record but ends a chain when it is an old identifier.
  return input.ConsumeIntegralInRange<int>(-2, 9);
}

std::vector<int> PickInts(FuzzedDataProvider& input) {
  std::vector<int> values(input.ConsumeIntegralInRange<std::size_t>(0, 4));
  for (int& value : values) value = input.ConsumeIntegralInRange<int>(-5, 5);
  return values;
}

void RequireRecordMatches(const LocateElembyOstraID& record, const ModelRecord& model) {
  Require(Values(record.PrimaryIDs) == model.primary);
  Require(Values(record.SecondaryIDs) == model.secondary);
  Require(record.Object == model.object);
  // Order and null entries count here, unlike in the locate through handles in case 12.
  Require(record.Objects == model.objects);
}

// The mapping is taken by reference because the default case replaces the instance, which would
// leave the caller with a dangling pointer.
void Step(FuzzedDataProvider& input, ORVDXApplicativeDataMapping*& mapping, Model& model, ObjectPool& pool) {
  const int id = PickId(input);
  switch (input.ConsumeIntegralInRange<int>(0, 15)) {
    case 0:
    case 1: {
      // Lists only; each list given or not.
      const bool withFirst = input.ConsumeBool();
      const bool withSecond = input.ConsumeBool();
      const std::vector<int> firstValues = PickInts(input);
      const std::vector<int> secondValues = PickInts(input);
      // These lists end with the case, so a later locate matches only if the mapping has kept the
      // values themselves.
      ORVRawCollint firstList = Collection(firstValues);
      ORVRawCollint secondList = Collection(secondValues);
      ORVRawCollint* first = withFirst ? &firstList : nullptr;
      ORVRawCollint* second = withSecond ? &secondList : nullptr;
      Require(mapping->StoreInputID(id, first, second) == S_OK);
      model.StoreLists(id, withFirst ? &firstValues : nullptr, withSecond ? &secondValues : nullptr, nullptr);
      break;
    }
    case 2: {
      std::vector<void*> objects(input.ConsumeIntegralInRange<std::size_t>(0, 3));
      for (void*& object : objects) object = pool.Pick(input);
      const std::vector<int> firstValues = PickInts(input);
      ORVRawCollint firstList = Collection(firstValues);
      ORVRawCollint* first = &firstList;
      ORVRawCollint* second = nullptr;
      Require(mapping->StoreInputID(id, first, second, objects) == S_OK);
      model.StoreLists(id, &firstValues, nullptr, &objects);
      break;
    }
    case 3: {
      ORVListValORVBaseUnknown_var handles;
      std::vector<void*> objects(input.ConsumeIntegralInRange<std::size_t>(0, 3));
      for (void*& object : objects) {
        ORVBaseUnknown* picked = pool.Pick(input);
        object = picked;
        handles.Append(ORVBaseUnknown_var(picked));
      }
      ORVRawCollint* first = nullptr;
      ORVRawCollint* second = nullptr;
      Require(mapping->StoreInputID(id, first, second, handles) == S_OK);
      model.StoreLists(id, nullptr, nullptr, &objects);
      break;
    }
    case 4: {
      ORVBaseUnknown_var handle(pool.Pick(input));
      // A store through a handle reaches the whole chain, while the void* store in case 5 changes
      // id alone.
      Require(mapping->StoreInputID(id, handle) == S_OK);
      model.StoreObject(id, handle.GetPointer(), true);
      break;
    }
    case 5: {
      ORVBaseUnknown* object = pool.Pick(input);
      Require(mapping->StoreInputID(id, static_cast<void*>(object)) == S_OK);
      model.StoreObject(id, object, false);
      break;
    }
    case 6: {
      const int oldId = input.ConsumeBool() ? 0 : PickId(input);
      Require(mapping->AddOldIdOfModifiedEntity(id, oldId) == S_OK);
      // The link is set first so that the store below follows it. If record 1 holds objects {p}
      // and gets old identifier 2, record 2 is created if absent and its objects become {p}.
      model.oldIds[id] = oldId;
      model.StoreLists(id, nullptr, nullptr, nullptr);
      break;
    }
    case 7: {
      const auto found = model.oldIds.find(id);
      // The result 0 stands both for no old identifier and for one stored as 0.
      Require(mapping->GetCorrespondingOldId(id) == (found != model.oldIds.end() ? found->second : 0));
      break;
    }
    case 8: {
      // Adding a fibre twice fails but leaves it in place, so the locate below succeeds either
      // way.
      const bool added = model.fibres.insert(id).second;
      Require(mapping->StoreNeutralFiberID(id) == (added ? S_OK : E_FAIL));
      Require(mapping->LocateNeutralFiberID(id) == S_OK);
      break;
    }
    case 9: {
      Require(mapping->LocateNeutralFiberID(id) == (model.fibres.count(id) != 0 ? S_OK : E_FAIL));
      Require(mapping->IsNeutralFiberMappingAvailable() == (model.fibres.empty() ? E_FAIL : S_OK));
      break;
    }
    case 10: {
      const auto found = model.records.find(id);
      Require(mapping->LocateInputID(id) == (found != model.records.end() ? S_OK : E_FAIL));
      LocateElembyOstraID* record = nullptr;
      const HRESULT located = mapping->LocateInputID(id, record);
      if (found == model.records.end()) {
        Require(located == E_FAIL);
      } else {
        Require(located == S_OK && record != nullptr);
        RequireRecordMatches(*record, found->second);
      }
      // The key is the exact decimal text: a leading zero names no record.
      const std::string padded = "0" + std::to_string(id);
      // For 7 the padded text is "07" and for -2 it is "0-2". Only the pointer is checked, which
      // must stay null.
      LocateElembyOstraID* none = nullptr;
      mapping->LocateInputID(ORVUnicodeString(padded.c_str()), none);
      Require(none == nullptr);
      break;
    }
    case 11: {
      const auto found = model.records.find(id);
      // The values 7 and 8 lie outside what PickInts draws, so leftovers cannot pass for stored
      // values. The address in objects serves the same purpose.
      ORVRawCollint firstList = Collection({7});
      ORVRawCollint secondList = Collection({8});
      ORVRawCollint* first = &firstList;
      ORVRawCollint* second = input.ConsumeBool() ? &secondList : nullptr;
      std::vector<void*> objects = {&firstList};
      const HRESULT located = mapping->LocateInputID(id, first, second, objects);
      if (found == model.records.end()) {
        // A miss empties the first list but leaves the second list and the objects as they were.
        Require(located == E_FAIL && firstList.Size() == 0 && Values(secondList) == std::vector<int>{8});
        Require(objects.size() == 1 && objects[0] == &firstList);
      } else {
        // A record without primary values reports E_FAIL yet still fills the outputs: {} and {4}
        // give an empty first list and {4} in the second.
        Require(located == (found->second.primary.empty() ? E_FAIL : S_OK));
        Require(Values(firstList) == found->second.primary);
        if (second != nullptr) Require(Values(secondList) == found->second.secondary);
        Require(objects == found->second.objects);
      }
      break;
    }
    case 12: {
      const auto found = model.records.find(id);
      ORVRawCollint firstList;
      ORVRawCollint* first = &firstList;
      ORVRawCollint* second = nullptr;
      ORVListValORVBaseUnknown_var handles;
      mapping->LocateInputID(id, first, second, handles);
      if (found != model.records.end()) {
        std::vector<void*> expected;
        for (void* object : found->second.objects) {
          // Null entries are left out of the handles, so stored objects {p, null, q} come back as
          // {p, q}.
          if (object != nullptr) expected.push_back(object);
        }
        Require(handles.Size() == static_cast<int>(expected.size()));
        for (int position = 1; position <= handles.Size(); ++position) {
          Require(handles[position].GetPointer() == expected[static_cast<std::size_t>(position - 1)]);
        }
      }
      break;  // the handles go away here, giving back the references they took
    }
    case 13: {
      // PickId cannot give -1000, so finding it still in front shows that the identifiers are
      // appended to the list.
      ORVRawCollint ids = Collection({-1000});
      const HRESULT listed = mapping->GetAllMappedId(ids);
      if (model.complete == 0 || model.records.empty()) {
        Require(listed == E_FAIL);
      } else {
        std::vector<int> values = Values(ids);
        Require(listed == S_OK && values.front() == -1000);
        std::set<int> expected;
        for (const auto& entry : model.records) expected.insert(entry.first);
        Require(std::set<int>(values.begin() + 1, values.end()) == expected);
        // Comparing sets ignores order and would hide duplicates; the size check catches those.
        Require(values.size() == expected.size() + 1);
      }
      bool anyObject = false;
      // Only the single object decides this; a record with nothing but a list of objects still
      // counts as not mapped.
      for (const auto& entry : model.records) anyObject = anyObject || entry.second.object != nullptr;
      Require(mapping->IsAllElementsNotMapped() == (anyObject ? E_FAIL : S_OK));
      break;
    }
    case 14: {
      // Both 1 and 2 enable the listing in case 13, but the getter must return the exact value.
      const unsigned char complete = input.ConsumeIntegralInRange<unsigned char>(0, 2);
      mapping->SetCompleteTable(complete);
      model.complete = complete;
      Require(mapping->GetCompleteTable() == complete);
      break;
    }
    default: {
      ORVDXApplicativeDataMapping::DeleteInstance();
      // Asking for the instance after deletion must not create one. The next instance is expected
      // to start empty, with the complete flag at 0, so the whole model is reset.
      Require(ORVDXApplicativeDataMapping::GetInstance() == nullptr);
      mapping = ORVDXApplicativeDataMapping::CreateInstance();
      model = Model();
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  // Taken before the pool exists, so the final comparison covers the pool's objects too.
  const long liveBefore = ORVLiveObjectCount();
  {
    ObjectPool pool;
    ORVDXApplicativeDataMapping* mapping = ORVDXApplicativeDataMapping::CreateInstance();
    Model model;
    for (int steps = 0; steps < 128 && input.remaining_bytes() > 0; ++steps) Step(input, mapping, model, pool);
    // This must come before the scope ends: the mapping may still hold references to pool objects,
    // and the pool's destructor requires each count to be 1.
    ORVDXApplicativeDataMapping::DeleteInstance();
  }
  Require(ORVLiveObjectCount() == liveBefore);
  return 0;
}
