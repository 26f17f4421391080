// SPDX-License-Identifier: Apache-2.0
// Test fixture of the velmora tool: runs the built program as a user would (no shell between, the
// output streams kept apart), with a scratch directory for the files a test gives it.
#ifndef TOOLS_VELMORA_TOOL_TESTING_H_
#define TOOLS_VELMORA_TOOL_TESTING_H_

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tests/load/program_run.h"
#include "velmora/testing/scratch_testing.h"

namespace tool_testing {

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

using scratch_testing::ReadBytes;

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(scratch_testing::WriteBytes(path, bytes)) << path;
}

// program run with arguments, each passed as it is.
inline ToolRun RunProgram(const std::string& program, const std::vector<std::string>& arguments) {
  const program_run::Result result = program_run::Run(program, arguments);
  return ToolRun{result.exitCode, result.output, result.errors};
}

// The tool run with arguments, each passed as it is.
inline ToolRun RunTool(const std::vector<std::string>& arguments) { return RunProgram(VELMORA_TOOL_PATH, arguments); }

#if !defined(_WIN32)
// The tool's command line for posix_spawn: the tool's path, then arguments; argv points into
// words, and ends with null.
struct ToolCommandLine {
  explicit ToolCommandLine(const std::vector<std::string>& arguments) : words{VELMORA_TOOL_PATH} {
    words.insert(words.end(), arguments.begin(), arguments.end());
    for (std::string& word : words) argv.push_back(&word[0]);
    argv.push_back(nullptr);
  }
  ToolCommandLine(const ToolCommandLine&) = delete;
  ToolCommandLine& operator=(const ToolCommandLine&) = delete;

  std::vector<std::string> words;
  std::vector<char*> argv;
};

// The tool run with pipes on its standard input and output, so that a test can feed it and
// read what it printed while it still runs.
class PipedTool {
 public:
  explicit PipedTool(const std::vector<std::string>& arguments) {
    int input[2];
    int output[2];
    if (pipe(input) != 0) return;
    if (pipe(output) != 0) {
      close(input[0]);
      close(input[1]);
      return;
    }
    ToolCommandLine command(arguments);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], 0);
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    const int spawned = posix_spawn(&child_, command.argv[0], &actions, nullptr, command.argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(input[0]);
    close(output[1]);
    toTool_ = input[1];
    fromTool_ = output[0];
    if (spawned != 0) child_ = -1;
  }
  ~PipedTool() { Finish(); }
  PipedTool(const PipedTool&) = delete;
  PipedTool& operator=(const PipedTool&) = delete;

  bool started() const { return child_ > 0; }

  bool Send(const std::string& bytes) {
    return toTool_ >= 0 && write(toTool_, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  }

  // What the tool printed, read until it holds text, the tool closes its output, or nothing
  // came for a long while (a tool that waits for the end of its input never prints).
  std::string ReadUntil(const std::string& text) {
    while (received_.find(text) == std::string::npos) {
      pollfd ready{fromTool_, POLLIN, 0};
      if (poll(&ready, 1, kPatienceMs) <= 0) break;
      char buffer[4096];
      const ssize_t count = read(fromTool_, buffer, sizeof(buffer));
      if (count <= 0) break;
      received_.append(buffer, static_cast<std::size_t>(count));
    }
    return received_;
  }

  // Closes the tool's input, reads the rest of its output and answers its exit code.
  int Finish() {
    if (toTool_ >= 0) close(toTool_);
    toTool_ = -1;
    if (fromTool_ >= 0) {
      char buffer[4096];
      for (ssize_t count; (count = read(fromTool_, buffer, sizeof(buffer))) > 0;) {
        received_.append(buffer, static_cast<std::size_t>(count));
      }
      close(fromTool_);
      fromTool_ = -1;
    }
    if (child_ <= 0) return exitCode_;
    int status = 0;
    if (waitpid(child_, &status, 0) == child_ && WIFEXITED(status)) exitCode_ = WEXITSTATUS(status);
    child_ = -1;
    return exitCode_;
  }

 private:
  static constexpr int kPatienceMs = 30000;

  pid_t child_ = -1;
  int toTool_ = -1;
  int fromTool_ = -1;
  int exitCode_ = -1;
  std::string received_;
};
#endif

// A scratch directory for the files a test gives the tool; File() names a file in it.
class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.ok()); }

  std::string File(const std::string& name) const { return directory_ + "/" + name; }
  // Writes bytes to the file name and answers its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    WriteBytes(File(name), bytes);
    return File(name);
  }
  ToolRun Run(const std::vector<std::string>& arguments) const { return RunTool(arguments); }

  scratch_testing::ScratchDirectory scratch_{"velmora-tool"};
  std::string directory_ = scratch_.path();
};

}  // namespace tool_testing

#endif  // TOOLS_VELMORA_TOOL_TESTING_H_
