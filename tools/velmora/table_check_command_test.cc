// SPDX-License-Identifier: Apache-2.0
// `velmora table check`, run on real files: each kind of problem on its own, one file that holds
// them all, and clean tables, which pass.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/velmora/tool_testing.h"
#include "velmora/versioning/records/line_reader.h"

#include <filesystem>
#include <system_error>

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace {

using tool_testing::ToolRun;
using tool_testing::ToolTest;

// Each test writes table bytes to a file, runs the tool on it and checks what it prints and its
// exit code, many of them as whole strings, so the wording and the order of the messages are fixed
// here too. The plain text cases share ExpectProblems; the link, JSON, standard input and memory
// tests build their own expectations. kGood1 and kGood2 are records that cause no problem
// themselves: their source and target ids differ, their dates have one form and their targets pass
// --ifc.
constexpr char kGood1[] = "wall-01    2024-03-01    0L8QlGFNmbPDEFwMz5_dDQ\n";
constexpr char kGood2[] = "wall-02    2024-03-01    0kuHBGJ01YIK$rOLJ4etNX\n";

// The whole output is compared, so a missing, extra or reordered problem fails. The list of
// problems also decides the exit code expected: 0 when it is empty, 1 otherwise.
class TableCheckCommandTest : public ToolTest {
 protected:
  // The output check gives for a file holding bytes: one "FILE:LINE: message" per problem
  // (given here as "LINE: message") and the summary.
  void ExpectProblems(const std::string& bytes, const std::vector<std::string>& options,
                      const std::vector<std::string>& problems, const std::string& summary) {
    const std::string path = Write("table.txt", bytes);
    std::vector<std::string> arguments = {"table", "check"};
    // Options go before the file name: {"--ifc"} runs as "table check --ifc PATH".
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(path);
    const ToolRun run = Run(arguments);
    std::string expected;
    // A problem is given from its line number on, so "2: no separator" becomes "PATH:2: no
    // separator". A problem of the file as a whole has no number; the link test spells that form
    // out itself.
    for (const std::string& problem : problems) expected += path + ":" + problem + "\n";
    expected += path + ": " + summary + "\n";
    EXPECT_EQ(run.out, expected);
    // Problems are the command's result and go to standard output. Standard error stays empty even
    // when the exit code is 1.
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitCode, problems.empty() ? 0 : 1);
    // Compared byte by byte, so that even a line end rewritten by the tool would show.
    EXPECT_EQ(tool_testing::ReadBytes(path), bytes) << "check changed the file";
  }
};

