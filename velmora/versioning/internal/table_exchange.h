// SPDX-License-Identifier: Apache-2.0
// TableExchange: what one exchange of versioning tables keeps, from its first operation (after
// CreateInstance, or after the close that ended the one before) to the end of its
// CloseVersioningTable: what each read of a table file found, the list of the operations that
// changed the table, the locks its close holds, and the number that names its temporary files.
//
// A read holds no lock: it notes what file it read (TableSnapshot). The close takes the name's
// lock, one byte of the folder's lock file "velmora.lock" (an advisory lock that the system drops
// when its process ends, however it ends), then the folder's own lock, only while it writes. When another close put a
// new file at the name since this exchange read it, the close reads that file again into new tables and applies this
// exchange's operations to it in order (Replay), so that every exchange keeps every record it stored and the last close
// wins per record.
#ifndef VELMORA_VERSIONING_INTERNAL_TABLE_EXCHANGE_H_
#define VELMORA_VERSIONING_INTERNAL_TABLE_EXCHANGE_H_

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "velmora/durable_files/durable_files.h"
#include "velmora/versioning/records/record_arena.h"

class IFCMappingData;

namespace velmora {
namespace versioning {

class RecordTables;

// How long a close waits for the lock of a name that another close holds while it writes (or
// that someone who can open the lock file holds); then it gives up and reports EBUSY.
constexpr std::chrono::seconds kLockWait{10};

// What the first read of a table file in an exchange found.
struct TableSnapshot {
  // 0 when the file was read to its end or there was none; else the read's failure.
  int failure = 0;
  // The entry at the name when it was read (exists false: none).
  durable_files::FileIdentity identity;
  // The file read was an older version's recovery file (there was no table file).
  bool fromRecovery = false;
  // The file read, kept open, where the system allows, so that its number cannot be given to a
  // new file at the name before the close compares them.
  std::unique_ptr<durable_files::ReadableFile> pinned;
};

// One operation that changed the table, in 16 bytes: a store refers to its record, the other
// kinds to a copy of their arguments, so that a million stores cost the log no copy of their
// texts.
struct LoggedOperation {
  enum class Kind : std::uint8_t { kStore, kReplace, kRemove, kRemoveSource, kRead };
  Kind kind;
  // kStore: the record stored (an IFCMappingData, whose texts the tables keep while the
  // exchange lasts). The other kinds: the exchange's own copy of their texts, three lengths then
  // the bytes; kReplace: current target id, source id, new target id; kRemove: target id, source
  // id; kRemoveSource: source id; kRead: the path of the table file read.
  void* data;
};

class TableExchange {
 public:
  TableExchange();
  // Ends the exchange: every lock is dropped.
  ~TableExchange();
  TableExchange(const TableExchange&) = delete;
  TableExchange& operator=(const TableExchange&) = delete;

  // Whether a read of the table file at path was tried in this exchange (whatever came of it).
  bool Tried(const std::string& path) const { return reads_.count(path) != 0; }
  // The snapshot of the read of path, made now (counted as failed with ENOMEM until the reader
  // says otherwise).
  TableSnapshot& NoteRead(const std::string& path);
  // The snapshot of path's read; null when it was not read in this exchange.
  const TableSnapshot* SnapshotOf(const std::string& path) const;
  // The failure of the read of the table file at path; 0 when it was read whole or not tried.
  int ReadFailure(const std::string& path) const;
  // True when the file of a read may be kept open (TableSnapshot::pinned): on POSIX systems, for
  // the first few reads of the exchange, so that many per-element reads hold no descriptors.
  bool MayPin();
  // The table files that were there and read whole in this exchange.
  std::vector<std::string> FilesRead() const;

  // Adds an operation that changed the table. When memory runs out the list is marked broken:
  // a close that would need it then fails rather than write a table without the operation.
  void Log(LoggedOperation::Kind kind, std::string_view first, std::string_view second = {},
           std::string_view third = {}) noexcept;
  // Adds the store of record, a record the tables hold, without copying its texts: the tables
  // keep them until the exchange ends (RecordTables::MarkLogged), also when the record leaves
  // them meanwhile.
  void LogStored(IFCMappingData* record) noexcept;
  bool LogIntact() const { return logIntact_; }
  // Applies the operations in order to tables (new, empty ones): stores, replacements and
  // removals as the singleton applies them, reads through read (which places a table file's
  // records, 0 or the failure). 0, else the first failure of a read.
  int Replay(RecordTables& tables, const std::function<int(const std::string&, RecordTables&)>& read) const;

