// SPDX-License-Identifier: Apache-2.0
// `velmora table show`, run on real files: the records as the module reads them in each output
// form, the file left exactly as it was, a table written by the module itself, and files that
// cannot be read.
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tools/velmora/tool_testing.h"
#include "velmora/versioning/versioning_mapping.h"

namespace {

using tool_testing::ToolRun;
using tool_testing::ToolTest;

// One table with every case show has to render: a CRLF line, a skipped line, a record that a
// later line replaces, a representation record, and fields with bytes that need escaping.
constexpr char kTable[] =
    "wall-01    2024-03-01    0L8QlGFNmbPDEFwMz5_dDQ\r\n"
    "a line without separators\n"
    "wall-02    2024-03-01    0kuHBGJ01YIK$rOLJ4etNX\n"
    "REP:SOURCE:k1    0000000000    wall-01\n"
    "tab\there    d\x01te    back\\slash\n"
    "wall-02    2024-04-10    0kuHBGJ01YIK$rOLJ4etNX";

class TableShowCommandTest : public ToolTest {};

TEST_F(TableShowCommandTest, PrintsTheRecordsTheModuleReadsInEachForm) {
  const std::string path = Write("table.txt", kTable);
  const struct {
    const char* format;
    std::string out;
  } cases[] = {
      {"text",
       "Line  Kind            Source id      Date        Target id\n"
       "   1  element         wall-01        2024-03-01  0L8QlGFNmbPDEFwMz5_dDQ\n"
       "   3  element         wall-02        2024-03-01  0kuHBGJ01YIK$rOLJ4etNX  (replaced by line 6)\n"
       "   4  representation  REP:SOURCE:k1  0000000000  wall-01\n"
       "   5  element         tab\\there      d\\x01te     back\\\\slash\n"
       "   6  element         wall-02        2024-04-10  0kuHBGJ01YIK$rOLJ4etNX\n"
       "5 records in 6 lines: 4 element, 1 representation; 1 replaced by a later line, 1 line skipped\n"},
      {"tsv",
       "line\tkind\tsource_id\tdate\ttarget_id\treplaced_by\n"
       "1\telement\twall-01\t2024-03-01\t0L8QlGFNmbPDEFwMz5_dDQ\t\n"
       "3\telement\twall-02\t2024-03-01\t0kuHBGJ01YIK$rOLJ4etNX\t6\n"
       "4\trepresentation\tREP:SOURCE:k1\t0000000000\twall-01\t\n"
       "5\telement\ttab\\there\td\x01te\tback\\\\slash\t\n"
       "6\telement\twall-02\t2024-04-10\t0kuHBGJ01YIK$rOLJ4etNX\t\n"},
      {"json", nlohmann::ordered_json{{"file", path},
                                      {"records",
                                       {{{"line", 1},
                                         {"kind", "element"},
                                         {"source_id", "wall-01"},
                                         {"date", "2024-03-01"},
                                         {"target_id", "0L8QlGFNmbPDEFwMz5_dDQ"}},
                                        {{"line", 3},
                                         {"kind", "element"},
                                         {"source_id", "wall-02"},
                                         {"date", "2024-03-01"},
                                         {"target_id", "0kuHBGJ01YIK$rOLJ4etNX"},
                                         {"replaced_by", 6}},
                                        {{"line", 4},
                                         {"kind", "representation"},
                                         {"source_id", "REP:SOURCE:k1"},
                                         {"date", "0000000000"},
                                         {"target_id", "wall-01"}},
                                        {{"line", 5},
                                         {"kind", "element"},
                                         {"source_id", "tab\there"},
                                         {"date", "d\x01te"},
                                         {"target_id", "back\\slash"}},
                                        {{"line", 6},
                                         {"kind", "element"},
                                         {"source_id", "wall-02"},
                                         {"date", "2024-04-10"},
                                         {"target_id", "0kuHBGJ01YIK$rOLJ4etNX"}}}},
                                      {"skipped_lines", {2}}}
                       .dump(2) +
                   "\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const ToolRun run = Run({"table", "show", "--format", c.format, path});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    // Shown, not consumed: the file is still there, byte for byte.
    EXPECT_EQ(tool_testing::ReadBytes(path), kTable);
  }
}

// Fields are the exchanged data's bytes, valid UTF-8 or not; JSON cannot carry the latter, so
// they show as U+FFFD, and every other form keeps them as they are.
TEST_F(TableShowCommandTest, BytesThatAreNotUtf8) {
  const std::string path = Write("latin1.txt", "d\xE9j\xE0    2024-03-01    0L8QlGFNmbPDEFwMz5_dDQ\n");
  const struct {
    const char* format;
    const char* shown;
  } cases[] = {
      {"json", "\"source_id\": \"d\xEF\xBF\xBDj\xEF\xBF\xBD\""},
      {"tsv", "\td\xE9j\xE0\t"},
      {"text", "  d\xE9j\xE0  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.format);
    const ToolRun run = Run({"table", "show", "--format", c.format, path});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find(c.shown), std::string::npos) << run.out;
  }
}

TEST_F(TableShowCommandTest, ShowsATableTheModuleWrote) {
  ASSERT_TRUE(scratch_testing::SetEnvironment("ORVTemp", directory_.c_str()));
  ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
  const std::vector<std::vector<std::string>> records = {
      {"wall-01", "2024-03-01", "0L8QlGFNmbPDEFwMz5_dDQ"},
      {"slab-01", "2024-03-02", "2MmfN1mjZleDUddIvbeQcw"},
      {"d\xC3\xA9j\xC3\xA0", "2024-03-03", "3di_20BdwX_1iL0c1MuEfM"},
  };
  for (const auto& record : records) {
    ASSERT_EQ(S_OK, mapping->StoreElementInVersioningTable(record[0].c_str(), record[1].c_str(), record[2].c_str()));
  }
  mapping->CloseVersioningTable("written", 0);
  ORVMOVRVersioningMapping::DeleteInstance();
  scratch_testing::SetEnvironment("ORVTemp", nullptr);

  const ToolRun run = Run({"table", "show", "--format", "json", File("written.txt")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json shown = nlohmann::json::parse(run.out).at("records");
  ASSERT_EQ(shown.size(), records.size());
  for (std::size_t i = 0; i < records.size(); ++i) {
    EXPECT_EQ(shown[i].at("kind"), "element");
    EXPECT_EQ(shown[i].at("source_id"), records[i][0]);
    EXPECT_EQ(shown[i].at("date"), records[i][1]);
    EXPECT_EQ(shown[i].at("target_id"), records[i][2]);
  }
}

TEST_F(TableShowCommandTest, AFileThatCannotBeReadIsTroubleNamedOnStandardError) {
  const struct {
    std::string path;
    std::string error;
  } cases[] = {
      {File("missing.txt"), "velmora table show: cannot open " + File("missing.txt") + ": No such file or directory\n"},
      {directory_, "velmora table show: cannot open " + directory_ + ": Is a directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const ToolRun run = Run({"table", "show", c.path});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.error);
  }
}

}  // namespace
