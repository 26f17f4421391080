// SPDX-License-Identifier: Apache-2.0
// `velmora table check FILE [--ifc]`: every problem of a table file as "FILE:LINE: message",
// then a summary line. Exit 1 when there is a problem.
#include <cstdio>
#include <string>

#include "tools/velmora/commands.h"
#include "tools/velmora/table_file.h"
#include "tools/velmora/table_problems.h"
#include "tools/velmora/text_output.h"

namespace velmora_tool {

int RunTableCheck(const std::string& path, bool ifcGlobalIds) {
  TableFile table;
  std::string error;
  if (!ReadTableFile(path, table, error)) {
    std::fprintf(stderr, "velmora table check: %s\n", error.c_str());
    return kExitTrouble;
  }
  CheckOptions options;
  options.ifcGlobalIds = ifcGlobalIds;
  const std::vector<TableProblem> problems = FindTableProblems(table, options);
  for (const TableProblem& problem : problems) {
    std::printf("%s:%d: %s\n", path.c_str(), problem.line, problem.message.c_str());
  }
  const std::string found = problems.empty() ? "no problems" : CountOf(problems.size(), "problem", "problems");
  std::printf("%s: %s in %s, %s kept\n", path.c_str(), found.c_str(),
              CountOf(table.lines.size(), "line", "lines").c_str(),
              CountOf(table.KeptRecords().size(), "record", "records").c_str());
  if (std::fflush(stdout) != 0) return kExitTrouble;
  return problems.empty() ? kExitSuccess : kExitFound;
}

}  // namespace velmora_tool
