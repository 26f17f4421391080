// `velmora report`, run as a user runs it: the messages and the final status travel from the
// command through the module's report front to the tool's console report, which prints them on
// standard error (and nothing on standard output).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/load/program_run.h"

namespace {

program_run::Result RunTool(const std::vector<std::string>& arguments) {
  return program_run::Run(VELMORA_TOOL_PATH, arguments);
}

TEST(ReportCommand, PrintsEachMessageAndTheFinalStatusOnStandardError) {
  const struct {
    std::vector<std::string> arguments;
    const char* report;
  } cases[] = {
      {{"report"}, "report status 1 (succeeded): 0 messages reported [0]\n"},
      {{"report", "Pad.1 exported"}, "report: Pad.1 exported\nreport status 1 (succeeded): 1 message reported [1]\n"},
      {{"report", "first", "", "d\xC3\xA9j\xC3\xA0 vu"},
       "report: first\nreport: \nreport: d\xC3\xA9j\xC3\xA0 vu\n"
       "report status 1 (succeeded): 3 messages reported [3]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments.back());
    const program_run::Result run = RunTool(c.arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.errors, c.report);
    EXPECT_EQ(run.output, "");
  }
}

TEST(ReportCommand, UnknownCommandShowsTheReportCommandInUsage) {
  const program_run::Result run = RunTool({"no-such-command"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.errors.find("report <message>..."), std::string::npos) << run.errors;
}

}  // namespace
