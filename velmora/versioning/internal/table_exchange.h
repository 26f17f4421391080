// SPDX-License-Identifier: Apache-2.0
// TableExchange: what one exchange of versioning tables holds on the disk, from its first
// CreateVersioningTable (or a CloseVersioningTable without one) to the end of its
// CloseVersioningTable: the lock of every table name it reads or writes, the outcome of each
// read, and the number that names its temporary files.
//
// One exchange per table name at a time, across processes: a name's lock is one byte of the
// directory's lock file ("velmora.lock"), an advisory lock that the system drops when its
// process ends, however it ends. A second exchange of a name waits for the first to end, up to
// kLockWait, and then reads what it wrote; a wait that gives up answers EBUSY, and that
// exchange writes nothing under the name. While the exchange lives it also holds the byte of its
// own number, so that another exchange can tell its temporary files from those of one that died.
#ifndef VELMORA_VERSIONING_INTERNAL_TABLE_EXCHANGE_H_
#define VELMORA_VERSIONING_INTERNAL_TABLE_EXCHANGE_H_

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "velmora/durable_files/durable_files.h"

namespace velmora {
namespace versioning {

// How long an exchange waits for another exchange of the same name to end.
constexpr std::chrono::seconds kLockWait{10};

class TableExchange {
 public:
  TableExchange();
  // Ends the exchange: every lock is dropped.
  ~TableExchange() = default;
  TableExchange(const TableExchange&) = delete;
  TableExchange& operator=(const TableExchange&) = delete;

  // Takes the lock of the table file at path for the rest of the exchange, waiting up to
  // kLockWait while another exchange holds it: 0 (also when this exchange holds it already);
  // EBUSY when the wait gave up; else why the directory's lock file could not be opened (ENOENT
  // for a missing directory, ELOOP for a link planted at its name, ...).
  int Acquire(const std::string& path);
  // Takes the lock of the table file at path without waiting, unless this exchange holds it:
  // 0 with taken telling whether it was taken now (to be given back with GiveBack); else as
  // Acquire without the wait.
  int TryTake(const std::string& path, bool& taken);
  void GiveBack(const std::string& path);

  // Whether a read of the table file at path was tried in this exchange (whatever came of it).
  bool Tried(const std::string& path) const { return reads_.count(path) != 0; }
  // Records how the read of the table file at path ended: 0 read to its end (or no file
  // found), else the failure, which keeps the close from writing that file.
  void NoteRead(const std::string& path, int failure) { reads_[path] = failure; }
  // The failure of the read of the table file at path; 0 when it was read whole or not tried.
  int ReadFailure(const std::string& path) const;
  // The table files read whole in this exchange, whose recovery files a close that puts every
  // file in place removes.
  std::vector<std::string> PathsRead() const;

  // The exchange's number, in the names of its temporary files.
  std::uint64_t Number() const { return number_; }
  // A new count for a temporary file's name.
  std::uint32_t NextCount() { return ++count_; }

  // Removes the temporary files of tableName's files in the directory of path that exchanges
  // which died left behind; those of a living exchange stay.
  void RemoveDeadTemporaries(const std::string& path, const std::string& tableName);

 private:
  // The lock file of a directory, open for the rest of the exchange, with the exchange's own
  // byte held in it.
  struct DirectoryLock {
    durable_files::LockFile file;
    std::unordered_set<std::uint64_t> held;  // names' positions held, besides the exchange's own
  };

  // The lock of the directory of path, opened (and the exchange's byte taken) on first use;
  // null with the failure in failure.
  DirectoryLock* LockOf(const std::string& path, int& failure);

  std::uint64_t number_;
  std::uint32_t count_ = 0;
  std::map<std::string, std::unique_ptr<DirectoryLock>> directories_;
  std::map<std::string, int> reads_;
};

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_TABLE_EXCHANGE_H_
