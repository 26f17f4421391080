// SPDX-License-Identifier: Apache-2.0
// Writing the versioning table back at the end of an exchange: to one table file, or to one file
// per element record. Every file is written under a new temporary name and renamed into place
// once whole and on the disk, so a reader of the final name finds the old file or the new one.
#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "velmora/durable_files/durable_files.h"
#include "velmora/platform/system/unicode_string.h"
#include "velmora/versioning/internal/line_pieces.h"
#include "velmora/versioning/internal/table_file_io.h"
#include "velmora/versioning/private/lifecycle_flag.h"
#include "velmora/versioning/records/table_line.h"
#include "velmora/versioning/records/table_paths.h"
#include "velmora/versioning/records/windows_names.h"

namespace velmora {
namespace versioning {

namespace {

// Lines are handed to the system in pieces of about this many bytes rather than one by one: few
// enough calls that their cost is lost beside the copying.
constexpr std::size_t kWritePiece = 1024 * 1024;
// The room a small table's writer sets aside per record, about a line of converters' identifiers.
constexpr std::size_t kLineRoom = 128;

// True when both identities are of one file (its system and number).
bool SameFile(const durable_files::FileIdentity& first, const durable_files::FileIdentity& second) {
  return first.exists && second.exists && first.device == second.device && first.file == second.file;
}

// What a write that found the table file, its temporary or the lock file changed under it
// answers: the close starts again (and, after kWriteTries, answers it).
constexpr int kStartAgain = EAGAIN;

// Names tried for a temporary file before giving up: each is new and unpredictable, so one is
// taken only when somebody planted it.
constexpr int kTemporaryTries = 16;

// Lines gathered in a string, for a file written at once.
struct StringLines {
  std::string& text;
  void Put(std::string_view sourceId, std::string_view date, std::string_view targetId) {
    AppendTableLine(text, sourceId, date, targetId);
  }
};

// Adds the line of (sourceId, date, targetId) to lines (StringLines or LinePieces) when it reads
// back as these fields; otherwise the record stays in memory only, which outcome tells.
template <class Lines>
void PutIfItReadsBack(Lines& lines, std::string_view sourceId, std::string_view date, std::string_view targetId,
                      CloseOutcome& outcome) {
  if (LineReadsBack(sourceId, date, targetId)) {
    lines.Put(sourceId, date, targetId);
  } else {
    outcome.Fail(EILSEQ);
  }
}

// Adds the lines of the representation records linked to element: the record whose TargetID
// is the element's SourceID, then its "REP:TARGET:" partner (the same line again when the first
// has no "REP:SOURCE:" in its SourceID, as stored files have it).
template <class Lines>
void PutLinkedRepresentationLines(Lines& lines, const IFCMappingData& element, const RecordTables& tables,
                                  CloseOutcome& outcome) {
  const IFCMappingData* linked = tables.FindByTarget(element.SourceID().View());
  if (linked == nullptr) return;
  PutIfItReadsBack(lines, linked->SourceID().View(), kRepresentationDate, element.SourceID().View(), outcome);
  ORVUnicodeString partnerId(linked->SourceID().text);
  partnerId.ReplaceSubString("REP:SOURCE:", "REP:TARGET:");
  const IFCMappingData* partner = tables.FindBySource(ViewOf(partnerId));
  if (partner != nullptr) {
    PutIfItReadsBack(lines, ViewOf(partnerId), kRepresentationDate, partner->TargetID().View(), outcome);
  }
}

// The lines of an element record whose own line reads back, with its linked representation
// records under the lifecycle flag.
template <class Lines>
void PutElementLines(Lines& lines, const IFCMappingData& record, const RecordTables& tables, bool withRepresentations,
                     CloseOutcome& outcome) {
  lines.Put(record.SourceID().View(), record.ModificationDate(), record.TargetID().View());
  if (withRepresentations) PutLinkedRepresentationLines(lines, record, tables, outcome);
}

// Whether the element record has lines of its own: none when its line would not read back,
// which outcome tells.
bool HasLines(const IFCMappingData& record, CloseOutcome& outcome) {
  if (record.LineReadsBack()) return true;
  outcome.Fail(EILSEQ);
  return false;
}

// The records of tables in their order, each asked for a few positions before it is used and
// its memory fetched meanwhile: a large table's records lie all over the heap, and each would
// otherwise hold the writer up while it comes from memory.
class RecordsInOrder {
 public:
  explicit RecordsInOrder(const RecordTables& tables) : tables_(tables), size_(tables.Size()) {
    for (int i = 0; i < kAhead && i < size_; ++i) Fetch(i);
  }
  int Size() const { return size_; }
  // The record at position; positions are asked for in order, from 0.
  const IFCMappingData* Next(int position) {
    const IFCMappingData* record = ahead_[position % kAhead];
    if (position + kAhead < size_) Fetch(position + kAhead);
    return record;
  }

