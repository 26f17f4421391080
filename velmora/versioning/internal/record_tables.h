// The two indexes of the versioning table over one set of records: placing a record so that it
// is the only one with its SourceID and the only one with its TargetID, and taking records out
// of both indexes so that no index ever keeps a record that was freed.
#ifndef VELMORA_VERSIONING_INTERNAL_RECORD_TABLES_H_
#define VELMORA_VERSIONING_INTERNAL_RECORD_TABLES_H_

#include "velmora/platform/system/com_types.h"
#include "velmora/platform/system/simple_hash_table.h"
#include "velmora/platform/system/unicode_string.h"
#include "velmora/versioning/internal/ifc_mapping_data.h"

namespace velmora {
namespace versioning {

// What follows a failed insertion: a store gives up at once, the file reader tells which record
// failed and goes on with the other index.
enum class PlacingForm { kStore, kReader };

// Writes "\n Insert Failed for following input token" on standard output.
void ReportInsertFailed();

// True when table holds this very record, not merely one with an equal key.
bool HoldsRecord(const ORVSysSimpleHashTable* table, IFCMappingData* record);

// Takes record out of each index that holds this very record. Null tables and records are
// ignored. The record is not freed.
void Unlink(ORVSysSimpleHashTable* source, ORVSysSimpleHashTable* target, IFCMappingData* record);

// Unlinks record and frees it.
void Discard(ORVSysSimpleHashTable* source, ORVSysSimpleHashTable* target, IFCMappingData* record);

// Inserts record into the source index, then into the target index; a record already stored
// with the same key is discarded first. The record is always taken over: it ends in at least one
// index or is freed. S_OK when at least one index took it; E_FAIL when no index exists or, in
// the store form, an insertion failed (the message is written; a record that made it into the
// source index stays there).
HRESULT PlaceRecord(ORVSysSimpleHashTable* source, ORVSysSimpleHashTable* target, IFCMappingData* record,
                    PlacingForm form);

// Frees every record held by either index, each once, and empties both.
void FreeAllRecords(ORVSysSimpleHashTable* source, ORVSysSimpleHashTable* target);

// True for a representation record: its SourceID contains "REP:".
bool IsRepresentationId(const ORVUnicodeString& sourceId);

// A record that only borrows its keys, to look up by a key without copying it.
class KeyProbe {
 public:
  static KeyProbe BySource(const ORVUnicodeString& sourceId) { return KeyProbe(&sourceId, nullptr); }
  static KeyProbe ByTarget(const ORVUnicodeString& targetId) { return KeyProbe(nullptr, &targetId); }
  KeyProbe(const KeyProbe&) = delete;
  KeyProbe& operator=(const KeyProbe&) = delete;
  // The borrowed keys must not be freed with the record.
  ~KeyProbe() {
    record_.SourceID = nullptr;
    record_.TargetID = nullptr;
  }

  IFCMappingData* get() { return &record_; }

 private:
  // The keys are only read through the probe; the record type has no const-key form.
  KeyProbe(const ORVUnicodeString* sourceId, const ORVUnicodeString* targetId) {
    record_.SourceID = const_cast<ORVUnicodeString*>(sourceId);
    record_.TargetID = const_cast<ORVUnicodeString*>(targetId);
  }

  IFCMappingData record_;
};

// The record of table whose key equals that of probe, or null (also for a null table).
IFCMappingData* Find(const ORVSysSimpleHashTable* table, KeyProbe& probe);

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_RECORD_TABLES_H_
