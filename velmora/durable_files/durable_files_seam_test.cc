// SPDX-License-Identifier: Apache-2.0
// Tests of the POSIX durable file layer through its table of system calls: each flush reaches
// the system on the right descriptor (a file's data, a folder's entries, a file system), and a
// failure of any call the layer depends on is reported, never taken for success.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "velmora/durable_files/durable_files.h"
#include "velmora/durable_files/internal/system_calls.h"
#include "velmora/testing/scratch_testing.h"

namespace {

using velmora::durable_files::Calls;
using velmora::durable_files::RealCalls;

// What the layer asked of the system, in order: the call's name and what its descriptor is
// ("file", "folder", or "" for a call by path).
struct Call {
  std::string name;
  std::string on;
  bool operator==(const Call& other) const { return name == other.name && on == other.on; }
};

std::ostream& operator<<(std::ostream& out, const Call& call) { return out << call.name << "(" << call.on << ")"; }

// The recording table: every call is noted, and the call numbered failAt (from 0) fails with EIO.
struct Recorder {
  static std::vector<Call> calls;
  static int failAt;

  static std::string KindOf(int fd) {
    struct stat status;
    if (RealCalls().fstat(fd, &status) != 0) return "?";
    return S_ISDIR(status.st_mode) ? "folder" : "file";
  }
  // Notes the call; true when it is the one to fail.
  static bool Note(const char* name, const std::string& on) {
    calls.push_back({name, on});
    if (static_cast<int>(calls.size()) - 1 != failAt) return false;
    errno = EIO;
    return true;
  }

  static int Open(const char* path, int flags, mode_t mode) {
    return Note("open", "") ? -1 : RealCalls().open(path, flags, mode);
  }
  static int Close(int fd) {
    // Closed whatever is answered, as the system does.
    const bool fails = Note("close", KindOf(fd));
    const int closed = RealCalls().close(fd);
    return fails ? -1 : closed;
  }
  static ssize_t Read(int fd, void* buffer, size_t size) {
    return Note("read", KindOf(fd)) ? -1 : RealCalls().read(fd, buffer, size);
  }
  static ssize_t Write(int fd, const void* data, size_t size) {
    return Note("write", KindOf(fd)) ? -1 : RealCalls().write(fd, data, size);
  }
  static int Fsync(int fd) { return Note("fsync", KindOf(fd)) ? -1 : RealCalls().fsync(fd); }
  static int Syncfs(int fd) { return Note("syncfs", KindOf(fd)) ? -1 : RealCalls().syncfs(fd); }
  static int Rename(const char* from, const char* to) { return Note("rename", "") ? -1 : RealCalls().rename(from, to); }
  static int Unlink(const char* path) { return Note("unlink", "") ? -1 : RealCalls().unlink(path); }
  static int Fstat(int fd, struct stat* status) {
    return Note("fstat", KindOf(fd)) ? -1 : RealCalls().fstat(fd, status);
  }
  static int Lstat(const char* path, struct stat* status) {
    return Note("lstat", "") ? -1 : RealCalls().lstat(path, status);
  }
  static int Stat(const char* path, struct stat* status) {
    return Note("stat", "") ? -1 : RealCalls().stat(path, status);
  }
  static int Fchmod(int fd, mode_t mode) { return Note("fchmod", KindOf(fd)) ? -1 : RealCalls().fchmod(fd, mode); }
  static int FcntlValue(int fd, int command, int value) {
    return Note("fcntl", KindOf(fd)) ? -1 : RealCalls().fcntlValue(fd, command, value);
  }
  static int FcntlLock(int fd, int command, struct flock* lock) {
    return Note(lock->l_type == F_UNLCK ? "unlock" : "lock", KindOf(fd)) ? -1
                                                                         : RealCalls().fcntlLock(fd, command, lock);
  }
  static int Flock(int fd, int operation) {
    return Note((operation & LOCK_UN) != 0 ? "unlock" : "lock", KindOf(fd)) ? -1 : RealCalls().flock(fd, operation);
  }
};
std::vector<Call> Recorder::calls;
int Recorder::failAt = -1;

class SeamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = scratch_testing::MakeTemporaryDirectory("velmora-seam");
    ASSERT_FALSE(directory_.empty());
    Calls() = {Recorder::Open,   Recorder::Close,  Recorder::Read,       Recorder::Write,     Recorder::Fsync,
               Recorder::Syncfs, Recorder::Rename, Recorder::Unlink,     Recorder::Fstat,     Recorder::Lstat,
               Recorder::Stat,   Recorder::Fchmod, Recorder::FcntlValue, Recorder::FcntlLock, Recorder::Flock};
    Record(-1);
  }
  void TearDown() override {
    Calls() = RealCalls();
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
  // Starts a new record, failing the call numbered failAt (none for -1).
  static void Record(int failAt) {
    Recorder::calls.clear();
    Recorder::failAt = failAt;
  }
  std::string PathOf(const std::string& name) const { return directory_ + "/" + name; }
  void Write(const std::string& name, const std::string& bytes) const {
    ASSERT_TRUE(scratch_testing::WriteBytes(PathOf(name), bytes)) << name;
  }
  std::string Contents(const std::string& name) const { return scratch_testing::ReadBytes(PathOf(name)); }

  std::string directory_;
};

