// SPDX-License-Identifier: Apache-2.0
// Tests of one exchange of table files in one process: a second read of a name finds nothing,
// a close removes the recovery files of the names read (a deleted element's too), a read that
// could not open the file keeps the close from touching what an exchange that died left, two
// long names keep their own recovery files, and where the files land whatever the current
// directory and however "ORVTemp" is spelled.
#include <gtest/gtest.h>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "velmora/testing/scratch_testing.h"
#include "velmora/versioning/versioning_mapping.h"
#include "velmora/versioning/versioning_testing.h"

namespace {

using versioning_testing::LineOf;
using versioning_testing::Record;
using versioning_testing::SetEnvironment;
using versioning_testing::VersioningTableTest;

const std::string kOld = LineOf({"S", "D1", "T1"});

// The first read consumed the file, the second finds nothing; the exchange's own stores since
// the first read stay.
TEST_F(VersioningTableTest, SecondReadOfANameInOneExchangeFindsNothing) {
  WriteFile("table.txt", kOld);
  ASSERT_EQ(0, Read("table"));
  Store({"S", "D2", "T2"});
  EXPECT_EQ(ENOENT, Read("table"));
  EXPECT_TRUE(Holds({"S", "D2", "T2"}));
  Close("table");
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  EXPECT_EQ(LineOf({"S", "D2", "T2"}), ReadFile("table.txt"));
  EXPECT_EQ((std::vector<std::string>{"table.txt"}), Tree());
  // A new exchange reads it again.
  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  EXPECT_EQ(0, Read("table"));
  EXPECT_TRUE(Holds({"S", "D2", "T2"}));
}

// Per-element files read one by one; an element deleted in the exchange gets no file, and its
// recovery file goes with the others: it does not come back at the next read.
TEST_F(VersioningTableTest, DeletedElementDoesNotComeBackAfterAPerElementClose) {
  WriteFile("PS1.txt", LineOf({"S1", "D", "T1"}));
  WriteFile("PS2.txt", LineOf({"S2", "D", "T2"}));
  ASSERT_EQ(0, Read("PS1"));
  ASSERT_EQ(0, Read("PS2"));
  ORVUnicodeString source("S2");
  ASSERT_EQ(S_OK, mapping_->DeleteElementFromTable("T2", source));
  Close("P", 1);
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  EXPECT_EQ((std::vector<std::string>{"PS1.txt"}), Tree());
  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  EXPECT_EQ(ENOENT, Read("PS2"));
  EXPECT_FALSE(HasSource("S2"));
}

#if !defined(_WIN32)
// An exchange died after its read (its table is under the recovery name); the next read cannot
// open the table file: the close must not remove, nor write over, what it never read.
TEST_F(VersioningTableTest, ReadThatCannotOpenLeavesTheDeadExchangesRecoveryFile) {
  struct Case {
    const char* name;
    bool folder;  // a folder planted at the table file's name, else no descriptor left
    int expected;
  };
  for (const Case& c : {Case{"folder", true, EISDIR}, Case{"no descriptor left", false, EMFILE}}) {
    SCOPED_TRACE(c.name);
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    WriteFile("table.txt.recovery", kOld);
    if (c.folder) {
      ASSERT_TRUE(std::filesystem::create_directory(PathOf("table.txt")));
    }
    Store({"U", "D", "TU"});
    struct rlimit before;
    ASSERT_EQ(0, getrlimit(RLIMIT_NOFILE, &before));
    if (!c.folder) {
      // One descriptor left: the directory's lock file takes it, the table file finds none.
      const int lowest = dup(0);
      ASSERT_GE(lowest, 0);
      close(lowest);
      struct rlimit limited = before;
      limited.rlim_cur = static_cast<rlim_t>(lowest) + 1;
      ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &limited));
    }
    const HRESULT read = Read("table");
    ASSERT_EQ(0, setrlimit(RLIMIT_NOFILE, &before));
    EXPECT_EQ(c.expected, read);
    Close("table");
    EXPECT_EQ(c.expected, mapping_->GetLastCloseErrno());
    EXPECT_EQ(kOld, ReadFile("table.txt.recovery"));
    EXPECT_EQ(c.folder, std::filesystem::is_directory(PathOf("table.txt")));
    // Once the file can be opened, the next exchange gets the old table back.
    if (c.folder) std::filesystem::remove(PathOf("table.txt"));
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    EXPECT_EQ(0, Read("table"));
    EXPECT_TRUE(Holds({"S", "D1", "T1"}));
    Close("table");
    EXPECT_EQ((std::vector<std::string>{"table.txt"}), Tree());
    std::filesystem::remove(PathOf("table.txt"));
  }
}
#endif

