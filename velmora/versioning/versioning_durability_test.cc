// SPDX-License-Identifier: Apache-2.0
// Tests of what a close asks of the system, in the order a power loss needs: every file's data on
// the disk before it is renamed into place, the folder flushed after the rename; each of those
// calls failing in turn is reported and leaves the last completed table readable; the files a
// close opens, each once; and the only files a close removes are its own and those its exchange
// read.
//
// The module flushes and renames through the C library; the definitions below stand in front of
// fsync, syncfs, rename, unlink and open for the whole test program, note each call while a test
// records, and fail the flush or rename a test names.
#if defined(__linux__)
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <filesystem>
#include <string>
#include <vector>

#include "velmora/versioning/versioning_mapping.h"
#include "velmora/versioning/versioning_testing.h"

namespace system_record {
bool recording = false;
std::vector<std::string> calls;  // "fsync table.txt.0…0.tmp", "fsync folder", "rename a b", ...
std::string failing;             // the first call that holds this text fails with EIO
std::vector<std::string> opens;  // the names opened, "folder" for a folder
int emptyUnlinks = 0;            // removals of a name that held nothing
}  // namespace system_record

namespace {

std::string NameOf(const char* path) { return std::filesystem::path(path).filename().string(); }

std::string NameOfDescriptor(int fd) {
  struct stat status;
  if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) return "folder";
  char link[64];
  std::snprintf(link, sizeof(link), "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t length = readlink(link, target, sizeof(target) - 1);
  if (length < 0) return "?";
  target[length] = '\0';
  return NameOf(target);
}

// Notes call; true when it is the one to fail (then only once).
bool Note(const std::string& call) {
  if (!system_record::recording) return false;
  system_record::calls.push_back(call);
  if (system_record::failing.empty() || call.find(system_record::failing) == std::string::npos) return false;
  system_record::failing.clear();
  errno = EIO;
  return true;
}

template <class Function>
Function Real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
  static const auto real = Real<int (*)(int)>("fsync");
  return Note("fsync " + NameOfDescriptor(fd)) ? -1 : real(fd);
}

extern "C" int syncfs(int fd) {
  static const auto real = Real<int (*)(int)>("syncfs");
  return Note("syncfs") ? -1 : real(fd);
}

extern "C" int rename(const char* from, const char* to) {
  static const auto real = Real<int (*)(const char*, const char*)>("rename");
  return Note("rename " + NameOf(from) + " " + NameOf(to)) ? -1 : real(from, to);
}

extern "C" int unlink(const char* path) {
  static const auto real = Real<int (*)(const char*)>("unlink");
  const int removed = real(path);
  // Only what was there: clearing a name that holds nothing removes nothing.
  if (removed == 0) Note("unlink " + NameOf(path));
  if (removed != 0 && errno == ENOENT && system_record::recording) ++system_record::emptyUnlinks;
  return removed;
}

