// SPDX-License-Identifier: Apache-2.0
// The velmora tool's main job, `velmora demo` (two exports of the demo model through the module's
// services, in a temporary directory), run as a program: ToolMainJob/Velmora/1. Beside it,
// ToolMainJob/ProgramStart/1 runs `velmora --version`, which only starts the program and loads
// the module: the floor every run of the tool pays, so the ratio tells what the demo adds.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "bench/bench_support.h"

extern char** environ;

namespace {

// Runs the tool with arguments, its output thrown away; false when it did not exit with 0.
bool RunTool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), VELMORA_TOOL_PATH);
  std::vector<char*> argv;
  for (std::string& word : arguments) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned == 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void RunEach(benchmark::State& state, const std::vector<std::string>& arguments) {
  for (auto _ : state) {
    if (!RunTool(arguments)) {
      state.SkipWithError("the tool failed");
      break;
    }
  }
}

const bool kRegistered = [] {
  bench_support::Register("ToolMainJob", "Velmora", [](benchmark::State& state) { RunEach(state, {"demo"}); }, {1});
  bench_support::Register("ToolMainJob", "ProgramStart", [](benchmark::State& state) { RunEach(state, {"--version"}); },
                          {1});
  return true;
}();

}  // namespace
