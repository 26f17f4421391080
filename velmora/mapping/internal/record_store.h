// The record handling shared by the applicative data mapping's store and locate operations:
// building its tables, finding the record of an integer identifier, and adding a new record
// without ever losing or leaking it.
#ifndef VELMORA_MAPPING_INTERNAL_RECORD_STORE_H_
#define VELMORA_MAPPING_INTERNAL_RECORD_STORE_H_

#include <memory>

#include "velmora/mapping/located_element.h"
#include "velmora/mapping/located_element_table.h"
#include "velmora/platform/system/com_types.h"

namespace velmora {
namespace mapping {

// The dimension every table of the mapping starts with.
constexpr int kMappingTableDimension = 100;

// A new empty table keyed by the records' InputID text.
ORVHashTabLocateElembyOstraID* NewMappingTable();

// Puts the key text of id (its decimal writing, "42" or "-7") into text.
void MakeKeyText(int id, ORVUnicodeString& text);

// The record of table whose key is id's text, or null (also for a null table).
LocateElembyOstraID* FindRecord(const ORVHashTabLocateElembyOstraID* table, int id);

// Adds a new record keyed by keyText, creating the table first when it is null. S_OK with
// *added set to the record; E_FAIL when the table refused it, which is then freed.
HRESULT AddNewRecord(ORVHashTabLocateElembyOstraID*& table, const ORVUnicodeString& keyText,
                     LocateElembyOstraID** added);

// The record of id, added (table included) when missing. result is S_OK when it existed or was
// added; E_FAIL with null when the table refused the new record.
LocateElembyOstraID* FindOrAddRecord(ORVHashTabLocateElembyOstraID*& table, int id, HRESULT& result);

// Inserts a new record that nobody else holds. S_OK when the table grew by one. Otherwise
// E_FAIL, and the record is deleted at once unless the table holds it after all; it is deleted
// as well when the insert throws. The caller must forget the pointer unless S_OK.
inline HRESULT InsertNewRecord(ORVHashTabLocateElembyOstraID& table, LocateElembyOstraID* record) {
  std::unique_ptr<LocateElembyOstraID> owner(record);
  const int before = table.Size();
  table.Insert(record);
  const bool grew = table.Size() == before + 1;
  if (grew || table.Locate(record) == record) owner.release();
  return grew ? S_OK : E_FAIL;
}

}  // namespace mapping
}  // namespace velmora

#endif  // VELMORA_MAPPING_INTERNAL_RECORD_STORE_H_
