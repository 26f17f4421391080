// SPDX-License-Identifier: Apache-2.0
// The durable file operations on POSIX systems, every system call through the layer's table
// (internal/system_calls.h) but the folder listing's.
#if !defined(_WIN32)
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "velmora/durable_files/durable_files.h"
#include "velmora/durable_files/internal/lock_wait.h"
#include "velmora/durable_files/internal/system_calls.h"

namespace velmora {
namespace durable_files {

namespace {

int Failure() { return errno != 0 ? errno : EIO; }

// Gives fd up after a failure, keeping the failure's errno value.
int GiveUp(int fd, int error) {
  Calls().close(fd);
  return error;
}

// Clears O_NONBLOCK, which only served the open: reads of a regular file then wait as usual.
int Blocking(int fd) {
  const int flags = Calls().fcntlValue(fd, F_GETFL, 0);
  return flags >= 0 && Calls().fcntlValue(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? 0 : Failure();
}

// The type check of an open file: 0 for a regular file, else why it is refused.
int RegularFileCheck(const struct stat& status) {
  if (S_ISDIR(status.st_mode)) return EISDIR;
  return S_ISREG(status.st_mode) ? 0 : EINVAL;
}

const char* FolderText(const std::string& folder) { return folder.empty() ? "." : folder.c_str(); }

// True when both paths name entries of one folder, by their text.
bool SameFolder(const std::string& first, const std::string& second) {
  const std::size_t firstEnd = first.rfind('/');
  const std::size_t secondEnd = second.rfind('/');
  return firstEnd == secondEnd && first.compare(0, firstEnd, second, 0, secondEnd) == 0;
}

int FdOf(std::intptr_t handle) { return static_cast<int>(handle); }

std::int64_t Nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

void IdentityFrom(const struct stat& status, FileIdentity& identity) {
  identity.exists = true;
  identity.device = static_cast<std::uint64_t>(status.st_dev);
  identity.file = static_cast<std::uint64_t>(status.st_ino);
  identity.size = static_cast<std::uint64_t>(status.st_size);
  identity.modified = Nanoseconds(status.st_mtim);
  identity.changed = Nanoseconds(status.st_ctim);
}

}  // namespace

int IdentityOf(const std::string& path, FileIdentity& identity) {
  identity = FileIdentity();
  struct stat status;
  if (Calls().lstat(path.c_str(), &status) == 0) {
    IdentityFrom(status, identity);
    return 0;
  }
  return errno == ENOENT ? 0 : Failure();
}

int ReadableFile::Identity(FileIdentity& identity) const {
  identity = FileIdentity();
  if (!IsOpen()) return EBADF;
  struct stat status;
  if (Calls().fstat(FdOf(handle_), &status) != 0) return Failure();
  IdentityFrom(status, identity);
  return 0;
}

int ReadableFile::Open(const std::string& path) {
  Close();
  // Non-blocking, so that a FIFO without a writer answers at once; the type is then read from
  // the open file itself, so nothing can be swapped in between.
  const int fd = Calls().open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
  if (fd < 0) return Failure();
  struct stat status;
  if (Calls().fstat(fd, &status) != 0) return GiveUp(fd, Failure());
  const int refused = RegularFileCheck(status);
  if (refused != 0) return GiveUp(fd, refused);
  // A second name of another user's file was made by someone who could not necessarily read
  // it: its bytes are not copied in under this name. The user's own file (a backup made with
  // hard links) is read as any other.
  if (status.st_nlink > 1 && status.st_uid != geteuid()) return GiveUp(fd, EMLINK);
  const int blocking = Blocking(fd);
  if (blocking != 0) return GiveUp(fd, blocking);
  handle_ = fd;
  size_ = static_cast<std::uint64_t>(status.st_size);
  return 0;
}

int ReadableFile::Read(char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  if (!IsOpen()) return EBADF;
  for (;;) {
    const ssize_t count = Calls().read(FdOf(handle_), buffer, size);
    if (count >= 0) {
      got = static_cast<std::size_t>(count);
      return 0;
    }
    if (errno != EINTR) return Failure();
  }
}

void ReadableFile::Close() {
  if (!IsOpen()) return;
  Calls().close(FdOf(handle_));
  handle_ = kNone;
}

int NewFile::Create(const std::string& path) {
  Close();
  const int fd = Calls().open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return Failure();
  handle_ = fd;
  return 0;
}

int NewFile::Write(const char* data, std::size_t size) {
  if (!IsOpen()) return EBADF;
  while (size > 0) {
    const ssize_t count = Calls().write(FdOf(handle_), data, size);
    if (count < 0) {
      if (errno == EINTR) continue;
      return Failure();
    }
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return 0;
}

int NewFile::Sync() {
  if (!IsOpen()) return EBADF;
  return Calls().fsync(FdOf(handle_)) == 0 ? 0 : Failure();
}

int NewFile::Close() {
  if (!IsOpen()) return 0;
  const int closed = Calls().close(FdOf(handle_)) == 0 ? 0 : Failure();
  handle_ = kNone;
  return closed;
}

int NewFile::CloseHolding(ReadableFile& held) {
  held.Close();
  if (!IsOpen()) return EBADF;
  // A second descriptor of the same open file holds it; the close of the first still reports
  // what the system reports at a close.
  const int holding = Calls().fcntlValue(FdOf(handle_), F_DUPFD_CLOEXEC, 0);
  const int failure = holding < 0 ? Failure() : 0;
  const int closed = Close();
  if (failure != 0 || closed != 0) {
    if (holding >= 0) Calls().close(holding);
    return failure != 0 ? failure : closed;
  }
  held.handle_ = holding;
  return 0;
}

int RenameReplacing(const std::string& from, const std::string& to) {
  return Calls().rename(from.c_str(), to.c_str()) == 0 ? 0 : Failure();
}

int RemoveFile(const std::string& path) { return Calls().unlink(path.c_str()) == 0 ? 0 : Failure(); }

int SyncFiles(const std::vector<std::string>& paths) {
  int result = 0;
#if defined(__linux__)
  // One flush of each file system that holds one of the files: far cheaper than a flush per file.
  // Files of the folder of the one before are on its file system: no need to look. The last few
  // file systems flushed are remembered; one flushed again costs only time.
  constexpr int kRemembered = 8;
  dev_t flushed[kRemembered];
  int remembered = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    if (i > 0 && SameFolder(paths[i - 1], paths[i])) continue;
    struct stat status;
    if (Calls().stat(paths[i].c_str(), &status) != 0) return Failure();
    bool seen = false;
    for (int j = 0; j < remembered && j < kRemembered; ++j) seen = seen || flushed[j] == status.st_dev;
    if (seen) continue;
    const int fd = Calls().open(paths[i].c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) return Failure();
    if (Calls().syncfs(fd) != 0 && result == 0) result = Failure();
    Calls().close(fd);
    flushed[remembered++ % kRemembered] = status.st_dev;
  }
#else
  for (const std::string& path : paths) {
    const int fd = Calls().open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0);
    if (fd < 0) return Failure();
    if (Calls().fsync(fd) != 0 && result == 0) result = Failure();
    Calls().close(fd);
  }
#endif
  return result;
}

int SyncFolder(const std::string& folder) {
  const int fd = Calls().open(FolderText(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return Failure();
  const int result = Calls().fsync(fd) == 0 ? 0 : Failure();
  Calls().close(fd);
  return result;
}

int ListFolder(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  // Closed however the listing ends, also when a name cannot be kept for want of memory.
  const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(FolderText(folder)), closedir);
  if (directory == nullptr) return Failure();
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(directory.get());
    if (entry == nullptr) return errno;
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    names.emplace_back(entry->d_name);
  }
}

namespace {

// The mode of a new lock file in folder: readable by all, writable by the owner and by the group
// and others when the folder lets them write, so that each user who may write a table there can
// take its locks.
mode_t SharedMode(const std::string& lockPath) {
  const std::size_t end = lockPath.rfind('/');
  const std::string folder = end == std::string::npos ? "." : end == 0 ? "/" : lockPath.substr(0, end);
  struct stat status;
  mode_t mode = 0644;
  if (Calls().stat(folder.c_str(), &status) == 0) mode |= status.st_mode & (S_IWGRP | S_IWOTH);
  return mode;
}

// Opens the lock file at path for locking, never following a link: an existing one without
// O_CREAT (which fs.protected_regular refuses for another user's file in a sticky folder), a
// new one exclusively, then given its shared mode (fchmod is not narrowed by the umask).
int OpenLockFile(const std::string& path) {
  constexpr int kFlags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  for (int tries = 0; tries < 4; ++tries) {
    int fd = Calls().open(path.c_str(), kFlags, 0);
    if (fd >= 0 || errno != ENOENT) return fd;
    fd = Calls().open(path.c_str(), kFlags | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
      // A mode that cannot be set leaves a lock file only its owner can lock: still sound.
      if (Calls().fchmod(fd, SharedMode(path)) != 0) errno = 0;
      return fd;
    }
    if (errno != EEXIST) return fd;
    // Made by another meanwhile: opened as an existing one.
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

int LockFile::Open(const std::string& path) {
  Close();
  const int fd = OpenLockFile(path);
  if (fd < 0) return Failure();
  struct stat status;
  if (Calls().fstat(fd, &status) != 0) return GiveUp(fd, Failure());
  const int refused = RegularFileCheck(status);
  if (refused != 0) return GiveUp(fd, refused);
  handle_ = fd;
  device_ = static_cast<std::uint64_t>(status.st_dev);
  file_ = static_cast<std::uint64_t>(status.st_ino);
  return 0;
}

namespace {

// Locks held by an open file description: another open of the same file, in this process or
// another, conflicts with them. Where the system has only per-process locks, those serve; one
// process runs one exchange at a time anyway.
#if defined(F_OFD_SETLK)
constexpr int kSetLock = F_OFD_SETLK;
constexpr int kSetLockWaiting = F_OFD_SETLKW;
#else
constexpr int kSetLock = F_SETLK;
constexpr int kSetLockWaiting = F_SETLKW;
#endif

struct flock LockOf(short type, std::uint64_t offset, off_t length) {
  struct flock lock;
  std::memset(&lock, 0, sizeof(lock));
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = length;
  return lock;
}

int SetLock(int fd, short type, std::uint64_t offset, off_t length = 1) {
  struct flock lock = LockOf(type, offset, length);
  for (;;) {
    if (Calls().fcntlLock(fd, kSetLock, &lock) == 0) return 0;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EACCES ? EBUSY : Failure();
  }
}

// Takes, on a duplicate of fd (so that the lock belongs to fd's open file), the lock that take
// blocks for, waiting up to wait: 0; EBUSY when the wait ran out; else the failure. drop lets go
// of a lock that came after the wait ran out.
int WaitFor(int fd, std::uint64_t offset, int (*take)(int, std::uint64_t), void (*drop)(int, std::uint64_t),
            std::chrono::milliseconds wait) {
  const int waiting = Calls().fcntlValue(fd, F_DUPFD_CLOEXEC, 0);
  if (waiting < 0) return Failure();
  return WaitOnThread([=] { return take(waiting, offset); },
                      [=](int result, bool abandoned) {
                        // Dropped before the descriptor goes, so that no process forked
                        // meanwhile keeps it.
                        if (abandoned && result == 0) drop(waiting, offset);
                        Calls().close(waiting);
                      },
                      wait);
}

int TakeByte(int fd, std::uint64_t offset) {
  struct flock lock = LockOf(F_WRLCK, offset, 1);
  while (Calls().fcntlLock(fd, kSetLockWaiting, &lock) != 0) {
    if (errno != EINTR) return Failure();
  }
  return 0;
}

void DropByte(int fd, std::uint64_t offset) { SetLock(fd, F_UNLCK, offset); }

int TakeWhole(int fd, std::uint64_t) {
  while (Calls().flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) return Failure();
  }
  return 0;
}

void DropWhole(int fd, std::uint64_t) { Calls().flock(fd, LOCK_UN); }

// The failures of flock that say the file system cannot lock a folder: a network file system
// that emulates flock by byte locks wants a descriptor open for writing (EBADF), or has no
// locks at all.
bool NoFolderLocks(int error) { return error == EBADF || error == ENOLCK || error == EINVAL || error == EOPNOTSUPP; }

}  // namespace

int LockFile::TryLock(std::uint64_t offset) {
  if (!IsOpen()) return EBADF;
  if (offset > kLargestOffset) return EINVAL;
  return SetLock(FdOf(handle_), F_WRLCK, offset);
}

int LockFile::Lock(std::uint64_t offset, std::chrono::milliseconds wait) {
  const int tried = TryLock(offset);
  if (tried != EBUSY || wait.count() <= 0) return tried;
  return WaitFor(FdOf(handle_), offset, TakeByte, DropByte, wait);
}

bool LockFile::IsAt(const std::string& path) const {
  if (!IsOpen()) return false;
  // The open file's number, read at its open, is its own as long as it stays open.
  struct stat named;
  return Calls().lstat(path.c_str(), &named) == 0 && static_cast<std::uint64_t>(named.st_dev) == device_ &&
         static_cast<std::uint64_t>(named.st_ino) == file_;
}

void LockFile::Unlock(std::uint64_t offset) {
  if (IsOpen() && offset <= kLargestOffset) SetLock(FdOf(handle_), F_UNLCK, offset);
}

void LockFile::Close() {
  if (!IsOpen()) return;
  // Every lock of the open file, whoever else shares it (a child forked without exec).
  SetLock(FdOf(handle_), F_UNLCK, 0, 0);
  Calls().close(FdOf(handle_));
  handle_ = kNone;
}

int FolderLock::Lock(const std::string& folder, std::chrono::milliseconds wait) {
  Close();
  const int fd = Calls().open(FolderText(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  // A folder that its user may write but not read (mode -wx) cannot be opened to be locked.
  if (fd < 0) return errno == EACCES ? ENOTSUP : Failure();
  int locked = 0;
  while (Calls().flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    locked = errno == EWOULDBLOCK ? EBUSY : Failure();
    break;
  }
  if (locked == EBUSY && wait.count() > 0) locked = WaitFor(fd, 0, TakeWhole, DropWhole, wait);
  if (locked != 0) return GiveUp(fd, NoFolderLocks(locked) ? ENOTSUP : locked);
  handle_ = fd;
  return 0;
}

int FolderLock::Sync() {
  if (!IsHeld()) return EBADF;
  return Calls().fsync(FdOf(handle_)) == 0 ? 0 : Failure();
}

void FolderLock::Close() {
  if (!IsHeld()) return;
  // Dropped before the descriptor goes: a child forked without exec shares the open folder.
  Calls().flock(FdOf(handle_), LOCK_UN);
  Calls().close(FdOf(handle_));
  handle_ = kNone;
}

}  // namespace durable_files
}  // namespace velmora
#endif  // !_WIN32
