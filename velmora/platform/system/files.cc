// SPDX-License-Identifier: Apache-2.0
// The file services: the process-wide table of open files and the path operations. What
// differs between systems sits in internal/file_system.h, and nowhere else.
#include "velmora/platform/system/files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "velmora/platform/system/internal/file_system.h"

namespace {

namespace os = orv_internal::file_system;
using os::LastError;

// Bytes read from a file at a time; lines are then cut out of them in memory.
constexpr std::size_t kReadBlock = 64 * 1024;

// An open file, or a free slot of the table. Its lock is taken for each whole operation, and
// handle, checked under it, tells whether the slot still holds the file an operation was given.
struct OpenedFile {
  std::mutex lock;
  unsigned int handle = 0;  // 0 while the slot is free
  std::FILE* stream = nullptr;
  bool reading = false;
  // Bytes read ahead from a file open for reading: [readStart, readEnd) are not yet handed out.
  std::unique_ptr<char[]> readBuffer;
  std::size_t readStart = 0;
  std::size_t readEnd = 0;
  int readError = 0;  // the failure of the last read that failed, 0 while none has

  // True when bytes are waiting, reading the next block first when none are.
  bool HasBytes() {
    if (readStart < readEnd) return true;
    if (readBuffer == nullptr) readBuffer.reset(new char[kReadBlock]);
    readStart = 0;
    errno = 0;
    readEnd = std::fread(readBuffer.get(), 1, kReadBlock, stream);
    if (readEnd == 0 && std::ferror(stream)) readError = errno != 0 ? errno : EIO;
    return readEnd != 0;
  }
};

// The table of open files: slots in blocks that are never moved nor freed, so that finding a
// handle's slot takes no lock; only the lock of the slot itself. A handle is the slot's
// position in its low 16 bits and the count of the slot's uses, 1 to 65535, in its high bits:
// a slot is given out again only after every other free slot, and with a new count, so a stale
// handle rarely names another file.
constexpr unsigned int kSlotBits = 16;
constexpr std::size_t kSlotsPerBlock = 256;
constexpr std::size_t kBlocks = (std::size_t{1} << kSlotBits) / kSlotsPerBlock;

struct SlotBlock {
  OpenedFile slots[kSlotsPerBlock];
};

struct FileTable {
  std::atomic<SlotBlock*> blocks[kBlocks] = {};
  // Guards what follows, used by open and close only.
  std::mutex lock;
  std::size_t slotCount = 0;
  std::deque<std::size_t> freeSlots;
  std::vector<unsigned int> uses;  // per slot
};

// Never destroyed: files may still be used by code that runs during exit.
FileTable& Table() {
  static FileTable* const table = new FileTable;
  return *table;
}

// The slot at position, or null when no slot was made there yet.
OpenedFile* SlotAt(std::size_t position) {
  SlotBlock* block = Table().blocks[position / kSlotsPerBlock].load(std::memory_order_acquire);
  return block == nullptr ? nullptr : &block->slots[position % kSlotsPerBlock];
}

// The open file under handle, its lock held; empty when the handle names no open file.
class LockedFile {
 public:
  explicit LockedFile(unsigned int handle) {
    OpenedFile* slot = SlotAt(handle & ((1u << kSlotBits) - 1));
    if (handle == 0 || slot == nullptr) return;
    lock_ = std::unique_lock<std::mutex>(slot->lock);
    if (slot->handle == handle) file_ = slot;
  }
  explicit operator bool() const { return file_ != nullptr; }
  OpenedFile* operator->() const { return file_; }
  OpenedFile* get() const { return file_; }

