// Tables, key texts, record look-up and record addition of the applicative data mapping.
#include "velmora/mapping/internal/record_store.h"

namespace velmora {
namespace mapping {

ORVHashTabLocateElembyOstraID* NewMappingTable() {
  return new ORVHashTabLocateElembyOstraID(LocateElembyOstraID_GetHashKey_InputID,
                                           LocateElembyOstraID_Compare_InputID, kMappingTableDimension);
}

void MakeKeyText(int id, ORVUnicodeString& text) { text.BuildFromNum(id, "%d"); }

LocateElembyOstraID* FindRecord(const ORVHashTabLocateElembyOstraID* table, int id) {
  if (table == nullptr) return nullptr;
  // A probe costs no allocation: empty lists reserve nothing and the key text fits in the
  // string's own buffer.
  LocateElembyOstraID probe;
  MakeKeyText(id, probe.InputID);
  return table->Locate(&probe);
}

HRESULT AddNewRecord(ORVHashTabLocateElembyOstraID*& table, const ORVUnicodeString& keyText,
                     LocateElembyOstraID** added) {
  if (table == nullptr) table = NewMappingTable();
  std::unique_ptr<LocateElembyOstraID> record(new LocateElembyOstraID);
  record->InputID = keyText;
  LocateElembyOstraID* candidate = record.release();
  const HRESULT result = InsertNewRecord(*table, candidate);
  if (result == S_OK && added != nullptr) *added = candidate;
  return result;
}

LocateElembyOstraID* FindOrAddRecord(ORVHashTabLocateElembyOstraID*& table, int id, HRESULT& result) {
  // One key text serves the search and, when it fails, the new record.
  LocateElembyOstraID probe;
  MakeKeyText(id, probe.InputID);
  LocateElembyOstraID* record = table != nullptr ? table->Locate(&probe) : nullptr;
  result = S_OK;
  if (record == nullptr) result = AddNewRecord(table, probe.InputID, &record);
  return record;
}

}  // namespace mapping
}  // namespace velmora
