// SPDX-License-Identifier: Apache-2.0
// The durable file operations on Windows. Paths are UTF-8 and go to the wide calls, past the
// 260-character limit where needed; files are opened shared for reading, writing and deleting,
// so that a table can be replaced while a reader holds it open, as on POSIX systems. Renames and
// deletions that another program's handle blocks for a moment (virus scanners and indexers open
// files just closed) are tried again for about a second.
#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "velmora/durable_files/durable_files.h"
#include "velmora/durable_files/internal/windows_paths.h"

namespace velmora {
namespace durable_files {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The longest name part that the system keeps, in UTF-16 units (as Linux keeps 255 bytes).
constexpr std::size_t kLongestNamePart = 255;

// The errno value for a Win32 error, as Linux reports the same situation.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_NETWORK_ACCESS_DENIED:
      return EACCES;
    case ERROR_LOCK_VIOLATION:
      return EBUSY;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_CANT_RESOLVE_FILENAME:
      return ELOOP;
    default:
      return EIO;
  }
}

int LastFailure() { return ErrnoOf(GetLastError()); }

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.rfind(prefix, 0) == 0; }

bool ToWide(const std::string& text, std::wstring& wide) {
  wide.clear();
  if (text.empty()) return true;
  const int size =
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return false;
  wide.resize(static_cast<std::size_t>(size));
  return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), &wide[0],
                             size) == size;
}

std::string ToUtf8(const wchar_t* text) {
  std::string narrow;
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return narrow;
  narrow.resize(static_cast<std::size_t>(size));
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &narrow[0], size, nullptr, nullptr);
  narrow.resize(static_cast<std::size_t>(size) - 1);
  return narrow;
}

// The absolute form of path as the system resolves it; empty on failure.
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

