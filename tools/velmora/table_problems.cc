// SPDX-License-Identifier: Apache-2.0
// The checks of `velmora table check`. Line checks look at one line as the module's reader
// reads it; table checks look at the records the reader keeps, as a later exchange sees them.
#include "tools/velmora/table_problems.h"

#include <algorithm>
#include <map>
#include <set>
#include <unordered_map>

#include "tools/velmora/ifc_global_id.h"
#include "tools/velmora/text_output.h"
#include "velmora/platform/system/unicode_string.h"
#include "velmora/versioning/internal/line_reader.h"
#include "velmora/versioning/internal/table_line.h"

namespace velmora_tool {

namespace {

constexpr char kSeparator[] = "    ";
constexpr std::size_t kSeparatorLength = sizeof(kSeparator) - 1;

using Messages = std::vector<std::string>;

// The line without its line end, as the reader splits it.
std::string Content(const TableLine& line) {
  std::string text = line.bytes;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

// Separators as the reader finds them: the first, then the next one after it.
int SeparatorCount(const std::string& text) {
  int count = 0;
  for (std::size_t at = text.find(kSeparator); at != std::string::npos && count < 2;
       at = text.find(kSeparator, at + kSeparatorLength)) {
    ++count;
  }
  return count;
}

void CheckSkipped(const TableLine& line, const CheckOptions&, Messages& messages) {
  if (line.isRecord) return;
  if (line.tooLong) {
    messages.push_back("longer than " + std::to_string(velmora::versioning::kMaxLineLength) +
                       " bytes: the reader skips this line");
    return;
  }
  const std::size_t nul = line.bytes.find('\0');
  if (nul != std::string::npos) {
    messages.push_back("NUL byte at column " + std::to_string(nul + 1) + ": the reader skips this line");
    return;
  }
  switch (SeparatorCount(Content(line))) {
    case 0:
      messages.push_back("no separator (four spaces): the reader skips this line");
      break;
    case 1:
      messages.push_back("one separator only (four spaces): the reader skips this line");
      break;
    default:
      messages.push_back("the reader skips this line");
  }
}

void CheckCarriageReturns(const TableLine& line, const CheckOptions&, Messages& messages) {
  for (std::size_t at = line.bytes.find('\r'); at != std::string::npos; at = line.bytes.find('\r', at + 1)) {
    if (at + 1 < line.bytes.size() && line.bytes[at + 1] == '\n') continue;
    messages.push_back("carriage return without line feed at column " + std::to_string(at + 1));
  }
}

void CheckExtraSeparator(const TableLine& line, const CheckOptions&, Messages& messages) {
  if (!line.isRecord || line.targetId.find(kSeparator) == std::string::npos) return;
  messages.push_back("more than two separators: the target id reads as " + Quoted(line.targetId) +
                     "; four spaces in a source id or a date do not read back");
}

void CheckSpaceAtSeparator(const TableLine& line, const CheckOptions&, Messages& messages) {
  if (!line.isRecord) return;
  if (line.date.rfind(' ', 0) == 0 || line.targetId.rfind(' ', 0) == 0) {
    messages.push_back(
        "more than four spaces at a separator: a field that begins or ends with a space does not read back as "
        "written");
  }
}

// Writes the record as the module's writer would and reads the line back with its reader.
void CheckReadsBack(const TableLine& line, const CheckOptions&, Messages& messages) {
  if (!line.isRecord) return;
  std::string written;
  velmora::versioning::AppendTableLine(written, line.sourceId, line.date, line.targetId);
  RecordFields back;
  const bool readsBack = SplitTableLine(written, back);
  const struct {
    const char* name;
    const std::string& field;
    const std::string& reread;
  } fields[] = {{"source id", line.sourceId, back.sourceId},
                {"date", line.date, back.date},
                {"target id", line.targetId, back.targetId}};
  for (const auto& field : fields) {
    if (readsBack && field.reread == field.field) continue;
    messages.push_back(std::string("written again, the ") + field.name + " " + Quoted(field.field) +
                       (readsBack ? " would read back as " + Quoted(field.reread) : " would not read back"));
  }
}

void CheckIfcGlobalId(const TableLine& line, const CheckOptions& options, Messages& messages) {
  if (!options.ifcGlobalIds || !line.isRecord || line.IsRepresentation() || IsIfcGlobalId(line.targetId)) return;
  messages.push_back("target id " + Quoted(line.targetId) +
                     " is not an IFC GlobalId (22 characters of 0-9, A-Z, a-z, _ and $, the first one 0 to 3)");
}

using LineCheck = void (*)(const TableLine&, const CheckOptions&, Messages&);
constexpr LineCheck kLineChecks[] = {CheckSkipped,          CheckCarriageReturns, CheckExtraSeparator,
                                     CheckSpaceAtSeparator, CheckReadsBack,       CheckIfcGlobalId};

const TableLine& LineNumbered(const TableFile& table, int number) {
  return table.lines[static_cast<std::size_t>(number - 1)];
}

void FindDuplicates(const TableFile& table, std::vector<TableProblem>& problems) {
  for (const TableLine& line : table.lines) {
    if (!line.isRecord || line.replacedBy == 0) continue;
    const TableLine& later = LineNumbered(table, line.replacedBy);
    const std::string keeps = std::to_string(later.number);
    if (later.sourceId == line.sourceId) {
      problems.push_back({line.number, "duplicate source id " + Quoted(line.sourceId) + ", again on line " + keeps +
                                           ": the reader keeps line " + keeps + " and drops this record"});
    }
    if (later.targetId == line.targetId) {
      problems.push_back({line.number, "duplicate target id " + Quoted(line.targetId) + ", again on line " + keeps +
                                           ": the reader keeps line " + keeps + " and drops this record"});
    }
  }
}

// The writer follows each element record to the record whose target id is the element's source
// id, and that one to its "REP:TARGET:" partner; representation records it does not reach are
// left out of the next table it writes.
void FindUnreachedRepresentations(const std::vector<const TableLine*>& kept, std::vector<TableProblem>& problems) {
  std::unordered_map<std::string, const TableLine*> bySource;
  std::unordered_map<std::string, const TableLine*> byTarget;
  for (const TableLine* line : kept) {
    bySource[line->sourceId] = line;
    byTarget[line->targetId] = line;
  }
  std::set<const TableLine*> reached;
  for (const TableLine* element : kept) {
    if (element->IsRepresentation()) continue;
    const auto linked = byTarget.find(element->sourceId);
    if (linked == byTarget.end()) continue;
    reached.insert(linked->second);
    ORVUnicodeString partnerId = linked->second->sourceId.c_str();
    partnerId.ReplaceSubString("REP:SOURCE:", "REP:TARGET:");
    const auto partner = bySource.find(partnerId.ConvertToChar());
    if (partner != bySource.end()) reached.insert(partner->second);
  }
  for (const TableLine* line : kept) {
    if (!line->IsRepresentation() || reached.count(line) != 0) continue;
    problems.push_back({line->number, "representation record " + Quoted(line->sourceId) +
                                          " is reached by no element record: a write of the table leaves it out"});
  }
}

// The form of a date: each digit shown as 9 and each letter as a, the rest kept.
std::string FormOf(const std::string& date) {
  std::string form = date;
  for (char& c : form) {
    if (c >= '0' && c <= '9') {
      c = '9';
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
      c = 'a';
    }
  }
  return form;
}

// Dates are compared as text, which orders them only when they share one form; the form most
// element records use is taken as the table's, the earliest line breaking a tie.
void FindMixedDates(const std::vector<const TableLine*>& kept, std::vector<TableProblem>& problems) {
  std::map<std::string, std::pair<std::size_t, const TableLine*>> forms;
  for (const TableLine* line : kept) {
    if (line->IsRepresentation()) continue;
    auto& entry = forms[FormOf(line->date)];
    if (entry.second == nullptr) entry.second = line;
    ++entry.first;
  }
  if (forms.size() < 2) return;
  const TableLine* model = nullptr;
  std::size_t most = 0;
  for (const auto& form : forms) {
    const auto& [count, first] = form.second;
    if (count > most || (count == most && first->number < model->number)) {
      most = count;
      model = first;
    }
  }
  const std::string modelForm = FormOf(model->date);
  for (const TableLine* line : kept) {
    if (line->IsRepresentation() || FormOf(line->date) == modelForm) continue;
    problems.push_back({line->number, "date " + Quoted(line->date) + " is not of the form of line " +
                                          std::to_string(model->number) + "'s " + Quoted(model->date) +
                                          ": dates are compared as text"});
  }
}

}  // namespace

std::vector<TableProblem> FindTableProblems(const TableFile& table, const CheckOptions& options) {
  std::vector<TableProblem> problems;
  for (const TableLine& line : table.lines) {
    Messages messages;
    for (const LineCheck check : kLineChecks) check(line, options, messages);
    for (std::string& message : messages) problems.push_back({line.number, std::move(message)});
  }
  FindDuplicates(table, problems);
  const std::vector<const TableLine*> kept = table.KeptRecords();
  FindUnreachedRepresentations(kept, problems);
  FindMixedDates(kept, problems);
  std::stable_sort(problems.begin(), problems.end(),
                   [](const TableProblem& a, const TableProblem& b) { return a.line < b.line; });
  return problems;
}

}  // namespace velmora_tool
