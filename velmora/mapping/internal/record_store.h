// SPDX-License-Identifier: Apache-2.0
// The record handling shared by the applicative data mapping's store and locate operations:
// building its tables, making the key text of an identifier, finding the record of a key text
// and adding a new record without ever losing or leaking it. Records are found by their key
// text alone, with no probe record: one hash and one search per look-up, and a second search
// (the table's Insert) for an addition.
#ifndef VELMORA_MAPPING_INTERNAL_RECORD_STORE_H_
#define VELMORA_MAPPING_INTERNAL_RECORD_STORE_H_

#include "velmora/mapping/located_element.h"
#include "velmora/mapping/located_element_table.h"
#include "velmora/platform/system/com_types.h"
#include "velmora/platform/system/unicode_string.h"

namespace velmora {
namespace mapping {

// The dimension every table of the mapping starts with.
constexpr int kMappingTableDimension = 100;

// A new empty table keyed by the records' InputID text. The functions below take only tables
// made here, whose hash and comparison read InputID alone. The table owns the records added to
// it through FindOrAddRecord, which come from a pool of its own: it is never given to
// ApplyDelete, only to DeleteMappingTable.
ORVHashTabLocateElembyOstraID* NewMappingTable();
// Destroys a table made by NewMappingTable (null is ignored) and every record added to it, in
// the order they were added, block by block.
void DeleteMappingTable(ORVHashTabLocateElembyOstraID* table);

// The key text of id: its decimal writing, "42" or "-7".
ORVUnicodeString KeyText(int id);

// The record of table whose InputID is keyText, byte for byte, or null (also for a null table).
LocateElembyOstraID* FindRecord(const ORVHashTabLocateElembyOstraID* table, const ORVUnicodeString& keyText);
// The same for id's key text.
LocateElembyOstraID* FindRecord(const ORVHashTabLocateElembyOstraID* table, int id);

// The record keyed by keyText, added (with the table, when it is null) when missing; added
// tells which. The new record is built only when the search found none.
LocateElembyOstraID* FindOrAddRecord(ORVHashTabLocateElembyOstraID*& table, const ORVUnicodeString& keyText,
                                     bool& added);
// The record of id, added when missing; result is S_OK when it existed or was added, E_FAIL
// with null when it could not be added.
LocateElembyOstraID* FindOrAddRecord(ORVHashTabLocateElembyOstraID*& table, int id, HRESULT& result);

}  // namespace mapping
}  // namespace velmora

#endif  // VELMORA_MAPPING_INTERNAL_RECORD_STORE_H_
