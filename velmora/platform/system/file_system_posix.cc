// The file services' system calls on POSIX systems.
#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "velmora/platform/system/internal/file_system.h"

namespace orv_internal {
namespace file_system {

int LastError() { return errno != 0 ? errno : -1; }

std::FILE* Open(const char* path, const char* mode) { return std::fopen(path, mode); }

int GetByte(std::FILE* stream) { return getc_unlocked(stream); }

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
