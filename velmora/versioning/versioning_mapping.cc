// SPDX-License-Identifier: Apache-2.0
// The versioning singleton: its life, its tables and the operations on records. The table
// file's reader and writer are in versioning_table_file.cc.
#include "velmora/versioning/versioning_mapping.h"

#include <string_view>
#include <vector>

#include "velmora/binding/private/meta_builders.h"
#include "velmora/versioning/internal/exchange_results.h"
#include "velmora/versioning/internal/record_tables.h"
#include "velmora/versioning/internal/table_exchange.h"
#include "velmora/versioning/private/element_source_ids.h"
#include "velmora/versioning/records/table_line.h"

using velmora::versioning::IsRepresentationId;
using velmora::versioning::PlacingForm;
using velmora::versioning::RecordTables;
using velmora::versioning::ViewOf;

VELMORA_DEFINE_CLASS_IDENTITY(ORVMOVRVersioningMapping)

ORVMOVRVersioningMapping* ORVMOVRVersioningMapping::_Instance = nullptr;
RecordTables* ORVMOVRVersioningMapping::_Tables = nullptr;
ORVSysSimpleHashTable* ORVMOVRVersioningMapping::pHash_SourceID_ModificationDate = nullptr;
ORVSysSimpleHashTable* ORVMOVRVersioningMapping::pHash_TargetID_SourceID = nullptr;

namespace {

// The store states.
constexpr std::int32_t kStateUnknown = -1;
constexpr std::int32_t kStateUpToDate = 0;
constexpr std::int32_t kStateOutdated = 1;

// True when either index holds this very record.
bool HeldByEither(const RecordTables& tables, const IFCMappingData* record) {
  return tables.FindBySource(record->SourceID().View()) == record ||
         tables.FindByTarget(record->TargetID().View()) == record;
}

}  // namespace

unsigned int ORVMOVRVersioningMapping::IFCMappingData_GetHashKey_SourceID(void* record) {
  return RecordTables::HashBySource(record);
}
unsigned int ORVMOVRVersioningMapping::IFCMappingData_GetHashKey_TargetID(void* record) {
  return RecordTables::HashByTarget(record);
}
int ORVMOVRVersioningMapping::IFCMappingData_Compare_SourceID(void* stored, void* probe) {
  return RecordTables::CompareBySource(stored, probe);
}
int ORVMOVRVersioningMapping::IFCMappingData_Compare_TargetID(void* stored, void* probe) {
  return RecordTables::CompareByTarget(stored, probe);
}

ORVMOVRVersioningMapping::ORVMOVRVersioningMapping()
    : _FileHandle(0), _StoreState(kStateUnknown), lastCloseResult_(S_OK), exchange_(nullptr) {
  velmora::versioning::ForgetClose();
}

ORVMOVRVersioningMapping::~ORVMOVRVersioningMapping() {
  EndExchange();
  DeleteTables();
  // Released rather than deleted through DeleteInstance: GetInstance must not answer a
  // destroyed object.
  if (_Instance == this) _Instance = nullptr;
}

void ORVMOVRVersioningMapping::DeleteTables() {
  pHash_SourceID_ModificationDate = nullptr;
  pHash_TargetID_SourceID = nullptr;
  delete _Tables;
  _Tables = nullptr;
}

ORVMOVRVersioningMapping* ORVMOVRVersioningMapping::CreateInstance() {
  // A failed allocation leaves no instance, or an instance whose missing tables make its
  // operations fail.
  try {
    if (_Instance == nullptr) _Instance = new ORVMOVRVersioningMapping;
    // New tables start a new exchange: the records an exchange read are no longer in memory.
    _Instance->EndExchange();
    DeleteTables();
    _Tables = new RecordTables;
    pHash_SourceID_ModificationDate = &_Tables->Source();
    pHash_TargetID_SourceID = &_Tables->Target();
  } catch (...) {
  }
  return _Instance;
}

ORVMOVRVersioningMapping* ORVMOVRVersioningMapping::GetInstance() { return _Instance; }

void ORVMOVRVersioningMapping::DeleteInstance() {
  ORVMOVRVersioningMapping* instance = _Instance;
  _Instance = nullptr;
  delete instance;
}

HRESULT ORVMOVRVersioningMapping::StoreElementInVersioningTable(const ORVUnicodeString& sourceId,
                                                                const ORVUnicodeString& modificationDate,
                                                                const ORVUnicodeString& targetId) {
  if (_StoreState == kStateUpToDate) return S_FALSE;
  if (_Tables == nullptr) return E_FAIL;
  try {
    return _Tables->Place(IFCMappingData::Create(ViewOf(sourceId), ViewOf(modificationDate), ViewOf(targetId)),
                          PlacingForm::kStore);
  } catch (...) {
    return E_FAIL;  // an allocation failed; Place freed a record that no index took
  }
}

