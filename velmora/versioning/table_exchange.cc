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
// Each true answer from MayPin uses up one of these, so an exchange that reads many tables still
// holds few files open.
constexpr int kPinnedReads = 8;
#endif

// Zero is drawn again because number_ uses it for "not drawn yet", and the writer's CreateOwn
// passes 0 to TemporaryNames for its fixed name.
std::uint64_t NonZeroNumber() {
  for (;;) {
    const std::uint64_t number = durable_files::UnpredictableNumber();
    if (number != 0) return number;
  }
}

}  // namespace

// Returns 0 also when the folder cannot be locked at all (ENOTSUP). noFolderLock remembers that,
// so later calls don't try again, and the exchange goes on with the name's lock alone.
int TableExchange::LockFolder(DirectoryLock& lock, const std::string& folder,
                              std::chrono::steady_clock::time_point deadline) {
  if (lock.folder.IsHeld() || lock.noFolderLock) return 0;
  // The deadline is shared with the wait for the name's lock, which may have used it up; a
  // negative rest becomes a single try with no wait.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  const int locked = lock.folder.Lock(folder, left.count() > 0 ? left : std::chrono::milliseconds(0));
  if (locked == ENOTSUP) lock.noFolderLock = true;
  return locked == ENOTSUP ? 0 : locked;
}

TableExchange::TableExchange() = default;

std::uint64_t TableExchange::Number() {
  if (number_ == 0) number_ = NonZeroNumber();
  return number_;
}

TableExchange::~TableExchange() {
  // Each record stored appears once: the records that left the tables meanwhile go now.
  for (const LoggedOperation& operation : log_) {
    // Only a store's data points to a record. For the other kinds it points to a copy of texts
    // that the log's own storage holds.
    if (operation.kind == LoggedOperation::Kind::kStore) {
      RecordTables::EndLogging(static_cast<IFCMappingData*>(operation.data));
    }
  }
}

// Forgets any earlier read of path and starts as a failure, which the caller overwrites through
// the reference. A read that breaks off midway so still counts as failed, and ReadRefusal keeps
// the close from writing.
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

// 0 also for a path never read; SnapshotOf tells the two apart by its null.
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
    // A read that found neither file also has failure 0, so success alone does not mean there is
    // something for RemoveFilesRead to remove.
    if (read.second.failure == 0 && (read.second.identity.exists || read.second.fromRecovery)) {
      paths.push_back(read.first);
    }
  }
  return paths;
}

// Keeps one block per operation: three lengths, then the bytes of the texts with no separators.
// For "S1", "2024-05-01" and "#1" with 8-byte lengths that is 2, 10, 2 and 14 bytes of text, 38
// bytes in all. TextsOf relies on this layout.
void TableExchange::Log(LoggedOperation::Kind kind, std::string_view first, std::string_view second,
                        std::string_view third) noexcept {
  if (!logIntact_) return;
  try {
    // Grows the log geometrically: capacity 0 becomes 16, then 48, then 112 where the library
    // reserves exactly what is asked.
    if (log_.size() == log_.capacity()) log_.reserve(2 * log_.size() + 16);
    const std::string_view texts[] = {first, second, third};
    const std::size_t bytes = sizeof(std::size_t) * 3 + first.size() + second.size() + third.size();
    void* copy = logTexts_.Allocate(bytes);
    if (copy == nullptr) {
      largeLogTexts_.reserve(largeLogTexts_.size() + 1);
      // Allocated as whole lengths, rounded up, so that the block is aligned for them: 38 bytes
      // take 5 elements of 8.
      largeLogTexts_.push_back(
          std::make_unique<std::size_t[]>((bytes + sizeof(std::size_t) - 1) / sizeof(std::size_t)));
      copy = largeLogTexts_.back().get();
    }
    auto* lengths = static_cast<std::size_t*>(copy);
    // Taken before the loop, which moves lengths forward.
    char* text = reinterpret_cast<char*>(lengths + 3);
    for (const std::string_view piece : texts) {
      *lengths++ = piece.size();
      // An empty view may have a null pointer, which memcpy must not be given even for no bytes.
      if (!piece.empty()) std::memcpy(text, piece.data(), piece.size());
      text += piece.size();
    }
    log_.push_back(LoggedOperation{kind, copy});
  } catch (...) {
    // A log with a gap would replay to a wrong table, so logging stops for good and Replay answers
    // ENOMEM.
    logIntact_ = false;
  }
}

