// SPDX-License-Identifier: Apache-2.0
// The module's own durable file operations, straight over the operating system (POSIX or
// Win32): files read only when they are regular files of one name reached without a link, new
// files created exclusively, flushed to the disk and renamed into place, folders listed and
// flushed, and advisory locks that the system drops when their process dies. Every operation
// answers 0 on success and otherwise the failure as an errno value, the one Linux gives for the
// same situation on every system (ENOENT, EEXIST, ELOOP, ENOSPC, EROFS, ...).
//
// Paths are narrow texts, UTF-8 on Windows, handed to the system as they are; on Windows they
// reach past 260 characters, and "\\?\" paths are taken with "/" and "\" alike after the prefix.
#ifndef VELMORA_DURABLE_FILES_DURABLE_FILES_H_
#define VELMORA_DURABLE_FILES_DURABLE_FILES_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {
namespace durable_files {

// What tells the file at a name from any other that is put there later: its file system and
// number, size and times of its last change. A file renamed into place over it has another
// number while the old one is open somewhere; after that, a number the system gives again shows
// in the times or the size. exists is false when nothing is at the name.
struct FileIdentity {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds, the system's own epoch
  std::int64_t changed = 0;
  bool operator==(const FileIdentity& other) const {
    return exists == other.exists && device == other.device && file == other.file && size == other.size &&
           modified == other.modified && changed == other.changed;
  }
  bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// The identity of the entry at path, a link taken as itself (never followed): 0, with exists
// false when there is none (ENOENT); else the failure.
int IdentityOf(const std::string& path, FileIdentity& identity);

class NewFile;

// A file open for reading.
class ReadableFile {
 public:
  ReadableFile() = default;
  ~ReadableFile() { Close(); }
  ReadableFile(const ReadableFile&) = delete;
  ReadableFile& operator=(const ReadableFile&) = delete;

  // Opens path for reading, without blocking and without following a link at its last part.
  // Only a regular file is read: a link at path gives ELOOP (on Windows a reparse point that
  // stands for another name: a symbolic link, a mount point; the others, cloud-sync placeholders,
  // deduplicated or compressed files, are files), a file with other names too (hard links) EMLINK
  // unless it is the user's own (on Windows, any file with other names), a folder EISDIR,
  // anything else that is not a regular file EINVAL. Nothing is opened on failure.
  int Open(const std::string& path);
  bool IsOpen() const { return handle_ != kNone; }
  // The identity of the open file (as IdentityOf gives it for its name while it is there).
  int Identity(FileIdentity& identity) const;
  // The file's size in bytes when it was opened.
  std::uint64_t Size() const { return size_; }
  // Reads up to size bytes into buffer; got is the count read, 0 at the end of the file. A read
  // the system fails answers its failure, never the end of the file.
  int Read(char* buffer, std::size_t size, std::size_t& got);
  void Close();

 private:
  friend class NewFile;
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;
  std::uint64_t size_ = 0;
};

// A new file open for writing.
class NewFile {
 public:
  NewFile() = default;
  // A file still open is closed (not flushed).
  ~NewFile() { Close(); }
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Creates path and opens it for writing. Exclusive: anything at path already (a file, a
  // folder, a link, even one that leads nowhere) gives EEXIST and is never opened nor followed.
  int Create(const std::string& path);
  bool IsOpen() const { return handle_ != kNone; }
  // Writes size bytes, all of them or the failure.
  int Write(const char* data, std::size_t size);
  // Puts what was written on the disk, so that it survives a system crash.
  int Sync();
  // Closes the file; the failure of a write that the system reports only now.
  int Close();
  // Closes the file as Close does, its failure answered the same, but keeps the file itself open
  // in held (for its Identity, never for reading): its number then cannot go to another file
  // while held is open, whatever happens to its name. held stays closed on failure.
  int CloseHolding(ReadableFile& held);

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;
};

// Renames from to to, replacing to when it exists, in one step: a reader of to finds the old
// file or the new one. On Windows the new name is given whole (never resolved against the
// current directory), a read-only to is replaced as any other and a read-only from renamed, and
// a rename that another program's open handle blocks (a virus scanner, an indexer) is tried
// again for about a second and a half.
int RenameReplacing(const std::string& from, const std::string& to);

// Deletes the file at path (never a folder; a link goes, never what it leads to). Retried on
// Windows as a rename is.
int RemoveFile(const std::string& path);

// Puts on the disk the count closed files at paths, together: where the system can flush a
// whole file system at once, one call per file system does it.
int SyncFiles(const std::vector<std::string>& paths);

// Puts on the disk the entries of folder ("" for the current one): the names created, renamed
// or removed in it. A failure says only that those names may not be on the disk yet: a file
// renamed into folder is in place all the same. On Windows, where each rename is flushed
// itself, a folder that cannot be opened for its flush (the user's rights, another program's
// handle) or whose file system cannot flush folders answers 0.
int SyncFolder(const std::string& folder);

// The names of the entries of folder ("" for the current one), "." and ".." left out.
int ListFolder(const std::string& folder, std::vector<std::string>& names);

// 64 bits that nobody can predict, from the system's random source.
std::uint64_t UnpredictableNumber();

// An advisory lock file: exclusive locks of single bytes of it, each taken by one open lock file
// at a time, whether the other is open in this process or in another. The system drops the locks
// of a process that ends, however it ends, so no lock outlives its owner. The file's bytes are
// never read nor written; offsets run from 0 to kLargestOffset.
//
// A lock file is shared by every user who may write its folder: it is made readable and writable
// by the users the folder lets write (group, others) whatever the umask, and an existing one is
// opened without creating, which a sticky folder allows for another user's file.
class LockFile {
 public:
  static constexpr std::uint64_t kLargestOffset = (std::uint64_t{1} << 62) - 1;