 private:
  std::unique_lock<std::mutex> lock_;
  OpenedFile* file_ = nullptr;
};

// Puts stream into a free slot; its handle, or 0 when the table is full.
unsigned int Register(std::FILE* stream, bool reading) {
  FileTable& table = Table();
  std::size_t position;
  unsigned int handle;
  {
    std::lock_guard<std::mutex> guard(table.lock);
    if (!table.freeSlots.empty()) {
      position = table.freeSlots.front();
      table.freeSlots.pop_front();
    } else {
      if (table.slotCount == kBlocks * kSlotsPerBlock) return 0;
      // Everything the new slot needs is allocated before the table counts it: a failed
      // allocation leaves the table as it was.
      position = table.slotCount;
      std::unique_ptr<SlotBlock> block;
      if (position % kSlotsPerBlock == 0) block.reset(new SlotBlock);
      table.uses.push_back(0);
      if (block != nullptr) table.blocks[position / kSlotsPerBlock].store(block.release(), std::memory_order_release);
      ++table.slotCount;
    }
    unsigned int& uses = table.uses[position];
    uses = uses % ((1u << (32 - kSlotBits)) - 1) + 1;
    handle = uses << kSlotBits | static_cast<unsigned int>(position);
  }
  // The slot is no one else's now; its lock orders these writes before any use of the handle.
  OpenedFile* slot = SlotAt(position);
  std::lock_guard<std::mutex> slotGuard(slot->lock);
  slot->stream = stream;
  slot->reading = reading;
  slot->readStart = 0;
  slot->readEnd = 0;
  slot->readError = 0;
  slot->handle = handle;
  return handle;
}

// Gives the slot of the file, whose lock the caller holds, back to the table; its stream. The
// slot's lock is taken before the table's, never the other way round.
std::FILE* Unregister(OpenedFile* file) {
  std::FILE* stream = file->stream;
  const std::size_t position = file->handle & ((1u << kSlotBits) - 1);
  file->handle = 0;
  file->stream = nullptr;
  file->readBuffer.reset();
  FileTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  table.freeSlots.push_back(position);
  return stream;
}

// Registers a stream just opened: 0 and handle set, or the failure, the stream then closed.
int Registered(std::FILE* stream, bool reading, unsigned int& handle) {
  unsigned int opened = 0;
  try {
    opened = Register(stream, reading);
  } catch (...) {
    std::fclose(stream);  // the table could not grow: the file is given up
    return ENOMEM;
  }
  if (opened == 0) {
    std::fclose(stream);
    return EMFILE;
  }
  handle = opened;
  return 0;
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
  errno = 0;
  std::FILE* stream = os::Open(path, systemMode);
  if (stream == nullptr) return LastError();
  return Registered(stream, systemMode[0] == 'r', handle);
}

int ORVFEof(unsigned int handle) {
  const LockedFile file(handle);
  if (!file || !file->reading) return 0;
  return file->HasBytes() ? 1 : 0;
}

int ORVFGets(char* buffer, int size, unsigned int handle) {
  if (buffer == nullptr || size < 1) return 0;
  buffer[0] = '\0';
  const LockedFile file(handle);
  if (!file || !file->reading) return 0;
  std::size_t count = 0;
  const std::size_t limit = static_cast<std::size_t>(size - 1);
  while (count < limit && file->HasBytes()) {
    const char* start = file->readBuffer.get() + file->readStart;
    const std::size_t available = std::min(file->readEnd - file->readStart, limit - count);
    const void* lineEnd = std::memchr(start, '\n', available);
    const std::size_t taken = lineEnd != nullptr ? static_cast<const char*>(lineEnd) - start + 1 : available;
    std::memcpy(buffer + count, start, taken);
    count += taken;
    file->readStart += taken;
    if (lineEnd != nullptr) break;
  }
  buffer[count] = '\0';
  return static_cast<int>(count);
}

int ORVFError(unsigned int handle) {
  const LockedFile file(handle);
  if (!file) return -1;
  return file->reading ? file->readError : 0;
}

int ORVFPuts(const char* text, unsigned int handle) {
  if (text == nullptr) return -1;
  const LockedFile file(handle);
  if (!file || file->reading) return -1;
  errno = 0;
  return std::fputs(text, file->stream) >= 0 ? 0 : LastError();
}

int ORVFClose(unsigned int handle) {
  const LockedFile file(handle);
  if (!file) return -1;
  std::FILE* stream = Unregister(file.get());
  errno = 0;
  return std::fclose(stream) == 0 ? 0 : LastError();
}

int ORVDeleteFile(const char* path) {
  if (path == nullptr) return -1;
  errno = 0;
  return os::RemoveFile(path);
}