// Most of a message's context comes from the lines around the bad one, so each case has just the
// lines its problem needs. One cause may still give two messages: a carriage return inside a line
// is reported by its column and again for the separators that follow it.
TEST_F(TableCheckCommandTest, FindsEachKindOfProblem) {
  const struct {
    const char* kind;
    // A std::string, since one case holds a NUL byte. That case passes its length, 32: 28 bytes
    // before the NUL, the NUL itself, "HB" and the line feed. Without the length the text would
    // end at the NUL.
    std::string bytes;
    // The GlobalId rule applies only when asked for: the last case has a target id that begins
    // with 4, no --ifc and no problem. With --ifc, the REP record's target "wall-01" is not
    // reported either, as the rule leaves representation records alone.
    std::vector<std::string> options;
    // Columns count bytes from 1. An id of 7 bytes, four spaces, a date of 10 bytes and four
    // spaces fill columns 1 to 25, so a target id of 22 bytes fills 26 to 47 and a carriage return
    // after it is at column 48.
    std::vector<std::string> problems;
    // A skipped line counts as a line but not as a record, and a duplicate costs the earlier
    // record: three lines with one duplicate keep 2. After the line that is too long a good one
    // follows and is kept, which shows that reading goes on at the next line.
    std::string summary;
  } cases[] = {
      {"no separator",
       std::string(kGood1) + "wall-02 2024-03-01 0kuHBGJ01YIK$rOLJ4etNX\n",
       {},
       {"2: no separator (four spaces): the reader skips this line"},
       "1 problem in 2 lines, 1 record kept"},
      {"one separator",
       std::string(kGood1) + "wall-02    2024-03-01 0kuHBGJ01YIK$rOLJ4etNX\n",
       {},
       {"2: one separator only (four spaces): the reader skips this line"},
       "1 problem in 2 lines, 1 record kept"},
      {"line longer than the reader's limit",
       std::string(kGood1) + std::string(velmora::versioning::kMaxLineLength, 'x') +
           "    2024-03-01    0kuHBGJ01YIK$rOLJ4etNX\n" + kGood2,
       {},
       {"2: longer than " + std::to_string(velmora::versioning::kMaxLineLength) + " bytes: the reader skips this line"},
       "1 problem in 3 lines, 2 records kept"},
      {"NUL byte",
       std::string(kGood1) + std::string("wall-02    2024-03-01    0ku\0HB\n", 32),
       {},
       {"2: NUL byte at column 29: the reader skips this line"},
       "1 problem in 2 lines, 1 record kept"},
      {"four spaces in a field",
       std::string(kGood1) + "wall-02    2024-03-01    0kuHBGJ01YIK$rOLJ4etNX    spare\n",
       {},
       {"2: more than two separators: the target id reads as \"0kuHBGJ01YIK$rOLJ4etNX    spare\"; four spaces in a "
        "source id or a date do not read back"},
       "1 problem in 2 lines, 2 records kept"},
      {"space beside a separator",
       std::string(kGood1) + "wall-02    2024-03-01     0kuHBGJ01YIK$rOLJ4etNX\n",
       {},
       {"2: more than four spaces at a separator: a field that begins or ends with a space does not read back as "
        "written"},
       "1 problem in 2 lines, 2 records kept"},
      {"target id ending in a carriage return",
       std::string(kGood1) + "wall-02    2024-03-01    0kuHBGJ01YIK$rOLJ4etNX\r\r\n",
       {},
       {"2: carriage return without line feed at column 48",
        "2: written again, the target id \"0kuHBGJ01YIK$rOLJ4etNX\\r\" would read back as \"0kuHBGJ01YIK$rOLJ4etNX\""},
       "2 problems in 2 lines, 2 records kept"},
      {"carriage return without line feed",
       "wall-01    2024-03-01    0L8QlGFNmbPDEFwMz5_dDQ\rwall-02    2024-03-01    0kuHBGJ01YIK$rOLJ4etNX\n",
       {},
       // The reader sees one line: the second record ends up in the first one's target id.
       {"1: carriage return without line feed at column 48",
        "1: more than two separators: the target id reads as "
        "\"0L8QlGFNmbPDEFwMz5_dDQ\\rwall-02    2024-03-01    0kuHBGJ01YIK$rOLJ4etNX\"; four spaces in a source "
        "id or a date do not read back"},
       "2 problems in 1 line, 1 record kept"},
      {"duplicate source id",
       std::string(kGood1) + kGood2 + "wall-01    2024-03-05    2MmfN1mjZleDUddIvbeQcw\n",
       {},
       {"3: duplicate source id \"wall-01\" of line 1: the reader drops line 1 and keeps this record"},
       "1 problem in 3 lines, 2 records kept"},
      {"duplicate target id",
       std::string(kGood1) + kGood2 + "door-01    2024-03-01    0kuHBGJ01YIK$rOLJ4etNX\n",
       {},
       {"3: duplicate target id \"0kuHBGJ01YIK$rOLJ4etNX\" of line 2: the reader drops line 2 and keeps this "
        "record"},
       "1 problem in 3 lines, 2 records kept"},
      {"representation record no element reaches",
       std::string(kGood1) + "REP:SOURCE:k1    0000000000    wall-01\nREP:TARGET:k1    0000000000    rep-1\n" +
           "REP:SOURCE:k2    0000000000    gone-01\nREP:TARGET:k2    0000000000    rep-2\n",
       {},
       {"4: representation record \"REP:SOURCE:k2\" is reached by no element record: a write of the table leaves "
        "it out",
        "5: representation record \"REP:TARGET:k2\" is reached by no element record: a write of the table leaves "
        "it out"},
       "2 problems in 5 lines, 5 records kept"},
      {"dates of mixed form",
       std::string(kGood1) + kGood2 + "slab-01    3/1/2024    2MmfN1mjZleDUddIvbeQcw\n",
       {},
       {"3: date \"3/1/2024\" is not of the form of line 1's \"2024-03-01\": dates are compared as text"},
       "1 problem in 3 lines, 3 records kept"},
      {"target id that is not an IFC GlobalId",
       std::string(kGood1) + "wall-02    2024-03-01    4kuHBGJ01YIK$rOLJ4etNX\n" +
           "wall-03    2024-03-01    0kuHBGJ01YIK$rOLJ4etN\nREP:SOURCE:k1    0000000000    wall-01\n",
       {"--ifc"},
       {"2: target id \"4kuHBGJ01YIK$rOLJ4etNX\" is not an IFC GlobalId (22 characters of 0-9, A-Z, a-z, _ and $, "
        "the first one 0 to 3)",
        "3: target id \"0kuHBGJ01YIK$rOLJ4etN\" is not an IFC GlobalId (22 characters of 0-9, A-Z, a-z, _ and $, "
        "the first one 0 to 3)"},
       "2 problems in 4 lines, 4 records kept"},
      {"last line without a line end, as a write cut short leaves it",
       std::string(kGood1) + "wall-02    2024-03-01    0kuHBG",
       {},
       {"2: no line end: the file ends inside this line, as a write cut short leaves it"},
       "1 problem in 2 lines, 2 records kept"},
      {"ids that are not UTF-8 (Latin-1)",
       std::string(kGood1) + "Wand-\xE9tage    2024-03-01    0kuHBGJ01YIK$rOLJ4etNX\n" +
           "wall-03    2024-03-01    t\xC3\n",
       {},
       {"2: source id \"Wand-\\xE9tage\" is not UTF-8 (byte 6 of it, 0xE9)",
        "3: target id \"t\\xC3\" is not UTF-8 (byte 2 of it, 0xC3)"},
       "2 problems in 3 lines, 3 records kept"},
      {"the same without --ifc",
       std::string(kGood1) + "wall-02    2024-03-01    4kuHBGJ01YIK$rOLJ4etNX\n",
       {},
       {},
       "no problems in 2 lines, 2 records kept"},
  };
  for (const auto& c : cases) {
    // Names the case in a failure message; the checks do not stop the loop, so several cases can
    // fail in one run.
    SCOPED_TRACE(c.kind);
    ExpectProblems(c.bytes, c.options, c.problems, c.summary);
  }
}

