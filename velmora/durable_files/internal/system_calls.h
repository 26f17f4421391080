// SPDX-License-Identifier: Apache-2.0
// The system calls of the POSIX durable file layer, in one table: the layer makes every call
// that opens, writes, flushes, renames or removes a file through it, so that its tests can put
// their own functions in its place, to see the order of writes, flushes and renames, and to make
// any call fail. Not exported: the layer's tests build the layer in.
#ifndef VELMORA_DURABLE_FILES_INTERNAL_SYSTEM_CALLS_H_
#define VELMORA_DURABLE_FILES_INTERNAL_SYSTEM_CALLS_H_

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace velmora {
namespace durable_files {

struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  int (*close)(int fd);
  ssize_t (*read)(int fd, void* buffer, size_t size);
  ssize_t (*write)(int fd, const void* data, size_t size);
  // The file's own flush, and (on Linux) the flush of the whole file system that holds fd.
  int (*fsync)(int fd);
  int (*syncfs)(int fd);
  int (*rename)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*fstat)(int fd, struct stat* status);
  int (*lstat)(const char* path, struct stat* status);
  int (*stat)(const char* path, struct stat* status);
  int (*fchmod)(int fd, mode_t mode);
  // fcntl with an int argument (F_GETFL, F_SETFL, F_DUPFD_CLOEXEC), and with a lock.
  int (*fcntlValue)(int fd, int command, int value);
  int (*fcntlLock)(int fd, int command, struct flock* lock);
  // flock, the lock of a whole open file (a folder's too).
  int (*flock)(int fd, int operation);
};

// The table the layer calls through; the system's own functions unless a test replaced some.
SystemCalls& Calls();
// The system's own functions.
const SystemCalls& RealCalls();

}  // namespace durable_files
}  // namespace velmora

#endif  // !_WIN32
#endif  // VELMORA_DURABLE_FILES_INTERNAL_SYSTEM_CALLS_H_
