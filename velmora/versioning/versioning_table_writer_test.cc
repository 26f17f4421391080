// SPDX-License-Identifier: Apache-2.0
// Tests of writing the versioning table file: the exact bytes, writing and reading back, the
// byte-identical round trip, the file replaced in one step, the record count printed, files
// per element and the source ids that must not lead a file out of the directory, and where the
// writer goes when "ORVTemp" is not set.
#include <gtest/gtest.h>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "velmora/testing/scratch_testing.h"
#include "velmora/testing/wine_testing.h"
#include "velmora/versioning/records/line_reader.h"
#include "velmora/versioning/records/table_paths.h"
#include "velmora/versioning/versioning_mapping.h"
#include "velmora/versioning/versioning_testing.h"

namespace {

using versioning_testing::CountMessage;
using versioning_testing::LineOf;
using versioning_testing::Record;
using versioning_testing::VersioningTableTest;

TEST_F(VersioningTableTest, WritesOneExactLinePerElementRecordInTableOrder) {
  const std::vector<Record> records = {
      {"S3", "2024-05-01T10:00:00", "T3"},
      {"REP:SOURCE:k", "D", "S3"},  // representation records are not written without the flag
      {"a b  c", "d\te", "t  t"},   // fields written as they are, unquoted
      {"../x", "D", "T/x"},         // a source id is only data in the table file
      {"\xC3\xA9l\xC3\xA9ment", "", "cible"},
  };
  StoreAll(records);
  EXPECT_EQ(CountMessage(5), Close("table"));
  EXPECT_EQ(LineOf(records[0]) + LineOf(records[2]) + LineOf(records[3]) + LineOf(records[4]), ReadFile("table.txt"));
  EXPECT_EQ((std::vector<std::string>{"table.txt"}), Tree());
  // The table in memory is left as it was.
  for (const Record& record : records) EXPECT_TRUE(Holds(record));
}

TEST_F(VersioningTableTest, WrittenTableReadsBackFieldForField) {
  const std::vector<Record> records = {{"S1", "D1", "T1"}, {"S2", "D2", "T2"}, {"S3", "D3", "T3"}};
  StoreAll(records);
  Close("table");
  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  EXPECT_EQ(0, Read("table", "MOVR_DSP_IFC"));
  EXPECT_EQ((std::vector<std::string>{"S1", "S2", "S3"}), SourceIds());
  for (const Record& record : records) EXPECT_TRUE(Holds(record));
  EXPECT_EQ((std::vector<std::string>{"table.txt"}), Tree());
}

TEST_F(VersioningTableTest, ReadingThenWritingGivesTheSameBytes) {
  const std::string bytes = "2kLrTQ9Uz8Xw7Y6V5U4T3S    20240501    #1203\n" + std::string(700, 'x') +
                            "    20240502    " + std::string(400, 'y') + "\n" +
                            "b    d  d    t    with    separators\n" + "    20240503    empty-source\n" +
                            "last    20240504    \xE2\x82\xAC\n";
  WriteFile("table.txt", bytes);
  ASSERT_EQ(0, Read("table", "MOVR_DSP_IFC"));
  Close("table");
  EXPECT_EQ(bytes, ReadFile("table.txt"));
}

// The temporary file of a close that died goes with the next close of its table; a file that
// only looks like one, and no exchange made, stays.
TEST_F(VersioningTableTest, CloseReplacesAnOlderFileAndRemovesTheTemporariesOfDeadExchanges) {
  WriteFile("table.txt", "old    D    T\n");
  WriteFile("table.txt.000000000000000000000000.tmp", "left over by an interrupted write\n");
  WriteFile("velmora-" + std::string(32, 'a') + ".0123456789abcdef00000002.tmp", "not this table's\n");
  WriteFile("table.txt.tmp", "somebody's own file\n");
  Store({"S", "D", "T"});
  Close("table");
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  EXPECT_EQ(LineOf({"S", "D", "T"}), ReadFile("table.txt"));
  EXPECT_EQ((std::vector<std::string>{"table.txt", "table.txt.tmp",
                                      "velmora-" + std::string(32, 'a') + ".0123456789abcdef00000002.tmp"}),
            Tree());
}

// A per-element close removes the temporaries that dead closes of its own table name left, by
// their exact names, and nothing else: not the temporaries of a longer table name that starts
// with it, nor other files that look like temporaries.
TEST_F(VersioningTableTest, PerElementCloseRemovesOnlyItsOwnTableNamesTemporaries) {
  const std::string shortBase = velmora::versioning::TemporaryShortBase("ab");
  const std::vector<std::string> dead = {"ab.txt.0123456789abcdef01234567.tmp",
                                         shortBase + ".0123456789abcdef01234567.tmp"};
  const std::vector<std::string> others = {
      "abNOTES.0123456789abcdef01234567.tmp", "abNOTES.txt.0123456789abcdef01234567.tmp",
      velmora::versioning::TemporaryShortBase("abNOTES") + ".0123456789abcdef01234567.tmp", "ab.txt.tmp"};
  for (const std::string& name : dead) WriteFile(name, "left by a close that died\n");
  for (const std::string& name : others) WriteFile(name, "somebody else's\n");
  Store({"X", "D", "TX"});
  Close("ab", 1);
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  std::vector<std::string> expected = others;
  expected.push_back("abX.txt");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, Tree());
}

