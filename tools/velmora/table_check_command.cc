// SPDX-License-Identifier: Apache-2.0
// `velmora table check FILE [--ifc] [--format text|json|jsonl]`: every problem of a table file
// as "FILE:LINE: message" ("FILE: message" for the file as a whole), then a summary line; in
// JSON each problem with its code. Exit 1 when there is a problem. The problems of each line
// are printed as it is read; those of the records kept follow the last line. A file the
// module's reader refuses (a link) is not read: the module would read no record of it.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tools/velmora/commands.h"
#include "tools/velmora/json_output.h"
#include "tools/velmora/record_placement.h"
#include "tools/velmora/table_file.h"
#include "tools/velmora/table_problems.h"
#include "tools/velmora/text_output.h"

namespace velmora_tool {

namespace {

// Where problems go, in the form asked for.
class ProblemOutput {
 public:
  ProblemOutput(const std::string& path, OutputFormat format)
      : path_(path), lines_(format == OutputFormat::kJsonLines) {
    if (format != OutputFormat::kJson) return;
    json_ = std::make_unique<JsonObjectStream>(stdout);
    json_->Member("file", path);
    json_->BeginArray("problems");
  }

  void Print(const std::vector<TableProblem>& problems) {
    for (const TableProblem& problem : problems) {
      ++count_;
      const Json object = {{"line", problem.line}, {"code", problem.code}, {"message", problem.message}};
      if (json_ != nullptr) {
        json_->Element(object);
      } else if (lines_) {
        if (!PrintJsonLine(object, stdout)) failed_ = true;
      } else if (problem.line == 0) {
        std::printf("%s: %s\n", path_.c_str(), problem.message.c_str());
      } else {
        std::printf("%s:%d: %s\n", path_.c_str(), problem.line, problem.message.c_str());
      }
    }
  }

  // The summary; false when standard output could not be written.
  bool Finish(std::size_t lines, std::size_t kept) {
    if (json_ != nullptr) {
      json_->EndArray();
      json_->Member("lines", lines);
      json_->Member("records_kept", kept);
      return json_->End();
    }
    if (lines_) {
      // The last line, the summary, is the one object without a code.
      const Json summary = {{"lines", lines}, {"records_kept", kept}, {"problems", count_}};
      return PrintJsonLine(summary, stdout) && !failed_;
    }
    const std::string found = count_ == 0 ? "no problems" : CountOf(count_, "problem", "problems");
    std::printf("%s: %s in %s, %s kept\n", path_.c_str(), found.c_str(), CountOf(lines, "line", "lines").c_str(),
                CountOf(kept, "record", "records").c_str());
    return true;
  }

  std::size_t count() const { return count_; }

 private:
  std::string path_;
  std::unique_ptr<JsonObjectStream> json_;  // only for the JSON form
  bool lines_;                              // the JSON Lines form
  bool failed_ = false;
  std::size_t count_ = 0;
};

}  // namespace

int RunTableCheck(const std::string& path, bool ifcGlobalIds, OutputFormat format) {
  TableReader reader(path);
  if (!reader.ok()) {
    std::fprintf(stderr, "velmora table check: %s\n", reader.error().c_str());
    return kExitTrouble;
  }
  CheckOptions options;
  options.ifcGlobalIds = ifcGlobalIds;
  ProblemOutput output(path, format);
  PlacedRecords kept;
  std::vector<TableProblem> problems;
  if (FindLinkProblem(reader.link(), problems)) {
    output.Print(problems);
    const bool written = output.Finish(0, 0);
    return std::fflush(stdout) == 0 && written ? kExitFound : kExitTrouble;
  }
  const bool read = reader.PlaceAll(kept, [&](const TableLine& line, const PlacedRecords::Replaced& replaced) {
    problems.clear();
    FindLineProblems(line, replaced, options, problems);
    output.Print(problems);
  });
  if (!read) {
    std::fflush(stdout);
    std::fprintf(stderr, "velmora table check: %s\n", reader.error().c_str());
    return kExitTrouble;
  }
  output.Print(FindKeptRecordProblems(kept));
  const bool written = output.Finish(reader.lineCount(), kept.size());
  if (std::fflush(stdout) != 0 || !written) return kExitTrouble;
  return output.count() == 0 ? kExitSuccess : kExitFound;
}

}  // namespace velmora_tool
