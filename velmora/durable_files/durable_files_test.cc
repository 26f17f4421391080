// SPDX-License-Identifier: Apache-2.0
// Tests of the durable file operations: what a read refuses to open, what an exclusive create
// refuses, renames that replace, folder listings, and locks that exclude other open lock files,
// in this process and in another, until their holder ends.
#include "velmora/durable_files/durable_files.h"

#include <gtest/gtest.h>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "velmora/testing/holder_testing.h"
#include "velmora/testing/scratch_testing.h"
#include "velmora/testing/wine_testing.h"

namespace {

using velmora::durable_files::FolderLock;
using velmora::durable_files::ListFolder;
using velmora::durable_files::LockFile;
using velmora::durable_files::NewFile;
using velmora::durable_files::ReadableFile;
using velmora::durable_files::RemoveFile;
using velmora::durable_files::RenameReplacing;
using velmora::durable_files::SyncFiles;
using velmora::durable_files::SyncFolder;

class DurableFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.ok()); }
  std::string PathOf(const std::string& name) const { return directory_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    ASSERT_TRUE(scratch_testing::WriteBytes(PathOf(name), bytes)) << name;
  }
  std::string Contents(const std::string& name) const { return scratch_testing::ReadBytes(PathOf(name)); }
  // Reads the whole file at name through ReadableFile, in small pieces.
  int ReadAll(const std::string& name, std::string& bytes) const {
    ReadableFile file;
    const int opened = file.Open(PathOf(name));
    if (opened != 0) return opened;
    char piece[7];
    for (;;) {
      std::size_t got = 0;
      const int read = file.Read(piece, sizeof(piece), got);
      if (read != 0) return read;
      if (got == 0) return 0;
      bytes.append(piece, got);
    }
  }

  scratch_testing::ScratchDirectory scratch_{"velmora-durable"};
  std::string directory_ = scratch_.path();
};

TEST_F(DurableFilesTest, ReadsARegularFileWholeAndTellsItsSize) {
  Write("t.txt", "line one\nline two\n");
  ReadableFile file;
  ASSERT_EQ(0, file.Open(PathOf("t.txt")));
  EXPECT_EQ(18u, file.Size());
  file.Close();
  std::string bytes;
  EXPECT_EQ(0, ReadAll("t.txt", bytes));
  EXPECT_EQ("line one\nline two\n", bytes);
}

#if !defined(_WIN32)
// Each planted entry is refused with its own result and left as it is; a second name of the
// user's own file (a backup made with hard links) is read as any file.
TEST_F(DurableFilesTest, ReadRefusesWhatIsNotAPlainFileOfOneName) {
  Write("outside.txt", "secret\n");
  Write("own.txt", "mine\n");
  struct Case {
    const char* name;
    void (*plant)(const std::string& directory);
    int expected;
    const char* bytes;
  };
  std::vector<Case> cases = {
      {"missing", [](const std::string&) {}, ENOENT, ""},
      {"link", [](const std::string& d) { std::filesystem::create_symlink(d + "/outside.txt", d + "/link"); }, ELOOP,
       ""},
      {"ownhardlink",
       [](const std::string& d) { std::filesystem::create_hard_link(d + "/own.txt", d + "/ownhardlink"); }, 0,
       "mine\n"},
      {"folder", [](const std::string& d) { std::filesystem::create_directory(d + "/folder"); }, EISDIR, ""},
      {"fifo", [](const std::string& d) { mkfifo((d + "/fifo").c_str(), 0600); }, EINVAL, ""},
  };
  // Another user's file, which only root can make here.
  if (geteuid() == 0) {
    cases.push_back({"hardlink",
                     [](const std::string& d) {
                       if (chown((d + "/outside.txt").c_str(), 65534, 65534) == 0) {
                         std::filesystem::create_hard_link(d + "/outside.txt", d + "/hardlink");
                       }
                     },
                     EMLINK, ""});
  }
  for (const Case& c : cases) {
    c.plant(directory_);
    std::string bytes;
    EXPECT_EQ(c.expected, ReadAll(c.name, bytes)) << c.name;
    EXPECT_EQ(c.bytes, bytes) << c.name;
  }
  EXPECT_EQ("secret\n", Contents("outside.txt"));
}

