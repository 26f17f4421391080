// SPDX-License-Identifier: Apache-2.0
// The checks of `velmora table check`. Line checks look at one line as the module's reader
// reads it; table checks look at the records the reader keeps, as a later exchange sees them.
// Fields in messages are quoted with each byte that is not UTF-8 written \xNN, so that no two
// messages about different ids read the same, in JSON either.
#include "tools/velmora/table_problems.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>
#include <unordered_set>

#include "tools/velmora/ifc_global_id.h"
#include "tools/velmora/text_output.h"
#include "velmora/platform/system/unicode_string.h"
#include "velmora/versioning/records/line_reader.h"
#include "velmora/versioning/records/table_line.h"

namespace velmora_tool {

namespace {

constexpr char kSeparator[] = "    ";
// sizeof counts the terminating NUL as well: 5 - 1 = 4.
constexpr std::size_t kSeparatorLength = sizeof(kSeparator) - 1;

// The codes, each spelled once.
constexpr char kSymbolicLink[] = "symbolic-link";
constexpr char kHardLink[] = "hard-link";
constexpr char kTooLong[] = "line-too-long";
constexpr char kNulByte[] = "nul-byte";
constexpr char kNoSeparator[] = "no-separator";
constexpr char kOneSeparator[] = "one-separator";
constexpr char kSkipped[] = "skipped-line";
constexpr char kNoLineEnd[] = "no-line-end";
constexpr char kCarriageReturn[] = "carriage-return";
constexpr char kExtraSeparator[] = "extra-separator";
constexpr char kSpaceAtSeparator[] = "space-at-separator";
constexpr char kNotReadBack[] = "not-read-back";
constexpr char kNotUtf8[] = "not-utf8";
constexpr char kNotGlobalId[] = "not-ifc-globalid";
constexpr char kDuplicateSource[] = "duplicate-source-id";
constexpr char kDuplicateTarget[] = "duplicate-target-id";
constexpr char kUnreachedRepresentation[] = "unreached-representation";
constexpr char kMixedDates[] = "mixed-date-form";

// A problem of one line before FindLineProblems adds the line number. The code points to one of
// the constants above and is not owned; the message owns its text.
struct Found {
  const char* code;
  std::string message;
};
using Messages = std::vector<Found>;

// The line without its line end, as the reader splits it.
std::string_view Content(const TableLine& line) {
  std::string_view text = line.bytes;
  // The line feed has to go first, or the carriage return before it would not be at the end. At
  // most one of each is taken: "a\r\r\n" leaves "a\r", and a last line "a\r" without a line feed
  // leaves "a".
  if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return text;
}

// Separators as the reader finds them: the first, then the next one after it.
int SeparatorCount(std::string_view text) {
  int count = 0;
  // The search goes on behind the whole separator, so matches do not overlap: five spaces in a row
  // count as one separator, eight as two. Counting stops at 2, as the callers need no more than
  // none, one or enough.
  for (std::size_t at = text.find(kSeparator); at != std::string_view::npos && count < 2;
       at = text.find(kSeparator, at + kSeparatorLength)) {
    ++count;
  }
  return count;
}

// Gives one reason at most for a skipped line, so the order of the tests decides which one is
// told.
void CheckSkipped(const TableLine& line, const CheckOptions&, Messages& messages) {
  if (line.isRecord) return;
  // Has to come first: bytes is empty for such a line, which would otherwise be reported as having
  // no separator.
  if (line.tooLong) {
    messages.push_back({kTooLong, "longer than " + std::to_string(velmora::versioning::kMaxLineLength) +
                                      " bytes: the reader skips this line"});
    return;
  }
  // Looked for before separators are counted, since a line with a NUL byte may well have both of
  // them. Columns count bytes from 1, so a NUL at offset 0 is at column 1.
  const std::size_t nul = line.bytes.find('\0');
  if (nul != std::string_view::npos) {
    messages.push_back({kNulByte, "NUL byte at column " + std::to_string(nul + 1) + ": the reader skips this line"});
    return;
  }
  // A count of 2 means the line has its separators and was skipped all the same; the message then
  // gives no cause.
  switch (SeparatorCount(Content(line))) {
    case 0:
      messages.push_back({kNoSeparator, "no separator (four spaces): the reader skips this line"});
      break;
    case 1:
      messages.push_back({kOneSeparator, "one separator only (four spaces): the reader skips this line"});
      break;
    default:
      messages.push_back({kSkipped, "the reader skips this line"});
  }
}

// Works on the raw bytes, as Content would take a carriage return off the end. Skipped lines are
// searched too, except those too long, whose bytes are empty.
void CheckCarriageReturns(const TableLine& line, const CheckOptions&, Messages& messages) {
  for (std::size_t at = line.bytes.find('\r'); at != std::string_view::npos; at = line.bytes.find('\r', at + 1)) {
    // Only the return directly before a line feed is part of a line end. In "a\r\r\n" the one at
    // column 2 is reported and the one at column 3 passed over; a return that is the last byte of
    // the file is reported.
    if (at + 1 < line.bytes.size() && line.bytes[at + 1] == '\n') continue;
    messages.push_back({kCarriageReturn, "carriage return without line feed at column " + std::to_string(at + 1)});
  }
}

void CheckExtraSeparator(const TableLine& line, const CheckOptions&, Messages& messages) {
  // The line is split at its first two separators, so a third can only be inside the target id: "a
  // b    c    d" gives the target id "c    d".
  if (!line.isRecord || line.fields.targetId.find(kSeparator) == std::string::npos) return;
  messages.push_back({kExtraSeparator, "more than two separators: the target id reads as " +
                                           QuotedBytes(line.fields.targetId) +
                                           "; four spaces in a source id or a date do not read back"});
}

void CheckSpaceAtSeparator(const TableLine& line, const CheckOptions&, Messages& messages) {
  if (!line.isRecord) return;
  // The first four spaces of a run are the separator, so a fifth one starts the next field: "a",
  // five spaces and "b" give a date " b". Whether it was meant to end the source id cannot be
  // told, so only the starts of the date and the target id are looked at. rfind with position 0
  // can match nowhere but at the start.
  if (line.fields.date.rfind(' ', 0) == 0 || line.fields.targetId.rfind(' ', 0) == 0) {
    messages.push_back({kSpaceAtSeparator,
                        "more than four spaces at a separator: a field that begins or ends with a space does not "
                        "read back as written"});
  }
}

// Writes the record as the module's writer would and reads the line back with its reader.
void CheckReadsBack(const TableLine& line, const CheckOptions&, Messages& messages) {
  // Most of the work below is for the message only; a record that reads back leaves here without
  // being written and split again.
  if (!line.isRecord ||
      velmora::versioning::LineReadsBack(line.fields.sourceId, line.fields.date, line.fields.targetId)) {
    return;
  }
  std::string written;
  velmora::versioning::AppendTableLine(written, line.fields.sourceId, line.fields.date, line.fields.targetId);
  RecordFields back;
  // When the written line is no record, SplitTableLine leaves back empty, so the flag has to be
  // asked before its fields mean anything.
  const bool readsBack = SplitTableLine(written, back);
  const struct {
    const char* name;
    const std::string& field;
    const std::string& reread;
  } fields[] = {{"source id", line.fields.sourceId, back.sourceId},
                {"date", line.fields.date, back.date},
                {"target id", line.fields.targetId, back.targetId}};
  for (const auto& field : fields) {
    // If the line splits again, only the fields that differ are reported; if it does not, all
    // three are.
    if (readsBack && field.reread == field.field) continue;
    messages.push_back(
        {kNotReadBack, std::string("written again, the ") + field.name + " " + QuotedBytes(field.field) +
                           (readsBack ? " would read back as " + QuotedBytes(field.reread) : " would not read back")});
  }
}

// Only the last line can end without "\n": the file stops inside a line, as an interrupted write
// or copy leaves it. The reader still takes what there is.
void CheckLineEnd(const TableLine& line, const CheckOptions&, Messages& messages) {
  // Asked of skipped lines too. The flag comes from the line stream and not from bytes, which
  // would be empty for a line too long.
  if (line.hasLineEnd) return;
  messages.push_back({kNoLineEnd, "no line end: the file ends inside this line, as a write cut short leaves it"});
}

void CheckIfcGlobalId(const TableLine& line, const CheckOptions& options, Messages& messages) {
  // Representation records are passed over: their target ids are what FindUnreachedRepresentations
  // matches with the source ids of elements.
  if (!options.ifcGlobalIds || !line.isRecord || line.IsRepresentation() || IsIfcGlobalId(line.fields.targetId)) return;
  messages.push_back({kNotGlobalId, "target id " + QuotedBytes(line.fields.targetId) +
                                        " is not an IFC GlobalId (22 characters of 0-9, A-Z, a-z, _ and $, the "
                                        "first one 0 to 3)"});
}

// A caller that names elements by text (UTF-8) never names an id with other bytes, and JSON
// shows them only in the id's hex member.
void CheckUtf8(const TableLine& line, const CheckOptions&, Messages& messages) {
  if (!line.isRecord) return;
  const struct {
    const char* name;
    const std::string& id;
  } ids[] = {{"source id", line.fields.sourceId}, {"target id", line.fields.targetId}};
  for (const auto& id : ids) {
    // An offset from 0, shown from 1: for the bytes "Wand-\xE9tage" it is 5, and the message says
    // byte 6, 0xE9. Only the first bad byte of an id is named.
    const std::size_t at = FirstByteNotUtf8(id.id);
    if (at == std::string::npos) continue;
    char byte[8];
    // Without the cast a byte such as E9 would be negative where char is signed and print as
    // FFFFFFE9. "0xE9" and its NUL take 5 of the 8 bytes.
    std::snprintf(byte, sizeof(byte), "0x%02X", static_cast<unsigned char>(id.id[at]));
    messages.push_back({kNotUtf8, std::string(id.name) + " " + QuotedBytes(id.id) + " is not UTF-8 (byte " +
                                      std::to_string(at + 1) + " of it, " + byte + ")"});
  }
}

using LineCheck = void (*)(const TableLine&, const CheckOptions&, Messages&);
// The order here is the order of the messages for one line. Each check is called for skipped lines
// as well, so one that needs the fields has to test isRecord itself.
constexpr LineCheck kLineChecks[] = {CheckSkipped,        CheckLineEnd,          CheckCarriageReturns,
                                     CheckExtraSeparator, CheckSpaceAtSeparator, CheckReadsBack,
                                     CheckUtf8,           CheckIfcGlobalId};

// The reader replaces an earlier record with the same source id or target id by this one.
void FindReplaced(const TableLine& line, const PlacedRecords::Replaced& replaced, Messages& messages) {
  const struct {
    const char* code;
    const char* id;
    const std::string& value;
    int earlier;
  } sames[] = {{kDuplicateSource, "source", line.fields.sourceId, replaced.sameSource},
               {kDuplicateTarget, "target", line.fields.targetId, replaced.sameTarget}};
  for (const auto& same : sames) {
    if (same.earlier == 0) continue;
    const std::string earlier = std::to_string(same.earlier);
    messages.push_back({same.code, std::string("duplicate ") + same.id + " id " + QuotedBytes(same.value) +
                                       " of line " + earlier + ": the reader drops line " + earlier +
                                       " and keeps this record"});
  }
}

// The writer follows each element record to the record whose target id is the element's source
// id, and that one to its "REP:TARGET:" partner; representation records it does not reach are
// left out of the next table it writes.
void FindUnreachedRepresentations(const PlacedRecords& kept, std::vector<TableProblem>& problems) {
  if (kept.representations() == 0) return;
  // Records are told apart by address, so this relies on ForEach, WithTarget and WithSource giving
  // the same object for the same record.
  std::unordered_set<const PlacedRecord*> reached;
  // This pass has to end before the next begins, since an element may come after the
  // representation records it reaches. For an element "wall-01", the record "REP:SOURCE:7" with
  // target id "wall-01" is reached first, then the one with source id "REP:TARGET:7".
  kept.ForEach([&](const PlacedRecord& element) {
    if (element.IsRepresentation()) return;
    const PlacedRecord* linked = kept.WithTarget(element.sourceId());
    if (linked == nullptr) return;
    // The linked record may be an element too; that has no effect, as the second pass looks at
    // representation records only.
    reached.insert(linked);
    ORVUnicodeString partnerId = std::string(linked->sourceId()).c_str();
    // An id without "REP:SOURCE:" stays as it is, and the lookup below then leads to no partner
    // with another id.
    partnerId.ReplaceSubString("REP:SOURCE:", "REP:TARGET:");
    const PlacedRecord* partner = kept.WithSource(partnerId.ConvertToChar());
    if (partner != nullptr) reached.insert(partner);
  });
  kept.ForEach([&](const PlacedRecord& record) {
    if (!record.IsRepresentation() || reached.count(&record) != 0) return;
    problems.push_back({record.line(), kUnreachedRepresentation,
                        "representation record " + QuotedBytes(std::string(record.sourceId())) +
                            " is reached by no element record: a write of the table leaves it out"});
  });
}

// The form of a date: each digit shown as 9 and each letter as a, the rest kept.
std::string FormOf(std::string_view date) {
  // Length and punctuation are kept: "2024-03-01" becomes "9999-99-99" and "1 Mar 2024" becomes "9
  // aaa 9999", so "1" and "01" are different forms. Only ASCII letters and digits are mapped.
  std::string form(date);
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
void FindMixedDates(const PlacedRecords& kept, std::vector<TableProblem>& problems) {
  // For each form, the number of element records that use it and the first of them that ForEach
  // gives. A new entry starts as zero and null.
  std::map<std::string, std::pair<std::size_t, const PlacedRecord*>> forms;
  kept.ForEach([&](const PlacedRecord& record) {
    if (record.IsRepresentation()) return;
    auto& entry = forms[FormOf(record.date())];
    if (entry.second == nullptr) entry.second = &record;
    ++entry.first;
  });
  // Leaves for a table without element records too, so model is set by the loop below before it is
  // used.
  if (forms.size() < 2) return;
  const PlacedRecord* model = nullptr;
  std::size_t most = 0;
  for (const auto& form : forms) {
    const auto& [count, first] = form.second;
    if (count > most || (count == most && first->line() < model->line())) {
      most = count;
      model = first;
    }
  }
  const std::string modelForm = FormOf(model->date());
  const std::string modelDate(model->date());
  kept.ForEach([&](const PlacedRecord& record) {
    // Such a date can sort wrongly: "9.4.2024" comes after "10.4.2024" as text, though it is a day
    // earlier, and their forms "9.9.9999" and "99.9.9999" differ.
    if (record.IsRepresentation() || FormOf(record.date()) == modelForm) return;
    problems.push_back({record.line(), kMixedDates,
                        "date " + QuotedBytes(std::string(record.date())) + " is not of the form of line " +
                            std::to_string(model->line()) + "'s " + QuotedBytes(modelDate) +
                            ": dates are compared as text"});
  });
}

}  // namespace

// Has an entry for each code constant above, in the same order; a code added there needs its entry
// here by hand.
const ProblemKind kProblemKinds[] = {
    {kSymbolicLink, "the file is a symbolic link (on Windows also a junction): the module reads no table there"},
    {kHardLink, "the file has other names (hard links) and is another user's: the module reads no table there"},
    {kTooLong, "a line longer than the reader's limit, which it skips"},
    {kNulByte, "a line with a NUL byte, which the reader skips"},
    {kNoSeparator, "a line without four spaces, which the reader skips"},
    {kOneSeparator, "a line with one separator only, which the reader skips"},
    {kSkipped, "another line the reader skips"},
    {kNoLineEnd, "a last line without a line end, as a write cut short leaves it"},
    {kCarriageReturn, "a carriage return without a line feed"},
    {kExtraSeparator, "more than two separators: the rest goes into the target id"},
    {kSpaceAtSeparator, "a field that begins or ends with a space"},
    {kNotReadBack, "a field that a write of the table would not read back as it is"},
    {kNotUtf8, "a source or target id that is not UTF-8"},
    {kNotGlobalId, "(with --ifc) an element's target id that is not an IFC GlobalId"},
    {kDuplicateSource, "a record that replaces an earlier one with its source id"},
    {kDuplicateTarget, "a record that replaces an earlier one with its target id"},
    {kUnreachedRepresentation, "a representation record that no element record reaches"},
    {kMixedDates, "a date of another form than most"},
};
// Taken from the array itself, so it follows when an entry is added.
const std::size_t kProblemKindCount = sizeof(kProblemKinds) / sizeof(kProblemKinds[0]);

bool FindLinkProblem(TableLink link, std::vector<TableProblem>& problems) {
  switch (link) {
    case TableLink::kNone:
      return false;
    case TableLink::kSymbolic:
      problems.push_back({0, kSymbolicLink,
                          "a symbolic link: the module reads no table through a link, so an exchange finds none here"});
      return true;
    case TableLink::kOtherUsersHardLink:
      problems.push_back({0, kHardLink,
                          "a file with other names (hard links) that is another user's: the module reads no table "
                          "there, so an exchange finds none here"});
      return true;
  }
  // Reached only by a value that is none of the enumerators.
  return false;
}

// Writes to stderr, which keeps the note out of what a command prints on stdout. The link messages
// begin with "a" because they are put after "is" here; a new one has to fit that sentence.
void NoteRefusedLink(const char* command, const std::string& path, TableLink link) {
  std::vector<TableProblem> problems;
  if (!FindLinkProblem(link, problems)) return;
  std::fprintf(stderr, "%s: note: %s is %s; read as it was given\n", command, path.c_str(),
               problems.front().message.c_str());
}

void FindLineProblems(const TableLine& line, const PlacedRecords::Replaced& replaced, const CheckOptions& options,
                      std::vector<TableProblem>& problems) {
  Messages messages;
  // A TableLine is valid only during the visitor's call, so the checks copy what they quote into
  // messages, and the problems can outlive the line.
  for (const LineCheck check : kLineChecks) check(line, options, messages);
  FindReplaced(line, replaced, messages);
  for (Found& found : messages) problems.push_back({line.number, found.code, std::move(found.message)});
}

// Needs every line placed first: a later line can still drop a record or reach a representation
// record.
std::vector<TableProblem> FindKeptRecordProblems(const PlacedRecords& kept) {
  std::vector<TableProblem> problems;
  FindUnreachedRepresentations(kept, problems);
  FindMixedDates(kept, problems);
  std::stable_sort(problems.begin(), problems.end(),
                   [](const TableProblem& a, const TableProblem& b) { return a.line < b.line; });
  return problems;
}

}  // namespace velmora_tool
