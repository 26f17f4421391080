// SPDX-License-Identifier: Apache-2.0
// Tests of what a read leaves and a close removes: the reader leaves the table file in place,
// reads an older version's recovery file when there is no table file, and a completed close
// removes the files its exchange read that are still as they were read (its own new file stays),
// and the recovery files it read; and the result rule of CreateVersioningTable. Each is one row
// of a table: the files found, the steps of the exchange, and the table and the directory left.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "velmora/versioning/records/table_paths.h"
#include "velmora/versioning/versioning_mapping.h"
#include "velmora/versioning/versioning_testing.h"

namespace {

using versioning_testing::LineOf;
using versioning_testing::Record;
using versioning_testing::VersioningTableTest;

// kCloseOther closes the name "other"; kDeleteAll deletes every element record held.
enum class Step { kRead, kClose, kClosePerElement, kCloseOther, kDeleteAll };

struct RecoveryCase {
  const char* name;
  std::map<std::string, std::string> files;  // found in the directory
  std::vector<Record> stored;                // stored before the steps
  std::string tableName;
  std::vector<Step> steps;
  std::vector<Record> held;                 // element records afterwards, in table order
  std::map<std::string, std::string> left;  // the whole directory afterwards
};

void PrintTo(const RecoveryCase& c, std::ostream* out) { *out << c.name; }

const std::string kOld = LineOf({"S", "D1", "T1"});
const std::string kNew = LineOf({"S", "D2", "T2"});

std::vector<RecoveryCase> Cases() {
  return {
      {"ReaderLeavesTheTableInPlace",
       {{"table.txt", kOld}},
       {},
       "table",
       {Step::kRead},
       {{"S", "D1", "T1"}},
       {{"table.txt", kOld}}},
      {"ReaderFallsBackToTheRecoveryFileWhichStays",
       {{"table.txt.recovery", kOld}},
       {},
       "table",
       {Step::kRead},
       {{"S", "D1", "T1"}},
       {{"table.txt.recovery", kOld}}},
      {"TableFileWinsOverAnOlderRecoveryFile",
       {{"table.txt", kNew}, {"table.txt.recovery", kOld}},
       {},
       "table",
       {Step::kRead},
       {{"S", "D2", "T2"}},
       {{"table.txt", kNew}, {"table.txt.recovery", kOld}}},
      // A close removes the recovery files of the names its exchange read, and only those: one
      // that it did not read stays (and the newer table file wins at the next read).
      {"CloseKeepsTheRecoveryFileOfANameItDidNotRead",
       {{"table.txt.recovery", kOld}},
       {{"S", "D2", "T2"}},
       "table",
       {Step::kClose},
       {{"S", "D2", "T2"}},
       {{"table.txt", kNew}, {"table.txt.recovery", kOld}}},
      {"CloseWithoutRecordsKeepsItToo",
       {{"table.txt.recovery", kOld}},
       {},
       "table",
       {Step::kClose},
       {},
       {{"table.txt.recovery", kOld}}},
      {"ReadThenCloseWithoutRecordsLeavesNoFile",
       {{"table.txt.recovery", kOld}},
       {},
       "table",
       {Step::kRead, Step::kDeleteAll, Step::kClose},
       {},
       {}},
      {"ReadThenCloseLeavesOnlyTheNewTable",
       {{"table.txt", kOld}},
       {},
       "table",
       {Step::kRead, Step::kClose},
       {{"S", "D1", "T1"}},
       {{"table.txt", kOld}}},
      {"PerElementCloseRemovesTheRecoveryFileOfTheNameRead",
       {{"table.txt", kOld}},
       {},
       "table",
       {Step::kRead, Step::kClosePerElement},
       {{"S", "D1", "T1"}},
       {{"tableS.txt", kOld}}},
      {"PerElementCloseKeepsAnElementFilesRecoveryFileItDidNotRead",
       {{"tableS.txt.recovery", kOld}},
       {{"S", "D2", "T2"}},
       "table",
       {Step::kClosePerElement},
       {{"S", "D2", "T2"}},
       {{"tableS.txt", kNew}, {"tableS.txt.recovery", kOld}}},
      // The exchange read N and wrote M: N's table is in M now, and N's recovery file goes.
      {"CloseOfAnotherNameRemovesTheRecoveryFileOfTheNameRead",
       {{"table.txt", kOld}},
       {},
       "table",
       {Step::kRead, Step::kCloseOther},
       {{"S", "D1", "T1"}},
       {{"other.txt", kOld}}},
      {"ReadingAPerElementFileLeavesItInPlace",
       {{"tableS.txt", kOld}},
       {},
       "tableS",
       {Step::kRead},
       {{"S", "D1", "T1"}},
       {{"tableS.txt", kOld}}},
      // Every record read was deleted: the table read goes, as a read consumes its file.
      {"ReadThenCloseWithoutRecordsRemovesTheTableRead",
       {{"table.txt", kOld}},
       {},
       "table",
       {Step::kRead, Step::kDeleteAll, Step::kClose},
       {},
       {}},
  };
}

class RecoveryTest : public VersioningTableTest, public ::testing::WithParamInterface<RecoveryCase> {
 protected:
  std::map<std::string, std::string> Directory() const {
    std::map<std::string, std::string> files;
    for (const std::string& name : Tree()) files[name] = ReadFile(name);
    return files;
  }
};

TEST_P(RecoveryTest, OldTableOrNewOneWholeAndNoFileLeftOver) {
  const RecoveryCase& c = GetParam();
  for (const auto& file : c.files) WriteFile(file.first, file.second);
  StoreAll(c.stored);
  for (Step step : c.steps) {
    if (step == Step::kRead) {
      EXPECT_EQ(0, Read(c.tableName));
    } else if (step == Step::kDeleteAll) {
      for (const std::string& id : SourceIds()) {
        ORVUnicodeString source(id.c_str());
        mapping_->DeleteElementFromTable("", source);
      }
    } else {
      Close(step == Step::kCloseOther ? "other" : c.tableName, step == Step::kClosePerElement ? 1 : 0);
      EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
    }
  }
  std::vector<std::string> held;
  for (const Record& record : c.held) held.push_back(record.source);
  EXPECT_EQ(held, SourceIds());
  for (const Record& record : c.held) EXPECT_TRUE(Holds(record));
  EXPECT_EQ(c.left, Directory());
}

INSTANTIATE_TEST_SUITE_P(Rows, RecoveryTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<RecoveryCase>& info) { return info.param.name; });

