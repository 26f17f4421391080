// SPDX-License-Identifier: Apache-2.0
// Splitting and writing the lines of the versioning table file.
#include "velmora/versioning/internal/table_line.h"

#include "velmora/versioning/internal/line_reader.h"

namespace velmora {
namespace versioning {

namespace {

constexpr std::string_view kSeparator = "    ";

}  // namespace

IFCMappingData* RecordFromLine(std::string_view line, RecordArena* arena) {
  if (line.find('\0') != std::string_view::npos) return nullptr;
  // Only an actual line end goes, then the carriage return of a "\r\n" one.
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t first = line.find(kSeparator);
  if (first == std::string_view::npos) return nullptr;
  const std::size_t dateStart = first + kSeparator.size();
  const std::size_t second = line.find(kSeparator, dateStart);
  if (second == std::string_view::npos) return nullptr;
  return IFCMappingData::Create(line.substr(0, first), line.substr(dateStart, second - dateStart),
                                line.substr(second + kSeparator.size()), arena);
}

namespace {

bool HoldsLineEnd(std::string_view field) { return field.find_first_of("\r\n") != std::string_view::npos; }

// A first or second field: the reader ends it at the first "    " that follows its start.
bool EndsAtItsSeparator(std::string_view field) {
  return field.find(kSeparator) == std::string_view::npos && (field.empty() || field.back() != ' ');
}

}  // namespace

bool LineReadsBack(std::string_view sourceId, std::string_view date, std::string_view targetId) {
  if (HoldsLineEnd(sourceId) || HoldsLineEnd(date) || HoldsLineEnd(targetId)) return false;
  if (!EndsAtItsSeparator(sourceId) || !EndsAtItsSeparator(date)) return false;
  return sourceId.size() + date.size() + targetId.size() + 2 * kSeparator.size() <= kMaxLineLength;
}

void AppendTableLine(std::string& out, std::string_view sourceId, std::string_view date, std::string_view targetId) {
  out.append(sourceId);
  out.append(kSeparator);
  out.append(date);
  out.append(kSeparator);
  out.append(targetId);
  out.push_back('\n');
}

}  // namespace versioning
}  // namespace velmora
