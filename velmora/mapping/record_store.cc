// Tables, key texts, record look-up and record addition of the applicative data mapping. The
// mapping's tables hash and compare records by InputID alone, so a key text can stand for the
// record it names: the platform table is searched by the text itself, and a new record is built
// only once the search has found no place taken.
#include "velmora/mapping/internal/record_store.h"

#include <memory>

namespace velmora {
namespace mapping {

// Reaches the platform table inside a typed table for the searches by key text.
class RecordTableAccess {
 public:
  static const ORVHashTable& Untyped(const ORVHashTabLocateElembyOstraID& table) { return table._table; }
  static ORVHashTable& Untyped(ORVHashTabLocateElembyOstraID& table) { return table._table; }
};

namespace {

const ORVUnicodeString& AsText(const void* key) { return *static_cast<const ORVUnicodeString*>(key); }

// The key functions of the platform table over a record and a key text. The table's own hash of
// a record is its InputID's ComputeHashKey, so the text's is the hash to search with.
int RecordHasKey(const void* stored, const void* key) {
  return static_cast<const LocateElembyOstraID*>(stored)->InputID == AsText(key) ? 1 : 0;
}

void* BuildRecord(const void* key, void*) {
  std::unique_ptr<LocateElembyOstraID> record(new LocateElembyOstraID);
  record->InputID = AsText(key);
  return record.release();
}

}  // namespace

ORVHashTabLocateElembyOstraID* NewMappingTable() {
  return new ORVHashTabLocateElembyOstraID(LocateElembyOstraID_GetHashKey_InputID, LocateElembyOstraID_Compare_InputID,
                                           kMappingTableDimension);
}

ORVUnicodeString KeyText(int id) {
  ORVUnicodeString text;
  text.BuildFromNum(id, "%d");
  return text;
}

LocateElembyOstraID* FindRecord(const ORVHashTabLocateElembyOstraID* table, const ORVUnicodeString& keyText) {
  if (table == nullptr) return nullptr;
  return static_cast<LocateElembyOstraID*>(
      RecordTableAccess::Untyped(*table).LocateKey(&keyText, keyText.ComputeHashKey(), RecordHasKey));
}

LocateElembyOstraID* FindRecord(const ORVHashTabLocateElembyOstraID* table, int id) {
  return table != nullptr ? FindRecord(table, KeyText(id)) : nullptr;
}

LocateElembyOstraID* FindOrAddRecord(ORVHashTabLocateElembyOstraID*& table, const ORVUnicodeString& keyText,
                                     bool& added) {
  if (table == nullptr) table = NewMappingTable();
  int inserted = 0;
  void* record = RecordTableAccess::Untyped(*table).LocateOrInsertKey(&keyText, keyText.ComputeHashKey(), RecordHasKey,
                                                                      BuildRecord, nullptr, inserted);
  added = inserted != 0;
  return static_cast<LocateElembyOstraID*>(record);
}

LocateElembyOstraID* FindOrAddRecord(ORVHashTabLocateElembyOstraID*& table, int id, HRESULT& result) {
  bool added = false;
  LocateElembyOstraID* record = FindOrAddRecord(table, KeyText(id), added);
  result = record != nullptr ? S_OK : E_FAIL;
  return record;
}

}  // namespace mapping
}  // namespace velmora