// A file's identity tells a file renamed over it from the one read, and a missing entry from
// any file.
TEST_F(DurableFilesTest, IdentityTellsAFileRenamedInPlaceFromTheOneRead) {
  using velmora::durable_files::FileIdentity;
  using velmora::durable_files::IdentityOf;
  FileIdentity none;
  ASSERT_EQ(0, IdentityOf(PathOf("t.txt"), none));
  EXPECT_FALSE(none.exists);
  Write("t.txt", "old\n");
  ReadableFile file;
  ASSERT_EQ(0, file.Open(PathOf("t.txt")));
  FileIdentity read;
  FileIdentity named;
  ASSERT_EQ(0, file.Identity(read));
  ASSERT_EQ(0, IdentityOf(PathOf("t.txt"), named));
  EXPECT_TRUE(read.exists);
  EXPECT_EQ(read, named);
  Write("u.txt", "old\n");
  ASSERT_EQ(0, RenameReplacing(PathOf("u.txt"), PathOf("t.txt")));
  ASSERT_EQ(0, IdentityOf(PathOf("t.txt"), named));
  EXPECT_NE(read, named);
  EXPECT_NE(none, named);
}

TEST_F(DurableFilesTest, CreateIsExclusiveAndNeverFollowsALink) {
  Write("taken", "old\n");
  // The link's target does not exist: a create that followed the link would make "nowhere" and
  // succeed.
  std::filesystem::create_symlink(PathOf("nowhere"), PathOf("dangling"));
  NewFile file;
  EXPECT_EQ(EEXIST, file.Create(PathOf("taken")));
  EXPECT_EQ(EEXIST, file.Create(PathOf("dangling")));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ("old\n", Contents("taken"));
  EXPECT_FALSE(std::filesystem::exists(PathOf("nowhere")));
}
#endif

// A new file closed while another descriptor holds it: the identity held is the file written,
// also once its name is moved away and another file is put under it; nothing open is held.
TEST_F(DurableFilesTest, FileClosedHoldingItKeepsTheIdentityOfWhatWasWritten) {
  using velmora::durable_files::FileIdentity;
  using velmora::durable_files::IdentityOf;
  NewFile file;
  ReadableFile held;
  EXPECT_EQ(EBADF, file.CloseHolding(held));
  EXPECT_FALSE(held.IsOpen());
  ASSERT_EQ(0, file.Create(PathOf("new")));
  ASSERT_EQ(0, file.Write("new\n", 4));
  ASSERT_EQ(0, file.Sync());
  ASSERT_EQ(0, file.CloseHolding(held));
  EXPECT_FALSE(file.IsOpen());
  ASSERT_TRUE(held.IsOpen());
  FileIdentity kept;
  FileIdentity named;
  ASSERT_EQ(0, held.Identity(kept));
  ASSERT_EQ(0, IdentityOf(PathOf("new"), named));
  EXPECT_EQ(named, kept);
  EXPECT_EQ(4u, kept.size);
  ASSERT_EQ(0, RenameReplacing(PathOf("new"), PathOf("moved")));
  Write("new", "other\n");
  ASSERT_EQ(0, IdentityOf(PathOf("new"), named));
  EXPECT_FALSE(named.device == kept.device && named.file == kept.file);
  ASSERT_EQ(0, IdentityOf(PathOf("moved"), named));
  EXPECT_TRUE(named.device == kept.device && named.file == kept.file);
  EXPECT_EQ("new\n", Contents("moved"));
}

TEST_F(DurableFilesTest, WrittenFileRenamedOverAnOlderOne) {
  Write("final", "old\n");
  NewFile file;
  ASSERT_EQ(0, file.Create(PathOf("new")));
  ASSERT_EQ(0, file.Write("new\n", 4));
  // Sync needs the file still open, else it returns EBADF, and it comes before the rename so that
  // the final name never stands for unflushed bytes.
  ASSERT_EQ(0, file.Sync());
  ASSERT_EQ(0, file.Close());
  ASSERT_EQ(0, RenameReplacing(PathOf("new"), PathOf("final")));
  EXPECT_EQ("new\n", Contents("final"));
  std::vector<std::string> names;
  ASSERT_EQ(0, ListFolder(directory_, names));
  EXPECT_EQ(std::vector<std::string>{"final"}, names);
  EXPECT_EQ(0, RemoveFile(PathOf("final")));
  EXPECT_EQ(ENOENT, RemoveFile(PathOf("final")));
  EXPECT_EQ(ENOENT, RenameReplacing(PathOf("final"), PathOf("other")));
}