HRESULT ORVMOVRVersioningMapping::LocateInputElementInVersioningTable(const ORVUnicodeString& sourceId,
                                                                      const ORVUnicodeString& currentDate,
                                                                      ORVUnicodeString& targetId) {
  // Decided before targetId is written: the caller may pass one string for both.
  const bool representation = IsRepresentationId(ViewOf(sourceId));
  HRESULT result = E_FAIL;
  std::int32_t state = kStateUnknown;
  const IFCMappingData* record = _Tables != nullptr ? _Tables->FindBySource(ViewOf(sourceId)) : nullptr;
  if (record != nullptr) {
    // Compared before targetId is written, for the same reason.
    const bool outdated = record->ModificationDate() < ViewOf(currentDate);
    try {
      targetId = record->TargetID().text;
      result = outdated ? S_FALSE : S_OK;
      state = outdated ? kStateOutdated : kStateUpToDate;
    } catch (...) {
      // The target could not be copied: reported as not found.
    }
  }
  // The store state follows element records only.
  if (!representation) _StoreState = state;
  return result;
}

HRESULT ORVMOVRVersioningMapping::LocateOutputElementInVersioningTable(const ORVUnicodeString& targetId,
                                                                       ORVUnicodeString& sourceId) {
  const IFCMappingData* record = _Tables != nullptr ? _Tables->FindByTarget(ViewOf(targetId)) : nullptr;
  if (record == nullptr) return E_FAIL;
  try {
    sourceId = record->SourceID().text;
  } catch (...) {
    return E_FAIL;  // the source could not be copied
  }
  return S_OK;
}

HRESULT ORVMOVRVersioningMapping::ReplaceElementFromTable(const ORVUnicodeString& currentTargetId,
                                                          const ORVUnicodeString& sourceId,
                                                          const ORVUnicodeString& newTargetId) {
  if (_Tables == nullptr) return E_FAIL;
  IFCMappingData* ofSource = _Tables->FindBySource(ViewOf(sourceId));
  IFCMappingData* ofTarget = _Tables->FindByTarget(ViewOf(currentTargetId));
  const std::string_view date = ofTarget != nullptr ? ofTarget->ModificationDate() : std::string_view();
  // Made before anything changes: the date, or the caller's strings, may be the old records',
  // and a failed allocation leaves the table as it was.
  IFCMappingData* record = nullptr;
  try {
    record = IFCMappingData::Create(ViewOf(sourceId), date, ViewOf(newTargetId));
  } catch (...) {
    return E_FAIL;
  }
  // Both records leave both indexes, so neither index keeps a record freed below.
  _Tables->Unlink(ofSource);
  _Tables->Unlink(ofTarget);
  if (ofSource != ofTarget) IFCMappingData::Free(ofSource);
  IFCMappingData::Free(ofTarget);
  // An index that already holds the new record's key keeps its record; the new one goes without.
  try {
    return _Tables->InsertKeeping(record) ? S_OK : E_FAIL;
  } catch (...) {
    // An index could not grow.
    if (!HeldByEither(*_Tables, record)) IFCMappingData::Free(record);
    return E_FAIL;
  }
}

HRESULT ORVMOVRVersioningMapping::DeleteElementFromTable(const ORVUnicodeString& targetId, ORVUnicodeString& sourceId) {
  if (_Tables == nullptr) return E_FAIL;
  IFCMappingData* ofSource = _Tables->FindBySource(ViewOf(sourceId));
  IFCMappingData* ofTarget = _Tables->FindByTarget(ViewOf(targetId));
  _Tables->Discard(ofSource);
  if (ofTarget != ofSource) _Tables->Discard(ofTarget);
  return S_OK;
}

HRESULT ORVMOVRVersioningMapping::RemoveElementBySourceId(const ORVUnicodeString& sourceId) {
  if (_Tables == nullptr) return E_FAIL;
  IFCMappingData* record = _Tables->FindBySource(ViewOf(sourceId));
  if (record == nullptr) return S_FALSE;
  _Tables->Discard(record);
  return S_OK;
}

HRESULT ORVMOVRVersioningMapping::NeedToStore(unsigned char& needToStore) {
  needToStore = _StoreState != kStateUpToDate ? 1 : 0;
  return S_OK;
}

bool velmora::versioning::ElementSourceIds::Collect(std::vector<const char*>& ids) {
  const RecordTables* tables = ORVMOVRVersioningMapping::_Tables;
  if (tables == nullptr) return false;
  const int size = tables->Size();
  for (int i = 0; i < size; ++i) {
    const IFCMappingData* record = tables->At(i);
    if (!record->IsRepresentation()) ids.push_back(record->SourceID().text);
  }
  return true;
}

HRESULT ORVMOVRVersioningMapping::GetListOFSourceUIDs(ORVListValORVUnicodeString& list) {
  if (_Tables == nullptr) return E_FAIL;
  const int size = _Tables->Size();
  try {
    for (int i = 0; i < size; ++i) {
      const IFCMappingData* record = _Tables->At(i);
      if (!record->IsRepresentation()) list.Append(ORVUnicodeString(record->SourceID().text));
    }
  } catch (...) {
    return E_FAIL;  // the list could not grow
  }
  return list.Size() > 0 ? S_OK : E_FAIL;
}
