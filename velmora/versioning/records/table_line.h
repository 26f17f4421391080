// SPDX-License-Identifier: Apache-2.0
// One line of the versioning table file: SourceID + "    " + ModificationDate + "    " +
// TargetID + "\n", fields neither quoted nor escaped.
#ifndef VELMORA_VERSIONING_RECORDS_TABLE_LINE_H_
#define VELMORA_VERSIONING_RECORDS_TABLE_LINE_H_

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "velmora/versioning/records/ifc_mapping_data.h"

namespace velmora {
namespace versioning {

// What stands between two fields of a line.
constexpr std::string_view kFieldSeparator = "    ";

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

// The bytes of the line of (sourceId, date, targetId), line end included.
inline std::size_t TableLineSize(std::string_view sourceId, std::string_view date, std::string_view targetId) {
  return sourceId.size() + date.size() + targetId.size() + 2 * kFieldSeparator.size() + 1;
}

// Writes the line of (sourceId, date, targetId), line end included, at at, which has room for
// its TableLineSize bytes; returns the end of what it wrote. Inline: a writer's loop pays no
// call per line, only the copies.
inline char* PutTableLine(char* at, std::string_view sourceId, std::string_view date, std::string_view targetId) {
  const auto put = [&at](std::string_view text) {
    // An empty view may have no data at all.
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    at += text.size();
  };
  put(sourceId);
  put(kFieldSeparator);
  put(date);
  put(kFieldSeparator);
  put(targetId);
  *at++ = '\n';
  return at;
}

// Appends the line of (sourceId, date, targetId), line end included, to out.
void AppendTableLine(std::string& out, std::string_view sourceId, std::string_view date, std::string_view targetId);

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_RECORDS_TABLE_LINE_H_
