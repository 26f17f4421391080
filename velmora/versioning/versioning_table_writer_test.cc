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
  EXPECT_EQ((std::vector<std::string>{"table.txt.recovery"}), Tree());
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

// A temporary file of an exchange that died goes with the next close of its table; a file that
// only looks like one, and no exchange made, stays.
TEST_F(VersioningTableTest, CloseReplacesAnOlderFileAndRemovesTheTemporariesOfDeadExchanges) {
  WriteFile("table.txt", "old    D    T\n");
  WriteFile("table.txt.0123456789abcdef00000001.tmp", "left over by an interrupted write\n");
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

TEST_F(VersioningTableTest, SourceIdThatIsNotAPlainNameGetsNoFileOfItsOwn) {
  // The table directory sits one level down, with a subdirectory, so that every hostile id
  // would have somewhere to land if it were used in a path.
  const std::string inner = directory_ + "/inner";
  ASSERT_TRUE(std::filesystem::create_directories(inner + "/a"));
  ASSERT_TRUE(versioning_testing::SetEnvironment("ORVTemp", inner.c_str()));
  const char* const hostile[] = {
    "../x",
    "a/b",
    "",
    "/x",
    "a/../../y",
    "../..",
    "./",
#if defined(_WIN32)
    "a\\b",
#endif
  };
  for (const char* sourceId : hostile) {
    SCOPED_TRACE(std::string("source id '") + sourceId + "'");
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    StoreAll({{sourceId, "D", "T-hostile"}, {"ok", "D", "T-ok"}});
    EXPECT_EQ(CountMessage(2), Close("", 1));
    EXPECT_EQ((std::vector<std::string>{"inner", "inner/a", "inner/ok.txt"}), Tree());
    EXPECT_EQ(LineOf({"ok", "D", "T-ok"}), ReadFile("inner/ok.txt"));
    ASSERT_TRUE(std::filesystem::remove(inner + "/ok.txt"));
  }
}

// On Windows "\\" separates the parts of a path and a source id holding it gets no file; elsewhere
// it is a character of a file name like any other, and the record gets its file.
TEST_F(VersioningTableTest, BackslashInASourceIdIsAPlainCharacterOutsideWindows) {
  StoreAll({{"a\\b", "D", "T"}});
  Close("table", 1);
#if defined(_WIN32)
  EXPECT_EQ(EINVAL, mapping_->GetLastCloseErrno());
  EXPECT_TRUE(Tree().empty());
#else
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  EXPECT_EQ((std::vector<std::string>{"tablea\\b.txt"}), Tree());
  EXPECT_EQ(LineOf({"a\\b", "D", "T"}), ReadFile("tablea\\b.txt"));
#endif
}

// Per-element file names (name + source id + ".txt") that Windows routes to a device or to a
// stream of another file, or refuses: there they count as files that cannot be opened, as a
// source id holding "/" does everywhere, and the other records are written all the same.
// Elsewhere they are names like any other.
TEST_F(VersioningTableTest, PerElementNamesThatWindowsRoutesAwayGetNoFileThere) {
#if defined(_WIN32)
  constexpr bool kRoutedAway = true;
#else
  constexpr bool kRoutedAway = false;
#endif
  const struct {
    const char* name;
    const char* sourceId;
  } cases[] = {
      {"", "NUL"},  {"", "con"},   {"", "Aux"},    {"", "PRN"},   {"", "COM1"}, {"", "lpt9"},  // devices
      {"N", "UL"},  {"", "CON.x"}, {"", "nul .x"},  // made by name and id; extension; spaces before it dropped
      {"t", "a:b"}, {"t", "a<b"},  {"t", "a>b"},   {"t", "a\"b"}, {"t", "a|b"}, {"t", "a?b"}, {"t", "a*b"},
  };
  for (const auto& c : cases) {
    const std::string file = std::string(c.name) + c.sourceId + ".txt";
    SCOPED_TRACE(file);
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    StoreAll({{c.sourceId, "D", "T-device"}, {"ok", "D", "T-ok"}});
    EXPECT_EQ(CountMessage(2), Close(c.name, 1));
    std::vector<std::string> expected{std::string(c.name) + "ok.txt"};
    if (!kRoutedAway) expected.push_back(file);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, Tree());
    EXPECT_EQ(LineOf({"ok", "D", "T-ok"}), ReadFile(std::string(c.name) + "ok.txt"));
    for (const std::string& name : Tree()) std::filesystem::remove(PathOf(name));
  }
}

TEST_F(VersioningTableTest, DotSourceIdsGetPlainFilesInsideTheDirectory) {
  // name + "." + ".txt" and name + ".." + ".txt": plain names, one level like any other.
  StoreAll({{".", "D1", "T1"}, {"..", "D2", "T2"}});
  Close("N", 1);
  EXPECT_EQ((std::vector<std::string>{"N...txt", "N..txt"}), Tree());
  EXPECT_EQ(LineOf({".", "D1", "T1"}), ReadFile("N..txt"));
  EXPECT_EQ(LineOf({"..", "D2", "T2"}), ReadFile("N...txt"));
  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  EXPECT_EQ(0, Read("N.."));
  EXPECT_TRUE(Holds({"..", "D2", "T2"}));
}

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
