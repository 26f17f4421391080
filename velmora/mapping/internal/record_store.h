// SPDX-License-Identifier: Apache-2.0
// The record handling shared by the applicative data mapping's store and locate operations:
// building its tables, making the key text of an identifier, finding the record of an
// identifier or of a key text and adding a new record without ever losing or leaking it. A
// table of the mapping keeps its records in a pool of its own, in the order they were made, and
// finds them through an index keyed by the identifier itself (internal/id_index.h): a search
// makes no text and hashes none; a new record gets its key text once, when it is made.
#ifndef VELMORA_MAPPING_INTERNAL_RECORD_STORE_H_
#define VELMORA_MAPPING_INTERNAL_RECORD_STORE_H_

#include <cstddef>
#include <cstdint>

#include "velmora/mapping/internal/id_index.h"
#include "velmora/mapping/internal/record_pool.h"
#include "velmora/mapping/located_element.h"
#include "velmora/mapping/located_element_table.h"
#include "velmora/platform/system/com_types.h"
#include "velmora/platform/system/unicode_string.h"

namespace velmora {
namespace mapping {

// The dimension every table of the mapping starts with.
constexpr int kMappingTableDimension = 100;

// A table of the mapping: the untyped table under it stays empty; the records live in the pool
// and are found through the index, and go with the table, first to last.
class MappingTable final : public ORVHashTabLocateElembyOstraID {
 public:
  MappingTable();

  // The record of id, or null.
  LocateElembyOstraID* Find(int id) const {
    const std::uint32_t place = index_.Find(id);
    return place == IdIndex::kNone ? nullptr : pool_.At(place);
  }
  // The same as an answer: S_OK with id's record, or E_FAIL with null. A record at its home slot
  // is found in line, with no call; one further on by LocateAway, as a tail call.
  HRESULT Locate(int id, LocateElembyOstraID*& record) const {
    std::size_t position = 0;
    const IdIndex::Slot& slot = index_.HomeSlot(id, position);
    if (slot.key == static_cast<std::uint32_t>(id) && slot.place != 0) {
      record = pool_.At(slot.place - 1);
      return S_OK;
    }
    if (slot.place == 0) {
      record = nullptr;
      return E_FAIL;
    }
    return LocateAway(id, position, record);
  }
  // A new record for id, which has none, InputID its key text; throws std::bad_alloc with the
  // pool and the index as they were.
  LocateElembyOstraID* Add(int id);
  const RecordPool& Pool() const { return pool_; }

 private:
  // Locate past id's home slot at position.
  HRESULT LocateAway(int id, std::size_t position, LocateElembyOstraID*& record) const;

  RecordPool pool_;
  IdIndex index_;
};

// A new empty table of the mapping, built on the module's InputID functions. Its records live
// in its own pool and index, not in the untyped table under it: as an
// ORVHashTabLocateElembyOstraID it is empty. The functions below take only tables made here;
// such a table is never given to ApplyDelete, only to DeleteMappingTable.
ORVHashTabLocateElembyOstraID* NewMappingTable();
// Destroys a table made by NewMappingTable (null is ignored) and every record added to it, in
// the order they were added, block by block.
void DeleteMappingTable(ORVHashTabLocateElembyOstraID* table);

// The key text of id: its decimal writing, "42" or "-7".
ORVUnicodeString KeyText(int id);
// The identifier whose key text is text, byte for byte: true for "42" and "-7"; false for any
// other writing ("042", "+42", "-0", " 42", "4.2") and for numbers beyond int.
bool IdOfKeyText(const char* text, int& id);

// The record of table whose InputID is keyText, byte for byte, or null (also for a null table).
LocateElembyOstraID* FindRecord(const ORVHashTabLocateElembyOstraID* table, const ORVUnicodeString& keyText);
// The same for id's key text. Inline: a locate by identifier is one search of the index.
inline LocateElembyOstraID* FindRecord(const ORVHashTabLocateElembyOstraID* table, int id) {
  return table == nullptr ? nullptr : static_cast<const MappingTable*>(table)->Find(id);
}

// S_OK with the record of id in table, E_FAIL with null when there is none; E_FAIL with record
// untouched for a null table. Inline and tested on the place found, not on the record's address.
inline HRESULT LocateRecord(const ORVHashTabLocateElembyOstraID* table, int id, LocateElembyOstraID*& record) {
  return table == nullptr ? E_FAIL : static_cast<const MappingTable*>(table)->Locate(id, record);
}

// The record of id, added (with the table, when it is null) when missing, InputID set to id's
// key text; added tells which. Throws std::bad_alloc with the table as it was.
LocateElembyOstraID* FindOrAddRecord(ORVHashTabLocateElembyOstraID*& table, int id, bool& added);
// The same, result S_OK.
LocateElembyOstraID* FindOrAddRecord(ORVHashTabLocateElembyOstraID*& table, int id, HRESULT& result);

// The number of records of table (0 for null).
std::size_t RecordCount(const ORVHashTabLocateElembyOstraID* table);
// Calls visit(record) for each record of table (none for null), in the order they were added.
void ForEachRecord(const ORVHashTabLocateElembyOstraID* table, void (*visit)(const LocateElembyOstraID&, void*),
                   void* context);

}  // namespace mapping
}  // namespace velmora

#endif  // VELMORA_MAPPING_INTERNAL_RECORD_STORE_H_