TEST_F(VersioningTableTest, WhateverHoldsATemporaryNameIsPassedOverNeverOpened) {
  WriteFile("table.txt", "old    D    T\n");
  // A folder at the first temporary name: the file is made at the next one.
  ASSERT_TRUE(std::filesystem::create_directory(PathOf("table.txt.tmp")));
  Store({"S", "D", "T"});
  Close("table");
  EXPECT_EQ(LineOf({"S", "D", "T"}), ReadFile("table.txt"));
  EXPECT_EQ((std::vector<std::string>{"table.txt", "table.txt.tmp"}), Tree());
}

// Final names at the system's 255-byte limit: their ".tmp" names are too long, and the table is
// written all the same.
TEST_F(VersioningTableTest, FileNamesAtTheLengthLimitAreWritten) {
  const std::string longSource(250, 's');  // "N" + 250 + ".txt": 255 bytes
  StoreAll({{longSource, "D1", "T1"}, {"U", "D2", "T2"}});
  Close("N", 1);
  EXPECT_EQ((std::vector<std::string>{"NU.txt", "N" + longSource + ".txt"}), Tree());  // sorted
  EXPECT_EQ(LineOf({longSource, "D1", "T1"}), ReadFile("N" + longSource + ".txt"));

  const std::string longName(251, 'n');  // 251 + ".txt": 255 bytes
  Close(longName);
  EXPECT_EQ(LineOf({longSource, "D1", "T1"}) + LineOf({"U", "D2", "T2"}), ReadFile(longName + ".txt"));
  EXPECT_EQ(Tree().size(), 3u);  // no temporary file left
}

// The writer hands its lines to the file a buffer at a time, the buffer sized from the table:
// lines that do not fit what is left of it, lines larger than the whole buffer and tables larger
// than one write come out whole and in order.
TEST_F(VersioningTableTest, LinesOfEverySizeComeOutWholeAndInOrder) {
  const std::size_t limit = velmora::versioning::kMaxLineLength;
  // A line of exactly the reader's longest, its line end not counted. Every target differs, as
  // a stored record replaces the one with its target.
  const Record longest{"L", "D", std::string(limit - 1 - 1 - 8, 'l')};
  struct Case {
    const char* what;
    std::vector<Record> records;
  };
  std::vector<Record> manyRecords;
  // About 1.4 MiB of lines, a long one among them where the first piece ends.
  for (int i = 0; i < 12000; ++i) {
    manyRecords.push_back({"S" + std::to_string(i), "2024-05-01T10:00:00", std::string(100, 't') + std::to_string(i)});
    if (i == 9000) manyRecords.push_back({"M", "D", std::string(70000, 'm')});
  }
  const std::vector<Case> cases = {
      {"a line longer than a small table's buffer",
       {{"A", "D", "TA"}, {"B", "D", std::string(5000, 'b')}, {"C", "D", "TC"}}},
      {"a line at the reader's limit between short ones", {{"A", "D", "TA"}, longest, {"C", "D", "TC"}}},
      {"more lines than one write takes", manyRecords},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ORVMOVRVersioningMapping::DeleteInstance();
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    StoreAll(c.records);
    Close("table");
    EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
    std::string expected;
    for (const Record& record : c.records) expected += LineOf(record);
    const std::string written = ReadFile("table.txt");
    EXPECT_EQ(expected.size(), written.size());
    EXPECT_TRUE(expected == written);  // not printed: up to a few MiB
  }
}

