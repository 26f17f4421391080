// SPDX-License-Identifier: Apache-2.0
// The operations that change the versioning table, over any pair of indexes: the singleton's
// own tables, and the new tables a close builds when it applies its exchange's operations to a
// newer table file.
#ifndef VELMORA_VERSIONING_INTERNAL_TABLE_OPERATIONS_H_
#define VELMORA_VERSIONING_INTERNAL_TABLE_OPERATIONS_H_

#include <string_view>

#include "velmora/platform/system/com_types.h"
#include "velmora/versioning/records/record_tables.h"

namespace velmora {
namespace versioning {

// Places a new record (sourceId, date, targetId) in its store form. S_OK, with the record placed
// in placed when asked for, else E_FAIL (an insertion failed or memory ran out).
HRESULT StoreRecord(RecordTables& tables, std::string_view sourceId, std::string_view date, std::string_view targetId,
                    IFCMappingData** placed = nullptr);

// ORVMOVRVersioningMapping::ReplaceElementFromTable over tables. changed tells whether the
// tables changed (also when the result is E_FAIL).
HRESULT ReplaceRecord(RecordTables& tables, std::string_view currentTargetId, std::string_view sourceId,
                      std::string_view newTargetId, bool& changed);

// Takes out and frees the record of sourceId and the record of targetId; true when one was there.
bool RemoveRecords(RecordTables& tables, std::string_view targetId, std::string_view sourceId);
// Takes out and frees the record of sourceId alone; true when there was one.
bool RemoveBySource(RecordTables& tables, std::string_view sourceId);

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_TABLE_OPERATIONS_H_