  // Takes the lock of the table file at path, waiting up to kLockWait while another holds it,
  // and checks that the lock file locked is still the one at its name (taking it anew when it
  // was removed meanwhile); with holdFolder then the folder's lock too (a single table file's
  // close, which is short: a per-element close, which may write for long, would hold up every
  // other table's close in the folder). 0 (also when this exchange holds it already); EBUSY
  // when the wait ran out; else why the folder's lock file could not be opened (ENOENT for a
  // missing folder, ELOOP for a link planted at its name, EACCES ...).
  int Acquire(const std::string& path, bool holdFolder);
  // Takes the lock of the table file at path without waiting, unless this exchange holds it:
  // 0 with taken telling whether it was taken now (to be given back with GiveBack); else as
  // Acquire without the wait. With inOpenFoldersOnly, only in a folder whose lock file this
  // exchange has open already (ENOENT elsewhere): no lock file is made anywhere else.
  int TryTake(const std::string& path, bool& taken, bool inOpenFoldersOnly = false);
  void GiveBack(const std::string& path);
  // True when the lock file that holds path's lock is still the one at its name, or the folder's
  // lock is held (which nobody else can take however the lock file fares). When neither (the
  // lock file removed or replaced meanwhile), its locks are dropped: another close may have
  // taken the name through the new one, and the caller takes the lock again with Acquire.
  bool StillLocked(const std::string& path);
  // Puts the entries of the folder of path on the disk: through the folder's own lock when this
  // exchange holds it (the folder opened once for both), else by the folder's name. 0, else the
  // failure, as durable_files::SyncFolder.
  int SyncFolderOf(const std::string& path);
  // Drops every lock and closes the lock files.
  void ReleaseLocks() { directories_.clear(); }

  // The exchange's number, in the names of its temporary files (never 0, which names the
  // single table file's own temporary), drawn from the system's random source at its first use:
  // a close that writes only its table's own temporary, the common case, draws none.
  std::uint64_t Number();
  // A new count for a temporary file's name.
  std::uint32_t NextCount() { return ++count_; }

  // Removes, while this exchange holds tableName's lock, the temporary files of tableName's
  // files in the folder of path: their exact names only. Every close of the name holds its lock
  // from the first temporary to the last rename, so those found now were left by closes that
  // died.
  void RemoveDeadTemporaries(const std::string& path, const std::string& tableName);

 private:
  // The lock file of a folder, open while the close holds locks in it, and the folder's own
  // lock, held from the table name's lock to the end of a single table file's close where the
  // system has one: the lock file can be removed under its locks, the folder cannot while it
  // holds a table.
  struct DirectoryLock {
    durable_files::LockFile file;
    std::unordered_set<std::uint64_t> held;  // names' positions held
    durable_files::FolderLock folder;
    bool noFolderLock = false;  // the folder's file system has none
  };

  // Takes the folder's lock for lock, unless held already or the folder has none, waiting until
  // deadline: 0, else the failure (EBUSY when the wait ran out).
  static int LockFolder(DirectoryLock& lock, const std::string& folder, std::chrono::steady_clock::time_point deadline);
  // The lock of the folder of path, opened on first use; null with the failure in failure.
  DirectoryLock* LockOf(const std::string& path, int& failure);

  std::uint64_t number_ = 0;  // 0 until drawn
  std::uint32_t count_ = 0;
  std::map<std::string, std::unique_ptr<DirectoryLock>> directories_;
  std::unordered_map<std::string, TableSnapshot> reads_;
  std::vector<LoggedOperation> log_;
  // The copies of the texts of the operations other than stores: an operation's three lengths
  // and texts in one piece of the arena, or, too large for it, in an allocation of their own.
  RecordArena logTexts_;
  std::vector<std::unique_ptr<std::size_t[]>> largeLogTexts_;
  bool logIntact_ = true;
  int pinned_ = 0;
};

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_TABLE_EXCHANGE_H_
