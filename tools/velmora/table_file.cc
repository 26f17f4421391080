// SPDX-License-Identifier: Apache-2.0
// Reading a versioning table file with the module's own line rules: its whole-line reader and
// its line splitting, so the tool sees exactly the records the module would read.
#include "tools/velmora/table_file.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <utility>

#include "tools/velmora/progress.h"
#include "velmora/platform/system/files.h"
#include "velmora/versioning/internal/ifc_mapping_data.h"
#include "velmora/versioning/internal/line_reader.h"
#include "velmora/versioning/internal/table_line.h"

namespace velmora_tool {

namespace {

// Fills the fields of line from the record the module's splitting makes of its bytes.
void SplitLine(TableLine& line) {
  RecordFields fields;
  if (!SplitTableLine(line.bytes, fields)) return;
  line.isRecord = true;
  line.sourceId = std::move(fields.sourceId);
  line.date = std::move(fields.date);
  line.targetId = std::move(fields.targetId);
}

// The placing rule of the reader: a record replaces every earlier one that has its source id
// or its target id, so each key ends with one record at most.
void PlaceRecords(std::vector<TableLine>& lines) {
  std::unordered_map<std::string, std::size_t> bySource;
  std::unordered_map<std::string, std::size_t> byTarget;
  const auto discard = [&](std::size_t index, int replacement) {
    TableLine& old = lines[index];
    old.replacedBy = replacement;
    bySource.erase(old.sourceId);
    const auto target = byTarget.find(old.targetId);
    if (target != byTarget.end() && target->second == index) byTarget.erase(target);
  };
  for (std::size_t index = 0; index < lines.size(); ++index) {
    TableLine& line = lines[index];
    if (!line.isRecord) continue;
    const auto sameSource = bySource.find(line.sourceId);
    if (sameSource != bySource.end()) discard(sameSource->second, line.number);
    const auto sameTarget = byTarget.find(line.targetId);
    if (sameTarget != byTarget.end()) discard(sameTarget->second, line.number);
    bySource[line.sourceId] = index;
    byTarget[line.targetId] = index;
  }
}

}  // namespace

bool SplitTableLine(std::string_view bytes, RecordFields& fields) {
  const std::unique_ptr<IFCMappingData, void (*)(IFCMappingData*)> record(velmora::versioning::RecordFromLine(bytes),
                                                                          &IFCMappingData::Free);
  if (record == nullptr) return false;
  fields.sourceId = std::string(record->SourceID().View());
  fields.date = std::string(record->ModificationDate());
  fields.targetId = std::string(record->TargetID().View());
  return true;
}

bool TableLine::IsRepresentation() const { return velmora::versioning::IsRepresentationId(sourceId); }

std::vector<const TableLine*> TableFile::KeptRecords() const {
  std::vector<const TableLine*> kept;
  for (const TableLine& line : lines) {
    if (line.isRecord && line.replacedBy == 0) kept.push_back(&line);
  }
  return kept;
}

std::size_t TableFile::RecordCount() const {
  std::size_t count = 0;
  for (const TableLine& line : lines) count += line.isRecord ? 1 : 0;
  return count;
}

bool ReadTableFile(const std::string& path, TableFile& table, std::string& error) {
  table.path = path;
  table.lines.clear();
  unsigned int handle = 0;
  const int opened = ORVFOpen(path.c_str(), "r", handle);
  if (opened != 0) {
    error = "cannot open " + path + (opened > 0 ? std::string(": ") + std::strerror(opened) : std::string());
    return false;
  }
  {
    ReadProgress progress(path);
    std::string bytes;
    // The same loop as the module's reader: whole lines until the end of the file or a failure.
    for (;;) {
      const velmora::versioning::LineRead read = velmora::versioning::ReadWholeLine(handle, bytes);
      if (read == velmora::versioning::LineRead::kEnd) break;
      progress.Advance(bytes.size());
      TableLine line;
      line.number = static_cast<int>(table.lines.size()) + 1;
      line.tooLong = read == velmora::versioning::LineRead::kTooLong;
      line.bytes.swap(bytes);
      SplitLine(line);
      table.lines.push_back(std::move(line));
    }
  }
  const int failure = ORVFError(handle);
  ORVFClose(handle);
  if (failure != 0) {
    error = "cannot read " + path + " after line " + std::to_string(table.lines.size()) + ": " + std::strerror(failure);
    return false;
  }
  PlaceRecords(table.lines);
  return true;
}

}  // namespace velmora_tool
