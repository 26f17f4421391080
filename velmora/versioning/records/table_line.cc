// SPDX-License-Identifier: Apache-2.0
// Splitting and writing the lines of the versioning table file.
#include "velmora/versioning/records/table_line.h"

#include <cstdint>
#include <cstring>

#include "velmora/versioning/records/line_reader.h"

namespace velmora {
namespace versioning {

IFCMappingData* RecordFromLine(std::string_view line, RecordArena* arena) {
  if (line.find('\0') != std::string_view::npos) return nullptr;
  // Only an actual line end goes, then the carriage return of a "\r\n" one.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t first = line.find(kFieldSeparator);
  if (first == std::string_view::npos) return nullptr;
  const std::size_t dateStart = first + kFieldSeparator.size();
  const std::size_t second = line.find(kFieldSeparator, dateStart);
  if (second == std::string_view::npos) return nullptr;
  return IFCMappingData::Create(line.substr(0, first), line.substr(dateStart, second - dateStart),
                                line.substr(second + kFieldSeparator.size()), arena);
}

namespace {

// A first or second field: the reader ends it at the first "    " that follows its start, so it
// may hold neither that nor end with a space; nor, as no field may, a line end. One pass.
bool IsLeadingField(std::string_view field) {
  int spaces = 0;
  for (const char c : field) {
    if (c == ' ') {
      if (++spaces == 4) return false;
      continue;
    }
    spaces = 0;
    if (c == '\n' || c == '\r') return false;
  }
  return spaces == 0;
}

bool HoldsLineEnd(std::string_view field) {
  for (const char c : field) {
    if (c == '\n' || c == '\r') return true;
  }
  return false;
}

}  // namespace

// True when field holds no byte below 0x21, so neither a space nor a line end: eight bytes at a
// time, as most identifiers are checked in a few steps.
bool HoldsNoSpaceOrControl(std::string_view field) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull;
  constexpr std::uint64_t kHighs = 0x8080808080808080ull;
  std::size_t i = 0;
  for (; i + 8 <= field.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, field.data() + i, sizeof(word));
    // A byte below 0x21 sets its high bit in (word - 0x21...) where word's own is clear.
    if (((word - kOnes * 0x21) & ~word & kHighs) != 0) return false;
  }
  for (; i < field.size(); ++i) {
    if (static_cast<unsigned char>(field[i]) < 0x21) return false;
  }
  return true;
}

bool LineReadsBack(std::string_view sourceId, std::string_view date, std::string_view targetId) {
  if (!HoldsNoSpaceOrControl(sourceId) && !IsLeadingField(sourceId)) return false;
  if (!HoldsNoSpaceOrControl(date) && !IsLeadingField(date)) return false;
  if (!HoldsNoSpaceOrControl(targetId) && HoldsLineEnd(targetId)) return false;
  return sourceId.size() + date.size() + targetId.size() + 2 * kFieldSeparator.size() <= kMaxLineLength;
}

void AppendTableLine(std::string& out, std::string_view sourceId, std::string_view date, std::string_view targetId) {
  // One resize, then copies: a line costs one length check rather than six.
  const std::size_t start = out.size();
  out.resize(start + TableLineSize(sourceId, date, targetId));
  PutTableLine(&out[start], sourceId, date, targetId);
}

}  // namespace versioning
}  // namespace velmora
