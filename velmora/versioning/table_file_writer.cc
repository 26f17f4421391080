// SPDX-License-Identifier: Apache-2.0
// Writing the versioning table back at the end of an exchange: to one table file, or to one file
// per element record. Every file is written under a new temporary name and renamed into place
// once whole and on the disk, so a reader of the final name finds the old file or the new one.
#include <cerrno>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "velmora/durable_files/durable_files.h"
#include "velmora/platform/system/unicode_string.h"
#include "velmora/versioning/internal/table_file_io.h"
#include "velmora/versioning/private/lifecycle_flag.h"
#include "velmora/versioning/records/table_line.h"
#include "velmora/versioning/records/table_paths.h"
#include "velmora/versioning/records/windows_names.h"

namespace velmora {
namespace versioning {

namespace {

// Lines are handed to the system in pieces of about this many bytes rather than one by one.
constexpr std::string::size_type kWritePiece = 64 * 1024;

// Names tried for a temporary file before giving up: each is new and unpredictable, so one is
// taken only when somebody planted it.
constexpr int kTemporaryTries = 16;

// Appends the line of (sourceId, date, targetId) when it reads back as these fields; otherwise
// the record stays in memory only, which outcome tells.
void AppendIfItReadsBack(std::string& lines, std::string_view sourceId, std::string_view date,
                         std::string_view targetId, CloseOutcome& outcome) {
  if (LineReadsBack(sourceId, date, targetId)) {
    AppendTableLine(lines, sourceId, date, targetId);
  } else {
    outcome.Fail(EILSEQ);
  }
}

// Appends the lines of the representation records linked to element: the record whose TargetID
// is the element's SourceID, then its "REP:TARGET:" partner (the same line again when the first
// has no "REP:SOURCE:" in its SourceID, as stored files have it).
void AppendLinkedRepresentationLines(std::string& lines, const IFCMappingData& element, const RecordTables& tables,
                                     CloseOutcome& outcome) {
  const IFCMappingData* linked = tables.FindByTarget(element.SourceID().View());
  if (linked == nullptr) return;
  AppendIfItReadsBack(lines, linked->SourceID().View(), kRepresentationDate, element.SourceID().View(), outcome);
  ORVUnicodeString partnerId(linked->SourceID().text);
  partnerId.ReplaceSubString("REP:SOURCE:", "REP:TARGET:");
  const IFCMappingData* partner = tables.FindBySource(ViewOf(partnerId));
  if (partner != nullptr) {
    AppendIfItReadsBack(lines, ViewOf(partnerId), kRepresentationDate, partner->TargetID().View(), outcome);
  }
}

// The lines of one element record, under the lifecycle flag with its linked representation
// records; none when its own line would not read back.
void AppendElementLines(std::string& lines, const IFCMappingData& record, const RecordTables& tables,
                        bool withRepresentations, CloseOutcome& outcome) {
  if (!LineReadsBack(record.SourceID().View(), record.ModificationDate(), record.TargetID().View())) {
    outcome.Fail(EILSEQ);
    return;
  }
  AppendTableLine(lines, record.SourceID().View(), record.ModificationDate(), record.TargetID().View());
  if (withRepresentations) AppendLinkedRepresentationLines(lines, record, tables, outcome);
}

// A temporary file of this exchange, removed when it was not renamed into place.
class Temporary {
 public:
  Temporary() = default;
  ~Temporary() { Discard(); }
  Temporary(Temporary&& other) noexcept : finalPath_(std::move(other.finalPath_)), path_(std::move(other.path_)) {
    other.path_.clear();
  }
  Temporary& operator=(Temporary&&) = delete;
  Temporary(const Temporary&) = delete;

