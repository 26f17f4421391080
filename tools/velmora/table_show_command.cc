// SPDX-License-Identifier: Apache-2.0
// `velmora table show FILE [--format text|tsv|json|jsonl]`: the records of a table file as the module
// would read them, in file order, each with its line, its kind and its three fields. The file
// is only read, and streamed: each record is printed as it is read, in memory that does not
// grow with the file. Which records a later line replaces is what `table check` tells.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tools/velmora/commands.h"
#include "tools/velmora/json_output.h"
#include "tools/velmora/table_file.h"
#include "tools/velmora/table_json.h"
#include "tools/velmora/table_problems.h"
#include "tools/velmora/text_output.h"

namespace velmora_tool {

namespace {

const char* KindOf(const TableLine& line) { return line.IsRepresentation() ? "representation" : "element"; }

// Counts for the summary of the text form.
struct ShowCounts {
  std::size_t lines = 0;
  std::size_t elements = 0;
  std::size_t representations = 0;
};

// The text form: a table whose columns are as wide as the first rows need (read ahead up to a
// bounded number), widening from there on for a longer field.
class TextTable {
 public:
  void Add(const TableLine& line) {
    Row row{std::to_string(line.number), KindOf(line), Printable(line.fields.sourceId), Printable(line.fields.date),
            Printable(line.fields.targetId)};
    if (pending_ != nullptr) {
      pendingBytes_ += row.source.size() + row.date.size() + row.target.size();
      pending_->push_back(std::move(row));
      if (pending_->size() >= kReadAhead || pendingBytes_ >= kReadAheadBytes) Flush();
      return;
    }
    Print(row);
  }

  // Prints the rows read ahead; each later one is printed as it comes.
  void Flush() {
    if (pending_ == nullptr) return;
    for (const Row& row : *pending_) Widen(row);
    PrintRow(headings_);
    for (const Row& row : *pending_) PrintRow(row);
    pending_.reset();
  }

 private:
  struct Row {
    std::string number;
    std::string kind;
    std::string source;
    std::string date;
    std::string target;
  };
  static constexpr std::size_t kReadAhead = 64;
  static constexpr std::size_t kReadAheadBytes = 64 * 1024;

  void Widen(const Row& row) {
    widths_[0] = std::max(widths_[0], row.number.size());
    widths_[1] = std::max(widths_[1], DisplayWidth(row.kind));
    widths_[2] = std::max(widths_[2], DisplayWidth(row.source));
    widths_[3] = std::max(widths_[3], DisplayWidth(row.date));
  }
  void Print(const Row& row) {
    Widen(row);
    PrintRow(row);
  }
  void PrintRow(const Row& row) const {
    std::string text = std::string(widths_[0] - std::min(widths_[0], row.number.size()), ' ') + row.number + "  " +
                       PadRight(row.kind, widths_[1]) + "  " + PadRight(row.source, widths_[2]) + "  " +
                       PadRight(row.date, widths_[3]) + "  " + row.target;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stdout);
  }

  const Row headings_{"Line", "Kind", "Source id", "Date", "Target id"};
  std::size_t widths_[4] = {4, 4, 9, 4};
  std::unique_ptr<std::vector<Row>> pending_ = std::make_unique<std::vector<Row>>();
  std::size_t pendingBytes_ = 0;
};

void PrintSummary(const ShowCounts& counts) {
  const std::size_t records = counts.elements + counts.representations;
  std::printf("%s in %s: %zu element, %zu representation; %s skipped\n", CountOf(records, "record", "records").c_str(),
              CountOf(counts.lines, "line", "lines").c_str(), counts.elements, counts.representations,
              CountOf(counts.lines - records, "line", "lines").c_str());
}

// The record's JSON object, compact or as PrintJson would write it, built without a JSON value:
// the records of a big table are many.
std::string RecordJson(const TableLine& line, bool compact) {
  JsonMembers record(compact);
  record.Number("line", line.number);
  record.Name("kind", KindOf(line));
  record.Field("source_id", line.fields.sourceId);
  record.Field("date", line.fields.date);
  record.Field("target_id", line.fields.targetId);
  return record.Finish();
}

// Skipped lines, kept as runs of consecutive numbers so that a file of blank lines costs one.
class SkippedLines {
 public:
  void Add(int number) {
    if (!runs_.empty() && runs_.back().second + 1 == number) {
      runs_.back().second = number;
    } else {
      runs_.emplace_back(number, number);
    }
  }
  void Print(JsonObjectStream& json) const {
    json.BeginArray("skipped_lines");
    for (const auto& [first, last] : runs_) {
      for (int number = first; number <= last; ++number) json.Element(number);
    }
    json.EndArray();
  }