// One file with a problem of each kind that a line or a record shows.
const std::string kEveryProblem =
    std::string("wall-01    2024-03-01    0L8QlGFNmbPDEFwMz5_dDQ\n") + "no separator here\n" +
    "wall-02    2024-03-01\n" + "wall-03    2024-03-01    1Ab" + std::string(1, '\0') + "cd\n" +
    "wall-04    2024-03-01    2Xk    extra\n" + "wall-05     2024-03-01    3di_20BdwX_1iL0c1MuEfM\n" +
    "wall-06    2024-03-01    0abc\rdef\n" + "wall-07    2024-03-01    2MAu_8EcFdt718SNYOsOa_\r\r\n" +
    "door-01    2024-03-01    0L8QlGFNmbPDEFwMz5_dDQ\r\n" + "REP:SOURCE:k1    0000000000    nobody\n" +
    "window-01    3/1/2024    34G6HRNLiyfjENjDceaTSg\n" + "REP:SOURCE:k2    0000000000    window-01\n" +
    "REP:TARGET:k2    0000000000    xyz\n" + "wall-06    2024-03-09    0kuHBGJ01YIK$rOLJ4etNX\n";

TEST_F(TableCheckCommandTest, FindsEveryProblemOfOneFileThatHoldsThemAll) {
  // The JSON Lines test uses the same bytes, so a change to them also changes the lines, codes and
  // counts expected there.
  const std::string& bytes = kEveryProblem;
  const char* const kNotGlobalId =
      " is not an IFC GlobalId (22 characters of 0-9, A-Z, a-z, _ and $, the first one 0 to 3)";
  ExpectProblems(
      bytes, {"--ifc"},
      {
          // The problems of each line as it is read, a record replacing earlier ones included...
          "2: no separator (four spaces): the reader skips this line",
          "3: one separator only (four spaces): the reader skips this line",
          "4: NUL byte at column 29: the reader skips this line",
          "5: more than two separators: the target id reads as \"2Xk    extra\"; four spaces in a source id or a "
          "date do not read back",
          std::string("5: target id \"2Xk    extra\"") + kNotGlobalId,
          "6: more than four spaces at a separator: a field that begins or ends with a space does not read back as "
          "written",
          "7: carriage return without line feed at column 30",
          std::string("7: target id \"0abc\\rdef\"") + kNotGlobalId,
          "8: carriage return without line feed at column 48",
          "8: written again, the target id \"2MAu_8EcFdt718SNYOsOa_\\r\" would read back as "
          "\"2MAu_8EcFdt718SNYOsOa_\"",
          std::string("8: target id \"2MAu_8EcFdt718SNYOsOa_\\r\"") + kNotGlobalId,
          "9: duplicate target id \"0L8QlGFNmbPDEFwMz5_dDQ\" of line 1: the reader drops line 1 and keeps this "
          "record",
          "14: duplicate source id \"wall-06\" of line 7: the reader drops line 7 and keeps this record",
          // ...then those of the records kept, once every line is read.
          "6: date \" 2024-03-01\" is not of the form of line 5's \"2024-03-01\": dates are compared as text",
          "10: representation record \"REP:SOURCE:k1\" is reached by no element record: a write of the table "
          "leaves it out",
          "11: date \"3/1/2024\" is not of the form of line 5's \"2024-03-01\": dates are compared as text",
      },
      "16 problems in 14 lines, 9 records kept");
}