TEST_F(VersioningTableTest, TableOfRepresentationsOnlyPrintsItsCountAndWritesNoFile) {
  StoreAll({{"REP:SOURCE:k", "D", "S"}, {"REP:TARGET:k", "D", "U"}});
  EXPECT_EQ(CountMessage(2), Close("table"));
  EXPECT_EQ(CountMessage(2), Close("table", 1));
  EXPECT_TRUE(Tree().empty());
}

TEST_F(VersioningTableTest, EmptyTablePrintsZeroAndWritesNoFile) {
  EXPECT_EQ(CountMessage(0), Close("table"));
  EXPECT_TRUE(Tree().empty());
}

TEST_F(VersioningTableTest, PerElementFilesHoldOneRecordEach) {
  StoreAll({{"S", "D1", "T"}, {"REP:SOURCE:k", "D", "S"}, {"U", "D2", "V"}});
  EXPECT_EQ(CountMessage(3), Close("table", 1));
  EXPECT_EQ((std::vector<std::string>{"tableS.txt", "tableU.txt"}), Tree());
  EXPECT_EQ(LineOf({"S", "D1", "T"}), ReadFile("tableS.txt"));
  EXPECT_EQ(LineOf({"U", "D2", "V"}), ReadFile("tableU.txt"));
  // A per-element file is read back by its concatenated name.
  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  EXPECT_EQ(0, Read("tableU"));
  EXPECT_EQ((std::vector<std::string>{"U"}), SourceIds());
  EXPECT_TRUE(Holds({"U", "D2", "V"}));
}

TEST_F(VersioningTableTest, OnlySwitchValueOneSelectsPerElementFiles) {
  StoreAll({{"S", "D1", "T"}, {"U", "D2", "V"}});
  Close("table", 2);
  EXPECT_EQ((std::vector<std::string>{"table.txt"}), Tree());
}

// Per-element files are named name + source id + ".txt" in the table directory. A source id that
// would lead out of the directory or into a subdirectory of it gets no file, nor does a name that
// Windows routes to a device or to a stream of another file, or refuses: those count there as
// files that cannot be opened, and the other records are written all the same; elsewhere they
// are names like any other, "\\" a plain character. The table directory sits one level down, with
// a subdirectory, so that every hostile id would have somewhere to land if it were used in a path.
TEST_F(VersioningTableTest, PerElementFileNames) {
  const struct {
    const char* name;
    const char* sourceId;
    const char* posixFile;    // the file of the record on POSIX systems, or null for none
    const char* windowsFile;  // the same on Windows
  } cases[] = {
      // Ids that are not a plain name.
      {"", "../x", nullptr, nullptr},
      {"", "a/b", nullptr, nullptr},
      {"", "", nullptr, nullptr},
      {"", "/x", nullptr, nullptr},
      {"", "a/../../y", nullptr, nullptr},
      {"", "../..", nullptr, nullptr},
      {"", "./", nullptr, nullptr},
      {"t", "a\\b", "ta\\b.txt", nullptr},
      // Dots: plain names, one level like any other.
      {"N", ".", "N..txt", "N..txt"},
      {"N", "..", "N...txt", "N...txt"},
      // Devices, also when made by name and id, with an extension, with spaces before it.
      {"", "NUL", "NUL.txt", nullptr},
      {"", "con", "con.txt", nullptr},
      {"", "Aux", "Aux.txt", nullptr},
      {"", "PRN", "PRN.txt", nullptr},
      {"", "COM1", "COM1.txt", nullptr},
      {"", "lpt9", "lpt9.txt", nullptr},
      {"N", "UL", "NUL.txt", nullptr},
      {"", "CON.x", "CON.x.txt", nullptr},
      {"", "nul .x", "nul .x.txt", nullptr},
      // Characters Windows refuses in a name, or takes for a stream.
      {"t", "a:b", "ta:b.txt", nullptr},
      {"t", "a<b", "ta<b.txt", nullptr},
      {"t", "a>b", "ta>b.txt", nullptr},
      {"t", "a\"b", "ta\"b.txt", nullptr},
      {"t", "a|b", "ta|b.txt", nullptr},
      {"t", "a?b", "ta?b.txt", nullptr},
      {"t", "a*b", "ta*b.txt", nullptr},
      // The console's input and output, and control characters.
      {"", "CONIN$", "CONIN$.txt", nullptr},
      {"CON", "out$", "CONout$.txt", nullptr},
      {"t", "a\tb", "ta\tb.txt", nullptr},
      {"t", "\x01", "t\x01.txt", nullptr},
  };
  const std::string inner = directory_ + "/inner";
  ASSERT_TRUE(std::filesystem::create_directories(inner + "/a"));
  ASSERT_TRUE(versioning_testing::SetEnvironment("ORVTemp", inner.c_str()));
  for (const auto& c : cases) {
#if defined(_WIN32)
    const char* const file = c.windowsFile;
#else
    const char* const file = c.posixFile;
#endif
    SCOPED_TRACE(std::string("name '") + c.name + "', source id '" + c.sourceId + "'");
    const Record record{c.sourceId, "D", "T-case"};
    const std::string ok = std::string("inner/") + c.name + "ok.txt";
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    StoreAll({record, {"ok", "D", "T-ok"}});
    EXPECT_EQ(CountMessage(2), Close(c.name, 1));
    EXPECT_EQ(file != nullptr, mapping_->GetLastCloseResult() == S_OK) << mapping_->GetLastCloseResult();
    std::vector<std::string> expected{"inner", "inner/a", ok};
    if (file != nullptr) expected.push_back(std::string("inner/") + file);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, Tree());
    EXPECT_EQ(LineOf({"ok", "D", "T-ok"}), ReadFile(ok));
    if (file != nullptr) {
      EXPECT_EQ(LineOf(record), ReadFile(std::string("inner/") + file));
      // The file reads back as the table of that name.
      mapping_ = ORVMOVRVersioningMapping::CreateInstance();
      EXPECT_EQ(0, Read(std::string(c.name) + c.sourceId));
      EXPECT_TRUE(Holds(record));
    }
    for (const std::string& name : Tree(inner)) {
      if (name != "a") std::filesystem::remove(inner + "/" + name);
    }
  }
}

