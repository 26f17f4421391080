// SPDX-License-Identifier: Apache-2.0
// What can be wrong with a versioning table file, found line by line as it is read and then
// over the records the reader keeps: lines the reader skips, a last line cut short, fields that
// do not read back as written, records that replace one another, representation records that
// no write keeps, dates that do not compare in the order they were meant to, and (when asked)
// target ids that are not IFC GlobalIds. Each kind of problem has a stable code beside its
// message.
#ifndef TOOLS_VELMORA_TABLE_PROBLEMS_H_
#define TOOLS_VELMORA_TABLE_PROBLEMS_H_

#include <cstddef>
#include <string>
#include <vector>

#include "tools/velmora/record_placement.h"
#include "tools/velmora/table_file.h"
#include "tools/velmora/table_links.h"

namespace velmora_tool {

// A kind of problem: its code, a short identifier that stays the same from release to release
// (scripts select on it), and what it means, for the help.
struct ProblemKind {
  const char* code;
  const char* meaning;
};

// Every kind of problem check reports, in the order the help lists them.
extern const ProblemKind kProblemKinds[];
extern const std::size_t kProblemKindCount;

struct TableProblem {
  // 0 for a problem of the file itself, found before any line is read.
  int line = 0;
  // One of kProblemKinds' codes.
  const char* code = "";
  std::string message;
};

struct CheckOptions {
  // Target ids of element records must be IFC GlobalIds.
  bool ifcGlobalIds = false;
};

// The problem of a file that the module's reader refuses as a whole, at line 0: a link. False,
// nothing added, for a file it reads.
bool FindLinkProblem(TableLink link, std::vector<TableProblem>& problems);

// For a command that reads the file as it was given: one line on standard error telling that the
// module's reader refuses it, when it does.
void NoteRefusedLink(const char* command, const std::string& path, TableLink link);

// The problems one line shows as it is read, in order: its own, and the earlier records its
// record replaces (found through the reader's placing of it).
void FindLineProblems(const TableLine& line, const PlacedRecords::Replaced& replaced, const CheckOptions& options,
                      std::vector<TableProblem>& problems);

// The problems of the records the reader keeps once every line is read, ordered by line.
std::vector<TableProblem> FindKeptRecordProblems(const PlacedRecords& kept);

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_TABLE_PROBLEMS_H_