// A file written durably: its data is flushed before it is renamed, and the folder after.
TEST_F(SeamTest, DataIsFlushedBeforeTheRenameAndTheFolderAfterIt) {
  velmora::durable_files::NewFile file;
  ASSERT_EQ(0, file.Create(PathOf("new")));
  ASSERT_EQ(0, file.Write("line\n", 5));
  ASSERT_EQ(0, file.Sync());
  ASSERT_EQ(0, file.Close());
  ASSERT_EQ(0, velmora::durable_files::RenameReplacing(PathOf("new"), PathOf("final")));
  ASSERT_EQ(0, velmora::durable_files::SyncFolder(directory_));
  const std::vector<Call> expected = {{"open", ""},   {"write", "file"}, {"fsync", "file"},   {"close", "file"},
                                      {"rename", ""}, {"open", ""},      {"fsync", "folder"}, {"close", "folder"}};
  EXPECT_EQ(expected, Recorder::calls);
}

// The checks of a close at their cost: a file closed while held costs one call more than its
// close (its open file kept by a second descriptor, never opened again by name); a lock file's
// check that it is still at its name, one lstat (its own number known from its open); the flush
// of a locked folder, one fsync on the descriptor that holds its lock. A failure of any of those
// calls is reported, and a file whose close failed is not held.
TEST_F(SeamTest, ChecksOfAWriteUnderLockCostOneCallEach) {
  velmora::durable_files::NewFile file;
  velmora::durable_files::ReadableFile held;
  ASSERT_EQ(0, file.Create(PathOf("new")));
  ASSERT_EQ(0, file.Write("new\n", 4));
  Record(-1);
  ASSERT_EQ(0, file.CloseHolding(held));
  velmora::durable_files::FileIdentity identity;
  ASSERT_EQ(0, held.Identity(identity));
  EXPECT_EQ((std::vector<Call>{{"fcntl", "file"}, {"close", "file"}, {"fstat", "file"}}), Recorder::calls);
  for (int failAt : {0, 1}) {
    held.Close();
    ASSERT_EQ(0, file.Create(PathOf("new" + std::to_string(failAt))));
    Record(failAt);
    EXPECT_EQ(EIO, file.CloseHolding(held)) << failAt;
    EXPECT_FALSE(held.IsOpen()) << failAt;
    EXPECT_FALSE(file.IsOpen()) << failAt;
  }

  velmora::durable_files::LockFile lock;
  ASSERT_EQ(0, lock.Open(PathOf("l.lock")));
  Record(-1);
  EXPECT_TRUE(lock.IsAt(PathOf("l.lock")));
  EXPECT_EQ((std::vector<Call>{{"lstat", ""}}), Recorder::calls);
  Record(0);
  EXPECT_FALSE(lock.IsAt(PathOf("l.lock")));

  velmora::durable_files::FolderLock folder;
  EXPECT_EQ(EBADF, folder.Sync());
  ASSERT_EQ(0, folder.Lock(directory_, std::chrono::milliseconds(0)));
  Record(-1);
  EXPECT_EQ(0, folder.Sync());
  EXPECT_EQ((std::vector<Call>{{"fsync", "folder"}}), Recorder::calls);
  Record(0);
  EXPECT_EQ(EIO, folder.Sync());
}

