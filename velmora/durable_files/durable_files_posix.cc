// SPDX-License-Identifier: Apache-2.0
// The durable file operations on POSIX systems.
#if !defined(_WIN32)
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "velmora/durable_files/durable_files.h"

namespace velmora {
namespace durable_files {

namespace {

int Failure() { return errno != 0 ? errno : EIO; }

// Gives fd up after a failure, keeping the failure's errno value.
int GiveUp(int fd, int error) {
  close(fd);
  return error;
}

// Clears O_NONBLOCK, which only served the open: reads of a regular file then wait as usual.
int Blocking(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? 0 : Failure();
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

}  // namespace

int ReadableFile::Open(const std::string& path) {
  Close();
  // Non-blocking, so that a FIFO without a writer answers at once; the type is then read from
  // the open file itself, so nothing can be swapped in between.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return Failure();
  struct stat status;
  if (fstat(fd, &status) != 0) return GiveUp(fd, Failure());
  const int refused = RegularFileCheck(status);
  if (refused != 0) return GiveUp(fd, refused);
  // A second name was made by someone who could not necessarily read the file: its bytes are
  // not copied in under this name.
  if (status.st_nlink > 1) return GiveUp(fd, EMLINK);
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
    const ssize_t count = read(FdOf(handle_), buffer, size);
    if (count >= 0) {
      got = static_cast<std::size_t>(count);
      return 0;
    }
    if (errno != EINTR) return Failure();
  }
}

void ReadableFile::Close() {
  if (!IsOpen()) return;
  close(FdOf(handle_));
  handle_ = kNone;
}

int NewFile::Create(const std::string& path) {
  Close();
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return Failure();
  handle_ = fd;
  return 0;
}

int NewFile::Write(const char* data, std::size_t size) {
  if (!IsOpen()) return EBADF;
  while (size > 0) {
    const ssize_t count = write(FdOf(handle_), data, size);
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
  return fsync(FdOf(handle_)) == 0 ? 0 : Failure();
}

int NewFile::Close() {
  if (!IsOpen()) return 0;
  const int closed = close(FdOf(handle_)) == 0 ? 0 : Failure();
  handle_ = kNone;
  return closed;
}

int RenameReplacing(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : Failure();
}

int RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0 ? 0 : Failure(); }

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
    if (stat(paths[i].c_str(), &status) != 0) return Failure();
    bool seen = false;
    for (int j = 0; j < remembered && j < kRemembered; ++j) seen = seen || flushed[j] == status.st_dev;
    if (seen) continue;
    const int fd = open(paths[i].c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Failure();
    if (syncfs(fd) != 0 && result == 0) result = Failure();
    close(fd);
    flushed[remembered++ % kRemembered] = status.st_dev;
  }
#else
  for (const std::string& path : paths) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Failure();
    if (fsync(fd) != 0 && result == 0) result = Failure();
    close(fd);
  }
#endif
  return result;
}

int SyncFolder(const std::string& folder) {
  const int fd = open(FolderText(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failure();
  const int result = fsync(fd) == 0 ? 0 : Failure();
  close(fd);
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

int LockFile::Open(const std::string& path) {
  Close();
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return Failure();
  struct stat status;
  if (fstat(fd, &status) != 0) return GiveUp(fd, Failure());
  const int refused = RegularFileCheck(status);
  if (refused != 0) return GiveUp(fd, refused);
  handle_ = fd;
  return 0;
}

namespace {

// Locks held by an open file description: another open of the same file, in this process or
// another, conflicts with them. Where the system has only per-process locks, those serve; one
// process runs one exchange at a time anyway.
#if defined(F_OFD_SETLK)
constexpr int kSetLock = F_OFD_SETLK;
#else
constexpr int kSetLock = F_SETLK;
#endif

int SetLock(int fd, short type, std::uint64_t offset) {
  struct flock lock;
  std::memset(&lock, 0, sizeof(lock));
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(offset);
  lock.l_len = 1;
  for (;;) {
    if (fcntl(fd, kSetLock, &lock) == 0) return 0;
    if (errno == EINTR) continue;
    return errno == EAGAIN || errno == EACCES ? EBUSY : Failure();
  }
}

}  // namespace

int LockFile::TryLock(std::uint64_t offset) {
  if (!IsOpen()) return EBADF;
  if (offset > kLargestOffset) return EINVAL;
  return SetLock(FdOf(handle_), F_WRLCK, offset);
}

void LockFile::Unlock(std::uint64_t offset) {
  if (IsOpen() && offset <= kLargestOffset) SetLock(FdOf(handle_), F_UNLCK, offset);
}

void LockFile::Close() {
  if (!IsOpen()) return;
  close(FdOf(handle_));
  handle_ = kNone;
}

}  // namespace durable_files
}  // namespace velmora
#endif  // !_WIN32