// The "\\?\" form of a full path, which has no length limit and which the system takes as it is.
std::wstring VerbatimForm(const std::wstring& full) {
  if (StartsWith(full, L"\\\\?\\") || StartsWith(full, L"\\\\.\\")) return full;
  if (StartsWith(full, L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share\...
  return L"\\\\?\\" + full;
}

// The wide path to hand to the system for the UTF-8 path, always absolute and in its "\\?\"
// form, or why there is none: EILSEQ for text that is not UTF-8, ENAMETOOLONG for a name part
// over the system's limit (which the system itself reports as a missing file).
int SystemPath(const std::string& path, std::wstring& systemPath) {
  std::wstring wide;
  if (!ToWide(VerbatimPathNormalised(path), wide)) return EILSEQ;
  std::size_t partLength = 0;
  for (const wchar_t c : wide) {
    partLength = (c == L'/' || c == L'\\') ? 0 : partLength + 1;
    if (partLength > kLongestNamePart) return ENAMETOOLONG;
  }
  if (StartsWith(wide, L"\\\\?\\") || StartsWith(wide, L"\\\\.\\")) {
    systemPath = wide;
    return 0;
  }
  const std::wstring full = FullPath(wide.empty() ? std::wstring(L".") : wide);
  if (full.empty()) return LastFailure();
  systemPath = VerbatimForm(full);
  return 0;
}

// The NT form of a "\\?\" path ("\??\..."), the form the rename information takes: a name that
// is not a full NT path would be resolved against the current directory.
std::wstring NtForm(const std::wstring& verbatim) { return L"\\??\\" + verbatim.substr(4); }

// True for the failures that another program's passing handle causes.
bool IsPassingConflict(DWORD error) {
  return error == ERROR_SHARING_VIOLATION || error == ERROR_ACCESS_DENIED || error == ERROR_LOCK_VIOLATION;
}

// Runs attempt (true on success, GetLastError telling why not) until it succeeds, fails for
// another reason, or about a second has passed, waiting longer each time.
template <class Attempt>
int Retrying(Attempt attempt) {
  DWORD waited = 0;
  for (DWORD pause = 1;; pause *= 2) {
    if (attempt()) return 0;
    const DWORD error = GetLastError();
    if (!IsPassingConflict(error) || waited >= 1000) return ErrnoOf(error);
    Sleep(pause);
    waited += pause;
  }
}

HANDLE HandleOf(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t Stored(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

// The rename information of SetFileInformationByHandle in its extended form, which the system
// headers declare only for newer targets.
struct RenameInformation {
  DWORD flags;
  HANDLE rootDirectory;
  DWORD fileNameLength;  // in bytes
  WCHAR fileName[1];
};
constexpr auto kFileRenameInfoEx = static_cast<FILE_INFO_BY_HANDLE_CLASS>(22);
constexpr DWORD kReplaceIfExists = 0x1;
constexpr DWORD kPosixSemantics = 0x2;

// Renames the open file to the full NT path target with POSIX semantics: an existing file of
// that name is replaced even while others hold it open (they keep reading the old one). Systems
// and file systems without it fail the call.
bool RenamePosix(HANDLE file, const std::wstring& target) {
  const std::size_t bytes = offsetof(RenameInformation, fileName) + (target.size() + 1) * sizeof(WCHAR);
  std::vector<std::uint8_t> buffer(bytes, 0);
  auto* information = reinterpret_cast<RenameInformation*>(buffer.data());
  information->flags = kReplaceIfExists | kPosixSemantics;
  information->rootDirectory = nullptr;
  information->fileNameLength = static_cast<DWORD>(target.size() * sizeof(WCHAR));
  target.copy(information->fileName, target.size());
  return SetFileInformationByHandle(file, kFileRenameInfoEx, information, static_cast<DWORD>(bytes)) != 0;
}

// Opens path (a system path) with access, following no reparse point at its end.
HANDLE OpenExisting(const std::wstring& path, DWORD access, DWORD flags = 0) {
  return CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | flags, nullptr);
}

// Why an open file may not be read or locked: ELOOP for a reparse point (a link of any kind),
// EISDIR for a folder, EINVAL for anything not on a disk; with links set to its name count.
int Refusal(HANDLE file, DWORD& links) {
  if (GetFileType(file) != FILE_TYPE_DISK) return EINVAL;
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file, &information)) return LastFailure();
  links = information.nNumberOfLinks;
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) return ELOOP;
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return EISDIR;
  return 0;
}

}  // namespace

int ReadableFile::Open(const std::string& path) {
  Close();
  std::wstring wide;
  const int refused = SystemPath(path, wide);
  if (refused != 0) return refused;
  HANDLE file = INVALID_HANDLE_VALUE;
  // Backup semantics let a folder open, so that it is told apart as one.
  const int opened = Retrying([&] {
    file = OpenExisting(wide, GENERIC_READ, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN);
    return file != INVALID_HANDLE_VALUE;
  });
  if (opened != 0) return opened;
  DWORD links = 1;
  int refusal = Refusal(file, links);
  if (refusal == 0 && links > 1) refusal = EMLINK;
  LARGE_INTEGER size;
  if (refusal == 0 && !GetFileSizeEx(file, &size)) refusal = LastFailure();
  if (refusal != 0) {
    CloseHandle(file);
    return refusal;
  }
  handle_ = Stored(file);
  size_ = static_cast<std::uint64_t>(size.QuadPart);
  return 0;
}

int ReadableFile::Read(char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  if (!IsOpen()) return EBADF;
  const DWORD asked = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
  DWORD count = 0;
  if (!ReadFile(HandleOf(handle_), buffer, asked, &count, nullptr)) return LastFailure();
  got = count;
  return 0;
}

void ReadableFile::Close() {
  if (!IsOpen()) return;
  CloseHandle(HandleOf(handle_));
  handle_ = kNone;
}

int NewFile::Create(const std::string& path) {
  Close();
  std::wstring wide;
  const int refused = SystemPath(path, wide);
  if (refused != 0) return refused;
  // CREATE_NEW fails on any existing name, a link included, which it never follows.
  HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastFailure();
  handle_ = Stored(file);
  return 0;
}