// Guards against false reports: a table without lines is valid, and "\n" and "\r\n" may be mixed
// in one file.
TEST_F(TableCheckCommandTest, CleanTablesPass) {
  const struct {
    const char* kind;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"line ends of either kind", std::string(kGood1) + "wall-02    2024-03-01    0kuHBGJ01YIK$rOLJ4etNX\r\n" +
                                       "slab-01    2024-03-02    2MmfN1mjZleDUddIvbeQcw\n"},
      {"linked representation records",
       std::string(kGood1) + "REP:SOURCE:k1    0000000000    wall-01\nREP:TARGET:k1    0000000000    rep-1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const std::string path = Write("clean.txt", c.bytes);
    // Run with --ifc so that the GlobalId rule has its chance to report something too.
    const ToolRun run = Run({"table", "check", "--ifc", path});
    EXPECT_EQ(run.exitCode, 0);
    // With no problem printed, the first ": " ends the path in the summary, and the 12 characters
    // after it are "no problems" and a space. A problem printed before the summary would put its
    // own message there.
    EXPECT_EQ(run.out.substr(run.out.find(": ") + 2, 12), "no problems ") << run.out;
    EXPECT_EQ(run.err, "");
  }
}

// The JSON form holds the same problems as the text form, and the summary's figures.
TEST_F(TableCheckCommandTest, JsonFormHoldsTheProblemsAndTheSummary) {
  const std::string path =
      Write("table.txt", std::string(kGood1) + "no separator\n" + "door-01    2024-03-01    0L8QlGFNmbPDEFwMz5_dDQ");
  const ToolRun run = Run({"table", "check", "--format", "json", path});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "");
  // The output is compared as text, so the order of the members and the indent of two spaces count
  // as well. ordered_json keeps members as written here, where plain json would sort them by name.
  const nlohmann::ordered_json expected = {
      {"file", path},
      {"problems",
       {{{"line", 2}, {"code", "no-separator"}, {"message", "no separator (four spaces): the reader skips this line"}},
        {{"line", 3},
         {"code", "no-line-end"},
         {"message", "no line end: the file ends inside this line, as a write cut short leaves it"}},
        {{"line", 3},
         {"code", "duplicate-target-id"},
         {"message",
          "duplicate target id \"0L8QlGFNmbPDEFwMz5_dDQ\" of line 1: the reader drops line 1 and keeps this record"}}}},
      {"lines", 3},
      {"records_kept", 1}};
  EXPECT_EQ(run.out, expected.dump(2) + "\n");

  // Without problems the "problems" member is still there, as an empty array. It is made with
  // array() because empty braces would not give an array.
  const ToolRun clean = Run({"table", "check", "--format", "json", Write("clean.txt", kGood1)});
  EXPECT_EQ(clean.exitCode, 0);
  EXPECT_EQ(clean.out, nlohmann::ordered_json({{"file", File("clean.txt")},
                                               {"problems", nlohmann::ordered_json::array()},
                                               {"lines", 1},
                                               {"records_kept", 1}})
                               .dump(2) +
                           "\n");
}

