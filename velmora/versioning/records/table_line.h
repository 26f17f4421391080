// SPDX-License-Identifier: Apache-2.0
// One line of the versioning table file: SourceID + "    " + ModificationDate + "    " +
// TargetID + "\n", fields neither quoted nor escaped.
#ifndef VELMORA_VERSIONING_RECORDS_TABLE_LINE_H_
#define VELMORA_VERSIONING_RECORDS_TABLE_LINE_H_

#include <cstddef>
#include <cstdint>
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

// Copies text to at and returns its end. An identifier is a few dozen bytes, which whole words
// copy inline in a few moves, the last one overlapping the one before, never reading outside
// the text; longer texts go to the library's copy.
inline char* PutText(char* at, std::string_view text) {
  const std::size_t size = text.size();
  const char* from = text.data();
  if (size >= 8 && size <= 64) {
    std::uint64_t word;
    for (std::size_t i = 0; i + 8 < size; i += 8) {
      std::memcpy(&word, from + i, 8);
      std::memcpy(at + i, &word, 8);
    }
    std::memcpy(&word, from + size - 8, 8);
    std::memcpy(at + size - 8, &word, 8);
  } else if (size >= 4 && size < 8) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, from, 4);
    std::memcpy(&last, from + size - 4, 4);
    std::memcpy(at, &first, 4);
    std::memcpy(at + size - 4, &last, 4);
  } else if (size != 0) {
    // An empty view may have no data at all.
    std::memcpy(at, from, size);
  }
  return at + size;
}

// Writes the line of (sourceId, date, targetId), line end included, at at, which has room for
// its TableLineSize bytes; returns the end of what it wrote. Inline: a writer's loop pays no
// call per line, only the copies.
inline char* PutTableLine(char* at, std::string_view sourceId, std::string_view date, std::string_view targetId) {
  at = PutText(at, sourceId);
  std::memcpy(at, kFieldSeparator.data(), kFieldSeparator.size());
  at = PutText(at + kFieldSeparator.size(), date);
  std::memcpy(at, kFieldSeparator.data(), kFieldSeparator.size());
  at = PutText(at + kFieldSeparator.size(), targetId);
  *at++ = '\n';
  return at;
}

// Appends the line of (sourceId, date, targetId), line end included, to out.
void AppendTableLine(std::string& out, std::string_view sourceId, std::string_view date, std::string_view targetId);

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_RECORDS_TABLE_LINE_H_