// A reader does not keep the file it reads from being replaced: it goes on reading what it
// opened.
TEST_F(DurableFilesTest, FileThatAReaderHoldsOpenCanBeReplaced) {
  if (wine_testing::RunningUnderWine()) {
    GTEST_SKIP() << "Wine has no POSIX-semantics rename (SetFileInformationByHandle with FileRenameInfoEx), and "
                    "its MoveFileEx refuses to replace a file that is open";
  }
  Write("held", "old line\n");
  Write("next", "new line\n");
  ReadableFile reader;
  ASSERT_EQ(0, reader.Open(PathOf("held")));
  EXPECT_EQ(0, RenameReplacing(PathOf("next"), PathOf("held")));
  EXPECT_EQ("new line\n", Contents("held"));
  char bytes[32];
  std::size_t got = 0;
  ASSERT_EQ(0, reader.Read(bytes, sizeof(bytes), got));
  EXPECT_EQ("old line\n", std::string(bytes, got));
}

TEST_F(DurableFilesTest, FilesAndFoldersArePutOnTheDisk) {
  Write("first", "1\n");
  Write("second", "2\n");
  EXPECT_EQ(0, SyncFiles({PathOf("first"), PathOf("second")}));
  EXPECT_EQ(0, SyncFiles({}));
  EXPECT_EQ(0, SyncFolder(directory_));
  EXPECT_EQ(ENOENT, SyncFiles({PathOf("absent")}));
  EXPECT_EQ(ENOENT, SyncFolder(PathOf("absent")));
}

TEST_F(DurableFilesTest, LockExcludesAnotherOpenLockFileUntilUnlocked) {
  LockFile first;
  LockFile second;
  ASSERT_EQ(0, first.Open(PathOf("l.lock")));
  ASSERT_EQ(0, second.Open(PathOf("l.lock")));
  ASSERT_EQ(0, first.TryLock(5));
  EXPECT_EQ(EBUSY, second.TryLock(5));
  EXPECT_EQ(0, second.TryLock(6)) << "a lock covers its own byte only";
  EXPECT_EQ(0, second.TryLock(LockFile::kLargestOffset));
  first.Unlock(5);
  EXPECT_EQ(0, second.TryLock(5));
  second.Close();
  EXPECT_EQ(0, first.TryLock(5)) << "closing drops every lock";
}

// A waiting lock comes once the holder lets go, and a wait that runs out answers EBUSY at its
// bound; a lock that comes after the wait gave up is dropped at once, so the holder can take it
// again.
TEST_F(DurableFilesTest, WaitingLockInThisProcessComesOrGivesUpAtItsBound) {
  using Clock = std::chrono::steady_clock;
  LockFile holder;
  ASSERT_EQ(0, holder.Open(PathOf("l.lock")));
  ASSERT_EQ(0, holder.TryLock(4));
  {
    LockFile waiter;
    ASSERT_EQ(0, waiter.Open(PathOf("l.lock")));
    const auto started = Clock::now();
    EXPECT_EQ(EBUSY, waiter.Lock(4, std::chrono::milliseconds(200)));
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(190));
  }
  holder.Unlock(4);
  // The abandoned wait takes the lock as it comes and drops it.
  int retook = EBUSY;
  for (int tries = 0; tries < 200 && retook == EBUSY; ++tries) {
    retook = holder.TryLock(4);
    if (retook == EBUSY) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(0, retook);
  LockFile waiter;
  ASSERT_EQ(0, waiter.Open(PathOf("l.lock")));
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    holder.Unlock(4);
  });
  EXPECT_EQ(0, waiter.Lock(4, std::chrono::seconds(30)));
  letGo.join();
  EXPECT_EQ(EBUSY, holder.TryLock(4));
  waiter.Unlock(4);
  EXPECT_EQ(0, holder.TryLock(4));
}

#if !defined(_WIN32)
TEST_F(DurableFilesTest, LockOfAProcessIsDroppedWhenItIsKilled) {
  const pid_t child = holder_testing::StartHolder([&] {
    static LockFile lock;  // held on by the holder
    return lock.Open(PathOf("l.lock")) == 0 && lock.TryLock(1u << 20) == 0;
  });
  ASSERT_GT(child, 0);
  LockFile lock;
  ASSERT_EQ(0, lock.Open(PathOf("l.lock")));
  EXPECT_EQ(EBUSY, lock.TryLock(1u << 20));
  holder_testing::StopHolder(child);
  EXPECT_EQ(0, lock.TryLock(1u << 20));
}

