// SPDX-License-Identifier: Apache-2.0
// Progress while reading a big table: shown on standard error when it is a terminal (a POSIX
// pseudo-terminal here, so the tests skip on Windows), never when standard error goes to a file.
#if !defined(_WIN32)
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <string>
#include <thread>

#include "tools/velmora/progress.h"
#include "tools/velmora/tool_testing.h"

#if !defined(_WIN32)
extern char** environ;
#endif

namespace {

using tool_testing::ToolRun;
using tool_testing::ToolTest;

class ProgressTest : public ToolTest {
 protected:
  void SetUp() override {
#if defined(_WIN32)
    GTEST_SKIP() << "the terminal is made with a POSIX pseudo-terminal";
#endif
    ToolTest::SetUp();
  }

  // A table just over the size from which progress is shown.
  std::string WriteBigTable() {
    std::string bytes;
    for (int n = 0; bytes.size() <= velmora_tool::kProgressThreshold; ++n) {
      bytes += "wall-" + std::to_string(n) + "    2024-03-01T09:00    target-" + std::to_string(n) + "\n";
    }
    return Write("big.txt", bytes);
  }

#if !defined(_WIN32)
  // Runs the tool with standard output thrown away and standard error on errorFd; answers its
  // exit code.
  static int RunWithStandardError(const std::vector<std::string>& arguments, int errorFd) {
    tool_testing::ToolCommandLine command(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errorFd, 2);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, command.argv[0], &actions, nullptr, command.argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Runs the tool with standard error on a pseudo-terminal; answers what the terminal received.
  std::string RunOnTerminal(const std::vector<std::string>& arguments, int& exitCode) {
    int terminal = -1;
    int device = -1;
    if (openpty(&terminal, &device, nullptr, nullptr, nullptr) != 0) return "openpty failed";
    std::string received;
    std::thread reader([&] {
      char buffer[4096];
      for (ssize_t count; (count = read(terminal, buffer, sizeof(buffer))) > 0;) received.append(buffer, count);
    });
    exitCode = RunWithStandardError(arguments, device);
    close(device);  // the last writer gone, the reader sees the end
    reader.join();
    close(terminal);
    return received;
  }
#else
  std::string RunOnTerminal(const std::vector<std::string>&, int& exitCode) {
    exitCode = -1;
    return "";
  }
#endif
};

TEST_F(ProgressTest, ShownOnATerminalForABigFile) {
  const std::string path = WriteBigTable();
  const struct {
    std::vector<std::string> arguments;
  } cases[] = {{{"table", "show", "--format", "tsv", path}}, {{"table", "check", path}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    int exitCode = -1;
    const std::string terminal = RunOnTerminal(c.arguments, exitCode);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(terminal.rfind("\rvelmora: reading " + path + ":   0%", 0), 0u) << terminal.substr(0, 80);
    EXPECT_NE(terminal.find("\rvelmora: reading " + path + ":  50%"), std::string::npos);
    const std::string end = "\rvelmora: reading " + path + ": 100%";
    ASSERT_GE(terminal.size(), end.size() + 2);
    // The terminal turns the final line feed into CR LF.
    EXPECT_EQ(terminal.substr(terminal.size() - end.size() - 2), end + "\r\n");
  }
}

TEST_F(ProgressTest, NotShownWhenStandardErrorIsAFileOrTheFileIsSmall) {
  const std::string big = WriteBigTable();
  const ToolRun run = Run({"table", "show", "--format", "tsv", big});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");

  const std::string small = Write("small.txt", "wall-01    2024-03-01    0L8QlGFNmbPDEFwMz5_dDQ\n");
  int exitCode = -1;
  EXPECT_EQ(RunOnTerminal({"table", "show", small}, exitCode), "");
  EXPECT_EQ(exitCode, 0);
}

}  // namespace
