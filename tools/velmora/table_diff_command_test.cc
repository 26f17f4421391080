// SPDX-License-Identifier: Apache-2.0
// `velmora table diff`, run on real files: what changed between two tables as the module reads
// them, in text and JSON, and the exit code that tells a changed target id.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tools/velmora/tool_testing.h"

namespace {

using tool_testing::ToolRun;
using tool_testing::ToolTest;

// Runs `table diff` on small tables written to disk and compares exit code, output and error text
// with exact values. Each test writes these four records as the old table, gives the command two
// paths and checks the ToolRun that comes back. The exit code is 1 when a source id found on both
// sides has another target id, 0 for other changes, and 2 when a table cannot be opened. The text
// cases spell out the whole output, so a change of its wording, order or spacing has to be made
// here too.
constexpr char kOld[] =
    "wall-01    2024-03-01    0L8QlGFNmbPDEFwMz5_dDQ\n"
    "wall-02    2024-03-01    0kuHBGJ01YIK$rOLJ4etNX\n"
    "slab-01    2024-03-02    2MmfN1mjZleDUddIvbeQcw\n"
    "door-01    2024-03-02    3di_20BdwX_1iL0c1MuEfM\n";

class TableDiffCommandTest : public ToolTest {};

// Changes come in the order added, removed, re-dated, re-targeted, and the count line follows even
// when nothing changed. A record with a new date and a new target id counts twice, as slab-01
// does. Source ids are padded to one width: door-01 has three spaces after it where stair-01 is
// listed too, slab-01 has two where it is the only id.
TEST_F(TableDiffCommandTest, TellsAddedRemovedRedatedAndRetargetedRecords) {
  // In the last case neither appended line is a record: the wall-02 line has one separator, the
  // slab-01 line only single spaces. Taken as records they would re-date wall-02 and re-target
  // slab-01, and the exit code would be 1.
  const struct {
    const char* change;
    std::string newTable;
    int exitCode;
    std::string out;
  } cases[] = {
      {"nothing", kOld, 0, "0 added, 0 removed, 0 re-dated, 0 re-targeted\n"},
      {"the same records in another order, with CRLF line ends",
       "door-01    2024-03-02    3di_20BdwX_1iL0c1MuEfM\r\n"
       "slab-01    2024-03-02    2MmfN1mjZleDUddIvbeQcw\r\n"
       "wall-02    2024-03-01    0kuHBGJ01YIK$rOLJ4etNX\r\n"
       "wall-01    2024-03-01    0L8QlGFNmbPDEFwMz5_dDQ\r\n",
       0, "0 added, 0 removed, 0 re-dated, 0 re-targeted\n"},
      {"one added, one removed, one re-dated",
       "wall-01    2024-03-01    0L8QlGFNmbPDEFwMz5_dDQ\n"
       "wall-02    2024-04-10    0kuHBGJ01YIK$rOLJ4etNX\n"
       "slab-01    2024-03-02    2MmfN1mjZleDUddIvbeQcw\n"
       "stair-01    2024-04-12    34G6HRNLiyfjENjDceaTSg\n",
       0,
       "added        stair-01  2024-04-12  34G6HRNLiyfjENjDceaTSg\n"
       "removed      door-01   2024-03-02  3di_20BdwX_1iL0c1MuEfM\n"
       "re-dated     wall-02   2024-03-01 -> 2024-04-10\n"
       "1 added, 1 removed, 1 re-dated, 0 re-targeted\n"},
      {"one re-targeted and re-dated",
       "wall-01    2024-03-01    0L8QlGFNmbPDEFwMz5_dDQ\n"
       "wall-02    2024-03-01    0kuHBGJ01YIK$rOLJ4etNX\n"
       "slab-01    2024-04-12    2MmfZ1mjZqkTUTRIvbcGEb\n"
       "door-01    2024-03-02    3di_20BdwX_1iL0c1MuEfM\n",
       1,
       "re-dated     slab-01  2024-03-02 -> 2024-04-12\n"
       "re-targeted  slab-01  2MmfN1mjZleDUddIvbeQcw -> 2MmfZ1mjZqkTUTRIvbcGEb\n"
       "0 added, 0 removed, 1 re-dated, 1 re-targeted\n"},
      // The reader keeps the later of two lines with one source id, and drops a record whose
      // target id a later line takes: the diff compares what it keeps.
      {"records the reader replaces",
       std::string(kOld) + "wall-01    2024-03-09    0L8QlGFNmbPDEFwMz5_dDQ\n" +
           "stair-01    2024-04-12    3di_20BdwX_1iL0c1MuEfM\n",
       0,
       "added        stair-01  2024-04-12  3di_20BdwX_1iL0c1MuEfM\n"
       "removed      door-01   2024-03-02  3di_20BdwX_1iL0c1MuEfM\n"
       "re-dated     wall-01   2024-03-01 -> 2024-03-09\n"
       "1 added, 1 removed, 1 re-dated, 0 re-targeted\n"},
      {"lines the reader skips",
       std::string(kOld) + "wall-02    2024-05-01\nslab-01 2024-05-01 0kuHBGJ01YIK$rOLJ4etNX\n", 0,
       "0 added, 0 removed, 0 re-dated, 0 re-targeted\n"},
  };
  // Written once, so each case also runs on what the command left of the old table in the case
  // before.
  const std::string oldPath = Write("old.txt", kOld);
  for (const auto& c : cases) {
    // A failed EXPECT does not end the loop; the trace tells which case the failure belongs to.
    SCOPED_TRACE(c.change);
    const ToolRun run = Run({"table", "diff", oldPath, Write("new.txt", c.newTable)});
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    // Both inputs must still hold the bytes written to them, the CRLF line ends of the second case
    // included.
    EXPECT_EQ(tool_testing::ReadBytes(oldPath), kOld);
    EXPECT_EQ(tool_testing::ReadBytes(File("new.txt")), c.newTable);
  }
}

TEST_F(TableDiffCommandTest, JsonNamesEachChangeWithBothValues) {
  const std::string oldPath = Write("old.txt", kOld);
  // One change of each kind; wall-01 is the same on both sides and must not appear in the output.
  const std::string newPath = Write("new.txt",
                                    "wall-01    2024-03-01    0L8QlGFNmbPDEFwMz5_dDQ\n"
                                    "wall-02    2024-04-10    0kuHBGJ01YIK$rOLJ4etNX\n"
                                    "slab-01    2024-03-02    2MmfZ1mjZqkTUTRIvbcGEb\n"
                                    "stair-01    2024-04-12    34G6HRNLiyfjENjDceaTSg\n");
  const ToolRun run = Run({"table", "diff", "--format", "json", oldPath, newPath});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "");
  // A braced list of pairs led by strings makes an object; the further braces around each change
  // make an array holding that one object.
  const nlohmann::json expected = {
      {"old", oldPath},
      {"new", newPath},
      {"added", {{{"source_id", "stair-01"}, {"date", "2024-04-12"}, {"target_id", "34G6HRNLiyfjENjDceaTSg"}}}},
      {"removed", {{{"source_id", "door-01"}, {"date", "2024-03-02"}, {"target_id", "3di_20BdwX_1iL0c1MuEfM"}}}},
      {"redated", {{{"source_id", "wall-02"}, {"old_date", "2024-03-01"}, {"new_date", "2024-04-10"}}}},
      {"retargeted",
       {{{"source_id", "slab-01"},
         {"old_target_id", "2MmfN1mjZleDUddIvbeQcw"},
         {"new_target_id", "2MmfZ1mjZqkTUTRIvbcGEb"}}}},
  };
  // Compared as parsed values, so key order and white space do not count here, unlike in the JSON
  // lines test.
  EXPECT_EQ(nlohmann::json::parse(run.out), expected);
}