// One object a line, each problem with its code and the summary last; every code is one the help
// and the manual page explain.
TEST_F(TableCheckCommandTest, JsonLinesGiveEachProblemWithItsCode) {
  // The bytes and --ifc are those of the text test above, so the codes below match its messages
  // one for one, in the same order.
  const std::string path = Write("table.txt", kEveryProblem);
  const ToolRun run = Run({"table", "check", "--ifc", "--format", "jsonl", path});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.err, "");
  std::vector<std::string> found;
  std::vector<nlohmann::json> objects;
  // Each step goes past the line feed it found, so the loop ends exactly at the end of an output
  // whose last object has its line end.
  for (std::size_t at = 0; at < run.out.size();) {
    const std::size_t end = run.out.find('\n', at);
    // This has to stop the test: npos + 1 is 0, and the scan would start again from the beginning
    // without end.
    ASSERT_NE(end, std::string::npos) << "a last line without a line end";
    objects.push_back(nlohmann::json::parse(run.out.substr(at, end - at)));
    at = end + 1;
  }
  ASSERT_FALSE(objects.empty());
  // The summary has neither "line" nor "code", and at() throws on a missing member, so it is
  // checked and taken off before the loop. Comparing parsed objects leaves the order of members
  // out of it.
  EXPECT_EQ(objects.back(), nlohmann::json({{"lines", 14}, {"records_kept", 9}, {"problems", 16}}));
  objects.pop_back();
  for (const nlohmann::json& problem : objects) {
    found.push_back(std::to_string(problem.at("line").get<int>()) + " " + problem.at("code").get<std::string>());
    EXPECT_FALSE(problem.at("message").get<std::string>().empty());
  }
  const std::vector<std::string> expected = {
      "2 no-separator",         "3 one-separator",    "4 nul-byte",
      "5 extra-separator",      "5 not-ifc-globalid", "6 space-at-separator",
      "7 carriage-return",      "7 not-ifc-globalid", "8 carriage-return",
      "8 not-read-back",        "8 not-ifc-globalid", "9 duplicate-target-id",
      "14 duplicate-source-id", "6 mixed-date-form",  "10 unreached-representation",
      "11 mixed-date-form"};
  EXPECT_EQ(found, expected);

  // The help lists the codes one a line under its heading; the manual page has an entry for each.
  const std::string help = Run({"table", "check", "--help"}).out;
  const std::string manual = tool_testing::ReadBytes(std::string(VELMORA_TOOL_SOURCE_DIR) + "/velmora.1");
  std::vector<std::string> listed;
  std::size_t at = help.find("\nProblem codes");
  ASSERT_NE(at, std::string::npos) << help;
  // Begins on the line after the heading and ends at the first line not indented by two spaces.
  // Only a line indented by exactly two opens an entry, and its first word is the code; deeper
  // lines continue the explanation.
  for (at = help.find('\n', at + 1) + 1; help.compare(at, 2, "  ") == 0; at = help.find('\n', at) + 1) {
    const std::size_t first = help.find_first_not_of(' ', at);
    if (first - at == 2) listed.push_back(help.substr(first, help.find(' ', first) - first));
  }
  // If the layout of the help changed and no codes were picked out, the loop below would pass
  // without checking anything. The table above shows only 12 different codes, so this floor also
  // asks for some that it does not cause.
  EXPECT_GE(listed.size(), 18u);
  for (const std::string& code : listed) {
    std::string roff;
    // The manual page writes a hyphen as "\-", so no-separator is looked for as ".B
    // no\-separator". The line feed after it keeps a code from matching a longer one that begins
    // the same way.
    for (const char c : code) roff += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(manual.find(".B " + roff + "\n"), std::string::npos) << code << " is not in the manual page";
  }
  // The other direction: a code the tool prints must be in the help, and by the loop above it is
  // then in the manual page as well.
  for (const std::string& lineAndCode : found) {
    const std::string code = lineAndCode.substr(lineAndCode.find(' ') + 1);
    EXPECT_NE(std::find(listed.begin(), listed.end(), code), listed.end()) << code << " is not in the help";
  }
}

