// SPDX-License-Identifier: Apache-2.0
// The operations that change the versioning table.
#include "velmora/versioning/internal/table_operations.h"

namespace velmora {
namespace versioning {

namespace {

// True when either index holds this very record.
bool HeldByEither(const RecordTables& tables, const IFCMappingData* record) {
  return tables.FindBySource(record->SourceID().View()) == record ||
         tables.FindByTarget(record->TargetID().View()) == record;
}

}  // namespace

HRESULT StoreRecord(RecordTables& tables, std::string_view sourceId, std::string_view date, std::string_view targetId,
                    IFCMappingData** placed) {
  try {
    IFCMappingData* record = IFCMappingData::Create(sourceId, date, targetId);
    const HRESULT result = tables.Place(record, PlacingForm::kStore);
    if (placed != nullptr) *placed = result == S_OK ? record : nullptr;
    return result;
  } catch (...) {
    return E_FAIL;  // an allocation failed; Place freed a record that no index took
  }
}

HRESULT ReplaceRecord(RecordTables& tables, std::string_view currentTargetId, std::string_view sourceId,
                      std::string_view newTargetId, bool& changed) {
  changed = false;
  IFCMappingData* ofSource = tables.FindBySource(sourceId);
  IFCMappingData* ofTarget = tables.FindByTarget(currentTargetId);
  const std::string_view date = ofTarget != nullptr ? ofTarget->ModificationDate() : std::string_view();
  // Made before anything changes: the date, or the caller's strings, may be the old records',
  // and a failed allocation leaves the table as it was.
  IFCMappingData* record = nullptr;
  try {
    record = IFCMappingData::Create(sourceId, date, newTargetId);
  } catch (...) {
    return E_FAIL;
  }
  changed = true;
  // Both records leave both indexes, so neither index keeps a record freed below.
  tables.Unlink(ofSource);
  tables.Unlink(ofTarget);
  if (ofSource != ofTarget) RecordTables::Release(ofSource);
  RecordTables::Release(ofTarget);
  // An index that already holds the new record's key keeps its record; the new one goes without.
  try {
    return tables.InsertKeeping(record) ? S_OK : E_FAIL;
  } catch (...) {
    // An index could not grow.
    if (!HeldByEither(tables, record)) RecordTables::Release(record);
    return E_FAIL;
  }
}

bool RemoveRecords(RecordTables& tables, std::string_view targetId, std::string_view sourceId) {
  IFCMappingData* ofSource = tables.FindBySource(sourceId);
  IFCMappingData* ofTarget = tables.FindByTarget(targetId);
  tables.Discard(ofSource);
  if (ofTarget != ofSource) tables.Discard(ofTarget);
  return ofSource != nullptr || ofTarget != nullptr;
}

bool RemoveBySource(RecordTables& tables, std::string_view sourceId) {
  IFCMappingData* record = tables.FindBySource(sourceId);
  tables.Discard(record);
  return record != nullptr;
}

}  // namespace versioning
}  // namespace velmora
