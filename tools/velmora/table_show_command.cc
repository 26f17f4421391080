// SPDX-License-Identifier: Apache-2.0
// `velmora table show FILE [--format text|tsv|json]`: the records of a table file as the module
// would read them, in file order, each with its line, its kind, its three fields and, for a
// record the reader replaces, the line that replaces it. The file is only read.
#include <algorithm>
#include <cstdio>
#include <string>

#include "tools/velmora/commands.h"
#include "tools/velmora/json_output.h"
#include "tools/velmora/table_file.h"
#include "tools/velmora/text_output.h"

namespace velmora_tool {

namespace {

const char* KindOf(const TableLine& line) { return line.IsRepresentation() ? "representation" : "element"; }

void PrintText(const TableFile& table) {
  const std::string headings[] = {"Line", "Kind", "Source id", "Date", "Target id"};
  std::size_t widths[] = {4, 4, headings[2].size(), headings[3].size()};
  std::size_t elements = 0;
  std::size_t replaced = 0;
  for (const TableLine& line : table.lines) {
    if (!line.isRecord) continue;
    widths[0] = std::max(widths[0], std::to_string(line.number).size());
    widths[1] = std::max(widths[1], DisplayWidth(KindOf(line)));
    widths[2] = std::max(widths[2], DisplayWidth(Printable(line.sourceId)));
    widths[3] = std::max(widths[3], DisplayWidth(Printable(line.date)));
    elements += line.IsRepresentation() ? 0 : 1;
    replaced += line.replacedBy != 0 ? 1 : 0;
  }
  const auto row = [&](const std::string& number, const std::string& kind, const std::string& source,
                       const std::string& date, const std::string& target) {
    std::string text = std::string(widths[0] - number.size(), ' ') + number + "  " + PadRight(kind, widths[1]) + "  " +
                       PadRight(source, widths[2]) + "  " + PadRight(date, widths[3]) + "  " + target;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    std::printf("%s\n", text.c_str());
  };
  row(headings[0], headings[1], headings[2], headings[3], headings[4]);
  for (const TableLine& line : table.lines) {
    if (!line.isRecord) continue;
    std::string target = Printable(line.targetId);
    if (line.replacedBy != 0) target += "  (replaced by line " + std::to_string(line.replacedBy) + ")";
    row(std::to_string(line.number), KindOf(line), Printable(line.sourceId), Printable(line.date), target);
  }
  const std::size_t records = table.RecordCount();
  std::printf("%s in %s: %zu element, %zu representation; %zu replaced by a later line, %s skipped\n",
              CountOf(records, "record", "records").c_str(), CountOf(table.lines.size(), "line", "lines").c_str(),
              elements, records - elements, replaced, CountOf(table.lines.size() - records, "line", "lines").c_str());
}

void PrintTsv(const TableFile& table) {
  std::printf("line\tkind\tsource_id\tdate\ttarget_id\treplaced_by\n");
  for (const TableLine& line : table.lines) {
    if (!line.isRecord) continue;
    const std::string replacedBy = line.replacedBy != 0 ? std::to_string(line.replacedBy) : "";
    std::printf("%d\t%s\t%s\t%s\t%s\t%s\n", line.number, KindOf(line), TsvField(line.sourceId).c_str(),
                TsvField(line.date).c_str(), TsvField(line.targetId).c_str(), replacedBy.c_str());
  }
}

void PrintAsJson(const TableFile& table) {
  Json records = Json::array();
  Json skipped = Json::array();
  for (const TableLine& line : table.lines) {
    if (!line.isRecord) {
      skipped.push_back(line.number);
      continue;
    }
    Json record = {{"line", line.number},
                   {"kind", KindOf(line)},
                   {"source_id", line.sourceId},
                   {"date", line.date},
                   {"target_id", line.targetId}};
    if (line.replacedBy != 0) record["replaced_by"] = line.replacedBy;
    records.push_back(std::move(record));
  }
  PrintJson(Json{{"file", table.path}, {"records", std::move(records)}, {"skipped_lines", std::move(skipped)}}, stdout);
}

}  // namespace

int RunTableShow(const std::string& path, OutputFormat format) {
  TableFile table;
  std::string error;
  if (!ReadTableFile(path, table, error)) {
    std::fprintf(stderr, "velmora table show: %s\n", error.c_str());
    return kExitTrouble;
  }
  switch (format) {
    case OutputFormat::kTsv:
      PrintTsv(table);
      break;
    case OutputFormat::kJson:
      PrintAsJson(table);
      break;
    case OutputFormat::kText:
      PrintText(table);
      break;
  }
  return std::fflush(stdout) == 0 ? kExitSuccess : kExitTrouble;
}

}  // namespace velmora_tool
