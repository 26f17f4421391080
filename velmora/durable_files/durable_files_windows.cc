// SPDX-License-Identifier: Apache-2.0
// The durable file operations on Windows. Paths are UTF-8 and go to the wide calls, past the
// 260-character limit where needed; files are opened shared for reading, writing and deleting,
// so that a table can be replaced while a reader holds it open, as on POSIX systems. Calls that
// another program's handle blocks for a moment (virus scanners and indexers open files just
// closed), or that a network file system drops, are tried again for about a second and a half.
#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "velmora/durable_files/durable_files.h"
#include "velmora/durable_files/internal/lock_wait.h"
#include "velmora/durable_files/internal/windows_paths.h"
#include "velmora/durable_files/internal/windows_rules.h"
#include "velmora/system_errors/win32_errno.h"

namespace velmora {
namespace durable_files {

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The longest name part that the system keeps, in UTF-16 units (as Linux keeps 255 bytes).
constexpr std::size_t kLongestNamePart = 255;

using velmora::system_errors::ErrnoOfWin32;

int LastFailure() { return ErrnoOfWin32(GetLastError()); }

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

// Runs attempt (true on success, GetLastError telling why not) until it succeeds, fails for a
// reason that a moment does not cure, or has been tried again kRetries times (windows_rules.h).
template <class Attempt>
int Retrying(Attempt attempt) {
  for (int retry = 0;; ++retry) {
    if (attempt()) return 0;
    const DWORD error = GetLastError();
    if (!IsPassingFailure(error) || retry >= kRetries) return ErrnoOfWin32(error);
    Sleep(RetryPause(retry));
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
constexpr DWORD kIgnoreReadOnly = 0x40;

// Renames the open file to the full NT path target with the rename flags given.
bool RenameByHandle(HANDLE file, const std::wstring& target, DWORD flags) {
  const std::size_t bytes = offsetof(RenameInformation, fileName) + (target.size() + 1) * sizeof(WCHAR);
  std::vector<std::uint8_t> buffer(bytes, 0);
  auto* information = reinterpret_cast<RenameInformation*>(buffer.data());
  information->flags = flags;
  information->rootDirectory = nullptr;
  information->fileNameLength = static_cast<DWORD>(target.size() * sizeof(WCHAR));
  target.copy(information->fileName, target.size());
  return SetFileInformationByHandle(file, kFileRenameInfoEx, information, static_cast<DWORD>(bytes)) != 0;
}

// Renames the open file to the full NT path target with POSIX semantics: an existing file of
// that name is replaced even while others hold it open (they keep reading the old one), and even
// when it is read-only. Systems and file systems without it fail the call; those that have POSIX
// semantics but not the read-only flag refuse the flag, and are asked again without it.
bool RenamePosix(HANDLE file, const std::wstring& target) {
  if (RenameByHandle(file, target, kReplaceIfExists | kPosixSemantics | kIgnoreReadOnly)) return true;
  return GetLastError() == ERROR_INVALID_PARAMETER && RenameByHandle(file, target, kReplaceIfExists | kPosixSemantics);
}

// Runs rename (true on success, GetLastError telling why not) as Retrying does. A rename refused
// because target is a read-only file makes target writable and is tried again at once, since
// target is replaced whatever it holds; target gets its attribute back when the rename fails
// after all.
template <class Rename>
int ReplacingReadOnly(const std::wstring& target, Rename rename) {
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  bool cleared = false;
  const int renamed = Retrying([&] {
    if (rename()) return true;
    if (cleared || GetLastError() != ERROR_ACCESS_DENIED) return false;
    attributes = GetFileAttributesW(target.c_str());
    const bool readOnlyFile = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0 &&
                              (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (!readOnlyFile || !SetFileAttributesW(target.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return false;
    }
    cleared = true;
    return rename();
  });
  if (renamed != 0 && cleared) SetFileAttributesW(target.c_str(), attributes);
  return renamed;
}

// Opens path (a system path) with access, following no reparse point at its end.
HANDLE OpenExisting(const std::wstring& path, DWORD access, DWORD flags = 0) {
  return CreateFileW(path.c_str(), access, kShareAll, nullptr, OPEN_EXISTING,
                     FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | flags, nullptr);
}

// What the system tells of an open file.
struct FileFacts {
  DWORD attributes = 0;
  DWORD reparseTag = 0;  // 0 unless the file is a reparse point
  DWORD links = 1;
  DWORD volume = 0;
  DWORD indexHigh = 0;
  DWORD indexLow = 0;
  bool SameFileAs(const FileFacts& other) const {
    return volume == other.volume && indexHigh == other.indexHigh && indexLow == other.indexLow;
  }
};

// The facts of file; EINVAL for anything not on a disk (a device, a pipe).
int FactsOf(HANDLE file, FileFacts& facts) {
  if (GetFileType(file) != FILE_TYPE_DISK) return EINVAL;
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(file, &information)) return LastFailure();
  facts.attributes = information.dwFileAttributes;
  facts.links = information.nNumberOfLinks;
  facts.volume = information.dwVolumeSerialNumber;
  facts.indexHigh = information.nFileIndexHigh;
  facts.indexLow = information.nFileIndexLow;
  facts.reparseTag = 0;
  if ((facts.attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    FILE_ATTRIBUTE_TAG_INFO tag;
    if (!GetFileInformationByHandleEx(file, FileAttributeTagInfo, &tag, sizeof(tag))) return LastFailure();
    facts.reparseTag = tag.ReparseTag;
  }
  return 0;
}

// Opens a file through open (a function of the flags to add to its own, giving a handle or
// INVALID_HANDLE_VALUE with GetLastError telling why), tried again as Retrying does, as a file of
// its own: a link (a name-surrogate reparse point) gives ELOOP and a folder EISDIR, nothing left
// open. Any other reparse point (a cloud-sync placeholder, a deduplicated or compressed file) is
// opened again through its file system filter, which gives its data, and kept only when that is
// still the same file (ELOOP when something else took the name in between). 0 with file and
// facts set, else the failure.
template <class Open>
int OpenAsFile(Open open, HANDLE& file, FileFacts& facts) {
  HANDLE opened = INVALID_HANDLE_VALUE;
  int failure = Retrying([&] {
    opened = open(FILE_FLAG_OPEN_REPARSE_POINT);
    return opened != INVALID_HANDLE_VALUE;
  });
  if (failure != 0) return failure;
  failure = FactsOf(opened, facts);
  if (failure == 0 && IsLinkTag(facts.reparseTag)) failure = ELOOP;
  if (failure == 0 && (facts.attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) failure = EISDIR;
  if (failure == 0 && facts.reparseTag != 0) {
    HANDLE followed = INVALID_HANDLE_VALUE;
    failure = Retrying([&] {
      followed = open(0);
      return followed != INVALID_HANDLE_VALUE;
    });
    FileFacts followedFacts;
    if (failure == 0) failure = FactsOf(followed, followedFacts);
    if (failure == 0 && !followedFacts.SameFileAs(facts)) failure = ELOOP;
    if (followed != INVALID_HANDLE_VALUE) {
      std::swap(opened, followed);
      CloseHandle(followed);
    }
  }
  if (failure != 0) {
    CloseHandle(opened);
    return failure;
  }
  file = opened;
  return 0;
}

}  // namespace

int ReadableFile::Open(const std::string& path) {
  Close();
  std::wstring wide;
  const int refused = SystemPath(path, wide);
  if (refused != 0) return refused;
  HANDLE file = INVALID_HANDLE_VALUE;
  FileFacts facts;
  // Backup semantics let a folder open, so that it is told apart as one.
  const int opened = OpenAsFile(
      [&](DWORD flags) {
        return OpenExisting(wide, GENERIC_READ, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_SEQUENTIAL_SCAN | flags);
      },
      file, facts);
  if (opened != 0) return opened;
  int refusal = facts.links > 1 ? EMLINK : 0;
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
  const int read = Retrying([&] { return ReadFile(HandleOf(handle_), buffer, asked, &count, nullptr) != 0; });
  if (read != 0) return read;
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
  HANDLE file = INVALID_HANDLE_VALUE;
  const int created = Retrying([&] {
    file = CreateFileW(wide.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    return file != INVALID_HANDLE_VALUE;
  });
  if (created != 0) return created;
  handle_ = Stored(file);
  return 0;
}

int NewFile::Write(const char* data, std::size_t size) {
  if (!IsOpen()) return EBADF;
  while (size > 0) {
    const DWORD piece = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    const int failure = Retrying([&] { return WriteFile(HandleOf(handle_), data, piece, &written, nullptr) != 0; });
    if (failure != 0) return failure;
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

int NewFile::CloseHolding(ReadableFile& held) {
  held.Close();
  if (!IsOpen()) return EBADF;
  // A second handle of the same open file (sharing everything, deletion and renaming included)
  // holds it once the first is closed.
  HANDLE holding = INVALID_HANDLE_VALUE;
  const int failure = DuplicateHandle(GetCurrentProcess(), HandleOf(handle_), GetCurrentProcess(), &holding, 0, FALSE,
                                      DUPLICATE_SAME_ACCESS)
                          ? 0
                          : LastFailure();
  const int closed = Close();
  if (failure != 0 || closed != 0) {
    if (failure == 0) CloseHandle(holding);
    return failure != 0 ? failure : closed;
  }
  held.handle_ = Stored(holding);
  return 0;
}

int RenameReplacing(const std::string& from, const std::string& to) {
  std::wstring wideFrom;
  std::wstring wideTo;
  int refused = SystemPath(from, wideFrom);
  if (refused == 0) refused = SystemPath(to, wideTo);
  if (refused != 0) return refused;
  // The rename needs only DELETE access. Write access, where the file allows it, lets the same
  // handle flush the renamed file, so that its new name is on the disk too; a file that may not
  // be written (read-only, or held open by a program that shares no writing) is renamed all the
  // same.
  HANDLE file = INVALID_HANDLE_VALUE;
  bool flushable = true;
  const int opened = Retrying([&] {
    file = OpenExisting(wideFrom, DELETE | SYNCHRONIZE | (flushable ? GENERIC_WRITE : 0));
    if (file != INVALID_HANDLE_VALUE || !flushable) return file != INVALID_HANDLE_VALUE;
    const DWORD error = GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return false;
    flushable = false;
    file = OpenExisting(wideFrom, DELETE | SYNCHRONIZE);
    return file != INVALID_HANDLE_VALUE;
  });
  if (opened != 0) return opened;
  // The POSIX-semantics rename replaces a target that a reader holds open; the new name is the
  // target's full NT path.
  const int renamed = ReplacingReadOnly(wideTo, [&] { return RenamePosix(file, NtForm(wideTo)); });
  if (renamed == 0) {
    // In place: a flush that fails now takes nothing back, and SyncFolder reports on the names.
    if (flushable) FlushFileBuffers(file);
    CloseHandle(file);
    return 0;
  }
  CloseHandle(file);
  // Where the system lacks it: MoveFileEx replaces a target that nobody holds open, written
  // through to the disk.
  return ReplacingReadOnly(wideTo, [&] {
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
    HANDLE file = INVALID_HANDLE_VALUE;
    const int opened = Retrying([&] {
      file = OpenExisting(wide, GENERIC_WRITE);
      return file != INVALID_HANDLE_VALUE;
    });
    if (opened != 0) return opened;
    const bool flushed = FlushFileBuffers(file) != 0;
    const int failure = flushed ? 0 : LastFailure();
    CloseHandle(file);
    if (failure != 0) return failure;
  }
  return 0;
}

namespace {

// Failures of a folder's flush that leave nothing unflushed: opening a folder for writing, which
// its flush needs, is refused where the user may add files to it but not write the folder itself,
// or while another program holds it open without sharing writing; some file systems cannot
// flush a folder at all. Each rename into the folder was flushed through its own handle or
// written through (RenameReplacing).
bool IsFolderWithoutFlush(DWORD error) {
  return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_INVALID_FUNCTION ||
         error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED;
}

}  // namespace

int SyncFolder(const std::string& folder) {
  std::wstring wide;
  const int refused = SystemPath(folder.empty() ? std::string(".") : folder, wide);
  if (refused != 0) return refused;
  const HANDLE handle = OpenExisting(wide, GENERIC_WRITE, FILE_FLAG_BACKUP_SEMANTICS);
  DWORD error = 0;
  if (handle == INVALID_HANDLE_VALUE) {
    error = GetLastError();
  } else {
    if (!FlushFileBuffers(handle)) error = GetLastError();
    CloseHandle(handle);
  }
  return error == 0 || IsFolderWithoutFlush(error) ? 0 : ErrnoOfWin32(error);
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
    return error == ERROR_FILE_NOT_FOUND ? 0 : ErrnoOfWin32(error);
  }
  // Closed however the listing ends, also when a name cannot be kept for want of memory.
  const std::unique_ptr<void, BOOL(WINAPI*)(HANDLE)> search(found, FindClose);
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(ToUtf8(entry.cFileName));
  } while (FindNextFileW(search.get(), &entry));
  const DWORD error = GetLastError();
  return error == ERROR_NO_MORE_FILES ? 0 : ErrnoOfWin32(error);
}

int LockFile::Open(const std::string& path) {
  Close();
  std::wstring wide;
  const int refused = SystemPath(path, wide);
  if (refused != 0) return refused;
  // LockFileEx needs read or write access, and the lock file's bytes are never written: read
  // access alone opens a lock file that is read-only, another user's, or held open by a program
  // that shares no writing. Deleting is not shared: while an exchange has the lock file open,
  // nobody can remove or rename it, so its locks keep excluding whoever opens the name.
  HANDLE file = INVALID_HANDLE_VALUE;
  FileFacts facts;
  const int opened = OpenAsFile(
      [&](DWORD flags) {
        return CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL | flags, nullptr);
      },
      file, facts);
  if (opened != 0) return opened;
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
  return error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING ? EBUSY : ErrnoOfWin32(error);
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
  const int tried = TryLock(offset);
  if (tried != EBUSY || wait.count() <= 0) return tried;
  // A handle of its own for the wait, of the same open file, which owns the lock; on a handle
  // opened for synchronous use, LockFileEx without LOCKFILE_FAIL_IMMEDIATELY returns once the
  // lock is granted, in the system's queue of waiters.
  HANDLE waiting = INVALID_HANDLE_VALUE;
  if (!DuplicateHandle(GetCurrentProcess(), HandleOf(handle_), GetCurrentProcess(), &waiting, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return LastFailure();
  }
  OVERLAPPED at = {};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return WaitOnThread(
      [=]() mutable {
        if (LockFileEx(waiting, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) return 0;
        return ErrnoOfWin32(GetLastError());
      },
      [=](int result, bool abandoned) mutable {
        if (abandoned && result == 0) UnlockFileEx(waiting, 0, 1, 0, &at);
        CloseHandle(waiting);
      },
      wait);
}

bool LockFile::IsAt(const std::string& path) const {
  if (!IsOpen()) return false;
  FileIdentity open;
  FileIdentity named;
  return IdentityOfHandle(HandleOf(handle_), open) == 0 && IdentityOf(path, named) == 0 && named.exists &&
         open.device == named.device && open.file == named.file;
}

// The lock file cannot be removed while an exchange holds it open (above): no folder lock is
// needed, and none is taken.
int FolderLock::Lock(const std::string&, std::chrono::milliseconds) { return ENOTSUP; }

int FolderLock::Sync() { return EBADF; }

void FolderLock::Close() { handle_ = kNone; }

}  // namespace durable_files
}  // namespace velmora
#endif  // _WIN32
