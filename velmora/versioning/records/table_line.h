// SPDX-License-Identifier: Apache-2.0
// One line of the versioning table file: SourceID + "    " + ModificationDate + "    " +
// TargetID + "\n", fields neither quoted nor escaped.
#ifndef VELMORA_VERSIONING_RECORDS_TABLE_LINE_H_
#define VELMORA_VERSIONING_RECORDS_TABLE_LINE_H_

#include <string>
#include <string_view>

#include "velmora/versioning/records/ifc_mapping_data.h"

namespace velmora {
namespace versioning {

// The date written on the representation lines, whose own dates are not kept.
constexpr char kRepresentationDate[] = "0000000000";

// The record of one line read from the file, its line end ("\n", then "\r") included or not. SourceID is everything
// before the first "    " (empty when the line starts with it), ModificationDate what lies between it and the next " ",
// and TargetID the rest without the line end. Null for a line to skip: one with fewer than two separators, or holding a
// NUL byte (no field could carry it, so the line is not one this table wrote). The record is made in arena when one is
// given (see IFCMappingData::Create), else on the heap.
IFCMappingData* RecordFromLine(std::string_view line, RecordArena* arena = nullptr);

// True when the line of (sourceId, date, targetId) reads back as these three fields: no field
// holds "\r" or "\n", sourceId and date neither hold "    " nor end with a space (which would
// move the separator into them), and the line is within the reader's length limit.
bool LineReadsBack(std::string_view sourceId, std::string_view date, std::string_view targetId);

// Appends the line of (sourceId, date, targetId), line end included, to out.
void AppendTableLine(std::string& out, std::string_view sourceId, std::string_view date, std::string_view targetId);

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_RECORDS_TABLE_LINE_H_
