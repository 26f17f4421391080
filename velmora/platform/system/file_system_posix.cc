// SPDX-License-Identifier: Apache-2.0
// The file services' system calls on POSIX systems.
#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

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

int RemoveFile(const char* path) { return unlink(path) == 0 ? 0 : LastError(); }

bool IsFolder(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace file_system
}  // namespace orv_internal
#endif  // !_WIN32
