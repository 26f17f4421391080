// SPDX-License-Identifier: Apache-2.0
// What can be wrong with a versioning table file, found line by line and over the records the
// reader keeps: lines the reader skips, fields that do not read back as written, records that
// replace one another, representation records that no write keeps, dates that do not compare
// in the order they were meant to, and (when asked) target ids that are not IFC GlobalIds.
#ifndef TOOLS_VELMORA_TABLE_PROBLEMS_H_
#define TOOLS_VELMORA_TABLE_PROBLEMS_H_

#include <string>
#include <vector>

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

// Every problem of table, ordered by line; a line may have several.
std::vector<TableProblem> FindTableProblems(const TableFile& table, const CheckOptions& options);

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_TABLE_PROBLEMS_H_
