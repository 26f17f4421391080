// SPDX-License-Identifier: Apache-2.0
// The placing rule of the versioning table, the one the module's tables and the velmora tool
// both place records by: a record goes into the index by SourceID, then into the index by
// TargetID, and in each a record held with the same key is first taken out of both indexes and
// let go. So after placing, the record is the only one with its SourceID and the only one with
// its TargetID, and any record that shared either key is gone from both.
#ifndef VELMORA_VERSIONING_RECORDS_PLACING_RULE_H_
#define VELMORA_VERSIONING_RECORDS_PLACING_RULE_H_

#include <initializer_list>

namespace velmora {
namespace versioning {

// What follows a failed insertion: a store gives up at once (the target index is not tried
// after the source index failed), the file reader goes on with the other index.
enum class PlacingForm { kStore, kReader };

// The two indexes, in the order a record goes into them.
enum class IndexSide { kSource, kTarget };

// Places record into indexes, which offer for each side:
//   int Insert(IndexSide, Record*)        1 inserted; 0 a record with its key is held, and
//                                         nothing inserted; -1 the insertion failed
//   Record* Remove(IndexSide, Record*)    takes the record held with record's key out of that
//                                         index; null when there is none
//   void LetGo(IndexSide, Record* held)   held, which Remove took out of that index, leaves the
//                                         other one too and is freed
//   void Failed(IndexSide, Record*)       an insertion of record failed
// True when every insertion tried took; the record is then in both indexes.
template <class Indexes, class Record>
bool PlaceRecord(Indexes& indexes, Record* record, PlacingForm form) {
  bool placed = true;
  for (const IndexSide side : {IndexSide::kSource, IndexSide::kTarget}) {
    int inserted = indexes.Insert(side, record);
    if (inserted == 0) {
      if (Record* held = indexes.Remove(side, record)) indexes.LetGo(side, held);
      inserted = indexes.Insert(side, record);
    }
    if (inserted == 1) continue;
    indexes.Failed(side, record);
    placed = false;
    if (form == PlacingForm::kStore) break;
  }
  return placed;
}

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_RECORDS_PLACING_RULE_H_
