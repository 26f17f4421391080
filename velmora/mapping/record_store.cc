// SPDX-License-Identifier: Apache-2.0
// Tables, key texts, record look-up and record addition of the applicative data mapping. A
// table's records come from its pool and are found through its identifier index; an
// identifier's key text is written once per new record, straight into the record's string with
// its length known (no pass over the text to measure it).
#include "velmora/mapping/internal/record_store.h"

#include <cstddef>
#include <cstdint>

namespace velmora {
namespace mapping {

namespace {

const MappingTable& Mapping(const ORVHashTabLocateElembyOstraID& table) {
  return static_cast<const MappingTable&>(table);
}

}  // namespace

MappingTable::MappingTable()
    : ORVHashTabLocateElembyOstraID(LocateElembyOstraID_GetHashKey_InputID, LocateElembyOstraID_Compare_InputID,
                                    kMappingTableDimension) {}

LocateElembyOstraID* MappingTable::Add(int id) {
  LocateElembyOstraID* record = pool_.New();
  try {
    record->InputID.BuildFromNum(id, "%d");
    index_.Add(id, pool_.LastPlace());
  } catch (...) {
    pool_.DiscardLast(record);
    throw;
  }
  return record;
}

HRESULT MappingTable::LocateAway(int id, std::size_t position, LocateElembyOstraID*& record) const {
  const std::uint32_t place = index_.FindAfter(static_cast<std::uint32_t>(id), position);
  record = place == IdIndex::kNone ? nullptr : pool_.At(place);
  return record != nullptr ? S_OK : E_FAIL;
}

ORVHashTabLocateElembyOstraID* NewMappingTable() { return new MappingTable; }

void DeleteMappingTable(ORVHashTabLocateElembyOstraID* table) { delete table; }

ORVUnicodeString KeyText(int id) {
  ORVUnicodeString text;
  text.BuildFromNum(id, "%d");
  return text;
}

bool IdOfKeyText(const char* text, int& id) {
  const bool negative = *text == '-';
  const char* digit = negative ? text + 1 : text;
  // One digit at least, and no zero in front of another digit or after a minus sign.
  if (*digit < '0' || *digit > '9' || (*digit == '0' && (digit[1] != '\0' || negative))) return false;
  const std::uint64_t limit = negative ? std::uint64_t{2147483648u} : std::uint64_t{2147483647u};
  std::uint64_t magnitude = 0;
  for (; *digit != '\0'; ++digit) {
    if (*digit < '0' || *digit > '9') return false;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(*digit - '0');
    if (magnitude > limit) return false;
  }
  id = negative ? static_cast<int>(0 - magnitude) : static_cast<int>(magnitude);
  return true;
}

LocateElembyOstraID* FindRecord(const ORVHashTabLocateElembyOstraID* table, const ORVUnicodeString& keyText) {
  int id = 0;
  if (table == nullptr || !IdOfKeyText(keyText.ConvertToChar(), id)) return nullptr;
  return Mapping(*table).Find(id);
}

LocateElembyOstraID* FindOrAddRecord(ORVHashTabLocateElembyOstraID*& table, int id, bool& added) {
  added = false;
  if (table == nullptr) table = NewMappingTable();
  MappingTable& mapping = static_cast<MappingTable&>(*table);
  if (LocateElembyOstraID* found = mapping.Find(id)) return found;
  LocateElembyOstraID* record = mapping.Add(id);
  added = true;
  return record;
}

LocateElembyOstraID* FindOrAddRecord(ORVHashTabLocateElembyOstraID*& table, int id, HRESULT& result) {
  bool added = false;
  LocateElembyOstraID* record = FindOrAddRecord(table, id, added);
  result = S_OK;
  return record;
}

std::size_t RecordCount(const ORVHashTabLocateElembyOstraID* table) {
  return table == nullptr ? 0 : Mapping(*table).Pool().Size();
}

void ForEachRecord(const ORVHashTabLocateElembyOstraID* table, void (*visit)(const LocateElembyOstraID&, void*),
                   void* context) {
  if (table == nullptr) return;
  Mapping(*table).Pool().ForEach([&](const LocateElembyOstraID& record) { visit(record, context); });
}

}  // namespace mapping
}  // namespace velmora
