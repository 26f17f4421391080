// SPDX-License-Identifier: Apache-2.0
// The reads, operations, locks and temporary files of one exchange of versioning tables.
#include "velmora/versioning/internal/table_exchange.h"

#include <cerrno>
#include <cstring>

#include "velmora/versioning/internal/table_operations.h"
#include "velmora/versioning/records/record_tables.h"
#include "velmora/versioning/records/table_paths.h"

namespace velmora {
namespace versioning {

namespace {

// Reads whose file stays open until the close; beyond them only the identity is kept.
#if defined(_WIN32)
// An open file on Windows may keep a close from renaming a new one over it.
constexpr int kPinnedReads = 0;
#else
constexpr int kPinnedReads = 8;
#endif

std::uint64_t NonZeroNumber() {
  for (;;) {
    const std::uint64_t number = durable_files::UnpredictableNumber();
    if (number != 0) return number;
  }
}

}  // namespace

int TableExchange::LockFolder(DirectoryLock& lock, const std::string& folder,
                              std::chrono::steady_clock::time_point deadline) {
  if (lock.folder.IsHeld() || lock.noFolderLock) return 0;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  const int locked = lock.folder.Lock(folder, left.count() > 0 ? left : std::chrono::milliseconds(0));
  if (locked == ENOTSUP) lock.noFolderLock = true;
  return locked == ENOTSUP ? 0 : locked;
}

TableExchange::TableExchange() : number_(NonZeroNumber()) {}

TableExchange::~TableExchange() = default;

TableSnapshot& TableExchange::NoteRead(const std::string& path) {
  TableSnapshot& snapshot = reads_[path];
  snapshot = TableSnapshot();
  snapshot.failure = ENOMEM;
  return snapshot;
}

const TableSnapshot* TableExchange::SnapshotOf(const std::string& path) const {
  const auto found = reads_.find(path);
  return found != reads_.end() ? &found->second : nullptr;
}

int TableExchange::ReadFailure(const std::string& path) const {
  const TableSnapshot* snapshot = SnapshotOf(path);
  return snapshot != nullptr ? snapshot->failure : 0;
}

bool TableExchange::MayPin() {
  if (pinned_ >= kPinnedReads) return false;
  ++pinned_;
  return true;
}

std::vector<std::string> TableExchange::FilesRead() const {
  std::vector<std::string> paths;
  for (const auto& read : reads_) {
    if (read.second.failure == 0 && (read.second.identity.exists || read.second.fromRecovery)) {
      paths.push_back(read.first);
    }
  }
  return paths;
}

void TableExchange::Log(LoggedOperation::Kind kind, std::string_view first, std::string_view second,
                        std::string_view third) noexcept {
  if (!logIntact_) return;
  try {
    if (log_.size() == log_.capacity()) log_.reserve(2 * log_.size() + 16);
    const std::size_t bytes = first.size() + second.size() + third.size();
    char* copy = bytes == 0 ? nullptr : static_cast<char*>(logTexts_.Allocate(bytes));
    if (copy == nullptr && bytes != 0) {
      largeLogTexts_.reserve(largeLogTexts_.size() + 1);
      largeLogTexts_.push_back(std::make_unique<char[]>(bytes));
      copy = largeLogTexts_.back().get();
    }
    // Copies the text into the piece and answers the copy.
    const auto keep = [&copy](std::string_view text) {
      if (text.empty()) return std::string_view();
      std::memcpy(copy, text.data(), text.size());
      const std::string_view kept(copy, text.size());
      copy += text.size();
      return kept;
    };
    const std::string_view keptFirst = keep(first);
    const std::string_view keptSecond = keep(second);
    log_.push_back(LoggedOperation{kind, keptFirst, keptSecond, keep(third)});
  } catch (...) {
    logIntact_ = false;
  }
}

int TableExchange::Replay(RecordTables& tables,
                          const std::function<int(const std::string&, RecordTables&)>& read) const {
  if (!logIntact_) return ENOMEM;
  for (const LoggedOperation& operation : log_) {
    switch (operation.kind) {
      case LoggedOperation::Kind::kStore:
        StoreRecord(tables, operation.first, operation.second, operation.third);
        break;
      case LoggedOperation::Kind::kReplace: {
        bool changed = false;
        ReplaceRecord(tables, operation.first, operation.second, operation.third, changed);
        break;
      }
      case LoggedOperation::Kind::kRemove:
        RemoveRecords(tables, operation.first, operation.second);
        break;
      case LoggedOperation::Kind::kRemoveSource:
        RemoveBySource(tables, operation.first);
        break;
      case LoggedOperation::Kind::kRead: {
        const int failure = read(std::string(operation.first), tables);
        if (failure != 0) return failure;
        break;
      }
    }
  }
  return 0;
}

TableExchange::DirectoryLock* TableExchange::LockOf(const std::string& path, int& failure) {
  const std::string lockPath = LockFilePath(path);
  failure = 0;
  auto found = directories_.find(lockPath);
  if (found != directories_.end()) return found->second.get();
  auto lock = std::make_unique<DirectoryLock>();
  failure = lock->file.Open(lockPath);
  if (failure != 0) return nullptr;
  return directories_.emplace(lockPath, std::move(lock)).first->second.get();
}

int TableExchange::Acquire(const std::string& path, bool holdFolder) {
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  const std::string lockPath = LockFilePath(path);
  const std::uint64_t offset = NameLockOffset(path);
  for (;;) {
    int failure = 0;
    DirectoryLock* lock = LockOf(path, failure);
    if (lock == nullptr) return failure;
    if (lock->held.count(offset) != 0) return holdFolder ? LockFolder(*lock, DirectoryOf(path), deadline) : 0;
    // Room made first: once taken, the lock is recorded without anything left to fail.
    lock->held.reserve(lock->held.size() + 1);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const int locked = lock->file.Lock(offset, left.count() > 0 ? left : std::chrono::milliseconds(0));
    if (locked == 0 && lock->file.IsAt(lockPath)) {
      lock->held.insert(offset);
      const int folderLocked = holdFolder ? LockFolder(*lock, DirectoryOf(path), deadline) : 0;
      if (folderLocked == 0) return 0;
      directories_.erase(lockPath);
      return folderLocked;
    }
    // Refused, or the lock file was removed or replaced while it was being locked (its locks
    // exclude nobody who opens the name now): closed, with every lock of it dropped, so that a
    // lock given later to a wait that ran out is never taken for one of this exchange's.
    directories_.erase(lockPath);
    if (locked != 0) return locked;
    if (std::chrono::steady_clock::now() >= deadline) return EBUSY;
  }
}

int TableExchange::TryTake(const std::string& path, bool& taken, bool inOpenFoldersOnly) {
  taken = false;
  if (inOpenFoldersOnly && directories_.count(LockFilePath(path)) == 0) return ENOENT;
  int failure = 0;
  DirectoryLock* lock = LockOf(path, failure);
  if (lock == nullptr) return failure;
  const std::uint64_t offset = NameLockOffset(path);
  if (lock->held.count(offset) != 0) return 0;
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

bool TableExchange::StillLocked(const std::string& path) {
  const std::string lockPath = LockFilePath(path);
  auto found = directories_.find(lockPath);
  if (found == directories_.end()) return false;
  if (found->second->folder.IsHeld() || found->second->file.IsAt(lockPath)) return true;
  directories_.erase(found);
  return false;
}

void TableExchange::RemoveDeadTemporaries(const std::string& path, const std::string& tableName) {
  const std::string directory = DirectoryOf(path);
  std::vector<std::string> entries;
  if (durable_files::ListFolder(directory, entries) != 0) return;
  const std::string tableFileName = FileNameOf(path);
  const std::string shortBase = TemporaryShortBase(tableName);
  for (const std::string& entry : entries) {
    if (IsTemporaryOf(entry, tableFileName, shortBase)) durable_files::RemoveFile(directory + entry);
  }
}

}  // namespace versioning
}  // namespace velmora