// Table names whose file ("NUL.txt") Windows routes to a device: refused there before anything
// is read or written, the table staying in memory. Elsewhere they are names like any other.
TEST_F(VersioningTableTest, TableNamesThatWindowsRoutesToADeviceAreRefusedThere) {
  const Record record{"S", "D", "T"};
  for (const char* name : {"NUL", "con", "COM1", "CONIN$", "CONOUT$", "Aux", "nul ", "NUL.", "PRN.old"}) {
    SCOPED_TRACE(std::string("'") + name + "'");
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    Store(record);
    Close(name);
#if defined(_WIN32)
    EXPECT_EQ(EINVAL, mapping_->GetLastCloseErrno());
    EXPECT_TRUE(Tree().empty());
    EXPECT_EQ(EINVAL, Read(name));
    EXPECT_TRUE(Holds(record));
#else
    EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
    EXPECT_EQ(std::vector<std::string>{std::string(name) + ".txt"}, Tree());
    EXPECT_EQ(S_OK, Read(name));
    EXPECT_TRUE(Holds(record));
    for (const std::string& file : Tree()) std::filesystem::remove(PathOf(file));
#endif
  }
}

// Source ids that differ only in case name one per-element file where the file system folds
// case: neither record gets a file (either would overwrite the other's), an older file of that
// name stays, both records stay in memory, and the close says so (EEXIST). Elsewhere each gets
// its own file.
TEST_F(VersioningTableTest, SourceIdsThatDifferOnlyInCaseOverwriteNothing) {
  const std::vector<Record> records = {
      {"ABC", "D", "T1"}, {"abc", "D", "T2"}, {"x\xC3\x84", "D", "T3"}, {"x\xC3\xA4", "D", "T4"}, {"ok", "D", "T5"}};
  WriteFile("tABC.txt", LineOf({"ABC", "D0", "T0"}));
  StoreAll(records);
  Close("t", 1);
  for (const Record& record : records) EXPECT_TRUE(Holds(record)) << record.source;
  EXPECT_EQ(LineOf({"ok", "D", "T5"}), ReadFile("tok.txt"));
#if defined(_WIN32)
  EXPECT_EQ(EEXIST, mapping_->GetLastCloseErrno());
  EXPECT_EQ((std::vector<std::string>{"tABC.txt", "tok.txt"}), Tree());
  EXPECT_EQ(LineOf({"ABC", "D0", "T0"}), ReadFile("tABC.txt"));
#else
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  EXPECT_EQ(LineOf({"ABC", "D", "T1"}), ReadFile("tABC.txt"));
  EXPECT_EQ(LineOf({"abc", "D", "T2"}), ReadFile("tabc.txt"));
  EXPECT_EQ(LineOf({"x\xC3\x84", "D", "T3"}), ReadFile("tx\xC3\x84.txt"));
  EXPECT_EQ(LineOf({"x\xC3\xA4", "D", "T4"}), ReadFile("tx\xC3\xA4.txt"));
#endif
}

