// The file services: the process-wide table of open files and the path operations. What
// differs between systems sits in internal/file_system.h, and nowhere else.
#include "velmora/platform/system/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "velmora/platform/system/internal/file_system.h"

namespace {

namespace os = orv_internal::file_system;
using os::LastError;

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
  file->stream = os::Open(path, systemMode);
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