// Two ids that differ only in bytes that are not UTF-8 get messages that differ, also once JSON
// has made each such byte U+FFFD: the bytes are written \xNN in messages.
TEST_F(TableCheckCommandTest, MessagesKeepIdsThatAreNotUtf8Apart) {
  const std::string path = Write("latin1.txt",
                                 "Wand-\xE9tage    2024-03-01    t1\nWand-\xE8tage    2024-03-01    t2\n"
                                 "Wand-\xE9tage    2024-03-02    t3\nWand-\xE8tage    2024-03-02    t4\n");
  const ToolRun run = Run({"table", "check", "--format", "jsonl", path});
  EXPECT_EQ(run.exitCode, 1);
  std::vector<std::string> duplicates;
  for (std::size_t at = 0, end; (end = run.out.find('\n', at)) != std::string::npos; at = end + 1) {
    const nlohmann::json problem = nlohmann::json::parse(run.out.substr(at, end - at));
    // The default value lets the summary, which has no code, pass through the same test. Other
    // problems of these lines, such as ids that are not UTF-8, are left out.
    if (problem.value("code", "") == "duplicate-source-id") duplicates.push_back(problem.at("message"));
  }
  // Each "\\x" here is a backslash and an x in the message, plain ASCII that JSON carries
  // unchanged.
  EXPECT_EQ(duplicates,
            (std::vector<std::string>{
                "duplicate source id \"Wand-\\xE9tage\" of line 1: the reader drops line 1 and keeps this record",
                "duplicate source id \"Wand-\\xE8tage\" of line 2: the reader drops line 2 and keeps this record"}));
}

// The module's reader reads no table through a symbolic link, nor in another user's file that
// has other names: check says so and reads nothing. A hard link to a file of the user's own is
// read as any file. show reads what it was given and says so on standard error.
TEST_F(TableCheckCommandTest, RefusesTheLinksTheModuleRefuses) {
  const std::string table = Write("table.txt", std::string(kGood1) + kGood2);
  const std::string symbolic = File("symbolic.txt");
  const std::string ownHardLink = File("own-hard-link.txt");
  std::error_code failed;
  // With an error_code the call reports failure instead of throwing. A system or user that may not
  // make links skips the test rather than failing it.
  std::filesystem::create_symlink(table, symbolic, failed);
  if (failed) GTEST_SKIP() << "no symbolic link here: " << failed.message();
  std::filesystem::create_hard_link(table, ownHardLink, failed);
  if (failed) GTEST_SKIP() << "no hard link here: " << failed.message();
  const std::string symbolicMessage =
      "a symbolic link: the module reads no table through a link, so an exchange finds none here";
  const std::string hardMessage =
      "a file with other names (hard links) that is another user's: the module reads no table there, so an "
      "exchange finds none here";
  // refusal: the message of a file the module refuses, with its code; empty for one it reads.
  struct Case {
    std::string kind;
    std::string path;
    std::string code;
    std::string refusal;
  };
  std::vector<Case> cases = {
      {"symbolic link", symbolic, "symbolic-link", symbolicMessage},
      {"hard link to the user's own file", ownHardLink, "", ""},
  };
#if !defined(_WIN32)
  // Another user's file: the test makes one where it may give a file away (as root).
  const std::string theirs = Write("theirs.txt", std::string(kGood1) + kGood2);
  const std::string otherHardLink = File("other-hard-link.txt");
  // Giving a file away needs privilege. The id after the tester's own is enough to be another
  // user, and a group of -1 leaves the group as it is. The case joins only when both calls
  // succeed, so an ordinary user runs the other two.
  if (chown(theirs.c_str(), geteuid() + 1, static_cast<gid_t>(-1)) == 0 &&
      link(theirs.c_str(), otherHardLink.c_str()) == 0) {
    cases.push_back({"hard link to another user's file", otherHardLink, "hard-link", hardMessage});
  }
#endif
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const bool refused = !c.refusal.empty();
    const ToolRun run = Run({"table", "check", c.path});
    EXPECT_EQ(run.exitCode, refused ? 1 : 0);
    EXPECT_EQ(run.out, refused ? c.path + ": " + c.refusal + "\n" + c.path + ": 1 problem in 0 lines, 0 records kept\n"
                               : c.path + ": no problems in 2 lines, 2 records kept\n");
    EXPECT_EQ(run.err, "");
    const ToolRun json = Run({"table", "check", "--format", "jsonl", c.path});
    EXPECT_EQ(json.exitCode, refused ? 1 : 0);
    if (refused) {
      // dump() without an indent gives each object on one line, the problem first and the summary
      // after it.
      EXPECT_EQ(json.out,
                nlohmann::ordered_json({{"line", 0}, {"code", c.code}, {"message", c.refusal}}).dump() + "\n" +
                    nlohmann::ordered_json({{"lines", 0}, {"records_kept", 0}, {"problems", 1}}).dump() + "\n");
    }
    // show and diff read what they were given, and say so.
    const auto note = [&](const std::string& command) {
      return refused
                 ? "velmora table " + command + ": note: " + c.path + " is " + c.refusal + "; read as it was given\n"
                 : std::string();
    };
    const ToolRun show = Run({"table", "show", "--format", "tsv", c.path});
    EXPECT_EQ(show.exitCode, 0);
    EXPECT_EQ(show.err, note("show"));
    // A record of the table in the output shows that the note came in addition to the reading, not
    // instead of it.
    EXPECT_NE(show.out.find("\twall-02\t"), std::string::npos) << show.out;
    const ToolRun diff = Run({"table", "diff", table, c.path});
    EXPECT_EQ(diff.exitCode, 0);
    // Both files hold the same two records. Had the link been read as an empty table, this would
    // say 2 removed.
    EXPECT_EQ(diff.out, "0 added, 0 removed, 0 re-dated, 0 re-targeted\n");
    EXPECT_EQ(diff.err, note("diff"));
  }
}

