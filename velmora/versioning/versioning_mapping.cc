// SPDX-License-Identifier: Apache-2.0
// The versioning singleton: its life, its tables and the operations on records. The table
// file's reader and writer are in versioning_table_file.cc.
#include "velmora/versioning/versioning_mapping.h"

#include <string_view>
#include <vector>

#include "velmora/binding/private/meta_builders.h"
#include "velmora/versioning/internal/exchange_results.h"
#include "velmora/versioning/internal/table_exchange.h"
#include "velmora/versioning/internal/table_operations.h"
#include "velmora/versioning/private/element_source_ids.h"
#include "velmora/versioning/records/record_tables.h"
#include "velmora/versioning/records/table_line.h"
#include "velmora/versioning/records/text_order.h"

using velmora::versioning::IsRepresentationId;
using velmora::versioning::LoggedOperation;
using velmora::versioning::PlacingForm;
using velmora::versioning::RecordTables;
using velmora::versioning::SortsBefore;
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
    : _FileHandle(0), _StoreState(kStateUnknown), lastCloseResult_(S_OK) {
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
  // The exchange that keeps the operation, before anything changes.
  try {
    Exchange();
  } catch (...) {
    return E_FAIL;
  }
  IFCMappingData* placed = nullptr;
  const HRESULT stored =
      velmora::versioning::StoreRecord(*_Tables, ViewOf(sourceId), ViewOf(modificationDate), ViewOf(targetId), &placed);
  if (stored == S_OK) exchange_->LogStored(placed);
  return stored;
}

HRESULT ORVMOVRVersioningMapping::LocateInputElementInVersioningTable(const ORVUnicodeString& sourceId,
                                                                      const ORVUnicodeString& currentDate,
                                                                      ORVUnicodeString& targetId) {
  HRESULT result = E_FAIL;
  std::int32_t state = kStateUnknown;
  const std::string_view source = ViewOf(sourceId);
  const IFCMappingData* record = _Tables != nullptr ? _Tables->FindBySource(source) : nullptr;
  // Decided before targetId is written, as the caller may pass one string for both: a record
  // found has this very SourceID and knows what it is; only a miss searches the text.
  const bool representation = record != nullptr ? record->IsRepresentation() : IsRepresentationId(source);
  if (record != nullptr) {
    // Compared before targetId is written, for the same reason.
    const bool outdated = SortsBefore(record->ModificationDate(), ViewOf(currentDate));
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
  try {
    Exchange();
  } catch (...) {
    return E_FAIL;
  }
  bool changed = false;
  const HRESULT replaced = velmora::versioning::ReplaceRecord(*_Tables, ViewOf(currentTargetId), ViewOf(sourceId),
                                                              ViewOf(newTargetId), changed);
  if (changed) {
    exchange_->Log(LoggedOperation::Kind::kReplace, ViewOf(currentTargetId), ViewOf(sourceId), ViewOf(newTargetId));
  }
  return replaced;
}

HRESULT ORVMOVRVersioningMapping::DeleteElementFromTable(const ORVUnicodeString& targetId, ORVUnicodeString& sourceId) {
  if (_Tables == nullptr) return E_FAIL;
  try {
    Exchange();
  } catch (...) {
    return E_FAIL;
  }
  if (velmora::versioning::RemoveRecords(*_Tables, ViewOf(targetId), ViewOf(sourceId))) {
    exchange_->Log(LoggedOperation::Kind::kRemove, ViewOf(targetId), ViewOf(sourceId));
  }
  return S_OK;
}

HRESULT ORVMOVRVersioningMapping::RemoveElementBySourceId(const ORVUnicodeString& sourceId) {
  if (_Tables == nullptr) return E_FAIL;
  if (_Tables->FindBySource(ViewOf(sourceId)) == nullptr) return S_FALSE;
  // The exchange that keeps the operation, before anything changes.
  try {
    Exchange();
  } catch (...) {
    return E_FAIL;
  }
  velmora::versioning::RemoveBySource(*_Tables, ViewOf(sourceId));
  exchange_->Log(LoggedOperation::Kind::kRemoveSource, ViewOf(sourceId));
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