// Names too long for their recovery file's long form each get a short one of their own: reading
// both, then ending the exchange without a close, leaves each table where the next exchange
// finds it, and neither reads the other's records.
TEST_F(VersioningTableTest, LongNamesKeepRecoveryFilesOfTheirOwn) {
  const std::string first(248, 'a');  // name + ".txt" fits in 255 bytes, + ".recovery" does not
  const std::string second(248, 'b');
  WriteFile(first + ".txt", LineOf({"A", "D", "TA"}));
  WriteFile(second + ".txt", LineOf({"B", "D", "TB"}));
  ASSERT_EQ(0, Read(first));
  ASSERT_EQ(0, Read(second));
  ASSERT_EQ(2u, Tree().size());
  for (const auto& [name, record] :
       {std::pair{first, Record{"A", "D", "TA"}}, std::pair{second, Record{"B", "D", "TB"}}}) {
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    ASSERT_EQ(0, Read(name));
    EXPECT_EQ((std::vector<std::string>{record.source}), SourceIds());
    EXPECT_TRUE(Holds(record));
  }
}

// The table file and the recovery file land in the table directory, not in the current one.
TEST_F(VersioningTableTest, FilesLandInTheTableDirectoryWhateverTheCurrentOne) {
  const std::string elsewhere = scratch_testing::MakeTemporaryDirectory("velmora-elsewhere");
  ASSERT_FALSE(elsewhere.empty());
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere);
  Store({"S", "D", "T"});
  Close("table");
  const HRESULT closed = mapping_->GetLastCloseResult();
  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  const HRESULT read = Read("table");
  std::filesystem::current_path(before);
  std::vector<std::string> strays;
  for (const auto& entry : std::filesystem::directory_iterator(elsewhere)) {
    strays.push_back(entry.path().filename().string());
  }
  std::filesystem::remove_all(elsewhere);
  EXPECT_EQ(S_OK, closed);
  EXPECT_EQ(0, read);
  EXPECT_TRUE(strays.empty()) << strays.front();
  EXPECT_EQ((std::vector<std::string>{"table.txt.recovery"}), Tree());
}

#if !defined(_WIN32)
// A folder the user may not write in holds no lock: its table is read as it stands and left in
// place, a second read finds nothing, and the close writes nothing there and says why. With
// "ORVTemp" unset the reader looks in "/", which such a user cannot write either, and a missing
// table answers the open's failure. Run in a child process as an unprivileged user, since mode
// bits do not stop root.
TEST_F(VersioningTableTest, FolderTheUserMayNotWriteIsReadWithoutTheLock) {
  const std::string old = kOld + LineOf({"U", "D1", "TU"});
  WriteFile("table.txt", old);
  ASSERT_EQ(0, chmod(directory_.c_str(), 0555));
  const pid_t child = fork();
  ASSERT_NE(-1, child);
  if (child == 0) {
    if (geteuid() == 0 && setuid(65534) != 0) _exit(100);
    int failed = 0;
    if (Read("table") != 0) failed |= 1;
    Store({"S", "D2", "T2"});
    if (!Holds({"U", "D1", "TU"}) || !Holds({"S", "D2", "T2"})) failed |= 2;
    if (Read("table") != ENOENT || !Holds({"S", "D2", "T2"})) failed |= 4;
    Close("table");
    if (mapping_->GetLastCloseResult() == S_OK) failed |= 8;
    SetEnvironment("ORVTemp", nullptr);
    if (Read("velmora-no-such-table") != ENOENT) failed |= 16;
    _exit(failed);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_EQ(0, chmod(directory_.c_str(), 0700));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "bits of the checks that failed in the child";
  EXPECT_EQ(old, ReadFile("table.txt"));
  EXPECT_EQ((std::vector<std::string>{"table.txt"}), Tree());
}
#endif

#if defined(_WIN32)
// "ORVTemp" given in the "\\?\" form, with "\" separators: the table joined with "/" is written
// and read there.
TEST_F(VersioningTableTest, VerbatimTableDirectoryIsWrittenAndRead) {
  std::string verbatim = "\\\\?\\" + std::filesystem::path(directory_).make_preferred().string();
  ASSERT_TRUE(SetEnvironment("ORVTemp", verbatim.c_str()));
  Store({"S", "D", "T"});
  Close("table");
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  EXPECT_EQ(LineOf({"S", "D", "T"}), ReadFile("table.txt"));
  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  EXPECT_EQ(0, Read("table"));
  EXPECT_TRUE(Holds({"S", "D", "T"}));
  EXPECT_EQ((std::vector<std::string>{"table.txt.recovery"}), Tree());
}
#endif

}  // namespace