#if !defined(_WIN32)
TEST_F(TableCheckCommandTest, ReadsStandardInputForADash) {
  const std::string path = Write("table.txt", std::string(kGood1) + kGood1);
  // After the script, sh takes the next arguments as $0 and $1, so the paths need no quoting
  // inside it. exec puts the tool in the shell's place, and the exit code is the tool's own.
  const ToolRun run =
      tool_testing::RunProgram("/bin/sh", {"-c", "exec \"$0\" table check - < \"$1\"", VELMORA_TOOL_PATH, path});
  EXPECT_EQ(run.exitCode, 1) << run.err;
  EXPECT_EQ(run.out,
            "-:2: duplicate source id \"wall-01\" of line 1: the reader drops line 1 and keeps this record\n"
            "-:2: duplicate target id \"0L8QlGFNmbPDEFwMz5_dDQ\" of line 1: the reader drops line 1 and keeps this "
            "record\n"
            "-: 2 problems in 2 lines, 1 record kept\n");
}
#endif

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// A table too big for the memory the tool may take ends in one line and exit 2, not an abort:
// run under an address-space limit that the tool starts in but its records do not fit.
TEST_F(TableCheckCommandTest, RunningOutOfMemoryIsOneLineAndExitTwo) {
  // ulimit -v counts in units of 1024 bytes, so this is 100 MiB of address space. Sanitizer builds
  // reserve far more than that for themselves, which is why they leave this test out.
  constexpr int kLimitKb = 100 * 1024;
  // The tool runs only if the limit could be set. The shell splits arguments into words, so a path
  // in it must not hold spaces.
  const auto underLimit = [&](const std::string& arguments) {
    return tool_testing::RunProgram(
        "/bin/sh", {"-c", "ulimit -v " + std::to_string(kLimitKb) + " && exec \"$0\" " + arguments, VELMORA_TOOL_PATH});
  };
  // Tells a limit too low for the tool to start at all from one that only a big table exceeds.
  if (underLimit("--version").exitCode != 0) GTEST_SKIP() << "the tool does not start under the limit here";
  // Two million distinct records: about 200 MB of kept records, in a file of 48 MB.
  std::string bytes;
  bytes.reserve(48u << 20);
  // Counting from 10000000 gives each id eight digits and makes it unique as source and as target,
  // so no record replaces another and the records kept grow with every line.
  for (int i = 0; i < 2000000; ++i) {
    const std::string id = std::to_string(10000000 + i);
    bytes += "s" + id + "    2024-03-01    t" + id + "\n";
  }
  const std::string path = Write("big.txt", bytes);
  // Both commands keep records in PlacedRecords, but each must put its own name in the message.
  // diff takes the file as OLD and as NEW.
  for (const char* command : {"check", "diff"}) {
    SCOPED_TRACE(command);
    const std::string files = std::string(command) == "diff" ? path + " " + path : path;
    const ToolRun run = underLimit(std::string("table ") + command + " " + files);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.err, std::string("velmora table ") + command + ": out of memory\n");
  }
}
#endif

// The reader is tested before any output is begun, so there is not even a summary. Exit 2 keeps
// this apart from exit 1, which stands for problems found.
TEST_F(TableCheckCommandTest, AFileThatCannotBeReadIsTrouble) {
  const ToolRun run = Run({"table", "check", File("missing.txt")});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "velmora table check: cannot open " + File("missing.txt") + ": No such file or directory\n");
}

}  // namespace
