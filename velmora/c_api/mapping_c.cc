// SPDX-License-Identifier: Apache-2.0
// The applicative data mapping's C functions over its input identifiers: each checks its
// arguments, then calls ORVDXApplicativeDataMapping's operation on the singleton.
#include <cstdlib>
#include <vector>

#include "velmora/c_api/internal/c_boundary.h"
#include "velmora/mapping/applicative_data_mapping.h"
#include "velmora/mapping/located_element.h"
#include "velmora/platform/system/com_types.h"

using velmora::c_api::CopyOut;
using velmora::c_api::Failed;
using velmora::c_api::Guarded;
using velmora::c_api::IsAcceptedArray;
using velmora::c_api::NoMapping;
using velmora::c_api::ToCollection;

namespace {

// Either both pointers of an out pair or neither.
bool IsOutPair(const void* values, const int32_t* count) { return (values == nullptr) == (count == nullptr); }

}  // namespace

extern "C" {

// A null instance is reported as out of memory. Until this has succeeded, the functions below that
// reach the NoMapping check fail there. A create that follows a delete starts with nothing stored.
int32_t VELMORA_CALL velmora_mapping_create(void) {
  return Guarded("velmora_mapping_create", [] {
    return ORVDXApplicativeDataMapping::CreateInstance() != nullptr ? VELMORA_S_OK : VELMORA_E_OUTOFMEMORY;
  });
}

// Harmless when no mapping exists. The lambda returns a status just to fit Guarded; the function
// itself is void, so the caller gets none.
void VELMORA_CALL velmora_mapping_delete(void) {
  Guarded("velmora_mapping_delete", [] {
    ORVDXApplicativeDataMapping::DeleteInstance();
    return VELMORA_S_OK;
  });
}

// A null list and an empty one differ: null with count 0 keeps what is stored, while a non-null
// pointer with count 0 hands on an empty list. With {5, 6} and {9} stored, passing both lists
// empty clears the first but leaves {9} in place.
int32_t VELMORA_CALL velmora_mapping_store(int32_t input_id, const int32_t* primary, int32_t primary_count,
                                           const int32_t* secondary, int32_t secondary_count, void* const* objects,
                                           int32_t object_count) {
  return Guarded("velmora_mapping_store", [&] {
    // Checked before the singleton is fetched, so a bad array gives VELMORA_E_INVALIDARG even
    // without a mapping. Null with count 2 and any array with count -1 are refused.
    if (!IsAcceptedArray(primary, primary_count) || !IsAcceptedArray(secondary, secondary_count) ||
        !IsAcceptedArray(objects, object_count)) {
      return VELMORA_E_INVALIDARG;
    }
    ORVDXApplicativeDataMapping* mapping = ORVDXApplicativeDataMapping::GetInstance();
    if (mapping == nullptr) return NoMapping();
    ORVRawCollint first = ToCollection(primary, primary_count);
    ORVRawCollint second = ToCollection(secondary, secondary_count);
    // Keeps "no list" apart from "empty list", which look the same once converted. The pointers
    // refer to the locals above, which must outlive the StoreInputID call.
    ORVRawCollint* firstList = primary != nullptr ? &first : nullptr;
    ORVRawCollint* secondList = secondary != nullptr ? &second : nullptr;
    // Without objects the overload that takes none is chosen, so objects stored earlier stay. An
    // empty vector here would lose that distinction.
    if (objects == nullptr) return static_cast<int32_t>(mapping->StoreInputID(input_id, firstList, secondList));
    // Copies the pointers, not what they point to; null entries keep their place.
    const std::vector<void*> located(objects, objects + object_count);
    return static_cast<int32_t>(mapping->StoreInputID(input_id, firstList, secondList, located));
  });
}

// Unlike the list store, this does not follow old identifiers: with 9 linked to 7, an object
// stored for 9 is not found under 7.
int32_t VELMORA_CALL velmora_mapping_store_object(int32_t input_id, void* object) {
  return Guarded("velmora_mapping_store_object", [&] {
    ORVDXApplicativeDataMapping* mapping = ORVDXApplicativeDataMapping::GetInstance();
    if (mapping == nullptr) return NoMapping();
    return static_cast<int32_t>(mapping->StoreInputID(input_id, object));
  });
}

// Links form a chain that list stores follow: after (7, 3) and (9, 7), a store for 9 can also be
// located under 7 and 3. A chain that loops back still ends.
int32_t VELMORA_CALL velmora_mapping_add_old_id(int32_t entity, int32_t old_id) {
  return Guarded("velmora_mapping_add_old_id", [&] {
    ORVDXApplicativeDataMapping* mapping = ORVDXApplicativeDataMapping::GetInstance();
    if (mapping == nullptr) return NoMapping();
    return static_cast<int32_t>(mapping->AddOldIdOfModifiedEntity(entity, old_id));
  });
}

// Goes one step back: with 9 linked to 7 and 7 to 3, the answer for 9 is 7. The result is an
// identifier, not a status, and 0 stands both for no old identifier and for no mapping.
int32_t VELMORA_CALL velmora_mapping_old_id(int32_t entity) {
  return Guarded("velmora_mapping_old_id", [&] {
    ORVDXApplicativeDataMapping* mapping = ORVDXApplicativeDataMapping::GetInstance();
    return mapping != nullptr ? static_cast<int32_t>(mapping->GetCorrespondingOldId(entity)) : 0;
  });
}

// Answers a status, not a truth value: found is S_OK, which is 0, so a plain C truth test would
// read it backwards.
int32_t VELMORA_CALL velmora_mapping_contains(int32_t input_id) {
  return Guarded("velmora_mapping_contains", [&] {
    ORVDXApplicativeDataMapping* mapping = ORVDXApplicativeDataMapping::GetInstance();
    if (mapping == nullptr) return NoMapping();
    return static_cast<int32_t>(mapping->LocateInputID(input_id));
  });
}

// Each array handed out belongs to the caller, who releases it with velmora_free. That holds for
// some failures too: with an empty first list the result is VELMORA_E_FAIL, yet the second list
// and the objects are still handed out.
int32_t VELMORA_CALL velmora_mapping_locate(int32_t input_id, int32_t** primary, int32_t* primary_count,
                                            int32_t** secondary, int32_t* secondary_count, void*** objects,
                                            int32_t* object_count) {
  return Guarded("velmora_mapping_locate", [&] {
    if (!IsOutPair(primary, primary_count) || !IsOutPair(secondary, secondary_count) ||
        !IsOutPair(objects, object_count)) {
      return VELMORA_E_INVALIDARG;
    }
    ORVDXApplicativeDataMapping* mapping = ORVDXApplicativeDataMapping::GetInstance();
    if (mapping == nullptr) return NoMapping();
    // Ends the call before any out argument is written, unlike a failure of the fuller lookup
    // below.
    if (mapping->LocateInputID(input_id) != S_OK) return Failed(VELMORA_E_FAIL, "nothing is stored for the input id");
    ORVRawCollint first;
    ORVRawCollint second;
    std::vector<void*> located;
    ORVRawCollint* firstList = &first;
    ORVRawCollint* secondList = &second;
    const HRESULT result = mapping->LocateInputID(input_id, firstList, secondList, located);

    bool ok = true;
    // Failure is read from ok, not from a null copy, because an empty list also gives null.
    int32_t* firstCopy = primary != nullptr ? CopyOut(first, ok) : nullptr;
    int32_t* secondCopy = secondary != nullptr ? CopyOut(second, ok) : nullptr;
    void** locatedCopy = objects != nullptr ? CopyOut(located, ok) : nullptr;
    // Every copy is made before the first out argument is written, so running out of memory
    // changes none of them. Freeing a null copy does nothing.
    if (!ok) {
      std::free(firstCopy);
      std::free(secondCopy);
      std::free(locatedCopy);
      return VELMORA_E_OUTOFMEMORY;
    }
    if (primary != nullptr) {
      *primary = firstCopy;
      *primary_count = first.Size();
    }
    if (secondary != nullptr) {
      *secondary = secondCopy;
      *secondary_count = second.Size();
    }
    if (objects != nullptr) {
      *objects = locatedCopy;
      *object_count = static_cast<int32_t>(located.size());
    }
    return static_cast<int32_t>(result);
  });
}

// Hands out the stored pointer itself, not a copy. It can be null with VELMORA_S_OK, as when just
// an object list was stored, so the status must be checked rather than the pointer.
int32_t VELMORA_CALL velmora_mapping_locate_object(int32_t input_id, void** object) {
  return Guarded("velmora_mapping_locate_object", [&] {
    if (object == nullptr) return VELMORA_E_INVALIDARG;
    ORVDXApplicativeDataMapping* mapping = ORVDXApplicativeDataMapping::GetInstance();
    if (mapping == nullptr) return NoMapping();
    LocateElembyOstraID* record = nullptr;
    if (mapping->LocateInputID(input_id, record) != S_OK || record == nullptr) {
      return Failed(VELMORA_E_FAIL, "nothing is stored for the input id");
    }
    *object = record->Object;
    return VELMORA_S_OK;
  });
}

int32_t VELMORA_CALL velmora_mapping_set_complete(int32_t complete) {
  return Guarded("velmora_mapping_set_complete", [&] {
    ORVDXApplicativeDataMapping* mapping = ORVDXApplicativeDataMapping::GetInstance();
    if (mapping == nullptr) return NoMapping();
    // Compared with 0 before narrowing: 256 cast straight to unsigned char would become 0 and mark
    // the table incomplete.
    const unsigned char flag = complete != 0 ? 1 : 0;
    mapping->SetCompleteTable(flag);
    return VELMORA_S_OK;
  });
}

// Fails until velmora_mapping_set_complete has been given a non-zero value. On success the caller
// frees the array with velmora_free.
int32_t VELMORA_CALL velmora_mapping_mapped_ids(int32_t** ids, int32_t* count) {
  return Guarded("velmora_mapping_mapped_ids", [&] {
    if (ids == nullptr || count == nullptr) return VELMORA_E_INVALIDARG;
    ORVDXApplicativeDataMapping* mapping = ORVDXApplicativeDataMapping::GetInstance();
    if (mapping == nullptr) return NoMapping();
    ORVRawCollint list;
    const HRESULT result = mapping->GetAllMappedId(list);
    // S_FALSE counts as success here: the list is still handed out and the code passed on. Other
    // results leave both out arguments untouched.
    if (result != S_OK && result != S_FALSE) return static_cast<int32_t>(result);
    bool ok = true;
    int32_t* copy = CopyOut(list, ok);
    if (!ok) return VELMORA_E_OUTOFMEMORY;
    *ids = copy;
    *count = list.Size();
    return static_cast<int32_t>(result);
  });
}

}  // extern "C"
