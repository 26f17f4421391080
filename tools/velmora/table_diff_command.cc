// SPDX-License-Identifier: Apache-2.0
// `velmora table diff OLD NEW [--format text|json]`: how the records the reader keeps changed
// from one table file to the next, by source id: records added, removed, re-dated (same target,
// other date) and re-targeted (other target id). Exit 1 when a target id changed, the change
// that breaks the links of every later exchange to the target object.
#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>

#include "tools/velmora/commands.h"
#include "tools/velmora/json_output.h"
#include "tools/velmora/table_file.h"
#include "tools/velmora/text_output.h"

namespace velmora_tool {

namespace {

struct Change {
  const TableLine* before = nullptr;
  const TableLine* after = nullptr;
};

struct TableDiff {
  std::vector<Change> added;
  std::vector<Change> removed;
  std::vector<Change> redated;
  std::vector<Change> retargeted;
};

// Added, re-dated and re-targeted records in the new file's order, removed ones in the old's.
TableDiff Compare(const TableFile& before, const TableFile& after) {
  const std::vector<const TableLine*> oldRecords = before.KeptRecords();
  const std::vector<const TableLine*> newRecords = after.KeptRecords();
  std::unordered_map<std::string, const TableLine*> oldBySource;
  std::unordered_map<std::string, const TableLine*> newBySource;
  for (const TableLine* line : oldRecords) oldBySource[line->sourceId] = line;
  for (const TableLine* line : newRecords) newBySource[line->sourceId] = line;
  TableDiff diff;
  for (const TableLine* line : newRecords) {
    const auto old = oldBySource.find(line->sourceId);
    if (old == oldBySource.end()) {
      diff.added.push_back({nullptr, line});
      continue;
    }
    if (old->second->date != line->date) diff.redated.push_back({old->second, line});
    if (old->second->targetId != line->targetId) diff.retargeted.push_back({old->second, line});
  }
  for (const TableLine* line : oldRecords) {
    if (newBySource.count(line->sourceId) == 0) diff.removed.push_back({line, nullptr});
  }
  return diff;
}

void PrintText(const TableDiff& diff) {
  std::size_t width = 0;
  for (const auto* group : {&diff.added, &diff.removed, &diff.redated, &diff.retargeted}) {
    for (const Change& change : *group) {
      const TableLine* line = change.after != nullptr ? change.after : change.before;
      width = std::max(width, DisplayWidth(Printable(line->sourceId)));
    }
  }
  const auto print = [&](const char* kind, const TableLine& line, const std::string& what) {
    std::printf("%-11s  %s  %s\n", kind, PadRight(Printable(line.sourceId), width).c_str(), what.c_str());
  };
  for (const Change& change : diff.added) {
    print("added", *change.after, Printable(change.after->date) + "  " + Printable(change.after->targetId));
  }
  for (const Change& change : diff.removed) {
    print("removed", *change.before, Printable(change.before->date) + "  " + Printable(change.before->targetId));
  }
  for (const Change& change : diff.redated) {
    print("re-dated", *change.after, Printable(change.before->date) + " -> " + Printable(change.after->date));
  }
  for (const Change& change : diff.retargeted) {
    print("re-targeted", *change.after,
          Printable(change.before->targetId) + " -> " + Printable(change.after->targetId));
  }
  std::printf("%zu added, %zu removed, %zu re-dated, %zu re-targeted\n", diff.added.size(), diff.removed.size(),
              diff.redated.size(), diff.retargeted.size());
}

Json RecordJson(const TableLine& line) {
  return Json{{"source_id", line.sourceId}, {"date", line.date}, {"target_id", line.targetId}};
}

void PrintAsJson(const TableDiff& diff, const std::string& oldPath, const std::string& newPath) {
  Json added = Json::array();
  Json removed = Json::array();
  Json redated = Json::array();
  Json retargeted = Json::array();
  for (const Change& change : diff.added) added.push_back(RecordJson(*change.after));
  for (const Change& change : diff.removed) removed.push_back(RecordJson(*change.before));
  for (const Change& change : diff.redated) {
    redated.push_back(Json{
        {"source_id", change.after->sourceId}, {"old_date", change.before->date}, {"new_date", change.after->date}});
  }
  for (const Change& change : diff.retargeted) {
    retargeted.push_back(Json{{"source_id", change.after->sourceId},
                              {"old_target_id", change.before->targetId},
                              {"new_target_id", change.after->targetId}});
  }
  PrintJson(Json{{"old", oldPath},
                 {"new", newPath},
                 {"added", std::move(added)},
                 {"removed", std::move(removed)},
                 {"redated", std::move(redated)},
                 {"retargeted", std::move(retargeted)}},
            stdout);
}

}  // namespace

int RunTableDiff(const std::string& oldPath, const std::string& newPath, OutputFormat format) {
  TableFile before;
  TableFile after;
  std::string error;
  if (!ReadTableFile(oldPath, before, error) || !ReadTableFile(newPath, after, error)) {
    std::fprintf(stderr, "velmora table diff: %s\n", error.c_str());
    return kExitTrouble;
  }
  const TableDiff diff = Compare(before, after);
  if (format == OutputFormat::kJson) {
    PrintAsJson(diff, oldPath, newPath);
  } else {
    PrintText(diff);
  }
  if (std::fflush(stdout) != 0) return kExitTrouble;
  return diff.retargeted.empty() ? kExitSuccess : kExitFound;
}

}  // namespace velmora_tool