// Logs the record itself instead of copying its texts. The mark lets it outlast its removal from
// the tables, until the destructor ends the logging.
void TableExchange::LogStored(IFCMappingData* record) noexcept {
  if (!logIntact_) return;
  try {
    if (log_.size() == log_.capacity()) log_.reserve(2 * log_.size() + 16);
    log_.push_back(LoggedOperation{LoggedOperation::Kind::kStore, record});
    // Marked only once it is in the log: if making room throws, no mark is left that the
    // destructor would not end.
    RecordTables::MarkLogged(record);
  } catch (...) {
    logIntact_ = false;
  }
}

namespace {

// The three texts of an operation other than a store.
struct LoggedTexts {
  // Views into the log's memory, valid only while the exchange lives.
  std::string_view first;
  std::string_view second;
  std::string_view third;
};

// Not for a store, whose data is a record. With lengths 2, 10 and 2 the texts start at offsets 0,
// 2 and 12.
LoggedTexts TextsOf(const LoggedOperation& operation) {
  const auto* lengths = static_cast<const std::size_t*>(operation.data);
  const char* text = reinterpret_cast<const char*>(lengths + 3);
  const std::string_view first(text, lengths[0]);
  const std::string_view second(text + lengths[0], lengths[1]);
  return LoggedTexts{first, second, std::string_view(text + lengths[0] + lengths[1], lengths[2])};
}

}  // namespace

// Applies the operations in the order they were made, since a removal or replacement acts on what
// came before it. After a failure tables is only partly filled and must not be written.
int TableExchange::Replay(RecordTables& tables,
                          const std::function<int(const std::string&, RecordTables&)>& read) const {
  if (!logIntact_) return ENOMEM;
  for (const LoggedOperation& operation : log_) {
    if (operation.kind == LoggedOperation::Kind::kStore) {
      const auto* record = static_cast<const IFCMappingData*>(operation.data);
      StoreRecord(tables, record->SourceID().View(), record->ModificationDate(), record->TargetID().View());
      continue;
    }
    const LoggedTexts texts = TextsOf(operation);
    switch (operation.kind) {
      case LoggedOperation::Kind::kReplace: {
        bool changed = false;
        ReplaceRecord(tables, texts.first, texts.second, texts.third, changed);
        break;
      }
      case LoggedOperation::Kind::kRemove:
        RemoveRecords(tables, texts.first, texts.second);
        break;
      case LoggedOperation::Kind::kRemoveSource:
        RemoveBySource(tables, texts.first);
        break;
      case LoggedOperation::Kind::kRead: {
        // Reads the file again as it is now, which is how another close's changes get into the
        // merged tables.
        const int failure = read(std::string(texts.first), tables);
        if (failure != 0) return failure;
        break;
      }
      case LoggedOperation::Kind::kStore:
        break;
    }
  }
  return 0;
}

// Names with the same lock path share one open lock file and differ by offset in it. Null comes
// with a failure set, and a file that did not open is not kept.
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
    // Held locks are known by offset, so a name whose lock is already held costs no second lock,
    // though the folder may still have to be locked.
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
      // Drops the whole entry, and with it the locks of other names held through the same lock
      // file.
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

// Never waits. 0 with taken false means this exchange held the lock already, so the caller must
// not give it back.
int TableExchange::TryTake(const std::string& path, bool& taken, bool inOpenFoldersOnly) {
  taken = false;
  // Checked before LockOf, which would open a lock file in a folder this exchange has not locked
  // in.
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

// A held folder lock is enough even if the lock file is gone. Otherwise a lost lock file's entry
// is dropped, so that the next Acquire opens the one now at the name.
bool TableExchange::StillLocked(const std::string& path) {
  const std::string lockPath = LockFilePath(path);
  auto found = directories_.find(lockPath);
  if (found == directories_.end()) return false;
  if (found->second->folder.IsHeld() || found->second->file.IsAt(lockPath)) return true;
  directories_.erase(found);
  return false;
}

int TableExchange::SyncFolderOf(const std::string& path) {
  const auto found = directories_.find(LockFilePath(path));
  if (found != directories_.end() && found->second->folder.IsHeld()) return found->second->folder.Sync();
  return durable_files::SyncFolder(DirectoryOf(path));
}

// Call it with the name's lock held and before creating temporaries: it removes every match, live
// ones included. A folder that cannot be listed is left as it is.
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