namespace {

int NotedOpen(const char* name, const char* path, int flags, va_list arguments) {
  static const auto real = Real<int (*)(const char*, int, ...)>(name);
  // The mode comes only with a creation.
  const mode_t mode = (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
  if (system_record::recording) system_record::opens.push_back((flags & O_DIRECTORY) != 0 ? "folder" : NameOf(path));
  return real(path, flags, mode);
}

}  // namespace

// open and open64 in this program: each notes what it opens, then opens it.
#define VELMORA_NOTED_OPEN(function)                             \
  extern "C" int function(const char* path, int flags, ...) {    \
    va_list arguments;                                           \
    va_start(arguments, flags);                                  \
    const int fd = NotedOpen(#function, path, flags, arguments); \
    va_end(arguments);                                           \
    return fd;                                                   \
  }
VELMORA_NOTED_OPEN(open)
VELMORA_NOTED_OPEN(open64)
#undef VELMORA_NOTED_OPEN

namespace {

using versioning_testing::LineOf;
using versioning_testing::VersioningTableTest;

const std::string kTemporary = "table.txt.000000000000000000000000.tmp";

class DurabilityTest : public VersioningTableTest {
 protected:
  void TearDown() override {
    Stop();
    VersioningTableTest::TearDown();
  }
  static void Start(const std::string& failing = "") {
    system_record::calls.clear();
    system_record::opens.clear();
    system_record::emptyUnlinks = 0;
    system_record::failing = failing;
    system_record::recording = true;
  }
  static void Stop() {
    system_record::recording = false;
    system_record::failing.clear();
  }
  // The recorded calls that flush or rename.
  static std::vector<std::string> Steps() {
    std::vector<std::string> steps;
    for (const std::string& call : system_record::calls) {
      if (call.rfind("unlink", 0) != 0) steps.push_back(call);
    }
    return steps;
  }
};

// The single table file: its data on the disk, then the rename, then the folder's entry.
TEST_F(DurabilityTest, SingleCloseFlushesTheTableBeforeItsRenameAndTheFolderAfter) {
  WriteFile("table.txt", LineOf({"S", "D1", "T1"}));
  ASSERT_EQ(0, Read("table"));
  Store({"U", "D2", "TU"});
  Start();
  Close("table");
  Stop();
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  EXPECT_EQ((std::vector<std::string>{"fsync " + kTemporary, "rename " + kTemporary + " table.txt", "fsync folder"}),
            Steps());
}

// What the single table file's close opens, in a folder that has its lock file: the lock file,
// the folder (for its lock and its flush alike) and its temporary, each once; it opens nothing
// again to check it, and clears no temporary that is not there.
TEST_F(DurabilityTest, SingleCloseOpensEachOfItsFilesOnceAndClearsNothingAbsent) {
  Store({"S", "D1", "T1"});
  Close("table");
  ASSERT_EQ(S_OK, mapping_->GetLastCloseResult());
  ASSERT_EQ(0, Read("table"));
  Store({"U", "D2", "TU"});
  Start();
  Close("table");
  Stop();
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  EXPECT_EQ((std::vector<std::string>{"velmora.lock", "folder", kTemporary}), system_record::opens);
  EXPECT_EQ(0, system_record::emptyUnlinks);
  EXPECT_EQ(LineOf({"S", "D1", "T1"}) + LineOf({"U", "D2", "TU"}), ReadFile("table.txt"));
}

// Per-element files: all of them on the disk before the first rename, the folder after the last.
TEST_F(DurabilityTest, PerElementCloseFlushesEveryFileBeforeAnyRename) {
  Store({"A", "D", "TA"});
  Store({"B", "D", "TB"});
  Start();
  Close("P", 1);
  Stop();
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  const std::vector<std::string> steps = Steps();
  ASSERT_EQ(4u, steps.size()) << ::testing::PrintToString(steps);
  EXPECT_EQ("syncfs", steps[0]);
  EXPECT_EQ(0u, steps[1].rfind("rename velmora-", 0)) << steps[1];
  EXPECT_NE(std::string::npos, steps[1].find(" PA.txt")) << steps[1];
  EXPECT_NE(std::string::npos, steps[2].find(" PB.txt")) << steps[2];
  EXPECT_EQ("fsync folder", steps[3]);
}

// Each flush or rename of a close failing in turn: the close reports it, and the table a next
// exchange reads is the last one completed (the old one when the failure came before the rename,
// the new one after it); no temporary is left.
TEST_F(DurabilityTest, EachFailedStepOfACloseIsReportedAndTheLastTableSurvives) {
  const std::string old = LineOf({"S", "D1", "T1"});
  const std::string written = old + LineOf({"U", "D2", "TU"});
  const std::string newU = LineOf({"U", "D2", "TU"});
  const std::string oldU = LineOf({"U", "D0", "TU0"});
  const struct {
    std::string failing;
    unsigned char perElement;
    std::vector<std::string> tree;
    std::string table;     // what "table.txt" holds afterwards
    std::string elementU;  // what "tableU.txt" holds afterwards (per element)
  } cases[] = {
      {"fsync " + kTemporary, 0, {"table.txt"}, old, ""},
      {"rename ", 0, {"table.txt"}, old, ""},
      // After the rename: the new table is in place, and counts as such.
      {"fsync folder", 0, {"table.txt"}, written, ""},
      {"syncfs", 1, {"table.txt", "tableU.txt"}, old, oldU},
      // One element's rename: the other element's file is in place, this one keeps its old file.
      {" tableU.txt", 1, {"table.txt", "tableS.txt", "tableU.txt"}, old, oldU},
      // After every rename: the files are in place, and the table read went into them.
      {"fsync folder", 1, {"tableS.txt", "tableU.txt"}, "", newU},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failing + (c.perElement == 1 ? " per element" : ""));
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    for (const std::string& name : Tree()) std::filesystem::remove(PathOf(name));
    WriteFile("table.txt", old);
    if (c.perElement == 1) WriteFile("tableU.txt", oldU);
    ASSERT_EQ(0, Read("table"));
    Store({"U", "D2", "TU"});
    Start(c.failing);
    Close("table", c.perElement);
    Stop();
    EXPECT_EQ(EIO, mapping_->GetLastCloseErrno());
    // Only a flush of the folder after the renames leaves the new files in place: S_FALSE, the
    // table written but perhaps not durable; any earlier step fails the close.
    const HRESULT expected =
        c.failing == "fsync folder" ? S_FALSE : static_cast<HRESULT>(0x8007045Du);  // ERROR_IO_DEVICE
    EXPECT_EQ(expected, mapping_->GetLastCloseResult());
    EXPECT_EQ(c.tree, Tree());
    EXPECT_EQ(c.table, ReadFile("table.txt"));
    if (c.perElement == 1) {
      EXPECT_EQ(c.elementU, ReadFile("tableU.txt"));
    }
  }
}

// A close removes only what it made and what its exchange read: not another table's files, nor
// their temporaries, nor files that look like this table's.
TEST_F(DurabilityTest, CloseRemovesNoFileItsExchangeDidNotMakeOrRead) {
  const std::vector<std::string> others = {"other.txt", "other.txt.000000000000000000000000.tmp",
                                           "tableX.txt.0123456789abcdef01234567.tmp", "table.txt.tmp",
                                           "table.txt.recovery.tmp"};
  for (const std::string& name : others) WriteFile(name, "somebody else's\n");
  WriteFile("table.txt", LineOf({"S", "D1", "T1"}));
  WriteFile("tableK.txt", LineOf({"K", "D1", "TK"}));
  ASSERT_EQ(0, Read("table"));
  ASSERT_EQ(0, Read("tableK"));
  ORVUnicodeString source("K");
  ASSERT_EQ(S_OK, mapping_->DeleteElementFromTable("TK", source));
  Start();
  Close("table", 1);
  Close("table", 0);
  Stop();
  for (const std::string& call : system_record::calls) {
    if (call.rfind("unlink ", 0) != 0) continue;
    const std::string name = call.substr(7);
    // The element file read and deleted, and the table file read (moved into the element files).
    const bool read = name == "tableK.txt" || name == "table.txt";
    EXPECT_TRUE(read) << name << " removed";
  }
  for (const std::string& name : others) EXPECT_EQ("somebody else's\n", ReadFile(name)) << name;
}

}  // namespace
#endif  // __linux__
