// SPDX-License-Identifier: Apache-2.0
// What can be wrong with a versioning table file, found line by line as it is read and then
// over the records the reader keeps: lines the reader skips, a last line cut short, fields that
// do not read back as written, records that replace one another, representation records that
// no write keeps, dates that do not compare in the order they were meant to, and (when asked)
// target ids that are not IFC GlobalIds.
#ifndef TOOLS_VELMORA_TABLE_PROBLEMS_H_
#define TOOLS_VELMORA_TABLE_PROBLEMS_H_

#include <string>
#include <vector>

#include "tools/velmora/record_placement.h"
#include "tools/velmora/table_file.h"

namespace velmora_tool {

struct TableProblem {
  int line = 0;
  std::string message;
};

struct CheckOptions {
  // Target ids of element records must be IFC GlobalIds.
  bool ifcGlobalIds = false;
};

// The problems one line shows as it is read, in order: its own, and the earlier records its
// record replaces (found through the reader's placing of it).
void FindLineProblems(const TableLine& line, const PlacedRecords::Replaced& replaced, const CheckOptions& options,
                      std::vector<TableProblem>& problems);

// The problems of the records the reader keeps once every line is read, ordered by line.
std::vector<TableProblem> FindKeptRecordProblems(const PlacedRecords& kept);

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_TABLE_PROBLEMS_H_