  // Creates a new temporary file for finalPath, open in file. 0, else the failure.
  int Create(const std::string& finalPath, const std::string& tableName, TableExchange& exchange,
             durable_files::NewFile& file) {
    finalPath_ = finalPath;
    bool shortForm = false;
    for (int tries = 0; tries < kTemporaryTries; ++tries) {
      const BesideNames names = TemporaryNames(finalPath, tableName, exchange.Number(), exchange.NextCount());
      // Known before the file exists, so that nothing that fails later can leave it behind.
      path_ = shortForm ? names.shortForm : names.longForm;
      const int created = file.Create(path_);
      if (created == 0) return 0;
      path_.clear();
      if (created == ENAMETOOLONG && !shortForm) {
        shortForm = true;
      } else if (created != EEXIST) {
        return created;
      }
    }
    return EEXIST;
  }
  // Renames the file into place; 0, else the failure, the file then removed.
  int Commit() {
    const int renamed = durable_files::RenameReplacing(path_, finalPath_);
    if (renamed != 0) Discard();
    path_.clear();
    return renamed;
  }
  void Discard() {
    if (!path_.empty()) durable_files::RemoveFile(path_);
    path_.clear();
  }
  const std::string& path() const { return path_; }
  const std::string& finalPath() const { return finalPath_; }