int NewFile::Write(const char* data, std::size_t size) {
  if (!IsOpen()) return EBADF;
  while (size > 0) {
    const DWORD piece = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(HandleOf(handle_), data, piece, &written, nullptr)) return LastFailure();
    data += written;
    size -= written;
  }
  return 0;
}

int NewFile::Sync() {
  if (!IsOpen()) return EBADF;
  return FlushFileBuffers(HandleOf(handle_)) ? 0 : LastFailure();
}

int NewFile::Close() {
  if (!IsOpen()) return 0;
  const int closed = CloseHandle(HandleOf(handle_)) ? 0 : LastFailure();
  handle_ = kNone;
  return closed;
}

int RenameReplacing(const std::string& from, const std::string& to) {
  std::wstring wideFrom;
  std::wstring wideTo;
  int refused = SystemPath(from, wideFrom);
  if (refused == 0) refused = SystemPath(to, wideTo);
  if (refused != 0) return refused;
  // The POSIX-semantics rename replaces a target that a reader holds open; the new name is the
  // target's full NT path. The handle, open for writing too, then flushes the renamed file.
  HANDLE file = INVALID_HANDLE_VALUE;
  const int opened = Retrying([&] {
    file = OpenExisting(wideFrom, DELETE | GENERIC_WRITE | SYNCHRONIZE);
    return file != INVALID_HANDLE_VALUE;
  });
  if (opened != 0) return opened;
  const int renamed = Retrying([&] { return RenamePosix(file, NtForm(wideTo)); });
  if (renamed == 0) {
    const bool flushed = FlushFileBuffers(file) != 0;
    const int failure = flushed ? 0 : LastFailure();
    CloseHandle(file);
    return failure;
  }
  CloseHandle(file);
  // Where the system lacks it: MoveFileEx replaces a target that nobody holds open, written
  // through to the disk.
  return Retrying([&] {
    return MoveFileExW(wideFrom.c_str(), wideTo.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  });
}

int RemoveFile(const std::string& path) {
  std::wstring wide;
  const int refused = SystemPath(path, wide);
  if (refused != 0) return refused;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return EISDIR;
  }
  return Retrying([&] { return DeleteFileW(wide.c_str()) != 0; });
}

int SyncFiles(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    std::wstring wide;
    const int refused = SystemPath(path, wide);
    if (refused != 0) return refused;
    const HANDLE file = OpenExisting(wide, GENERIC_WRITE);
    if (file == INVALID_HANDLE_VALUE) return LastFailure();
    const bool flushed = FlushFileBuffers(file) != 0;
    const int failure = flushed ? 0 : LastFailure();
    CloseHandle(file);
    if (failure != 0) return failure;
  }
  return 0;
}

int SyncFolder(const std::string& folder) {
  std::wstring wide;
  const int refused = SystemPath(folder.empty() ? std::string(".") : folder, wide);
  if (refused != 0) return refused;
  const HANDLE handle = OpenExisting(wide, GENERIC_READ | GENERIC_WRITE, FILE_FLAG_BACKUP_SEMANTICS);
  if (handle == INVALID_HANDLE_VALUE) return LastFailure();
  // File systems that cannot flush a folder refuse; the renamed file was flushed itself.
  const bool flushed = FlushFileBuffers(handle) != 0;
  const DWORD error = flushed ? 0 : GetLastError();
  CloseHandle(handle);
  if (flushed || error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_FUNCTION || error == ERROR_INVALID_PARAMETER) {
    return 0;
  }
  return ErrnoOf(error);
}

