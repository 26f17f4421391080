// SPDX-License-Identifier: Apache-2.0
// The locks, reads and temporary files of one exchange of versioning tables.
#include "velmora/versioning/internal/table_exchange.h"

#include <algorithm>
#include <cerrno>
#include <thread>

#include "velmora/versioning/records/table_paths.h"

namespace velmora {
namespace versioning {

namespace {

// The longest pause between two tries of a lock that another exchange holds.
constexpr std::chrono::milliseconds kLongestPause{50};

}  // namespace

TableExchange::TableExchange() : number_(durable_files::UnpredictableNumber()) {}

TableExchange::DirectoryLock* TableExchange::LockOf(const std::string& path, int& failure) {
  const std::string lockPath = LockFilePath(path);
  failure = 0;
  auto found = directories_.find(lockPath);
  if (found != directories_.end()) return found->second.get();
  auto lock = std::make_unique<DirectoryLock>();
  failure = lock->file.Open(lockPath);
  // The exchange's own byte: nobody else has the number, so only a failure of the system
  // refuses it.
  if (failure == 0) failure = lock->file.TryLock(ExchangeLockOffset(number_));
  if (failure != 0) return nullptr;
  return directories_.emplace(lockPath, std::move(lock)).first->second.get();
}

int TableExchange::Acquire(const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  std::chrono::milliseconds pause{1};
  for (;;) {
    bool taken = false;
    const int result = TryTake(path, taken);
    if (result != EBUSY || std::chrono::steady_clock::now() >= deadline) return result;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, kLongestPause);
  }
}

int TableExchange::TryTake(const std::string& path, bool& taken) {
  taken = false;
  int failure = 0;
  DirectoryLock* lock = LockOf(path, failure);
  if (lock == nullptr) return failure;
  const std::uint64_t offset = NameLockOffset(path);
  if (lock->held.count(offset) != 0) return 0;
  // Room made first: once taken, the lock is recorded without anything left to fail.
  lock->held.reserve(lock->held.size() + 1);
  const int locked = lock->file.TryLock(offset);
  if (locked != 0) return locked;
  lock->held.insert(offset);
  taken = true;
  return 0;
}

void TableExchange::GiveBack(const std::string& path) {
  auto found = directories_.find(LockFilePath(path));
  if (found == directories_.end()) return;
  DirectoryLock& lock = *found->second;
  const std::uint64_t offset = NameLockOffset(path);
  if (lock.held.erase(offset) != 0) lock.file.Unlock(offset);
}

int TableExchange::ReadFailure(const std::string& path) const {
  const auto found = reads_.find(path);
  return found != reads_.end() ? found->second : 0;
}

std::vector<std::string> TableExchange::PathsRead() const {
  std::vector<std::string> paths;
  for (const auto& read : reads_) {
    if (read.second == 0) paths.push_back(read.first);
  }
  return paths;
}

void TableExchange::RemoveDeadTemporaries(const std::string& path, const std::string& tableName) {
  int failure = 0;
  DirectoryLock* lock = LockOf(path, failure);
  if (lock == nullptr) return;
  const std::string directory = DirectoryOf(path);
  std::vector<std::string> entries;
  if (durable_files::ListFolder(directory, entries) != 0) return;
  const std::string shortBase = TemporaryShortBase(tableName);
  for (const std::string& entry : entries) {
    std::uint64_t exchange = 0;
    if (!IsTemporaryOf(entry, tableName, shortBase, exchange)) continue;
    // The byte of a living exchange is held; one that can be taken belongs to an exchange that
    // died, and its files are debris.
    const std::uint64_t offset = ExchangeLockOffset(exchange);
    if (offset == ExchangeLockOffset(number_) || lock->file.TryLock(offset) != 0) continue;
    durable_files::RemoveFile(directory + entry);
    lock->file.Unlock(offset);
  }
}

}  // namespace versioning
}  // namespace velmora