 private:
  std::string finalPath_;
  std::string path_;
};

// The failure of the lock of the table file at path: that of its read in this exchange, else
// that of taking its lock.
int LockFailure(const std::string& path, TableExchange& exchange) {
  const int readFailure = exchange.ReadFailure(path);
  return readFailure != 0 ? readFailure : exchange.Acquire(path);
}

// The table name of the per-element file of the record with sourceId in a close of name.
std::string ElementName(const std::string& name, const ORVUnicodeString& sourceId) {
  return (ORVUnicodeString(name.c_str()) + sourceId).ConvertToChar();
}

// Whether the record with sourceId may have a file of its own: the source id comes from the
// exchanged data, and one that is not a plain name would put the file elsewhere, and so would a
// file name that the system routes to a device or a stream.
bool MayHaveAFile(const std::string& name, const ORVUnicodeString& sourceId) {
  return IsPlainNamePart(sourceId) && NamesATableFileHere(ElementName(name, sourceId));
}

// The per-element files of a close that are one file on this system's file systems with the file
// of another record of the same close: on Windows "ABC" and "abc" name one file. Neither record
// of such a pair gets a file, as either would overwrite the other's; both stay in memory.
std::unordered_set<std::string> FilesSharedByCase(const std::string& directory, const std::string& name,
                                                  const RecordTables& tables) {
  std::unordered_set<std::string> shared;
  if (!kNamesFoldCase) return shared;
  std::unordered_map<std::string, std::string> firstByFolded;
  const int size = tables.Size();
  for (int i = 0; i < size; ++i) {
    const IFCMappingData* record = tables.At(i);
    if (record->IsRepresentation()) continue;
    const ORVUnicodeString sourceId(record->SourceID().text);
    if (!MayHaveAFile(name, sourceId)) continue;
    const std::string path = TableFilePath(directory, ElementName(name, sourceId).c_str());
    const auto placed = firstByFolded.emplace(CaseFoldedHere(FileNameOf(path)), path);
    if (!placed.second) {
      shared.insert(placed.first->second);
      shared.insert(path);
    }
  }
  return shared;
}

// Writes, flushes and closes file; 0, else the first failure.
int Finish(durable_files::NewFile& file, const std::string& lines, bool flush) {
  int failure = file.Write(lines.data(), lines.size());
  if (failure == 0 && flush) failure = file.Sync();
  const int closed = file.Close();
  return failure != 0 ? failure : closed;
}

}  // namespace

void WriteSingleTable(const std::string& name, const RecordTables& tables, TableExchange& exchange,
                      CloseOutcome& outcome) {
  // A name that the system would route to a device or change gets no file.
  if (!NamesATableFileHere(name)) return outcome.Incomplete(EINVAL);
  const std::string tablePath = TableFilePath(TableDirectory("E:/"), name.c_str());
  const int refused = LockFailure(tablePath, exchange);
  if (refused != 0) return outcome.Incomplete(refused);
  exchange.RemoveDeadTemporaries(tablePath, name);
  const bool withRepresentations = velmora::versioning::LifecycleWithShapeRepFlag() != 0;
  // The temporary goes after its file is closed (declared first, destroyed last).
  Temporary temporary;
  durable_files::NewFile file;
  std::string lines;
  const int size = tables.Size();
  for (int i = 0; i < size; ++i) {
    const IFCMappingData* record = tables.At(i);
    if (record->IsRepresentation()) continue;
    const std::size_t before = lines.size();
    AppendElementLines(lines, *record, tables, withRepresentations, outcome);
    // Created at the first line, so a table without one leaves no file behind.
    if (lines.size() > before && !file.IsOpen() && temporary.path().empty()) {
      const int created = temporary.Create(tablePath, name, exchange, file);
      if (created != 0) return outcome.Incomplete(created);
    }
    if (lines.size() >= kWritePiece) {
      const int written = file.Write(lines.data(), lines.size());
      if (written != 0) return outcome.Incomplete(written);
      lines.clear();
    }
  }
  if (temporary.path().empty()) return;
  int failure = Finish(file, lines, true);
  if (failure == 0) failure = temporary.Commit();
  if (failure != 0) return outcome.Incomplete(failure);
  // Renamed: the directory's new entry on the disk too. A folder that cannot be flushed is
  // reported, but the new table is in place.
  const int synced = durable_files::SyncFolder(DirectoryOf(tablePath));
  if (synced != 0) outcome.Fail(synced);
}

void WritePerElementFiles(const std::string& name, const RecordTables& tables, TableExchange& exchange,
                          CloseOutcome& outcome) {
  const std::string directory = TableDirectory("E:/");
  const std::string tablePath = TableFilePath(directory, name.c_str());
  // The table's own name, held against another close of its files; its file is not written, so
  // a failed read of it keeps nothing from being written.
  const int refused = exchange.Acquire(tablePath);
  if (refused != 0) return outcome.Incomplete(refused);
  exchange.RemoveDeadTemporaries(tablePath, name);
  const bool withRepresentations = velmora::versioning::LifecycleWithShapeRepFlag() != 0;
  const std::unordered_set<std::string> sharedByCase = FilesSharedByCase(directory, name, tables);
  std::vector<Temporary> staged;
  std::string lines;
  const int size = tables.Size();
  for (int i = 0; i < size; ++i) {
    const IFCMappingData* record = tables.At(i);
    if (record->IsRepresentation()) continue;
    const ORVUnicodeString sourceId(record->SourceID().text);
    if (!MayHaveAFile(name, sourceId)) {
      outcome.Fail(EINVAL);
      continue;
    }
    const std::string elementPath = TableFilePath(directory, ElementName(name, sourceId).c_str());
    if (sharedByCase.count(elementPath) != 0) {
      outcome.Fail(EEXIST);
      continue;
    }
    // A file whose read failed keeps what it holds.
    const int readFailure = exchange.ReadFailure(elementPath);
    if (readFailure != 0) {
      outcome.Fail(readFailure);
      continue;
    }
    lines.clear();
    AppendElementLines(lines, *record, tables, withRepresentations, outcome);
    if (lines.empty()) continue;
    Temporary temporary;
    durable_files::NewFile file;
    int failure = temporary.Create(elementPath, name, exchange, file);
    // Flushed below, all together.
    if (failure == 0) failure = Finish(file, lines, false);
    if (failure != 0) {
      outcome.Incomplete(failure);
      continue;
    }
    staged.push_back(std::move(temporary));
  }
  if (staged.empty()) return;
  std::vector<std::string> paths;
  paths.reserve(staged.size());
  for (const Temporary& file : staged) paths.push_back(file.path());
  const int flushed = durable_files::SyncFiles(paths);
  if (flushed != 0) return outcome.Incomplete(flushed);
  for (Temporary& file : staged) {
    // Under the element name's lock, as any table file, unless another exchange holds it.
    bool taken = false;
    int failure = exchange.TryTake(file.finalPath(), taken);
    if (failure == 0) failure = file.Commit();
    if (taken) exchange.GiveBack(file.finalPath());
    if (failure != 0) outcome.Incomplete(failure);
  }
  const int synced = durable_files::SyncFolder(DirectoryOf(tablePath));
  if (synced != 0) outcome.Fail(synced);
}

}  // namespace versioning
}  // namespace velmora
