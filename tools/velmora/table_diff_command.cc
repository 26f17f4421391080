// SPDX-License-Identifier: Apache-2.0
// `velmora table diff OLD NEW [--format text|json|jsonl]`: how the records the reader keeps changed
// from one table file to the next, by source id: records added, removed, re-dated (same target,
// other date) and re-targeted (other target id). Exit 1 when a target id changed, the change
// that breaks the links of every later exchange to the target object.
#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tools/velmora/commands.h"
#include "tools/velmora/json_output.h"
#include "tools/velmora/line_stream.h"
#include "tools/velmora/record_placement.h"
#include "tools/velmora/table_file.h"
#include "tools/velmora/table_json.h"
#include "tools/velmora/table_problems.h"
#include "tools/velmora/text_output.h"

namespace velmora_tool {

namespace {

// Pairs the records of two tables by source id, sorts the differences into four groups and prints
// them as text, JSON or JSON Lines. ReadKept fills a PlacedRecords from each file, Compare makes
// the TableDiff, and the three output forms work from that. A Change owns nothing: it points into
// those two PlacedRecords, so both must stay alive and unchanged until the output is done. before
// is null for an added record and after for a removed one; in the other groups both are set.
struct Change {
  const PlacedRecord* before = nullptr;
  const PlacedRecord* after = nullptr;
};

struct TableDiff {
  std::vector<Change> added;
  std::vector<Change> removed;
  std::vector<Change> redated;
  std::vector<Change> retargeted;
};

// Added, re-dated and re-targeted records in the new file's order, removed ones in the old's.
TableDiff Compare(const PlacedRecords& before, const PlacedRecords& after) {
  TableDiff diff;
  after.ForEach([&](const PlacedRecord& record) {
    const PlacedRecord* old = before.WithSource(record.sourceId());
    if (old == nullptr) {
      diff.added.push_back({nullptr, &record});
      return;
    }
    // Two separate tests, not a choice: a record whose date and target id both changed is in both
    // groups and counts twice in the summary.
    if (old->date() != record.date()) diff.redated.push_back({old, &record});
    if (old->targetId() != record.targetId()) diff.retargeted.push_back({old, &record});
  });
  // The second pass finds what the first cannot, the source ids that only the old table has.
  before.ForEach([&](const PlacedRecord& record) {
    if (after.WithSource(record.sourceId()) == nullptr) diff.removed.push_back({&record, nullptr});
  });
  return diff;
}

// Printable takes a std::string, hence the copy. Widths and output both go through here, so that
// columns are measured on the text as it is printed.
std::string Shown(std::string_view text) { return Printable(std::string(text)); }

void PrintText(const TableDiff& diff) {
  std::size_t width = 0;
  // One width for all four groups, found before anything is printed, keeps the columns aligned
  // from the first line to the last.
  for (const auto* group : {&diff.added, &diff.removed, &diff.redated, &diff.retargeted}) {
    for (const Change& change : *group) {
      const PlacedRecord* record = change.after != nullptr ? change.after : change.before;
      width = std::max(width, DisplayWidth(Shown(record->sourceId())));
    }
  }
  const auto print = [&](const char* kind, const PlacedRecord& record, const std::string& what) {
    // "re-targeted", the longest kind, has 11 characters, which sets the width of the first
    // column.
    std::printf("%-11s  %s  %s\n", kind, PadRight(Shown(record.sourceId()), width).c_str(), what.c_str());
  };
  for (const Change& change : diff.added) {
    print("added", *change.after, Shown(change.after->date()) + "  " + Shown(change.after->targetId()));
  }
  for (const Change& change : diff.removed) {
    print("removed", *change.before, Shown(change.before->date()) + "  " + Shown(change.before->targetId()));
  }
  for (const Change& change : diff.redated) {
    print("re-dated", *change.after, Shown(change.before->date()) + " -> " + Shown(change.after->date()));
  }
  for (const Change& change : diff.retargeted) {
    print("re-targeted", *change.after, Shown(change.before->targetId()) + " -> " + Shown(change.after->targetId()));
  }
  std::printf("%zu added, %zu removed, %zu re-dated, %zu re-targeted\n", diff.added.size(), diff.removed.size(),
              diff.redated.size(), diff.retargeted.size());
}

// A change's JSON object: the record added or removed, or the source id with what changed.
Json ChangeJson(const PlacedRecord& record) {
  Json object = Json::object();
  SetField(object, "source_id", record.sourceId());
  SetField(object, "date", record.date());
  SetField(object, "target_id", record.targetId());
  return object;
}

Json ChangeJson(const Change& change, const char* what, std::string_view before, std::string_view after) {
  Json object = Json::object();
  // Reads the source id from after, so this form is only for changes that have both records. With
  // what as "date" the members are source_id, old_date and new_date.
  SetField(object, "source_id", change.after->sourceId());
  SetField(object, std::string("old_") + what, before);
  SetField(object, std::string("new_") + what, after);
  return object;
}

Json RedatedJson(const Change& change) {
  return ChangeJson(change, "date", change.before->date(), change.after->date());
}

Json RetargetedJson(const Change& change) {
  return ChangeJson(change, "target_id", change.before->targetId(), change.after->targetId());
}

Json DiffJson(const TableDiff& diff, const std::string& oldPath, const std::string& newPath) {
  Json added = Json::array();
  Json removed = Json::array();
  Json redated = Json::array();
  Json retargeted = Json::array();
  for (const Change& change : diff.added) added.push_back(ChangeJson(*change.after));
  for (const Change& change : diff.removed) removed.push_back(ChangeJson(*change.before));
  for (const Change& change : diff.redated) redated.push_back(RedatedJson(change));
  for (const Change& change : diff.retargeted) retargeted.push_back(RetargetedJson(change));
  // The groups are there even when empty, as empty arrays.
  return Json{{"old", oldPath},
              {"new", newPath},
              {"added", std::move(added)},
              {"removed", std::move(removed)},
              {"redated", std::move(redated)},
              {"retargeted", std::move(retargeted)}};
}

// One change a line, each object led by "change": what the JSON form's group is named.
bool PrintJsonLines(const TableDiff& diff) {
  bool written = true;
  const auto print = [&](const char* kind, Json object) {
    Json line = {{"change", kind}};
    // None of the change objects has a member "change", so the update adds to the line and
    // overwrites nothing.
    line.update(object);
    // The print comes before the && so that later lines are still tried after a failure, while one
    // failure keeps the result false.
    written = PrintJsonLine(line, stdout) && written;
  };
  for (const Change& change : diff.added) print("added", ChangeJson(*change.after));
  for (const Change& change : diff.removed) print("removed", ChangeJson(*change.before));
  for (const Change& change : diff.redated) print("redated", RedatedJson(change));
  for (const Change& change : diff.retargeted) print("retargeted", RetargetedJson(change));
  return written;
}

// The records the reader keeps of the file at path; false with the cause in error.
bool ReadKept(const std::string& path, PlacedRecords& kept, std::string& error) {
  TableReader reader(path);
  // The note does not stop the reading: a linked file is still compared as it was given.
  if (reader.ok()) NoteRefusedLink("velmora table diff", path, reader.link());
  if (reader.ok() && reader.PlaceAll(kept)) return true;
  // Reached when the file could not be opened and when reading it failed; kept may then hold part
  // of the records and is not to be used.
  error = reader.error();
  return false;
}

}  // namespace

bool TableDiffJson(const std::string& oldPath, const std::string& newPath, Json& diff, std::string& error) {
  PlacedRecords before;
  PlacedRecords after;
  // The old file is read first, and if that fails the new one is not opened, so error holds one
  // cause. diff is set only on success.
  if (!ReadKept(oldPath, before, error) || !ReadKept(newPath, after, error)) return false;
  diff = DiffJson(Compare(before, after), oldPath, newPath);
  return true;
}

int RunTableDiff(const std::string& oldPath, const std::string& newPath, OutputFormat format) {
  // Standard input can be read through only once, so the second table would find nothing left.
  if (oldPath == LineStream::kStandardInput && newPath == LineStream::kStandardInput) {
    std::fprintf(stderr, "velmora table diff: OLD and NEW cannot both be standard input (-)\n");
    return kExitTrouble;
  }
  PlacedRecords before;
  PlacedRecords after;
  std::string error;
  if (!ReadKept(oldPath, before, error) || !ReadKept(newPath, after, error)) {
    std::fprintf(stderr, "velmora table diff: %s\n", error.c_str());
    return kExitTrouble;
  }
  const TableDiff diff = Compare(before, after);
  bool written = true;
  if (format == OutputFormat::kJson) {
    written = PrintJson(DiffJson(diff, oldPath, newPath), stdout);
  } else if (format == OutputFormat::kJsonLines) {
    written = PrintJsonLines(diff);
  } else {
    PrintText(diff);
  }
  // The flush runs whatever written says and brings out errors of output still in the buffer.
  // Failed output takes precedence over the result of the comparison.
  if (std::fflush(stdout) != 0 || !written) return kExitTrouble;
  // Added, removed and re-dated records alone leave the exit code at 0.
  return diff.retargeted.empty() ? kExitSuccess : kExitFound;
}

}  // namespace velmora_tool