 private:
  static constexpr int kAhead = 16;
  // The record and the texts that follow it, about three cache lines for converters' ids.
  static constexpr int kLinesFetched = 3;

  void Fetch(int position) {
    const IFCMappingData* record = tables_.At(position);
    ahead_[position % kAhead] = record;
#if defined(__GNUC__)
    for (int line = 0; line < kLinesFetched; ++line)
      __builtin_prefetch(reinterpret_cast<const char*>(record) + 64 * line);
#endif
  }

  const RecordTables& tables_;
  const int size_;
  const IFCMappingData* ahead_[kAhead] = {};
};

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

  // Creates the single table file's own temporary for finalPath, open in file: the name no other
  // close uses while this one holds the name's lock, so that what is found there was left by a
  // close that died and is cleared when the exclusive creation finds it. A name that cannot be
  // cleared (another user's file in a sticky folder) gives way to a new one. 0, else the failure.
  int CreateOwn(const std::string& finalPath, const std::string& tableName, TableExchange& exchange,
                durable_files::NewFile& file) {
    finalPath_ = finalPath;
    const BesideNames names = TemporaryNames(finalPath, tableName, 0, 0);
    for (const std::string* name : {&names.longForm, &names.shortForm}) {
      path_ = *name;
      int created = file.Create(path_);
      if (created == EEXIST) {
        // Left there: cleared, then made anew, exclusively as ever.
        const int removed = durable_files::RemoveFile(path_);
        created = removed == 0 || removed == ENOENT ? file.Create(path_) : EEXIST;
      }
      if (created == 0) return 0;
      path_.clear();
      if (created == ENAMETOOLONG) continue;
      if (created != EEXIST) return created;
      break;
    }
    return Create(finalPath, tableName, exchange, file, false);
  }

