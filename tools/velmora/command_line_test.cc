// SPDX-License-Identifier: Apache-2.0
// The conventions of every command, run as a user runs them: help on standard output with exit
// 0, the version, and one line on standard error with exit 2 for what the tool does not know.
#include <algorithm>
#include <string>
#include <vector>

#include "tools/velmora/tool_testing.h"

namespace {

using tool_testing::ToolRun;
using tool_testing::ToolTest;

// Runs the tool with a list of arguments through the fixture's Run and compares what comes back:
// exit code, standard output and standard error. Four of the tests hold a table of rows, an
// argument list beside the text expected for it, and loop over it with a trace that names the
// arguments, so a failure tells which row it came from. The version test is a single run. A new
// command or option usually needs a row in the help tables and one among the refusals.
class CommandLineTest : public ToolTest {};

// Text without a newline comes back whole, since substr takes npos as "to the end".
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Splits without the newlines and keeps empty lines between others, but a final newline adds no
// empty line: "a\n\nb" gives "a", "" and "b", while "a\n" gives only "a".
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    // The cap at text.size() is needed for a last line without a newline: npos + 1 wraps to 0, and
    // the loop would start over without end.
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The flag and the help command reach the same text by different routes, CLI11's CallForHelp and
// PrintHelpOf, so several commands have a row for both. The row with "a message" shows that -h
// wins over an argument given beside it.
TEST_F(CommandLineTest, HelpGoesToStandardOutputForTheToolAndEveryCommand) {
  const struct {
    std::vector<std::string> arguments;
    const char* usage;
  } cases[] = {
      {{"--help"}, "Usage: velmora [OPTIONS] [SUBCOMMAND]"},
      {{"-h"}, "Usage: velmora [OPTIONS] [SUBCOMMAND]"},
      {{"help"}, "Usage: velmora [OPTIONS] [SUBCOMMAND]"},
      {{"catalog", "--help"}, "Usage: velmora catalog [OPTIONS]"},
      {{"help", "catalog"}, "Usage: velmora catalog [OPTIONS]"},
      {{"report", "--help"}, "Usage: velmora report [OPTIONS] [MESSAGE...]"},
      {{"report", "-h", "a message"}, "Usage: velmora report [OPTIONS] [MESSAGE...]"},
      {{"table", "-h"}, "Usage: velmora table [OPTIONS] [SUBCOMMAND]"},
      {{"help", "table"}, "Usage: velmora table [OPTIONS] [SUBCOMMAND]"},
      {{"table", "show", "--help"}, "Usage: velmora table show [OPTIONS] FILE"},
      {{"help", "table", "show"}, "Usage: velmora table show [OPTIONS] FILE"},
      {{"table", "check", "--help"}, "Usage: velmora table check [OPTIONS] FILE"},
      {{"table", "diff", "-h"}, "Usage: velmora table diff [OPTIONS] OLD NEW"},
      {{"help", "table", "diff"}, "Usage: velmora table diff [OPTIONS] OLD NEW"},
      {{"demo", "--help"}, "Usage: velmora demo [OPTIONS]"},
      {{"help", "help"}, "Usage: velmora help [OPTIONS] [COMMAND...]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const ToolRun run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    // The command's description comes first, then its usage.
    const std::size_t usage = run.out.find("\nUsage: ");
    // An assertion that stops the test, because npos + 1 would be 0 and the next check would
    // compare the description's first line instead of the usage.
    ASSERT_NE(usage, std::string::npos) << run.out;
    EXPECT_EQ(FirstLine(run.out.substr(usage + 1)), c.usage);
    // Subcommands inherit the footer set on the tool before they are added; table check replaces
    // it with its problem codes followed by the same footer, so the exit codes must show there
    // too.
    EXPECT_NE(run.out.find("Exit codes: 0 success"), std::string::npos);
    // Wrapped for a terminal of 80 columns; a wrapped list entry goes on under its description.
    for (const std::string& line : LinesOf(run.out)) EXPECT_LE(line.size(), 80u) << line;
  }
}

// Each mention may stand anywhere in the help, whatever the order. The words not-utf8 and
// symbolic-link appear in none of table check's option texts; they come from the footer that
// ProblemCodes builds.
TEST_F(CommandLineTest, HelpOfACommandListsItsOwnOptionsAndCommands) {
  const struct {
    std::vector<std::string> arguments;
    std::vector<const char*> mentions;
  } cases[] = {
      {{"--help"}, {"catalog", "report", "table", "demo", "help", "--version"}},
      {{"table", "--help"}, {"show", "check", "diff"}},
      {{"table", "show", "--help"}, {"--format", "text", "tsv", "json", "jsonl"}},
      {{"table", "check", "--help"}, {"--ifc"}},
      {{"demo", "--help"}, {"--keep", "--format"}},
      {{"table", "check", "--help"}, {"--format", "text", "json", "jsonl", "not-utf8", "symbolic-link"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const ToolRun run = Run(c.arguments);
    for (const char* mention : c.mentions) EXPECT_NE(run.out.find(mention), std::string::npos) << mention;
  }
}

TEST_F(CommandLineTest, VersionGoesToStandardOutput) {
  const ToolRun run = Run({"--version"});
  EXPECT_EQ(run.exitCode, 0);
  // The macro is the one RunCommandLine prints, so a new version needs no change here. CLI11 adds
  // the newline when it handles the version request.
  EXPECT_EQ(run.out, std::string("velmora ") + VELMORA_TOOL_VERSION + "\n");
  EXPECT_EQ(run.err, "");
}

// "--" ends the options wherever it stands: the words after it are arguments, even those that
// begin with "-" or name a command.
TEST_F(CommandLineTest, WordsAfterDashesAreArguments) {
  // RunCommandLine cuts the line at the first "--" only. In the second row the parser sees just
  // "report", and the three words after the cut, the second "--" among them, become messages,
  // hence the count of 3.
  const struct {
    std::vector<std::string> arguments;
    // Only standard error is compared: report writes there even when it succeeds, and the table
    // rows fail on purpose, with names that must not exist where the tool runs.
    const char* err;
  } cases[] = {
      {{"report", "hello", "--", "-dash"},
       "report: hello\nreport: -dash\nreport status 1 (succeeded): 2 messages reported [2]\n"},
      {{"report", "--", "-dash", "--", "table"},
       "report: -dash\nreport: --\nreport: table\nreport status 1 (succeeded): 3 messages reported [3]\n"},
      {{"table", "show", "--", "-x"}, "velmora table show: cannot open -x: No such file or directory\n"},
      {{"table", "diff", "a", "--", "-b"}, "velmora table diff: cannot open a: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const ToolRun run = Run(c.arguments);
    EXPECT_EQ(run.err, c.err);
  }
  // Checked apart from the rows because its result is on standard output: "table" becomes the
  // topic of help rather than a command to run.
  const ToolRun help = Run({"help", "--", "table"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("Usage: velmora table [OPTIONS] [SUBCOMMAND]"), std::string::npos) << help.out;
}

TEST_F(CommandLineTest, WhatTheToolDoesNotKnowIsNamedInOneLineWithExitTwo) {
  // The whole of standard error, compared exactly. Some texts, such as "Could not convert" and "1
  // required ... missing", are CLI11's own wording and may change with the library. The last row
  // lacks the "see ... --help" ending that Refuse adds, because the words parse well and the
  // command itself turns them down.
  const struct {
    std::vector<std::string> arguments;
    const char* error;
  } cases[] = {
      {{}, "velmora: no command given; see 'velmora --help'\n"},
      {{"bogus"}, "velmora: unknown command \"bogus\"; see 'velmora --help'\n"},
      {{"--bogus"}, "velmora: unknown option \"--bogus\"; see 'velmora --help'\n"},
      {{"--bogus", "catalog"}, "velmora: unknown option \"--bogus\"; see 'velmora --help'\n"},
      {{"catalog", "extra"}, "velmora catalog: unexpected argument \"extra\"; see 'velmora catalog --help'\n"},
      {{"catalog", "-x"}, "velmora catalog: unknown option \"-x\"; see 'velmora catalog --help'\n"},
      {{"catalog", "--format", "xml"},
       "velmora catalog: --format: xml not in {text,json}; see 'velmora catalog --help'\n"},
      {{"report", "fine", "--loud"}, "velmora report: unknown option \"--loud\"; see 'velmora report --help'\n"},
      {{"table"}, "velmora table: no command given; see 'velmora table --help'\n"},
      {{"table", "list"}, "velmora table: unknown command \"list\"; see 'velmora table --help'\n"},
      {{"table", "show"}, "velmora table show: FILE is required; see 'velmora table show --help'\n"},
      {{"table", "show", "a.txt", "b.txt"},
       "velmora table show: unexpected argument \"b.txt\"; see 'velmora table show --help'\n"},
      {{"table", "show", "--format", "csv", "a.txt"},
       "velmora table show: --format: csv not in {text,tsv,json,jsonl}; see 'velmora table show --help'\n"},
      {{"table", "check", "--ifc=maybe", "a.txt"},
       "velmora table check: Could not convert: --ifc = maybe; see 'velmora table check --help'\n"},
      {{"table", "show", "--format"},
       "velmora table show: --format: 1 required FORMAT:{text,tsv,json,jsonl} missing; see 'velmora table show "
       "--help'\n"},
      {{"table", "check", "--strict", "a.txt"},
       "velmora table check: unknown option \"--strict\"; see 'velmora table check --help'\n"},
      {{"table", "diff", "a.txt"}, "velmora table diff: NEW is required; see 'velmora table diff --help'\n"},
      {{"table", "diff", "a.txt", "b.txt", "c.txt"},
       "velmora table diff: unexpected argument \"c.txt\"; see 'velmora table diff --help'\n"},
      {{"demo", "now"}, "velmora demo: unexpected argument \"now\"; see 'velmora demo --help'\n"},
      {{"help", "bogus"}, "velmora help: unknown command \"bogus\"; see 'velmora help --help'\n"},
      {{"help", "table", "list"}, "velmora help: unknown command \"list\"; see 'velmora help --help'\n"},
      // After "--" every word is an argument; one that no argument takes is named.
      {{"table", "show", "a.txt", "--", "b.txt"},
       "velmora table show: unexpected argument \"b.txt\"; see 'velmora table show --help'\n"},
      {{"table", "diff", "--", "a.txt"}, "velmora table diff: NEW is required; see 'velmora table diff --help'\n"},
      {{"table", "show", "--"}, "velmora table show: FILE is required; see 'velmora table show --help'\n"},
      {{"demo", "--", "--keep"}, "velmora demo: unexpected argument \"--keep\"; see 'velmora demo --help'\n"},
      {{"--", "catalog"}, "velmora: unexpected argument \"catalog\"; see 'velmora --help'\n"},
      // Standard input can be read once.
      {{"table", "diff", "-", "-"}, "velmora table diff: OLD and NEW cannot both be standard input (-)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const ToolRun run = Run(c.arguments);
    // Exit 2 keeps a wrong command line apart from 1, which means a finding such as a problem in a
    // table.
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.error);
  }
}

}  // namespace
