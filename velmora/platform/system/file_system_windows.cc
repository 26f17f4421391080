// The file services' system calls on Windows.
#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <io.h>

#include <cerrno>
#include <cstdio>

#include "velmora/platform/system/internal/file_system.h"

namespace orv_internal {
namespace file_system {
namespace {

// The failure code of a Win32 call, never 0.
int Win32Error() {
  const DWORD error = GetLastError();
  return error != 0 ? static_cast<int>(error) : -1;
}

}  // namespace

int LastError() { return errno != 0 ? errno : -1; }

std::FILE* Open(const char* path, const char* mode) { return std::fopen(path, mode); }

int GetByte(std::FILE* stream) { return std::getc(stream); }

int FlushToDisk(std::FILE* stream) { return _commit(_fileno(stream)) == 0 ? 0 : LastError(); }

int RemoveFile(const char* path) { return DeleteFileA(path) ? 0 : Win32Error(); }

int RenameReplacing(const char* from, const char* to) {
  // Windows' rename refuses an existing target; MoveFileEx replaces it.
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : Win32Error();
}

bool IsRegularFile(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
}

bool IsFolder(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace file_system
}  // namespace orv_internal
#endif  // _WIN32