  // Creates a new temporary file for finalPath, open in file, under a name of this exchange's
  // own; shortOnly takes the short form of tableName's temporaries, which no other table's name
  // shares. 0, else the failure.
  int Create(const std::string& finalPath, const std::string& tableName, TableExchange& exchange,
             durable_files::NewFile& file, bool shortOnly) {
    finalPath_ = finalPath;
    bool shortForm = shortOnly;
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
  // Renames the file into place; 0, else the failure, the file then removed. kStartAgain when the
  // file is gone from its name (another close cleared it, which only a lock file removed
  // meanwhile lets happen).
  int Commit() {
    const int renamed = durable_files::RenameReplacing(path_, finalPath_);
    if (renamed == ENOENT) {
      Forget();
      return kStartAgain;
    }
    if (renamed != 0) Discard();
    path_.clear();
    return renamed;
  }
  void Discard() {
    if (!path_.empty()) durable_files::RemoveFile(path_);
    path_.clear();
  }
  // Lets go of the name without removing what is there (no longer this close's file).
  void Forget() { path_.clear(); }
  const std::string& path() const { return path_; }
  const std::string& finalPath() const { return finalPath_; }

 private:
  std::string finalPath_;
  std::string path_;
};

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

// Closes file, after writes that ended in written; 0, else the first failure.
int Finish(durable_files::NewFile& file, int written) {
  const int closed = file.Close();
  return written != 0 ? written : closed;
}

// The failure that keeps a close from writing the table file at path: that of its read in this
// exchange, unless the entry read was refused (the close replaces it), else 0.
int ReadRefusal(const std::string& path, const TableExchange& exchange) {
  const int readFailure = exchange.ReadFailure(path);
  return IsRefusedEntry(readFailure) ? 0 : readFailure;
}

// The tables a close of the table file at path writes, while it holds the name's lock, when the
// entry at the name is base: its own, unless another close put a new file there since this
// exchange read it; then that file with this exchange's operations applied, in merged. 0, else
// the failure.
int TablesToWrite(const std::string& path, const durable_files::FileIdentity& base, const RecordTables& tables,
                  TableExchange& exchange, std::unique_ptr<RecordTables>& merged, const RecordTables*& chosen) {
  chosen = &tables;
  const TableSnapshot* snapshot = exchange.SnapshotOf(path);
  if (snapshot == nullptr || base == snapshot->identity) return 0;
  merged = std::make_unique<RecordTables>();
  const int replayed = exchange.Replay(*merged, ReadForMerge);
  if (replayed != 0) return replayed;
  chosen = merged.get();
  return 0;
}

// Writes the element lines of tables to a new temporary file for tablePath and renames it into
// place, provided the entry at the name is still base: 0 once in place, with renamed telling
// whether anything was (no element line, no file); kStartAgain, nothing changed, when the name holds
// another file now or the lock file was removed meanwhile; else the failure.
int WriteAndRename(const std::string& tablePath, const std::string& name, const RecordTables& tables,
                   const durable_files::FileIdentity& base, TableExchange& exchange, CloseOutcome& outcome,
                   bool& renamed) {
  renamed = false;
  const bool withRepresentations = velmora::versioning::LifecycleWithShapeRepFlag() != 0;
  // The temporary goes after its file is closed (declared first, destroyed last).
  Temporary temporary;
  durable_files::NewFile file;
  RecordsInOrder records(tables);
  const int size = records.Size();
  // A piece, or less for a small table.
  LinePieces lines(file, std::min(kWritePiece, static_cast<std::size_t>(size) * kLineRoom));
  for (int i = 0; i < size; ++i) {
    const IFCMappingData* record = records.Next(i);
    if (record->IsRepresentation() || !HasLines(*record, outcome)) continue;
    // Created at the first line, so a table without one leaves no file behind.
    if (!file.IsOpen() && temporary.path().empty()) {
      const int created = temporary.CreateOwn(tablePath, name, exchange, file);
      if (created != 0) return created;
    }
    PutElementLines(lines, *record, tables, withRepresentations, outcome);
    if (lines.failure() != 0) return lines.failure();
  }
  if (temporary.path().empty()) return 0;
  // What was written, held open after its close so that its number cannot be given to another
  // file, to tell it from a file another close made under the same name.
  durable_files::ReadableFile pinned;
  int failure = lines.Flush();
  if (failure == 0) failure = file.Sync();
  const int closed = file.CloseHolding(pinned);
  if (failure == 0) failure = closed;
  if (failure != 0) return failure;
  durable_files::FileIdentity written;
  const int known = pinned.Identity(written);
  if (known != 0) return known;
  // The lock keeps other closes out, as long as its file is still the one at its name; and the
  // name must still hold the file this table was made from.
  if (!exchange.StillLocked(tablePath)) return kStartAgain;
  durable_files::FileIdentity now;
  const int identified = durable_files::IdentityOf(tablePath, now);
  if (identified != 0) return identified;
  if (now != base) return kStartAgain;
  durable_files::FileIdentity temporaryNow;
  if (durable_files::IdentityOf(temporary.path(), temporaryNow) != 0 || !SameFile(temporaryNow, written)) {
    temporary.Forget();
    return kStartAgain;
  }
  const int committed = temporary.Commit();
  if (committed != 0) return committed;
  // And the file now at the name is the one written (not one that another close, let in by a
  // lock file removed meanwhile, put under the temporary name in between).
  durable_files::FileIdentity placed;
  if (durable_files::IdentityOf(tablePath, placed) != 0 || !SameFile(placed, written)) return kStartAgain;
  renamed = true;
  return 0;
}

// How often a close starts again when the table file or its temporary changed under it, which
// only a lock file removed meanwhile lets happen, in a folder without a lock of its own.
constexpr int kWriteTries = 64;

// Removes the recovery file of the table file at path.
void RemoveRecovery(const std::string& path) {
  const BesideNames names = RecoveryNames(path);
  if (durable_files::RemoveFile(names.longForm) == ENAMETOOLONG) durable_files::RemoveFile(names.shortForm);
}

}  // namespace

void WriteSingleTable(const std::string& name, const RecordTables& tables, TableExchange& exchange,
                      CloseOutcome& outcome) {
  // A name that the system would route to a device or change gets no file.
  if (!NamesATableFileHere(name)) return outcome.NotInPlace(EINVAL);
  const std::string tablePath = TableFilePath(TableDirectory("E:/"), name.c_str());
  const int refused = ReadRefusal(tablePath, exchange);
  if (refused != 0) return outcome.NotInPlace(refused);
  int failure = kStartAgain;
  bool renamed = false;
  for (int tries = 0; tries < kWriteTries && failure == kStartAgain; ++tries) {
    // What each try writes, outcome included: only the last one's counts.
    outcome.failure = 0;
    // Held already, unless the lock file was removed meanwhile.
    failure = exchange.Acquire(tablePath, true);
    if (failure != 0) break;
    durable_files::FileIdentity base;
    failure = durable_files::IdentityOf(tablePath, base);
    if (failure != 0) break;
    std::unique_ptr<RecordTables> merged;
    const RecordTables* chosen = nullptr;
    failure = TablesToWrite(tablePath, base, tables, exchange, merged, chosen);
    if (failure == 0) failure = WriteAndRename(tablePath, name, *chosen, base, exchange, outcome, renamed);
  }
  if (failure != 0) return outcome.NotInPlace(failure);
  if (!renamed) return;
  // Renamed: the folder's new entry on the disk too. The table is in place whatever comes of it.
  const int synced = exchange.SyncFolderOf(tablePath);
  if (synced != 0) outcome.FlushFailedAfterRename(synced);
}

void WritePerElementFiles(const std::string& name, const RecordTables& tables, TableExchange& exchange,
                          CloseOutcome& outcome) {
  const std::string directory = TableDirectory("E:/");
  const std::string tablePath = TableFilePath(directory, name.c_str());
  // The table's own name, held against another close of its files; a read of its file that
  // failed keeps anything from being written, as for the single table file.
  const int refused = ReadRefusal(tablePath, exchange);
  if (refused != 0) return outcome.NotInPlace(refused);
  const int locked = exchange.Acquire(tablePath, false);
  if (locked != 0) return outcome.NotInPlace(locked);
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
    const int readFailure = ReadRefusal(elementPath, exchange);
    if (readFailure != 0) {
      outcome.Fail(readFailure);
      continue;
    }
    if (!HasLines(*record, outcome)) continue;
    lines.clear();
    StringLines elementLines{lines};
    PutElementLines(elementLines, *record, tables, withRepresentations, outcome);
    Temporary temporary;
    durable_files::NewFile file;
    int failure = temporary.Create(elementPath, name, exchange, file, true);
    // Flushed below, all together.
    if (failure == 0) failure = Finish(file, file.Write(lines.data(), lines.size()));
    if (failure != 0) {
      outcome.NotInPlace(failure);
      continue;
    }
    staged.push_back(std::move(temporary));
  }
  if (staged.empty()) return;
  std::vector<std::string> paths;
  paths.reserve(staged.size());
  for (const Temporary& file : staged) paths.push_back(file.path());
  const int flushed = durable_files::SyncFiles(paths);
  if (flushed != 0) return outcome.NotInPlace(flushed);
  for (Temporary& file : staged) {
    // Under the element name's lock, as any table file, unless another exchange holds it: one
    // name's lock at a time.
    bool taken = false;
    int failure = exchange.TryTake(file.finalPath(), taken);
    if (failure == 0) failure = file.Commit();
    if (taken) exchange.GiveBack(file.finalPath());
    if (failure != 0) outcome.NotInPlace(failure);
  }
  const int synced = durable_files::SyncFolder(DirectoryOf(tablePath));
  if (synced != 0) outcome.FlushFailedAfterRename(synced);
}

void RemoveFilesRead(TableExchange& exchange) {
  for (const std::string& path : exchange.FilesRead()) {
    const TableSnapshot* snapshot = exchange.SnapshotOf(path);
    bool taken = false;
    // Another close writing it, or a folder the close did not write in: it stays.
    if (exchange.TryTake(path, taken, true) != 0) continue;
    durable_files::FileIdentity now;
    if (snapshot->identity.exists && durable_files::IdentityOf(path, now) == 0 && now == snapshot->identity) {
      durable_files::RemoveFile(path);
    }
    if (snapshot->fromRecovery) RemoveRecovery(path);
    if (taken) exchange.GiveBack(path);
  }
}

}  // namespace versioning
}  // namespace velmora