// One change a line, led by the name of its group in the JSON form, fields that are not UTF-8
// with their hex members.
TEST_F(TableDiffCommandTest, JsonLinesGiveOneChangeALine) {
  const std::string oldPath = Write("old.txt", kOld);
  // The escape \xE9 ends at the t, which is no hex digit: the id is ten bytes, the sixth a lone E9
  // that is not valid UTF-8.
  const std::string newPath = Write("new.txt",
                                    "wall-01    2024-03-01    0L8QlGFNmbPDEFwMz5_dDQ\n"
                                    "wall-02    2024-04-10    0kuHBGJ01YIK$rOLJ4etNX\n"
                                    "slab-01    2024-03-02    2MmfZ1mjZqkTUTRIvbcGEb\n"
                                    "Wand-\xE9tage    2024-04-12    34G6HRNLiyfjENjDceaTSg\n");
  const ToolRun run = Run({"table", "diff", "--format", "jsonl", oldPath, newPath});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "");
  // ordered_json keeps the keys as listed, which matters because the lines are compared as text.
  // The id shows U+FFFD for the bad byte while the hex member keeps the real bytes: 57 61 6e 64 2d
  // for "Wand-", then e9, then 74 61 67 65.
  const nlohmann::ordered_json expected[] = {
      {{"change", "added"},
       {"source_id", "Wand-\xEF\xBF\xBDtage"},
       {"source_id_hex", "57616e642de974616765"},
       {"date", "2024-04-12"},
       {"target_id", "34G6HRNLiyfjENjDceaTSg"}},
      {{"change", "removed"},
       {"source_id", "door-01"},
       {"date", "2024-03-02"},
       {"target_id", "3di_20BdwX_1iL0c1MuEfM"}},
      {{"change", "redated"}, {"source_id", "wall-02"}, {"old_date", "2024-03-01"}, {"new_date", "2024-04-10"}},
      {{"change", "retargeted"},
       {"source_id", "slab-01"},
       {"old_target_id", "2MmfN1mjZleDUddIvbeQcw"},
       {"new_target_id", "2MmfZ1mjZqkTUTRIvbcGEb"}},
  };
  std::string lines;
  // dump() without an indent writes one line, and it throws on text that is not UTF-8, so the
  // expected id needs the replacement character.
  for (const auto& change : expected) lines += change.dump() + "\n";
  EXPECT_EQ(run.out, lines);
}

TEST_F(TableDiffCommandTest, AFileThatCannotBeReadIsTrouble) {
  const std::string present = Write("old.txt", kOld);
  const std::string missing = File("missing.txt");
  // The missing file is tried on either side: the table that can be read must not lead to partial
  // output.
  for (const auto& paths : {std::vector<std::string>{missing, present}, std::vector<std::string>{present, missing}}) {
    const ToolRun run = Run({"table", "diff", paths[0], paths[1]});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "velmora table diff: cannot open " + missing + ": No such file or directory\n");
  }
}

}  // namespace