// A process forked while a lock is held shares the open lock file: closing it in the parent
// still drops the lock for everybody.
TEST_F(DurableFilesTest, ForkedChildHoldsNoLockAfterTheParentClosesIt) {
  LockFile lock;
  ASSERT_EQ(0, lock.Open(PathOf("l.lock")));
  ASSERT_EQ(0, lock.TryLock(7));
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pause();
    _exit(0);
  }
  lock.Close();
  LockFile other;
  ASSERT_EQ(0, other.Open(PathOf("l.lock")));
  EXPECT_EQ(0, other.TryLock(7));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

// A waiting lock is given as soon as the holder lets go, and a wait that runs out answers EBUSY
// after its bound; the lock that comes after the wait gave up is not kept by anybody.
TEST_F(DurableFilesTest, WaitingLockComesWhenTheHolderLetsGoOrGivesUpAtItsBound) {
  using Clock = std::chrono::steady_clock;
  int ready[2];
  int release[2];
  ASSERT_EQ(0, pipe(ready));
  ASSERT_EQ(0, pipe(release));
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    LockFile lock;
    const char taken = lock.Open(PathOf("l.lock")) == 0 && lock.TryLock(9) == 0 ? 'y' : 'n';
    if (write(ready[1], &taken, 1) != 1) _exit(1);
    char go = 0;
    while (read(release[0], &go, 1) == 1) {
      lock.Unlock(9);
      if (go == 'q') break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      while (lock.TryLock(9) != 0) {
      }
      if (write(ready[1], &taken, 1) != 1) _exit(1);
    }
    _exit(0);
  }
  char taken = 0;
  ASSERT_EQ(1, read(ready[0], &taken, 1));
  ASSERT_EQ('y', taken);
  {
    LockFile waiter;
    ASSERT_EQ(0, waiter.Open(PathOf("l.lock")));
    const auto started = Clock::now();
    EXPECT_EQ(EBUSY, waiter.Lock(9, std::chrono::milliseconds(300)));
    EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(290));
  }
  // The holder lets go and takes the lock again 10 ms later, a few times 100 ms apart: the
  // waiter in the system's queue, woken at once, gets it in one of those moments (a waiter that
  // polled with back-off would mostly find it taken). More than one chance, so that a loaded
  // machine that runs the woken waiter late does not fail the test.
  LockFile waiter;
  ASSERT_EQ(0, waiter.Open(PathOf("l.lock")));
  std::atomic<bool> got{false};
  std::thread letGo([&] {
    for (int round = 0; round < 5 && !got.load(); ++round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (got.load()) break;
      const char go = 'g';
      EXPECT_EQ(1, write(release[1], &go, 1));
    }
  });
  const auto started = Clock::now();
  EXPECT_EQ(0, waiter.Lock(9, std::chrono::seconds(5)));
  got.store(true);
  EXPECT_LT(Clock::now() - started, std::chrono::seconds(2));
  letGo.join();
  waiter.Close();
  ASSERT_EQ(1, read(ready[0], &taken, 1));  // the holder has it again once the waiter let go
  const char quit = 'q';
  ASSERT_EQ(1, write(release[1], &quit, 1));
  waitpid(holder, nullptr, 0);
  LockFile after;
  ASSERT_EQ(0, after.Open(PathOf("l.lock")));
  EXPECT_EQ(0, after.TryLock(9));
  for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

// A lock file removed or replaced after it was opened is no longer the one at its name.
TEST_F(DurableFilesTest, LockFileKnowsWhetherItIsStillAtItsName) {
  LockFile lock;
  ASSERT_EQ(0, lock.Open(PathOf("l.lock")));
  EXPECT_TRUE(lock.IsAt(PathOf("l.lock")));
  ASSERT_EQ(0, RemoveFile(PathOf("l.lock")));
  EXPECT_FALSE(lock.IsAt(PathOf("l.lock")));
  LockFile again;
  ASSERT_EQ(0, again.Open(PathOf("l.lock")));
  EXPECT_FALSE(lock.IsAt(PathOf("l.lock")));
  EXPECT_TRUE(again.IsAt(PathOf("l.lock")));
}

