// SPDX-License-Identifier: Apache-2.0
// The LocateInputID overloads of ORVDXApplicativeDataMapping and its queries over the whole
// input-identifier table.
#include <vector>

#include "velmora/mapping/applicative_data_mapping.h"
#include "velmora/mapping/internal/record_store.h"

namespace {

using velmora::mapping::FindRecord;
using velmora::mapping::ForEachRecord;
using velmora::mapping::IdOfKeyText;
using velmora::mapping::LocateRecord;

// The list part of the list overloads: the record of inputId's lists copied out. Null when the
// first list is null (nothing touched, result E_FAIL) or when inputId has no record (the first
// list emptied, the rest untouched, result E_FAIL). Otherwise result tells whether PrimaryIDs
// holds anything. Lists that are the record's own receive the record's lists as they were:
// emptying them first would lose them.
const LocateElembyOstraID* CopyLists(const ORVHashTabLocateElembyOstraID* table, int inputId, ORVRawCollint* first,
                                     ORVRawCollint* second, HRESULT& result) {
  result = E_FAIL;
  if (first == nullptr) return nullptr;
  const LocateElembyOstraID* record = FindRecord(table, inputId);
  if (record == nullptr) {
    first->RemoveAll(ORVCollec::ReleaseAllocatedMemory);
    return nullptr;
  }
  if (first == &record->SecondaryIDs || second == &record->PrimaryIDs) {
    // Each list is the record's other one: both are copied before either is written.
    const ORVRawCollint primary(record->PrimaryIDs);
    const ORVRawCollint secondary(record->SecondaryIDs);
    *first = primary;
    if (second != nullptr) *second = secondary;
  } else {
    if (first != &record->PrimaryIDs) *first = record->PrimaryIDs;
    if (second != nullptr && second != &record->SecondaryIDs) *second = record->SecondaryIDs;
  }
  if (first->Size() > 0) result = S_OK;
  return record;
}

}  // namespace

HRESULT ORVDXApplicativeDataMapping::LocateInputID(int inputId) const {
  return FindRecord(_InputIDTable, inputId) != nullptr ? S_OK : E_FAIL;
}

HRESULT ORVDXApplicativeDataMapping::LocateInputID(const ORVUnicodeString& keyText,
                                                   LocateElembyOstraID*& record) const {
  if (_InputIDTable == nullptr) return E_FAIL;
  record = FindRecord(_InputIDTable, keyText);
  return record != nullptr ? S_OK : E_FAIL;
}

HRESULT ORVDXApplicativeDataMapping::LocateInputID(int inputId, LocateElembyOstraID*& record) const {
  return LocateRecord(_InputIDTable, inputId, record);
}

HRESULT ORVDXApplicativeDataMapping::LocateInputID(int inputId, ORVRawCollint*& first, ORVRawCollint*& second) const {
  std::vector<void*> discarded;
  return LocateInputID(inputId, first, second, discarded);
}

HRESULT ORVDXApplicativeDataMapping::LocateInputID(int inputId, ORVRawCollint*& first, ORVRawCollint*& second,
                                                   std::vector<void*>& objects) const {
  HRESULT result;
  if (const LocateElembyOstraID* record = CopyLists(_InputIDTable, inputId, first, second, result)) {
    objects = record->Objects;
  }
  return result;
}

HRESULT ORVDXApplicativeDataMapping::LocateInputID(int inputId, ORVRawCollint*& first, ORVRawCollint*& second,
                                                   ORVListValORVBaseUnknown_var& handles) const {
  HRESULT result;
  if (const LocateElembyOstraID* record = CopyLists(_InputIDTable, inputId, first, second, result)) {
    // Built apart and then assigned: the handles' earlier entries may hold the last reference on
    // an object that is also among the record's, which must stay alive until it has its new one.
    ORVListValORVBaseUnknown_var located;
    for (void* object : record->Objects) {
      if (object != nullptr) located.Append(ORVBaseUnknown_var(static_cast<ORVBaseUnknown*>(object)));
    }
    handles = located;
  }
  return result;
}

HRESULT ORVDXApplicativeDataMapping::GetAllMappedId(ORVRawCollint& ids) const {
  if (_CompleteTable == 0 || _InputIDTable == nullptr) return E_FAIL;
  ForEachRecord(
      _InputIDTable,
      [](const LocateElembyOstraID& record, void* list) {
        int id = 0;
        if (IdOfKeyText(record.InputID.ConvertToChar(), id)) static_cast<ORVRawCollint*>(list)->Append(id);
      },
      &ids);
  return ids.Size() == 0 ? S_FALSE : S_OK;
}

HRESULT ORVDXApplicativeDataMapping::IsAllElementsNotMapped() const {
  bool mapped = false;
  ForEachRecord(
      _InputIDTable,
      [](const LocateElembyOstraID& record, void* found) {
        if (record.Object != nullptr) *static_cast<bool*>(found) = true;
      },
      &mapped);
  return mapped ? E_FAIL : S_OK;
}
