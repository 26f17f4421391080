// SPDX-License-Identifier: Apache-2.0
// The file services' system calls on Windows. Paths are UTF-8 and go to the wide calls, past the
// 260-character limit where needed; files are opened shared for reading, writing and deleting, so
// that a table can be replaced or deleted while a reader holds it open, as on POSIX systems; and
// failures answer the errno value that Linux answers in the same situation.
#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "velmora/platform/system/internal/file_system.h"
#include "velmora/platform/system/internal/windows_text.h"
#include "velmora/system_errors/win32_errno.h"

namespace orv_internal {
namespace file_system {
namespace {

// The longest name part that the system keeps, in UTF-16 units (as Linux keeps 255 bytes).
constexpr std::size_t kLongestNamePart = 255;

using velmora::system_errors::ErrnoOfWin32;

int LastWin32Errno() { return ErrnoOfWin32(GetLastError()); }

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

// The absolute form of path as the system would resolve it ("/" turned to "\", "." and ".."
// resolved, doubled separators collapsed); empty on failure.
std::wstring FullPath(const std::wstring& path) {
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  while (size > 0) {
    std::wstring full(size, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), size, &full[0], nullptr);
    if (written < size) {
      full.resize(written);
      return full;
    }
    size = written;  // the working directory changed in between: try again with the new size
  }
  return std::wstring();
}

// The wide path to hand to the system for the UTF-8 path, or the errno value that tells why
// there is none: EILSEQ for text that is not UTF-8, ENAMETOOLONG for a name part over the
// system's limit (which the system itself reports as a missing file). A path that resolves to
// MAX_PATH characters or more is given in its "\\?\" form, which has no such limit.
int SystemPath(const char* path, std::wstring& systemPath) {
  std::wstring wide;
  if (!windows_text::ToWide(path, wide)) return EILSEQ;
  std::size_t partLength = 0;
  for (const wchar_t c : wide) {
    partLength = (c == L'/' || c == L'\\') ? 0 : partLength + 1;
    if (partLength > kLongestNamePart) return ENAMETOOLONG;
  }
  systemPath = wide;
  if (wide.empty() || StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\")) return 0;
  const std::wstring full = FullPath(wide);
  if (full.size() < MAX_PATH) return 0;
  if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) {
    systemPath = full;
  } else if (StartsWith(full, L"\\\\")) {
    systemPath = L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share\...
  } else {
    systemPath = L"\\\\?\\" + full;
  }
  return 0;
}

DWORD Attributes(const char* path) {
  std::wstring wide;
  if (SystemPath(path, wide) != 0) return INVALID_FILE_ATTRIBUTES;
  return GetFileAttributesW(wide.c_str());
}

}  // namespace

int LastError() { return errno != 0 ? errno : -1; }

std::FILE* Open(const char* path, const char* mode) {
  std::wstring wide;
  const int refused = SystemPath(path, wide);
  if (refused != 0) {
    errno = refused;
    return nullptr;
  }
  const bool reading = mode[0] == 'r';
  HANDLE handle = CreateFileW(wide.c_str(), reading ? GENERIC_READ : GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              reading ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    errno = LastWin32Errno();
    return nullptr;
  }
  const int descriptor =
      _open_osfhandle(reinterpret_cast<std::intptr_t>(handle), (reading ? _O_RDONLY : _O_WRONLY) | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    errno = EMFILE;
    return nullptr;
  }
  std::FILE* stream = _fdopen(descriptor, mode);
  if (stream == nullptr) {
    const int error = errno != 0 ? errno : ENOMEM;
    _close(descriptor);  // closes the handle too
    errno = error;
  }
  return stream;
}

int RemoveFile(const char* path) {
  std::wstring wide;
  const int refused = SystemPath(path, wide);
  if (refused != 0) return refused;
  if (DeleteFileW(wide.c_str())) return 0;
  const DWORD error = GetLastError();
  // Linux's unlink tells a folder apart from a file it may not delete.
  if (error == ERROR_ACCESS_DENIED && IsFolder(path)) return EISDIR;
  return ErrnoOfWin32(error);
}

bool IsFolder(const char* path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace file_system
}  // namespace orv_internal
#endif  // _WIN32