// A folder's lock excludes every other holder, in this process and in another, waits for its
// holder to let go or answers EBUSY at its bound, and is dropped when its holder is killed.
TEST_F(DurableFilesTest, FolderLockHasOneHolderAtATime) {
  using Clock = std::chrono::steady_clock;
  FolderLock first;
  FolderLock second;
  ASSERT_EQ(0, first.Lock(directory_, std::chrono::milliseconds(0)));
  EXPECT_TRUE(first.IsHeld());
  EXPECT_EQ(EBUSY, second.Lock(directory_, std::chrono::milliseconds(0)));
  auto started = Clock::now();
  EXPECT_EQ(EBUSY, second.Lock(directory_, std::chrono::milliseconds(200)));
  EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(190));
  EXPECT_FALSE(second.IsHeld());
  std::thread letGo([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    first.Close();
  });
  EXPECT_EQ(0, second.Lock(directory_, std::chrono::seconds(30)));
  letGo.join();
  EXPECT_FALSE(first.IsHeld());
  second.Close();

  const pid_t child = holder_testing::StartHolder([&] {
    static FolderLock lock;  // held on by the holder
    return lock.Lock(directory_, std::chrono::milliseconds(0)) == 0;
  });
  ASSERT_GT(child, 0);
  EXPECT_EQ(EBUSY, first.Lock(directory_, std::chrono::milliseconds(0)));
  holder_testing::StopHolder(child);
  EXPECT_EQ(0, first.Lock(directory_, std::chrono::milliseconds(0)));
  EXPECT_EQ(ENOENT, second.Lock(PathOf("absent"), std::chrono::milliseconds(0)));
  // A folder its user may write but not read has no lock for it (root reads every folder).
  ASSERT_EQ(0, mkdir(PathOf("unreadable").c_str(), 0300));
  EXPECT_EQ(geteuid() == 0 ? 0 : ENOTSUP, second.Lock(PathOf("unreadable"), std::chrono::milliseconds(0)));
}

// A new lock file is writable by every user who may write its folder, whatever the umask, so
// that each of them can take its locks; an existing one keeps its mode.
TEST_F(DurableFilesTest, NewLockFileIsWritableByTheUsersWhoMayWriteItsFolder) {
  const mode_t umaskBefore = umask(022);
  const struct {
    const char* name;
    mode_t folder;
    mode_t lockFile;
  } cases[] = {{"private", 0700, 0644}, {"shared-read", 0755, 0644}, {"group", 02775, 0664}, {"sticky", 01777, 0666}};
  for (const auto& c : cases) {
    const std::string folder = PathOf(c.name);
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    ASSERT_EQ(0, chmod(folder.c_str(), c.folder));
    LockFile lock;
    ASSERT_EQ(0, lock.Open(folder + "/velmora.lock"));
    struct stat status;
    ASSERT_EQ(0, stat((folder + "/velmora.lock").c_str(), &status));
    EXPECT_EQ(c.lockFile, status.st_mode & 07777) << c.name;
  }
  ASSERT_EQ(0, chmod(PathOf("sticky/velmora.lock").c_str(), 0600));
  LockFile existing;
  ASSERT_EQ(0, existing.Open(PathOf("sticky/velmora.lock")));
  struct stat status;
  ASSERT_EQ(0, stat(PathOf("sticky/velmora.lock").c_str(), &status));
  EXPECT_EQ(0600u, status.st_mode & 07777);
  umask(umaskBefore);
}

TEST_F(DurableFilesTest, LockFileIsNeverOpenedThroughALink) {
  Write("target", "");
  std::filesystem::create_symlink(PathOf("target"), PathOf("l.lock"));
  LockFile lock;
  EXPECT_EQ(ELOOP, lock.Open(PathOf("l.lock")));
}
#endif

