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
// later line replaces (shown as it stands: check tells the replacing), a representation record,
// fields with bytes that need escaping, and a last line without a line end.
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
       "   3  element         wall-02        2024-03-01  0kuHBGJ01YIK$rOLJ4etNX\n"
       "   4  representation  REP:SOURCE:k1  0000000000  wall-01\n"
       "   5  element         tab\\there      d\\x01te     back\\\\slash\n"
       "   6  element         wall-02        2024-04-10  0kuHBGJ01YIK$rOLJ4etNX\n"
       "5 records in 6 lines: 4 element, 1 representation; 1 line skipped\n"},
      {"tsv",
       "line\tkind\tsource_id\tdate\ttarget_id\n"
       "1\telement\twall-01\t2024-03-01\t0L8QlGFNmbPDEFwMz5_dDQ\n"
       "3\telement\twall-02\t2024-03-01\t0kuHBGJ01YIK$rOLJ4etNX\n"
       "4\trepresentation\tREP:SOURCE:k1\t0000000000\twall-01\n"
       "5\telement\ttab\\there\td\\x01te\tback\\\\slash\n"
       "6\telement\twall-02\t2024-04-10\t0kuHBGJ01YIK$rOLJ4etNX\n"},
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
                                         {"target_id", "0kuHBGJ01YIK$rOLJ4etNX"}},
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
      // One record a line; skipped lines are left out, as in TSV.
      {"jsonl",
       "{\"line\":1,\"kind\":\"element\",\"source_id\":\"wall-01\",\"date\":\"2024-03-01\",\"target_id\":"
       "\"0L8QlGFNmbPDEFwMz5_dDQ\"}\n"
       "{\"line\":3,\"kind\":\"element\",\"source_id\":\"wall-02\",\"date\":\"2024-03-01\",\"target_id\":"
       "\"0kuHBGJ01YIK$rOLJ4etNX\"}\n"
       "{\"line\":4,\"kind\":\"representation\",\"source_id\":\"REP:SOURCE:k1\",\"date\":\"0000000000\",\"target_id\":"
       "\"wall-01\"}\n"
       "{\"line\":5,\"kind\":\"element\",\"source_id\":\"tab\\there\",\"date\":\"d\\u0001te\",\"target_id\":"
       "\"back\\\\slash\"}\n"
       "{\"line\":6,\"kind\":\"element\",\"source_id\":\"wall-02\",\"date\":\"2024-04-10\",\"target_id\":"
       "\"0kuHBGJ01YIK$rOLJ4etNX\"}\n"},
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

// Two ids that differ only in bytes that are not UTF-8 read the same in their JSON strings (each
// such byte is U+FFFD there) and apart in their hex members, in both JSON forms; a field that is
// UTF-8 has no hex member.
TEST_F(TableShowCommandTest, JsonKeepsFieldsThatAreNotUtf8Apart) {
  const std::string path =
      Write("latin1.txt", "Wand-\xE9tage    2024-03-01    t1\nWand-\xE8tage    2024-03-01    t\xFF\n");
  const nlohmann::ordered_json first = {{"line", 1},
                                        {"kind", "element"},
                                        {"source_id", "Wand-\xEF\xBF\xBDtage"},
                                        {"source_id_hex", "57616e642de974616765"},
                                        {"date", "2024-03-01"},
                                        {"target_id", "t1"}};
  const nlohmann::ordered_json second = {{"line", 2},
                                         {"kind", "element"},
                                         {"source_id", "Wand-\xEF\xBF\xBDtage"},
                                         {"source_id_hex", "57616e642de874616765"},
                                         {"date", "2024-03-01"},
                                         {"target_id", "t\xEF\xBF\xBD"},
                                         {"target_id_hex", "74ff"}};
  const ToolRun lines = Run({"table", "show", "--format", "jsonl", path});
  EXPECT_EQ(lines.exitCode, 0);
  EXPECT_EQ(lines.out, first.dump() + "\n" + second.dump() + "\n");
  const ToolRun document = Run({"table", "show", "--format", "json", path});
  EXPECT_EQ(document.exitCode, 0);
  EXPECT_EQ(nlohmann::ordered_json::parse(document.out).at("records"), nlohmann::ordered_json({first, second}));
}

// Terminals act on C0 controls, DEL and C1 (U+0080 to U+009F, as UTF-8 or as a lone byte);
// text and TSV escape each of them, and keep every other byte, UTF-8 included.
TEST_F(TableShowCommandTest, ControlCharactersAreEscapedInTextAndTsv) {
  const struct {
    const char* kind;
    std::string field;
    std::string shown;
  } cases[] = {
      {"ESC", "a\x1B[31mb", "a\\x1B[31mb"},
      {"0x01",
       "a\x01"
       "b",
       "a\\x01b"},
      {"DEL",
       "a\x7F"
       "b",
       "a\\x7Fb"},
      {"C1 CSI as UTF-8",
       "a\xC2\x9B"
       "31mb",
       "a\\xC2\\x9B31mb"},
      {"C1 NEL as UTF-8",
       "a\xC2\x85"
       "b",
       "a\\xC2\\x85b"},
      {"C1 CSI as a lone byte",
       "a\x9B"
       "31mb",
       "a\\x9B31mb"},
      {"UTF-8 whose bytes continue with 0x82", "\xE2\x82\xAC and \xC2\xA0", "\xE2\x82\xAC and \xC2\xA0"},
      {"backslash", "a\\b", "a\\\\b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string path = Write("controls.txt", "wall-01    2024-03-01    " + c.field + "\n");
    const ToolRun tsv = Run({"table", "show", "--format", "tsv", path});
    EXPECT_EQ(tsv.exitCode, 0);
    EXPECT_EQ(tsv.out, "line\tkind\tsource_id\tdate\ttarget_id\n1\telement\twall-01\t2024-03-01\t" + c.shown + "\n");
    const ToolRun text = Run({"table", "show", path});
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_NE(text.out.find("  2024-03-01  " + c.shown + "\n"), std::string::npos) << text.out;
  }
}

#if !defined(_WIN32)
// "-" reads the table from standard input, as a pipe gives it.
TEST_F(TableShowCommandTest, ReadsStandardInputForADash) {
  const std::string path = Write("table.txt", kTable);
  const ToolRun run = tool_testing::RunProgram(
      "/bin/sh", {"-c", "exec \"$0\" table show --format tsv - < \"$1\"", VELMORA_TOOL_PATH, path});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out, Run({"table", "show", "--format", "tsv", path}).out);
}

// Each record is printed as it is read: the first lines reach standard output while the input
// is still open, before the tool could know how long the file is.
TEST_F(TableShowCommandTest, StreamsEachRecordBeforeTheInputEnds) {
  for (const char* format : {"tsv", "json", "text"}) {
    SCOPED_TRACE(format);
    tool_testing::PipedTool tool({"table", "show", "--format", format, "-"});
    ASSERT_TRUE(tool.started());
    // Enough records to pass the text form's read-ahead of the column widths.
    std::string records;
    for (int i = 0; i < 200; ++i) records += "wall-" + std::to_string(i) + "    2024-03-01    0L8QlGFNmbPDEFwMz5_dDQ\n";
    ASSERT_TRUE(tool.Send(records));
    const std::string first = tool.ReadUntil("wall-0");
    EXPECT_NE(first.find("wall-0"), std::string::npos) << "nothing printed while the input is open";
    EXPECT_EQ(tool.Finish(), 0);
  }
}
#endif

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
