// `velmora report`, run as a user runs it: the messages and the final status travel from the
// command through the module's report front to the tool's console report, which prints them on
// standard error (and nothing on standard output).
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <string>

namespace {

struct ToolRun {
  std::string output;
  int exitCode;
};

// Runs the tool with `arguments` (already quoted for the shell), keeping `stream`: "2" for
// standard error, "1" for standard output.
ToolRun RunTool(const std::string& arguments, const char* stream) {
  const std::string keep = std::string(stream) == "2" ? " 2>&1 >/dev/null" : " 2>/dev/null";
  const std::string command = std::string("'") + VELMORA_TOOL_PATH + "' " + arguments + keep;
  ToolRun run{"", -1};
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[256];
  size_t read = 0;
  while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0) run.output.append(buffer, read);
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(ReportCommand, PrintsEachMessageAndTheFinalStatusOnStandardError) {
  const struct {
    const char* arguments;
    const char* report;
  } cases[] = {
      {"report", "report status 1 (succeeded): 0 messages reported [0]\n"},
      {"report 'Pad.1 exported'", "report: Pad.1 exported\nreport status 1 (succeeded): 1 message reported [1]\n"},
      {"report first '' 'd\xC3\xA9j\xC3\xA0 vu'",
       "report: first\nreport: \nreport: d\xC3\xA9j\xC3\xA0 vu\n"
       "report status 1 (succeeded): 3 messages reported [3]\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const ToolRun errors = RunTool(c.arguments, "2");
    EXPECT_EQ(errors.exitCode, 0);
    EXPECT_EQ(errors.output, c.report);
    EXPECT_EQ(RunTool(c.arguments, "1").output, "");
  }
}

TEST(ReportCommand, UnknownCommandShowsTheReportCommandInUsage) {
  const ToolRun run = RunTool("no-such-command", "2");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("report <message>..."), std::string::npos) << run.output;
}

}  // namespace