#if defined(_WIN32)
// A folder that another program holds open without sharing writing cannot be opened for its
// flush: the new table is in place all the same, and the close says so.
TEST_F(VersioningTableTest, FolderHeldByAnotherProgramTakesTheNewTable) {
  WriteFile("table.txt", LineOf({"S", "D1", "T1"}));
  const HANDLE holder =
      CreateFileW(std::filesystem::u8path(directory_).wstring().c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, holder);
  Store({"S", "D2", "T2"});
  Close("table");
  CloseHandle(holder);
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  EXPECT_EQ(LineOf({"S", "D2", "T2"}), ReadFile("table.txt"));
}
#endif

// Runs with "ORVTemp" unset and the table directory as the working directory, given back
// afterwards.
class VersioningWithoutTempTest : public VersioningTableTest {
 protected:
  void SetUp() override {
    VersioningTableTest::SetUp();
    inside_ = std::make_unique<scratch_testing::WorkingDirectory>(directory_);
    ASSERT_TRUE(inside_->Entered());
    versioning_testing::SetEnvironment("ORVTemp", nullptr);
  }
  void TearDown() override {
    inside_.reset();
    VersioningTableTest::TearDown();
  }
  std::unique_ptr<scratch_testing::WorkingDirectory> inside_;
};

#if defined(_WIN32)
// The writer's "E:/" + "/" + name + ".txt" is on the drive E:, which the test maps to the table
// directory for as long as it lives, and only when the machine has no drive E: of its own.
class DriveE {
 public:
  static bool Exists() { return GetDriveTypeW(L"E:\\") != DRIVE_NO_ROOT_DIR; }
  bool MapTo(const std::string& directory) {
    target_ = std::filesystem::u8path(directory).make_preferred().wstring();
    mapped_ = DefineDosDeviceW(0, L"E:", target_.c_str()) != 0;
    return mapped_ && Exists();
  }
  ~DriveE() {
    if (mapped_) DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE, L"E:", target_.c_str());
  }
  // Where a file written to "E:/<name>" lands, relative to the table directory, and what the
  // table directory then holds.
  static std::string Below(const std::string& name) { return name; }
  static std::vector<std::string> TreeWith(const std::string& name) { return {name}; }

 private:
  std::wstring target_;
  bool mapped_ = false;
};
#else
// "E:/" + "/" + name + ".txt" is a path relative to the working directory here: a folder "E:".
class DriveE {
 public:
  static bool Exists() { return std::filesystem::exists("E:"); }
  bool MapTo(const std::string&) { return std::filesystem::create_directory("E:"); }
  static std::string Below(const std::string& name) { return "E:/" + name; }
  static std::vector<std::string> TreeWith(const std::string& name) { return {"E:", Below(name)}; }
};
#endif

TEST_F(VersioningWithoutTempTest, WriterUsesTheDriveDirectory) {
  if (DriveE::Exists()) GTEST_SKIP() << "this machine has a drive E: of its own, which the test does not write to";
  Store({"S", "D", "T"});
  EXPECT_EQ(CountMessage(1), Close("table"));
  EXPECT_TRUE(Tree().empty()) << "no drive E:, so nothing is written";

  DriveE drive;
  if (!drive.MapTo(directory_)) {
    if (wine_testing::RunningUnderWine()) {
      GTEST_SKIP() << "Wine does not map a drive letter to a folder (DefineDosDevice succeeds without effect)";
    }
    FAIL() << "could not map the drive E: to " << directory_;
  }
  Close("table");
  EXPECT_EQ(DriveE::TreeWith("table.txt"), Tree());
  EXPECT_EQ(LineOf({"S", "D", "T"}), ReadFile(DriveE::Below("table.txt")));
}

}  // namespace