// Files flushed together: on Linux one flush of their file system, elsewhere one per file.
TEST_F(SeamTest, FilesFlushedTogetherReachTheirFileSystem) {
  Write("a", "a\n");
  Write("b", "b\n");
  Record(-1);
  ASSERT_EQ(0, velmora::durable_files::SyncFiles({PathOf("a"), PathOf("b")}));
  std::vector<Call> flushes;
  for (const Call& call : Recorder::calls) {
    if (call.name == "fsync" || call.name == "syncfs") flushes.push_back(call);
  }
#if defined(__linux__)
  EXPECT_EQ((std::vector<Call>{{"syncfs", "file"}}), flushes);
#else
  EXPECT_EQ((std::vector<Call>{{"fsync", "file"}, {"fsync", "file"}}), flushes);
#endif
}

// Each durable operation, run again with each of its calls failing in turn: the operation
// reports a failure, unless the call that failed is one the operation may do without (closing
// a file only read, dropping a lock before closing, making a new lock file shared). A failure
// before the rename leaves the old file whole.
TEST_F(SeamTest, EveryCallThatFailsInTurnIsReported) {
  struct Operation {
    const char* name;
    std::function<int(const std::string& directory)> run;
    // Calls whose failure the operation does without, by name or as name(kind).
    std::vector<std::string> mayFail;
  };
  const std::vector<Operation> operations = {
      {"durable write",
       [](const std::string& d) {
         velmora::durable_files::NewFile file;
         int failure = file.Create(d + "/new");
         if (failure == 0) failure = file.Write("new\n", 4);
         if (failure == 0) failure = file.Sync();
         const int closed = file.Close();
         if (failure == 0) failure = closed;
         if (failure == 0) failure = velmora::durable_files::RenameReplacing(d + "/new", d + "/final");
         if (failure == 0) failure = velmora::durable_files::SyncFolder(d);
         velmora::durable_files::RemoveFile(d + "/new");
         return failure;
       },
       {"unlink", "close(folder)"}},
      {"files flushed together",
       [](const std::string& d) { return velmora::durable_files::SyncFiles({d + "/final"}); },
       {"close"}},
      {"read",
       [](const std::string& d) {
         velmora::durable_files::ReadableFile file;
         int failure = file.Open(d + "/final");
         char buffer[16];
         std::size_t got = 0;
         if (failure == 0) failure = file.Read(buffer, sizeof(buffer), got);
         return failure;
       },
       {"close"}},
      {"lock",
       [](const std::string& d) {
         velmora::durable_files::LockFile lock;
         int failure = lock.Open(d + "/l.lock");
         if (failure == 0) failure = lock.TryLock(3);
         return failure;
       },
       {"close", "unlock", "fchmod", "stat"}},
      {"identity",
       [](const std::string& d) {
         velmora::durable_files::FileIdentity identity;
         return velmora::durable_files::IdentityOf(d + "/final", identity);
       },
       {}},
  };
  for (const Operation& operation : operations) {
    Write("final", "old\n");
    std::filesystem::remove(PathOf("l.lock"));
    Record(-1);
    ASSERT_EQ(0, operation.run(directory_)) << operation.name;
    const std::vector<Call> calls = Recorder::calls;
    ASSERT_FALSE(calls.empty()) << operation.name;
    std::size_t renameAt = 0;
    while (renameAt < calls.size() && calls[renameAt].name != "rename") ++renameAt;
    for (std::size_t k = 0; k < calls.size(); ++k) {
      Write("final", "old\n");
      std::filesystem::remove(PathOf("l.lock"));
      Record(static_cast<int>(k));
      const int result = operation.run(directory_);
      const std::string spelled = calls[k].name + "(" + calls[k].on + ")";
      const auto mayFail = [&](const std::string& call) {
        return std::find(operation.mayFail.begin(), operation.mayFail.end(), call) != operation.mayFail.end();
      };
      const bool tolerated = mayFail(calls[k].name) || mayFail(spelled);
      if (!tolerated) {
        EXPECT_NE(0, result) << operation.name << ": " << calls[k] << " failed unreported";
      }
      // A failure before the rename keeps the old file; after it, the new one is whole.
      const std::string left = Contents("final");
      if (k < renameAt) {
        EXPECT_EQ("old\n", left) << operation.name << ": " << calls[k];
      } else {
        EXPECT_TRUE(left == "old\n" || left == "new\n") << operation.name << ": " << calls[k] << " left " << left;
      }
    }
  }
}

}  // namespace
#endif  // !_WIN32