int ListFolder(const std::string& folder, std::vector<std::string>& names) {
  names.clear();
  std::wstring wide;
  const int refused = SystemPath(folder.empty() ? std::string(".") : folder, wide);
  if (refused != 0) return refused;
  if (wide.back() != L'\\') wide.push_back(L'\\');
  wide.push_back(L'*');
  WIN32_FIND_DATAW entry;
  const HANDLE found = FindFirstFileExW(wide.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (found == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : ErrnoOf(error);
  }
  // Closed however the listing ends, also when a name cannot be kept for want of memory.
  const std::unique_ptr<void, BOOL(WINAPI*)(HANDLE)> search(found, FindClose);
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(ToUtf8(entry.cFileName));
  } while (FindNextFileW(search.get(), &entry));
  const DWORD error = GetLastError();
  return error == ERROR_NO_MORE_FILES ? 0 : ErrnoOf(error);
}

int LockFile::Open(const std::string& path) {
  Close();
  std::wstring wide;
  const int refused = SystemPath(path, wide);
  if (refused != 0) return refused;
  HANDLE file = INVALID_HANDLE_VALUE;
  const int opened = Retrying([&] {
    file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr, OPEN_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return file != INVALID_HANDLE_VALUE;
  });
  if (opened != 0) return opened;
  DWORD links = 1;
  const int refusal = Refusal(file, links);
  if (refusal != 0) {
    CloseHandle(file);
    return refusal;
  }
  handle_ = Stored(file);
  return 0;
}

int LockFile::TryLock(std::uint64_t offset) {
  if (!IsOpen()) return EBADF;
  if (offset > kLargestOffset) return EINVAL;
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  if (LockFileEx(HandleOf(handle_), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) return 0;
  const DWORD error = GetLastError();
  return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EBUSY : ErrnoOf(error);
}

void LockFile::Unlock(std::uint64_t offset) {
  if (!IsOpen() || offset > kLargestOffset) return;
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  UnlockFileEx(HandleOf(handle_), 0, 1, 0, &at);
}

void LockFile::Close() {
  if (!IsOpen()) return;
  CloseHandle(HandleOf(handle_));
  handle_ = kNone;
}

// ---- File identities and waiting locks, for exchanges that read without a lock. ----

namespace {

std::int64_t TimeOf(const FILETIME& time) {
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) * 100;
}

int IdentityOfHandle(HANDLE file, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file, &information)) return LastFailure();
  identity.exists = true;
  identity.device = information.dwVolumeSerialNumber;
  identity.file = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
  identity.size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
  identity.modified = TimeOf(information.ftLastWriteTime);
  identity.changed = TimeOf(information.ftCreationTime);
  return 0;
}

}  // namespace

int IdentityOf(const std::string& path, FileIdentity& identity) {
  identity = FileIdentity();
  std::wstring wide;
  const int refused = SystemPath(path, wide);
  if (refused != 0) return refused;
  HANDLE file = INVALID_HANDLE_VALUE;
  const int opened = Retrying([&] {
    file = OpenExisting(wide, FILE_READ_ATTRIBUTES, FILE_FLAG_BACKUP_SEMANTICS);
    return file != INVALID_HANDLE_VALUE;
  });
  if (opened == ENOENT) return 0;
  if (opened != 0) return opened;
  const int result = IdentityOfHandle(file, identity);
  CloseHandle(file);
  return result;
}

int ReadableFile::Identity(FileIdentity& identity) const {
  identity = FileIdentity();
  if (!IsOpen()) return EBADF;
  return IdentityOfHandle(HandleOf(handle_), identity);
}

int LockFile::Lock(std::uint64_t offset, std::chrono::milliseconds wait) {
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(wait.count());
  for (DWORD pause = 1;; pause = pause < 32 ? pause * 2 : pause) {
    const int tried = TryLock(offset);
    if (tried != EBUSY || GetTickCount64() >= deadline) return tried;
    Sleep(pause);
  }
}

bool LockFile::IsAt(const std::string& path) const {
  if (!IsOpen()) return false;
  FileIdentity open;
  FileIdentity named;
  return IdentityOfHandle(HandleOf(handle_), open) == 0 && IdentityOf(path, named) == 0 && named.exists &&
         open.device == named.device && open.file == named.file;
}

}  // namespace durable_files
}  // namespace velmora
#endif  // _WIN32
