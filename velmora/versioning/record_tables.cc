// Placing, unlinking and freeing records of the versioning table's two indexes.
#include "velmora/versioning/internal/record_tables.h"

#include <cstdio>

namespace velmora {
namespace versioning {

namespace {

// Inserts record into table, discarding first the record stored there with the same key.
// Returns Insert's answer for record: 1 inserted, -1 failed (0 only if the discard did not make
// room, which an index that keeps its keys unique never does).
int InsertReplacing(ORVSysSimpleHashTable* table, ORVSysSimpleHashTable* source, ORVSysSimpleHashTable* target,
                    IFCMappingData* record) {
  int result = table->Insert(record);
  if (result == 0) {
    Discard(source, target, static_cast<IFCMappingData*>(table->Locate(record)));
    result = table->Insert(record);
  }
  return result;
}

}  // namespace

void ReportInsertFailed() { std::printf("\n Insert Failed for following input token"); }

bool HoldsRecord(const ORVSysSimpleHashTable* table, IFCMappingData* record) {
  return table != nullptr && record != nullptr && table->Locate(record) == record;
}

void Unlink(ORVSysSimpleHashTable* source, ORVSysSimpleHashTable* target, IFCMappingData* record) {
  // Check identity first: an index that does not hold record may hold another with its key.
  if (HoldsRecord(source, record)) source->Remove(record);
  if (HoldsRecord(target, record)) target->Remove(record);
}

void Discard(ORVSysSimpleHashTable* source, ORVSysSimpleHashTable* target, IFCMappingData* record) {
  if (record == nullptr) return;
  Unlink(source, target, record);
  delete record;
}

HRESULT PlaceRecord(ORVSysSimpleHashTable* source, ORVSysSimpleHashTable* target, IFCMappingData* record,
                    PlacingForm form) {
  bool placed = false;
  if (source != nullptr) {
    if (InsertReplacing(source, source, target, record) == 1) {
      placed = true;
    } else if (form == PlacingForm::kStore) {
      ReportInsertFailed();
      delete record;
      return E_FAIL;
    } else {
      std::printf("\n Insert Failed for following input token %s", record->SourceID->ConvertToChar());
    }
  }
  bool failed = false;
  if (target != nullptr) {
    if (InsertReplacing(target, source, target, record) == 1) {
      placed = true;
    } else {
      ReportInsertFailed();
      failed = true;
    }
  }
  if (!placed) {
    delete record;
    return E_FAIL;
  }
  return failed && form == PlacingForm::kStore ? E_FAIL : S_OK;
}

void FreeAllRecords(ORVSysSimpleHashTable* source, ORVSysSimpleHashTable* target) {
  // A record may sit in one index only (an insertion into the other failed or found its key
  // taken): free those of the target index that the source index does not hold, then all of the
  // source index's.
  if (target != nullptr) {
    const int size = target->Size();
    for (int i = 0; i < size; ++i) {
      auto* record = static_cast<IFCMappingData*>(target->Get(i));
      if (!HoldsRecord(source, record)) delete record;
    }
    target->RemoveAll();
  }
  if (source != nullptr) {
    const int size = source->Size();
    for (int i = 0; i < size; ++i) delete static_cast<IFCMappingData*>(source->Get(i));
    source->RemoveAll();
  }
}

bool IsRepresentationId(const ORVUnicodeString& sourceId) { return sourceId.SearchSubString("REP:", 0, 1) >= 0; }

IFCMappingData* Find(const ORVSysSimpleHashTable* table, KeyProbe& probe) {
  return table == nullptr ? nullptr : static_cast<IFCMappingData*>(table->Locate(probe.get()));
}

}  // namespace versioning
}  // namespace velmora
