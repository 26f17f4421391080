// SPDX-License-Identifier: Apache-2.0
// `velmora table check FILE [--ifc] [--format text|json]`: every problem of a table file as
// "FILE:LINE: message", then a summary line. Exit 1 when there is a problem. The problems of
// each line are printed as it is read; those of the records kept follow the last line.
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
  ProblemOutput(const std::string& path, OutputFormat format) : path_(path) {
    if (format != OutputFormat::kJson) return;
    json_ = std::make_unique<JsonObjectStream>(stdout);
    json_->Member("file", path);
    json_->BeginArray("problems");
  }

  void Print(const std::vector<TableProblem>& problems) {
    for (const TableProblem& problem : problems) {
      ++count_;
      if (json_ != nullptr) {
        json_->Element(Json{{"line", problem.line}, {"message", problem.message}});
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
    const std::string found = count_ == 0 ? "no problems" : CountOf(count_, "problem", "problems");
    std::printf("%s: %s in %s, %s kept\n", path_.c_str(), found.c_str(), CountOf(lines, "line", "lines").c_str(),
                CountOf(kept, "record", "records").c_str());
    return true;
  }

  std::size_t count() const { return count_; }

 private:
  std::string path_;
  std::unique_ptr<JsonObjectStream> json_;  // only for the JSON form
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
