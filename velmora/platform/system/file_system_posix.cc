// SPDX-License-Identifier: Apache-2.0
// The file services' system calls on POSIX systems.
#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "velmora/platform/system/internal/file_system.h"

namespace orv_internal {
namespace file_system {

int LastError() { return errno != 0 ? errno : -1; }

namespace {

// Closes fd, keeping the errno of the failure that made the caller give it up.
std::FILE* GiveUp(int fd, int error) {
  close(fd);
  errno = error;
  return nullptr;
}

// The stream over fd, or null with fd closed.
std::FILE* Stream(int fd, const char* mode) {
  std::FILE* stream = fdopen(fd, mode);
  return stream != nullptr ? stream : GiveUp(fd, errno);
}

// True when both paths name entries of one folder, by their text.
bool SameFolder(const char* first, const char* second) {
  const char* firstEnd = std::strrchr(first, '/');
  const char* secondEnd = std::strrchr(second, '/');
  if (firstEnd == nullptr || secondEnd == nullptr) return firstEnd == secondEnd;
  const std::size_t length = static_cast<std::size_t>(firstEnd - first);
  return length == static_cast<std::size_t>(secondEnd - second) && std::strncmp(first, second, length) == 0;
}

}  // namespace

std::FILE* Open(const char* path, const char* mode) {
  const bool writing = mode[0] == 'w';
  // Non-blocking, so that opening a FIFO without a writer returns at once; the file's type is
  // then read from the open file itself, so nothing can be swapped in between.
  const int fd = open(path, (writing ? O_WRONLY | O_CREAT : O_RDONLY) | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  struct stat status;
  if (fstat(fd, &status) != 0) return GiveUp(fd, errno);
  if (!S_ISREG(status.st_mode)) return GiveUp(fd, S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return GiveUp(fd, errno);
  // Emptied only once it is known to be a regular file.
  if (writing && ftruncate(fd, 0) != 0) return GiveUp(fd, errno);
  return Stream(fd, mode);
}

std::FILE* CreateExclusive(const char* path) {
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  return fd < 0 ? nullptr : Stream(fd, "wb");
}

int SyncFiles(const char* const* paths, int count) {
  int result = 0;
#if defined(__linux__)
  // One flush of each file system that holds one of the files: far cheaper than a flush per file.
  // Files of the folder of the one before are on its file system: no need to look.
  // The last few file systems flushed are remembered; one flushed again costs only time.
  constexpr int kRemembered = 8;
  dev_t flushed[kRemembered];
  int remembered = 0;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && SameFolder(paths[i - 1], paths[i])) continue;
    struct stat status;
    if (stat(paths[i], &status) != 0) return LastError();
    bool seen = false;
    for (int j = 0; j < remembered && j < kRemembered; ++j) seen = seen || flushed[j] == status.st_dev;
    if (seen) continue;
    const int fd = open(paths[i], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return LastError();
    if (syncfs(fd) != 0 && result == 0) result = LastError();
    close(fd);
    flushed[remembered++ % kRemembered] = status.st_dev;
  }
#else
  for (int i = 0; i < count; ++i) {
    const int fd = open(paths[i], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return LastError();
    if (fsync(fd) != 0 && result == 0) result = LastError();
    close(fd);
  }
#endif
  return result;
}

int SyncFolder(const char* folder) {
  const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return LastError();
  const int result = fsync(fd) == 0 ? 0 : LastError();
  close(fd);
  return result;
}

int FlushToDisk(std::FILE* stream) { return fsync(fileno(stream)) == 0 ? 0 : LastError(); }

int RemoveFile(const char* path) { return unlink(path) == 0 ? 0 : LastError(); }

int RenameReplacing(const char* from, const char* to) { return std::rename(from, to) == 0 ? 0 : LastError(); }

bool IsRegularFile(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

bool IsFolder(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace file_system
}  // namespace orv_internal
#endif  // !_WIN32