// A name whose recovery name is too long for the system: an older version kept its table under
// the short recovery name in the same directory, which is read when the table file is gone, and
// goes with the next write.
TEST_F(VersioningTableTest, LongNameKeepsItsTableUnderTheShortRecoveryName) {
  const std::string name(248, 'n');  // name + ".txt" fits in 255 bytes, + ".recovery" does not
  const std::string aside =
      velmora::versioning::FileNameOf(velmora::versioning::RecoveryNames(PathOf(name + ".txt")).shortForm);
  EXPECT_EQ(0u, aside.rfind("velmora-", 0)) << aside;
  WriteFile(aside, kOld);

  EXPECT_EQ(0, Read(name));
  EXPECT_TRUE(Holds({"S", "D1", "T1"}));
  Close(name);
  EXPECT_EQ((std::vector<std::string>{name + ".txt"}), Tree());
}

// The result of CreateVersioningTable: 0 for a file read to its end, the open's non-zero result
// for a missing file, non-zero for a file that is there but cannot be read; the table keeps
// what it held in every case.
struct ResultCase {
  const char* name;
  void (*plant)(const std::string& path);  // path of the table file
  bool succeeds;
  std::vector<std::string> held;
  std::vector<std::string> left;
};

void PrintTo(const ResultCase& c, std::ostream* out) { *out << c.name; }

class ReadResultTest : public VersioningTableTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ReadResultTest, FollowsTheResultRule) {
  const ResultCase& c = GetParam();
  Store({"K", "DK", "TK"});
  c.plant(PathOf("table.txt"));
  EXPECT_EQ(c.succeeds, Read("table") == 0);
  EXPECT_EQ(c.held, SourceIds());
  EXPECT_EQ(c.left, Tree());
}

std::vector<ResultCase> ResultCases() {
  std::vector<ResultCase> cases = {
      {"MissingFile", [](const std::string&) {}, false, {"K"}, {}},
      {"NormalRead",
       [](const std::string& path) { std::ofstream(path, std::ios::binary) << "S    D    T\n"; },
       true,
       {"K", "S"},
       {"table.txt"}},
  };
#if !defined(_WIN32)
  // A link that leads to itself: the file is there, and no open can succeed.
  cases.push_back({"UnreadableFile",
                   [](const std::string& path) { std::filesystem::create_symlink("table.txt", path); },
                   false,
                   {"K"},
                   {"table.txt"}});
#endif
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadResultTest, ::testing::ValuesIn(ResultCases()),
                         [](const ::testing::TestParamInfo<ResultCase>& info) { return info.param.name; });

}  // namespace