 private:
  std::vector<std::pair<int, int>> runs_;
};

}  // namespace

bool TableRecordsJson(const std::string& path, Json& shown, std::string& error) {
  TableReader reader(path);
  Json records = Json::array();
  Json skipped = Json::array();
  const bool read = reader.ok() && reader.ForEach([&](const TableLine& line) {
    if (!line.isRecord) {
      skipped.push_back(line.number);
      return;
    }
    Json record = {{"line", line.number}, {"kind", KindOf(line)}};
    SetField(record, "source_id", line.fields.sourceId);
    SetField(record, "date", line.fields.date);
    SetField(record, "target_id", line.fields.targetId);
    records.push_back(std::move(record));
  });
  if (!read) {
    error = reader.error();
    return false;
  }
  shown = Json{{"file", path}, {"records", std::move(records)}, {"skipped_lines", std::move(skipped)}};
  return true;
}

int RunTableShow(const std::string& path, OutputFormat format) {
  TableReader reader(path);
  if (!reader.ok()) {
    std::fprintf(stderr, "velmora table show: %s\n", reader.error().c_str());
    return kExitTrouble;
  }
  NoteRefusedLink("velmora table show", path, reader.link());
  bool written = true;
  bool read = false;
  ShowCounts counts;
  switch (format) {
    case OutputFormat::kTsv:
      std::printf("line\tkind\tsource_id\tdate\ttarget_id\n");
      read = reader.ForEach([](const TableLine& line) {
        if (!line.isRecord) return;
        std::printf("%d\t%s\t%s\t%s\t%s\n", line.number, KindOf(line), TsvField(line.fields.sourceId).c_str(),
                    TsvField(line.fields.date).c_str(), TsvField(line.fields.targetId).c_str());
      });
      break;
    case OutputFormat::kJson: {
      JsonObjectStream json(stdout);
      json.Member("file", path);
      json.BeginArray("records");
      SkippedLines skipped;
      read = reader.ForEach([&](const TableLine& line) {
        if (line.isRecord) {
          json.ElementText(RecordJson(line, false));
        } else {
          skipped.Add(line.number);
        }
      });
      if (!read) break;
      json.EndArray();
      skipped.Print(json);
      written = json.End();
      break;
    }
    case OutputFormat::kJsonLines:
      read = reader.ForEach([&](const TableLine& line) {
        if (!line.isRecord) return;
        std::string text = RecordJson(line, true);
        text.push_back('\n');
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) written = false;
      });
      break;
    case OutputFormat::kText: {
      TextTable table;
      read = reader.ForEach([&](const TableLine& line) {
        ++counts.lines;
        if (!line.isRecord) return;
        ++(line.IsRepresentation() ? counts.representations : counts.elements);
        table.Add(line);
      });
      if (!read) break;
      table.Flush();
      PrintSummary(counts);
      break;
    }
  }
  if (!read) {
    std::fflush(stdout);
    std::fprintf(stderr, "velmora table show: %s\n", reader.error().c_str());
    return kExitTrouble;
  }
  return std::fflush(stdout) == 0 && written ? kExitSuccess : kExitTrouble;
}

}  // namespace velmora_tool
