// SPDX-License-Identifier: Apache-2.0
// Tests of one exchange of table files in one process: a second read of a name finds nothing,
// a close removes the files read that it did not write again (a deleted element's too), a read
// that could not open the file keeps the close from touching what an older version's exchange
// that died left, two long names keep their own tables, and where the files land whatever the
// current directory and however "ORVTemp" is spelled.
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

// Per-element files read one by one; an element deleted in the exchange gets no file, and the
// file it was read from goes: it does not come back at the next read.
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
// Another exchange closes the table between this exchange's read and its close: the close writes
// the other's table, in its order, with this exchange's own operations applied in turn, and
// leaves the table in memory as it was.
TEST_F(VersioningTableTest, CloseAppliesItsOwnOperationsToATableChangedSinceItsRead) {
  WriteFile("table.txt", LineOf({"A", "D1", "TA"}) + LineOf({"B", "D1", "TB"}) + LineOf({"C", "D1", "TC"}));
  ASSERT_EQ(0, Read("table"));
  Store({"D", "D2", "TD"});
  ASSERT_EQ(S_OK, mapping_->ReplaceElementFromTable("TA", "A", "TA2"));
  ORVUnicodeString source("B");
  ASSERT_EQ(S_OK, mapping_->DeleteElementFromTable("TB", source));
  // Refused (the element is up to date): no operation to apply.
  ORVUnicodeString target;
  ASSERT_EQ(S_OK, mapping_->LocateInputElementInVersioningTable("C", "D1", target));
  EXPECT_EQ(S_FALSE, mapping_->StoreElementInVersioningTable("C", "D9", "TC9"));

  // Another exchange's close, in another process: C changed, E added, B kept, A's order moved.
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(2);
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    ORVUnicodeString none;
    mapping_->LocateInputElementInVersioningTable("none", "", none);  // the store state accepts stores again
    for (const Record& r :
         std::vector<Record>{{"E", "D3", "TE"}, {"C", "D3", "TC3"}, {"B", "D1", "TB"}, {"A", "D1", "TA"}}) {
      mapping_->StoreElementInVersioningTable(r.source.c_str(), r.date.c_str(), r.target.c_str());
    }
    mapping_->CloseVersioningTable("table", 0);
    _exit(mapping_->GetLastCloseResult() == S_OK ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(other, waitpid(other, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Close("table");
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  // The replacement puts A's new record last, as it did in memory.
  EXPECT_EQ(
      LineOf({"E", "D3", "TE"}) + LineOf({"C", "D3", "TC3"}) + LineOf({"D", "D2", "TD"}) + LineOf({"A", "D1", "TA2"}),
      ReadFile("table.txt"));
  // In memory: the table as this exchange made it.
  EXPECT_EQ((std::vector<std::string>{"C", "D", "A"}), SourceIds());
  EXPECT_TRUE(Holds({"C", "D1", "TC"}));
  EXPECT_EQ((std::vector<std::string>{"table.txt"}), Tree());
}

// Records stored before the read, and records left in memory by an earlier exchange of the
// same instance (a close without CreateInstance), stand before the records read, as in memory.
TEST_F(VersioningTableTest, MergeKeepsWhatWasInMemoryBeforeTheRead) {
  Store({"K", "D0", "TK"});
  Close("earlier");
  Store({"P", "D0", "TP"});
  WriteFile("table.txt", LineOf({"A", "D1", "TA"}));
  ASSERT_EQ(0, Read("table"));
  WriteFile("new.txt", LineOf({"A", "D2", "TA2"}) + LineOf({"Z", "D2", "TZ"}));
  ASSERT_EQ(0, std::rename(PathOf("new.txt").c_str(), PathOf("table.txt").c_str()));
  Close("table");
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  EXPECT_EQ(
      LineOf({"K", "D0", "TK"}) + LineOf({"P", "D0", "TP"}) + LineOf({"A", "D2", "TA2"}) + LineOf({"Z", "D2", "TZ"}),
      ReadFile("table.txt"));
}

// The merge applies the exchange's own stores from its log: their texts come back byte for byte,
// however many were stored and however long (a text larger than the log's blocks share, and an
// empty date).
TEST_F(VersioningTableTest, MergeReplaysEveryStoreWithItsTextsWhole) {
  WriteFile("table.txt", LineOf({"A", "D1", "TA"}));
  ASSERT_EQ(0, Read("table"));
  std::vector<Record> stored;
  for (int i = 0; i < 3000; ++i) {
    const std::string n = std::to_string(i);
    stored.push_back(
        {"source-" + n + std::string(static_cast<std::size_t>(i % 41), 's'), i % 7 == 0 ? "" : "D" + n, "target-" + n});
  }
  stored[1500].target = std::string(20000, 't');
  for (const Record& r : stored) Store(r);
  WriteFile("new.txt", LineOf({"Z", "D2", "TZ"}));
  ASSERT_EQ(0, std::rename(PathOf("new.txt").c_str(), PathOf("table.txt").c_str()));
  Close("table");
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  std::string expected = LineOf({"Z", "D2", "TZ"});
  for (const Record& r : stored) expected += LineOf(r);
  EXPECT_EQ(expected, ReadFile("table.txt"));
}

// The merge replays stores whose records left the table before the close (displaced by a later
// store, removed): the log refers to those records' texts, which stay until the exchange ends,
// whatever was allocated meanwhile. Replayed, X's first record still displaces R (its target)
// from the newer file, and W is stored and removed again.
TEST_F(VersioningTableTest, MergeReplaysStoresWhoseRecordsLeftTheTableMeanwhile) {
  WriteFile("table.txt", LineOf({"A", "D1", "TA"}) + LineOf({"B", "D1", "TB"}));
  ASSERT_EQ(0, Read("table"));
  Store({"X", "D1", "TX1"});
  Store({"X", "D2", "TX2"});
  Store({"W", "D1", "TW"});
  ORVUnicodeString removed("W");
  ASSERT_EQ(S_OK, mapping_->DeleteElementFromTable("TW", removed));
  // Records of the same sizes, made after the others left the table.
  std::vector<Record> others;
  for (int i = 0; i < 50; ++i) others.push_back({"V" + std::to_string(i % 10), "D1", "T" + std::to_string(i)});
  for (const Record& r : others) Store(r);
  WriteFile("new.txt", LineOf({"A", "D1", "TA"}) + LineOf({"R", "D0", "TX1"}) + LineOf({"Q", "D1", "TQ"}));
  ASSERT_EQ(0, std::rename(PathOf("new.txt").c_str(), PathOf("table.txt").c_str()));
  Close("table");
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  std::string expected = LineOf({"A", "D1", "TA"}) + LineOf({"Q", "D1", "TQ"}) + LineOf({"X", "D2", "TX2"});
  for (int i = 40; i < 50; ++i) expected += LineOf(others[static_cast<std::size_t>(i)]);
  EXPECT_EQ(expected, ReadFile("table.txt"));
}

// An exchange of an older version died after its read (its table is under the recovery name);
// the next read cannot open the table file: the close must not remove what it never read, nor
// write over a folder.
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
      // No descriptor left for the read.
      const int lowest = dup(0);
      ASSERT_GE(lowest, 0);
      close(lowest);
      struct rlimit limited = before;
      limited.rlim_cur = static_cast<rlim_t>(lowest);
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

// Names at the length limit: reading both, then ending the exchange without a close, leaves each
// table where the next exchange finds it, and neither reads the other's records.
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

// The table file lands in the table directory, not in the current one, and stays there while
// the next exchange reads it.
TEST_F(VersioningTableTest, FilesLandInTheTableDirectoryWhateverTheCurrentOne) {
  const scratch_testing::ScratchDirectory scratch("velmora-elsewhere");
  ASSERT_TRUE(scratch.ok());
  const std::string& elsewhere = scratch.path();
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
  EXPECT_EQ(S_OK, closed);
  EXPECT_EQ(0, read);
  EXPECT_TRUE(strays.empty()) << strays.front();
  EXPECT_EQ((std::vector<std::string>{"table.txt"}), Tree());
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
  EXPECT_EQ((std::vector<std::string>{"table.txt"}), Tree());
}
#endif

}  // namespace
