// SPDX-License-Identifier: Apache-2.0
// The table of the POSIX durable file layer's system calls, filled with the system's own.
#if !defined(_WIN32)
#include "velmora/durable_files/internal/system_calls.h"

#include <sys/file.h>
#include <unistd.h>

#include <cstdio>

namespace velmora {
namespace durable_files {

namespace {

// Wraps the system's file calls in plain functions and gathers their addresses in a constant
// table, from which the changeable table behind Calls() is first filled. Each wrapper passes its
// arguments straight on and leaves the return value and errno as the system set them, so retries
// and error handling fall to the caller.
int OpenFile(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int CloseFile(int fd) { return ::close(fd); }
ssize_t ReadFile(int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); }
ssize_t WriteFile(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int SyncFile(int fd) { return ::fsync(fd); }
// Without syncfs only the one file behind fd is flushed, so elsewhere than on Linux other files of
// the same file system are not covered.
int SyncFileSystem(int fd) {
#if defined(__linux__)
  return ::syncfs(fd);
#else
  return ::fsync(fd);
#endif
}
int RenameFile(const char* from, const char* to) { return std::rename(from, to); }
int UnlinkFile(const char* path) { return ::unlink(path); }
int StatOpen(int fd, struct stat* status) { return ::fstat(fd, status); }
int StatLink(const char* path, struct stat* status) { return ::lstat(path, status); }
int StatPath(const char* path, struct stat* status) { return ::stat(path, status); }
int ChangeMode(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int ControlValue(int fd, int command, int value) { return ::fcntl(fd, command, value); }
int ControlLock(int fd, int command, struct flock* lock) { return ::fcntl(fd, command, lock); }
int LockWhole(int fd, int operation) { return ::flock(fd, operation); }

// Filled by position: the order must match the fields of SystemCalls, and two entries of the same
// type, such as SyncFile and SyncFileSystem, could be swapped without a compile error.
constexpr SystemCalls kReal = {OpenFile,       CloseFile,  ReadFile,     WriteFile,   SyncFile,
                               SyncFileSystem, RenameFile, UnlinkFile,   StatOpen,    StatLink,
                               StatPath,       ChangeMode, ControlValue, ControlLock, LockWhole};

}  // namespace

// One copy for the whole process, made on the first call. The reference is writable and later
// changes to it are not synchronised.
SystemCalls& Calls() {
  static SystemCalls calls = kReal;
  return calls;
}

const SystemCalls& RealCalls() { return kReal; }

}  // namespace durable_files
}  // namespace velmora
#endif  // !_WIN32
