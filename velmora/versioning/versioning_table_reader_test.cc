// SPDX-License-Identifier: Apache-2.0
// Tests of reading the versioning table file: how lines split into records (line ends, skipped
// lines, long lines, the last line), which of two lines sharing a key wins, the file consumed
// after reading, a missing file, and where the reader looks when "ORVTemp" is not set.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "velmora/testing/scratch_testing.h"
#include "velmora/testing/wine_testing.h"
#include "velmora/versioning/versioning_mapping.h"
#include "velmora/versioning/versioning_testing.h"

namespace {

using versioning_testing::Record;
using versioning_testing::VersioningTableTest;

struct ReadCase {
  const char* description;
  std::string bytes;
  const char* exchangeType;
  std::vector<Record> records;  // element records, in table order
  std::vector<const char*> goneTargets;
};

std::vector<ReadCase> ReadCases() {
  using namespace std::string_literals;
  const std::string source300(300, 's');
  const std::string target1200 = std::string(600, 't') + "  " + std::string(598, 'u');
  const std::string source254(254, 'a');  // its separator straddles a 256-byte piece boundary
  return {
      {"lines with \\n", "A    B    C\nS2    D2    T2\n", "", {{"A", "B", "C"}, {"S2", "D2", "T2"}}, {}},
      {"lines with \\r\\n", "A    B    C\r\nS2    D2    T2\r\n", "", {{"A", "B", "C"}, {"S2", "D2", "T2"}}, {}},
      {"a line without separator is skipped",
       "A    B    C\nno separator here\n\nS2    D2    T2\n",
       "",
       {{"A", "B", "C"}, {"S2", "D2", "T2"}},
       {}},
      {"a line with one separator is skipped",
       "A    B    C\nX    Y\nS2    D2    T2\n",
       "",
       {{"A", "B", "C"}, {"S2", "D2", "T2"}},
       {"Y"}},
      {"a line starting with the separator has an empty source id", "    B    C\n", "", {{"", "B", "C"}}, {}},
      {"a short first field is taken whole for MOVR_DSP_IFC",
       "    B    C\nabc    D    T\n",
       "MOVR_DSP_IFC",
       {{"", "B", "C"}, {"abc", "D", "T"}},
       {}},
      {"a 22-character first field is taken whole for MOVR_DSP_STEP",
       "0123456789abcdefghijkl    D    T\n",
       "MOVR_DSP_STEP",
       {{"0123456789abcdefghijkl", "D", "T"}},
       {}},
      {"the later of two lines with one source id wins",
       "S    D1    T1\nS9    D9    T9\nS    D2    T2\n",
       "",
       {{"S9", "D9", "T9"}, {"S", "D2", "T2"}},
       {"T1"}},
      {"the later of two lines with one target id wins", "S1    D1    T\nS2    D2    T\n", "", {{"S2", "D2", "T"}}, {}},
      {"a last line without line end keeps its last character",
       "A    B    C\nS2    D2    T2",
       "",
       {{"A", "B", "C"}, {"S2", "D2", "T2"}},
       {}},
      {"a last line ending with \\r alone", "S2    D2    T2\r", "", {{"S2", "D2", "T2"}}, {}},
      {"fewer spaces belong to the field; the target takes all the rest",
       "A B  C    D  E    T 1    T2\n",
       "",
       {{"A B  C", "D  E", "T 1    T2"}},
       {}},
      {"a 300-character line",
       source300 + "    D    T\nS2    D2    T2\n",
       "",
       {{source300, "D", "T"}, {"S2", "D2", "T2"}},
       {}},
      {"a 1200-character target",
       "S    D    " + target1200 + "\r\nS2    D2    T2\n",
       "",
       {{"S", "D", target1200}, {"S2", "D2", "T2"}},
       {}},
      {"a separator across a piece boundary", source254 + "    D    T\n", "", {{source254, "D", "T"}}, {}},
      {"a line holding a NUL is skipped",
       "S1    D1    T1\nS\0X    D    T\nS2    D2    T2\n"s,
       "",
       {{"S1", "D1", "T1"}, {"S2", "D2", "T2"}},
       {"T"}},
      {"an empty file", "", "", {}, {}},
  };
}

TEST_F(VersioningTableTest, ReadsEachLineIntoItsRecord) {
  for (const ReadCase& c : ReadCases()) {
    SCOPED_TRACE(c.description);
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    WriteFile("table.txt", c.bytes);
    EXPECT_EQ(0, Read("table", c.exchangeType));
    std::vector<std::string> expectedIds;
    for (const Record& record : c.records) expectedIds.push_back(record.source);
    EXPECT_EQ(expectedIds, SourceIds());
    for (const Record& record : c.records) EXPECT_TRUE(Holds(record));
    for (const char* target : c.goneTargets) EXPECT_FALSE(HasTarget(target)) << target;
    // The file stays in place, as it was, while the exchange lasts.
    EXPECT_EQ((std::vector<std::string>{"table.txt"}), Tree());
    EXPECT_EQ(c.bytes, ReadFile("table.txt"));
  }
}

TEST_F(VersioningTableTest, ReadingPlacesRecordsOverThoseInMemory) {
  StoreAll({{"S", "D1", "T1"}, {"K", "DK", "TK"}});
  WriteFile("table.txt", "S    D2    T2\nN    DN    TN\n");
  EXPECT_EQ(0, Read("table"));
  EXPECT_EQ((std::vector<std::string>{"K", "S", "N"}), SourceIds());
  EXPECT_TRUE(Holds({"S", "D2", "T2"}));
  EXPECT_TRUE(Holds({"K", "DK", "TK"}));
  EXPECT_FALSE(HasTarget("T1"));
}

// A file long enough for the reader to size the indexes from its first lines: the records held
// before and those read up to then move into the sized indexes, in their order, and stay
// found by source and by target.
TEST_F(VersioningTableTest, ALongFileKeepsEveryRecordInOrderAcrossTheSizing) {
  std::vector<Record> before;
  for (int i = 0; i < 10; ++i) before.push_back({"P" + std::to_string(i), "D", "TP" + std::to_string(i)});
  StoreAll(before);
  std::string bytes;
  std::vector<std::string> expected;
  for (const Record& record : before) {
    if (record.source != "P3") expected.push_back(record.source);
  }
  for (int i = 0; i < 3000; ++i) {
    if (i == 1000) {
      bytes += "P3    D2    TP3new\n";
      expected.push_back("P3");
    }
    const std::string id = std::to_string(i);
    bytes += "L" + id + "    D" + id + "    T" + id + "\n";
    expected.push_back("L" + id);
  }
  WriteFile("table.txt", bytes);
  EXPECT_EQ(0, Read("table"));
  EXPECT_EQ(expected, SourceIds());
  EXPECT_TRUE(Holds({"P0", "D", "TP0"}));
  EXPECT_TRUE(Holds({"P3", "D2", "TP3new"}));
  EXPECT_FALSE(HasTarget("TP3"));
  for (int i = 0; i < 3000; i += 7) {
    const std::string id = std::to_string(i);
    EXPECT_TRUE(Holds({"L" + id, "D" + id, "T" + id})) << id;
  }
}

TEST_F(VersioningTableTest, MissingFileReadsNothingAndReportsTheOpenFailure) {
  Store({"S", "D", "T"});
  EXPECT_NE(0, Read("absent"));
  EXPECT_EQ((std::vector<std::string>{"S"}), SourceIds());
  EXPECT_TRUE(Holds({"S", "D", "T"}));
  EXPECT_TRUE(Tree().empty());
}

TEST_F(VersioningTableTest, WithoutTempDirectoryTheReaderLooksUnderTheRoot) {
  // The reader's path is "/" + name + ".txt", below the root of the file system (of the current
  // drive on Windows, which the working directory sets): a name that spells the temporary
  // directory below that root leads it to a file of ours, and nowhere else.
  if (wine_testing::RunningUnderWine()) {
    GTEST_SKIP() << "Wine takes a path that begins with \"/\" as a path of the host's file system (drive Z:), "
                    "not as one below the root of the current drive";
  }
  const scratch_testing::WorkingDirectory inside(directory_);
  ASSERT_TRUE(inside.Entered());
  const std::string belowRoot = std::filesystem::u8path(directory_).relative_path().generic_u8string();
  ASSERT_FALSE(belowRoot.empty());
  WriteFile("table.txt", "S    D    T\n");
  versioning_testing::SetEnvironment("ORVTemp", nullptr);
  EXPECT_EQ(0, Read(belowRoot + "/table"));
  EXPECT_TRUE(Holds({"S", "D", "T"}));
  EXPECT_EQ((std::vector<std::string>{"table.txt"}), Tree());
  // The read creates no file, not even the folder's lock file: none lands at a root nobody named.
  EXPECT_FALSE(std::filesystem::exists(PathOf(versioning_testing::kLockFileName)));
}

}  // namespace