#if defined(_WIN32)
// Another program's handle on a file, open with the access and sharing given, for as long as the
// object lives: a backup program or an indexer that reads a file without sharing its writing.
class ForeignHandle {
 public:
  ForeignHandle(const std::string& path, DWORD access, DWORD share, DWORD flags = 0)
      : handle_(CreateFileW(std::filesystem::u8path(path).wstring().c_str(), access, share, nullptr, OPEN_EXISTING,
                            flags, nullptr)) {}
  ~ForeignHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  bool IsOpen() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

bool MakeReadOnly(const std::string& path) {
  return SetFileAttributesW(std::filesystem::u8path(path).wstring().c_str(), FILE_ATTRIBUTE_READONLY) != 0;
}

// A lock file that may not be opened for writing (read-only, or held by a program that shares
// only reading) locks all the same: its locks need no write access.
TEST_F(DurableFilesTest, LockFileThatMayNotBeWrittenLocksAllTheSame) {
  Write("l.lock", "");
  ASSERT_TRUE(MakeReadOnly(PathOf("l.lock")));
  const ForeignHandle reader(PathOf("l.lock"), GENERIC_READ, FILE_SHARE_READ);
  ASSERT_TRUE(reader.IsOpen());
  LockFile first;
  LockFile second;
  ASSERT_EQ(0, first.Open(PathOf("l.lock")));
  ASSERT_EQ(0, second.Open(PathOf("l.lock")));
  ASSERT_EQ(0, first.TryLock(9));
  EXPECT_EQ(EBUSY, second.TryLock(9));
}

// A lock file held open cannot be removed (a cleaner of temporary folders would make its locks
// exclude nobody who opens the name next); once closed it can. There is no folder lock here.
TEST_F(DurableFilesTest, LockFileHeldOpenCannotBeRemoved) {
  LockFile lock;
  ASSERT_EQ(0, lock.Open(PathOf("l.lock")));
  ASSERT_EQ(0, lock.TryLock(3));
  EXPECT_NE(0, RemoveFile(PathOf("l.lock")));
  EXPECT_TRUE(lock.IsAt(PathOf("l.lock")));
  lock.Close();
  EXPECT_EQ(0, RemoveFile(PathOf("l.lock")));
  FolderLock folder;
  EXPECT_EQ(ENOTSUP, folder.Lock(directory_, std::chrono::milliseconds(0)));
  EXPECT_FALSE(folder.IsHeld());
}

// A read-only table is replaced as any other, and a file that may not be written (read-only,
// or held by a program that shares no writing) is renamed.
TEST_F(DurableFilesTest, RenameReplacesAReadOnlyTargetAndMovesAFileThatMayNotBeWritten) {
  Write("final", "old\n");
  ASSERT_TRUE(MakeReadOnly(PathOf("final")));
  Write("new", "new\n");
  ASSERT_EQ(0, RenameReplacing(PathOf("new"), PathOf("final")));
  EXPECT_EQ("new\n", Contents("final"));

  ASSERT_TRUE(MakeReadOnly(PathOf("final")));
  {
    const ForeignHandle reader(PathOf("final"), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(0, RenameReplacing(PathOf("final"), PathOf("moved")));
  }
  EXPECT_EQ("new\n", Contents("moved"));
  std::vector<std::string> names;
  ASSERT_EQ(0, ListFolder(directory_, names));
  EXPECT_EQ(std::vector<std::string>{"moved"}, names);
  SetFileAttributesW(std::filesystem::u8path(PathOf("moved")).wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// A folder that cannot be opened for its flush, here because another program holds it without
// sharing writing, holds nothing unflushed: each rename into it flushed itself.
TEST_F(DurableFilesTest, FolderThatCannotBeOpenedForItsFlushIsNoFailure) {
  const ForeignHandle holder(directory_, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, FILE_FLAG_BACKUP_SEMANTICS);
  ASSERT_TRUE(holder.IsOpen());
  EXPECT_EQ(0, SyncFolder(directory_));
  EXPECT_EQ(ENOENT, SyncFolder(PathOf("absent")));
}

// A symbolic link stands for another name: never read nor locked through.
TEST_F(DurableFilesTest, SymbolicLinkIsNeitherReadNorLocked) {
  Write("target", "secret\n");
  const std::wstring link = std::filesystem::u8path(PathOf("link")).wstring();
  const std::wstring target = std::filesystem::u8path(PathOf("target")).wstring();
  if (!CreateSymbolicLinkW(link.c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE)) {
    GTEST_SKIP() << "this user may not make symbolic links here (error " << GetLastError() << ")";
  }
  const DWORD attributes = GetFileAttributesW(link.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    ASSERT_TRUE(wine_testing::RunningUnderWine()) << "CreateSymbolicLink succeeded, and no link is there";
    GTEST_SKIP() << "Wine's CreateSymbolicLink answers success and makes no link";
  }
  std::string bytes;
  EXPECT_EQ(ELOOP, ReadAll("link", bytes));
  EXPECT_EQ("", bytes);
  LockFile lock;
  EXPECT_EQ(ELOOP, lock.Open(PathOf("link")));
}
#endif

}  // namespace
