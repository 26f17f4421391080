// The file services: the process-wide table of open files and the path operations. What
// differs between systems sits in the namespace os below, and nowhere else.
#include "velmora/platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <io.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The failure code of a call that may or may not have set errno.
int LastError() { return errno != 0 ? errno : -1; }

namespace os {

#if defined(_WIN32)
// The failure code of a Win32 call, never 0.
int Win32Error() {
  const DWORD error = GetLastError();
  return error != 0 ? static_cast<int>(error) : -1;
}
#endif

// One byte from stream. The caller holds the file's own lock, so where the C library offers a
// read that skips the stream's lock, use it.
int GetByte(std::FILE* stream) {
#if defined(_WIN32)
  return std::getc(stream);
#else
  return getc_unlocked(stream);
#endif
}

// Asks the system to put what was written to stream on the disk.
int FlushToDisk(std::FILE* stream) {
#if defined(_WIN32)
  return _commit(_fileno(stream)) == 0 ? 0 : LastError();
#else
  return fsync(fileno(stream)) == 0 ? 0 : LastError();
#endif
}

int RemoveFile(const char* path) {
#if defined(_WIN32)
  return DeleteFileA(path) ? 0 : Win32Error();
#else
  return unlink(path) == 0 ? 0 : LastError();
#endif
}

int RenameReplacing(const char* from, const char* to) {
#if defined(_WIN32)
  // Windows' rename refuses an existing target; MoveFileEx replaces it.
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 0 : Win32Error();
#else
  return std::rename(from, to) == 0 ? 0 : LastError();
#endif
}

bool IsRegularFile(const char* path) {
#if defined(_WIN32)
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
#else
  struct stat status;
  return stat(path, &status) == 0 && S_ISREG(status.st_mode);
#endif
}

// True for a folder: the C library opens one for reading on some systems, and every read
// then fails.
bool IsFolder(const char* path) {
#if defined(_WIN32)
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
#else
  struct stat status;
  return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
#endif
}

}  // namespace os

// An open file. Its lock is taken for each whole operation; closed tells an operation that
// found the file just before a close that there is nothing left to work on.
struct OpenedFile {
  std::mutex lock;
  std::FILE* stream = nullptr;
  bool reading = false;
  bool closed = false;
};

// Handles to open files. The table lock is held only to find, add or drop an entry, never
// during I/O, so a slow file does not hold up the others.
struct FileTable {
  std::mutex lock;
  std::unordered_map<unsigned int, std::shared_ptr<OpenedFile>> files;
  unsigned int nextHandle = 1;
};

// Never destroyed: files may still be used by code that runs during exit.
FileTable& Table() {
  static FileTable* const table = new FileTable;
  return *table;
}

std::shared_ptr<OpenedFile> Find(unsigned int handle) {
  FileTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  const auto found = table.files.find(handle);
  return found == table.files.end() ? nullptr : found->second;
}

unsigned int Register(std::shared_ptr<OpenedFile> file) {
  FileTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  // Handles are not reused soon, so a stale handle rarely names another file.
  unsigned int handle = table.nextHandle;
  while (handle == 0 || table.files.count(handle) != 0) ++handle;
  table.nextHandle = handle + 1;
  table.files.emplace(handle, std::move(file));
  return handle;
}

}  // namespace

int ORVFOpen(const char* path, const char* mode, unsigned int& handle) {
  if (path == nullptr || mode == nullptr) return -1;
  const char* systemMode = nullptr;
  if (std::strcmp(mode, "r") == 0 || std::strcmp(mode, "rb") == 0) {
    systemMode = "rb";
  } else if (std::strcmp(mode, "w") == 0 || std::strcmp(mode, "wb") == 0) {
    systemMode = "wb";
  } else {
    return -1;
  }
  if (os::IsFolder(path)) return EISDIR;
  // Allocate before opening, so that no failure can leave the stream open.
  auto file = std::make_shared<OpenedFile>();
  file->reading = systemMode[0] == 'r';
  errno = 0;
  file->stream = std::fopen(path, systemMode);
  if (file->stream == nullptr) return LastError();
  handle = Register(file);
  return 0;
}

int ORVFEof(unsigned int handle) {
  const std::shared_ptr<OpenedFile> file = Find(handle);
  if (file == nullptr) return 0;
  std::lock_guard<std::mutex> guard(file->lock);
  if (file->closed || !file->reading) return 0;
  const int c = os::GetByte(file->stream);
  if (c == EOF) return 0;
  std::ungetc(c, file->stream);
  return 1;
}

int ORVFGets(char* buffer, int size, unsigned int handle) {
  if (buffer == nullptr || size < 1) return 0;
  buffer[0] = '\0';
  const std::shared_ptr<OpenedFile> file = Find(handle);
  if (file == nullptr) return 0;
  std::lock_guard<std::mutex> guard(file->lock);
  if (file->closed || !file->reading) return 0;
  int count = 0;
  while (count < size - 1) {
    const int c = os::GetByte(file->stream);
    if (c == EOF) break;
    buffer[count++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[count] = '\0';
  return count;
}

int ORVFPuts(const char* text, unsigned int handle) {
  if (text == nullptr) return -1;
  const std::shared_ptr<OpenedFile> file = Find(handle);
  if (file == nullptr) return -1;
  std::lock_guard<std::mutex> guard(file->lock);
  if (file->closed || file->reading) return -1;
  errno = 0;
  return std::fputs(text, file->stream) >= 0 ? 0 : LastError();
}

int ORVFSync(unsigned int handle) {
  const std::shared_ptr<OpenedFile> file = Find(handle);
  if (file == nullptr) return -1;
  std::lock_guard<std::mutex> guard(file->lock);
  if (file->closed || file->reading) return -1;
  errno = 0;
  if (std::fflush(file->stream) != 0) return LastError();
  return os::FlushToDisk(file->stream);
}

int ORVFClose(unsigned int handle) {
  std::shared_ptr<OpenedFile> file;
  {
    FileTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    const auto found = table.files.find(handle);
    if (found == table.files.end()) return -1;
    file = std::move(found->second);
    table.files.erase(found);
  }
  std::lock_guard<std::mutex> guard(file->lock);
  file->closed = true;
  errno = 0;
  return std::fclose(file->stream) == 0 ? 0 : LastError();
}

int ORVDeleteFile(const char* path) {
  if (path == nullptr) return -1;
  errno = 0;
  return os::RemoveFile(path);
}

int ORVRenameFile(const char* from, const char* to) {
  if (from == nullptr || to == nullptr) return -1;
  errno = 0;
  return os::RenameReplacing(from, to);
}

int ORVFileExists(const char* path) { return path != nullptr && os::IsRegularFile(path) ? 1 : 0; }
