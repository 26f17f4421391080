// SPDX-License-Identifier: Apache-2.0
// `velmora report`, run as a user runs it: the messages and the final status travel from the
// command through the module's report front to the tool's console report, which prints them on
// standard error (and nothing on standard output).
#include <string>
#include <vector>

#include "tools/velmora/tool_testing.h"

namespace {

using tool_testing::ToolRun;
using tool_testing::ToolTest;

class ReportCommandTest : public ToolTest {};

TEST_F(ReportCommandTest, PrintsEachMessageAndTheFinalStatusOnStandardError) {
  const struct {
    std::vector<std::string> arguments;
    const char* report;
  } cases[] = {
      {{"report"}, "report status 1 (succeeded): 0 messages reported [0]\n"},
      {{"report", "Pad.1 exported"}, "report: Pad.1 exported\nreport status 1 (succeeded): 1 message reported [1]\n"},
      {{"report", "first", "", "d\xC3\xA9j\xC3\xA0 vu"},
       "report: first\nreport: \nreport: d\xC3\xA9j\xC3\xA0 vu\n"
       "report status 1 (succeeded): 3 messages reported [3]\n"},
      // After "--" every word is a message, those that look like options too.
      {{"report", "--", "--help", "-h"},
       "report: --help\nreport: -h\nreport status 1 (succeeded): 2 messages reported [2]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.arguments));
    const ToolRun run = Run(c.arguments);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, c.report);
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