  LockFile() = default;
  // Closing drops every lock held.
  ~LockFile() { Close(); }
  LockFile(const LockFile&) = delete;
  LockFile& operator=(const LockFile&) = delete;

  // Opens the lock file at path, creating it when there is none; a link at path is never
  // followed (ELOOP), and anything but a regular file is refused (EINVAL, EISDIR). On Windows it
  // is opened for reading only, which its locks need, so that a read-only lock file locks too.
  int Open(const std::string& path);
  bool IsOpen() const { return handle_ != kNone; }
  // Takes the lock of the byte at offset without waiting: 0, held from now on; EBUSY when
  // another open lock file holds it; else the failure. The caller never takes a lock that it
  // holds already (systems differ in what that does).
  int TryLock(std::uint64_t offset);
  // Takes the lock of the byte at offset, waiting up to wait while another holds it: 0; EBUSY
  // when the wait ran out; else the failure. The wait is the system's own queue of waiters (a
  // thread blocked in the system for it while the caller waits at most wait).
  int Lock(std::uint64_t offset, std::chrono::milliseconds wait);
  // True when the file open here is still the one at path (a lock file removed or replaced
  // meanwhile is not: its locks exclude nobody who opens the path now).
  bool IsAt(const std::string& path) const;
  void Unlock(std::uint64_t offset);
  // Drops every lock held, then closes the file: a process forked meanwhile, which shares the
  // open file, holds none of them.
  void Close();

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;
  // The open file's system and number, which never change while it is open (POSIX).
  std::uint64_t device_ = 0;
  std::uint64_t file_ = 0;
};

// The exclusive lock of a folder, one holder at a time across processes, dropped by the system
// when its process ends. A folder that holds files cannot be removed, so its lock, unlike a lock
// file's, cannot be lost to a cleaner that removes files: who writes in the folder holds it.
// Where the file system has no folder locks (a network file system that emulates them by byte
// locks, which a folder cannot take), for a folder its user may not read, and on Windows, where
// a lock file that an exchange holds open cannot be removed, there is none (ENOTSUP).
class FolderLock {
 public:
  FolderLock() = default;
  ~FolderLock() { Close(); }
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // Opens folder ("" for the current one) and takes its lock, waiting up to wait while another
  // holds it: 0, held until Close; EBUSY when the wait ran out; ENOTSUP when the folder cannot
  // be locked here (nothing is held); else the failure.
  int Lock(const std::string& folder, std::chrono::milliseconds wait);
  bool IsHeld() const { return handle_ != kNone; }
  // Puts on the disk the entries of the folder held, as SyncFolder does for its name, through
  // the descriptor that holds the lock: EBADF when none is held.
  int Sync();
  // Drops the lock.
  void Close();

 private:
  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;
};

}  // namespace durable_files
}  // namespace velmora

#endif  // VELMORA_DURABLE_FILES_DURABLE_FILES_H_
