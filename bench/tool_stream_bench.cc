// SPDX-License-Identifier: Apache-2.0
// The velmora tool's table commands on a table of N records, each run as its own process, beside
// the library loading the same table in a process of its own: ToolTableShow, ToolTableCheck and
// ToolTableDiff (both files the same table) with Impl Velmora, the tool, and Impl LibraryLoad,
// a child process that only reads the table with CreateVersioningTable. Each reports the
// process's peak resident memory as max_rss_mb. ToolTableShowJson and ToolTableShowJsonLines are
// show's two JSON forms. ToolShowFirstLine/Velmora is the time from the
// start of `table show` to the first bytes on its output, and ToolCheckBlankLines/Velmora a file
// of N blank lines (a line each problem).
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "bench/bench_support.h"
#include "velmora/testing/scratch_testing.h"
#include "velmora/versioning/versioning_mapping.h"

extern char** environ;

namespace {

// The table files of the runs, made once per size in one temporary directory.
class TableFiles {
 public:
  static TableFiles& Get() {
    static TableFiles files;
    return files;
  }
  const std::string& directory() const { return directory_; }

  // N records of 72 bytes: a 22-character source id, a date and a 22-character target id.
  std::string Records(std::size_t count) {
    return Made("records-" + std::to_string(count) + ".txt", [count](std::ofstream& out) {
      static const char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
      std::uint64_t state = 20240501;
      std::string target(22, '0');
      char source[32];
      for (std::size_t i = 0; i < count; ++i) {
        for (char& c : target) {
          state = state * 6364136223846793005ull + 1442695040888963407ull;
          c = kDigits[(state >> 58) & 63];
        }
        std::snprintf(source, sizeof(source), "%022zu", i);
        out << source << "    2024-03-01T10:00:00    " << target << '\n';
      }
    });
  }

  std::string BlankLines(std::size_t count) {
    return Made("blank-" + std::to_string(count) + ".txt",
                [count](std::ofstream& out) { out << std::string(count, '\n'); });
  }

 private:
  TableFiles() = default;

  template <class Write>
  std::string Made(const std::string& name, Write write) {
    const std::string path = directory_ + "/" + name;
    if (made_.count(path) == 0) {
      std::ofstream out(path, std::ios::binary);
      write(out);
      made_[path] = out.good();
    }
    return made_[path] ? path : std::string();
  }

  scratch_testing::ScratchDirectory scratch_{"velmora-tool-bench"};
  std::string directory_ = scratch_.path();
  std::map<std::string, bool> made_;
};

// What one process run cost; its time is the benchmark's own, that of the iteration.
struct ProcessCost {
  bool ok = false;
  double maxRssMb = 0;
};

double MegabytesOf(const rusage& usage) { return static_cast<double>(usage.ru_maxrss) / 1024.0; }

// Runs the tool with arguments, its output thrown away; with firstOutput the output is read
// through a pipe and the tool is stopped at its first bytes, so the run lasts until then.
ProcessCost RunTool(std::vector<std::string> arguments, bool firstOutput = false) {
  arguments.insert(arguments.begin(), VELMORA_TOOL_PATH);
  std::vector<char*> argv;
  for (std::string& word : arguments) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  int output[2] = {-1, -1};
  if (firstOutput && pipe(output) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (firstOutput) {
    posix_spawn_file_actions_adddup2(&actions, output[1], 1);
    posix_spawn_file_actions_addclose(&actions, output[0]);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  bool printed = false;
  if (firstOutput) {
    close(output[1]);
    char buffer[4096];
    printed = spawned == 0 && read(output[0], buffer, sizeof(buffer)) > 0;
    if (spawned == 0) kill(child, SIGKILL);
    close(output[0]);
  }
  int status = 0;
  rusage usage{};
  const bool waited = spawned == 0 && wait4(child, &status, 0, &usage) == child;
  ProcessCost cost;
  // Exit 1 is a finding (a problem of the table), which is what check reports on blank lines.
  const bool exited = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
  cost.ok = waited && (firstOutput ? printed : exited);
  cost.maxRssMb = MegabytesOf(usage);
  return cost;
}

// The environment variable that makes velmora_bench, started again as a child, only read the
// table "load" of the folder it names, then exit: the child is a new program, so its peak
// memory is the read's alone, not the benchmark process's, as a forked copy would report.
constexpr char kLoadChildVariable[] = "VELMORA_BENCH_LOAD_CHILD";

// In the child, before the benchmarks are even registered: reads the table and exits, 0 when it
// was read.
[[maybe_unused]] const bool kLoadChild = [] {
  const char* directory = std::getenv(kLoadChildVariable);
  if (directory == nullptr) return false;
  scratch_testing::SetEnvironment("ORVTemp", directory);
  ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
  ORVUnicodeString exchangeType("MOVR_DSP_IFC");
  const HRESULT read = mapping->CreateVersioningTable("load", exchangeType);
  _exit(read == 0 ? 0 : 1);
}();

// The library reads the table at path in a child process of its own (this program started
// again), which exits once it is read; the copy that the read consumes is made with the timing
// paused.
ProcessCost RunLibraryLoad(benchmark::State& state, const std::string& path) {
  state.PauseTiming();
  const std::string directory = TableFiles::Get().directory() + "/load";
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  const bool copied = std::filesystem::copy_file(path, directory + "/load.txt",
                                                 std::filesystem::copy_options::overwrite_existing, error);
  state.ResumeTiming();
  if (!copied) return {};
  std::string program = "/proc/self/exe";
  std::string setting = std::string(kLoadChildVariable) + "=" + directory;
  std::vector<char*> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) environment.push_back(*variable);
  environment.push_back(&setting[0]);
  environment.push_back(nullptr);
  char* argv[] = {&program[0], nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The record count the module prints goes nowhere.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environment.data());
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (spawned != 0 || wait4(child, &status, 0, &usage) != child) return {};
  ProcessCost cost;
  cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  cost.maxRssMb = MegabytesOf(usage);
  return cost;
}

template <class Run>
void Measure(benchmark::State& state, Run run) {
  double rss = 0;
  for (auto _ : state) {
    const ProcessCost cost = run();
    if (!cost.ok) {
      state.SkipWithError("the run failed");
      return;
    }
    rss = std::max(rss, cost.maxRssMb);
  }
  state.counters["max_rss_mb"] = rss;
}

std::size_t CountOf(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

void Register(const std::string& work, const std::string& impl, void (*fn)(benchmark::State&)) {
  bench_support::Register(work, impl, fn, {10000, 1000000});
}

void LibraryLoad(benchmark::State& state) {
  const std::string path = TableFiles::Get().Records(CountOf(state));
  Measure(state, [&] { return RunLibraryLoad(state, path); });
}

const bool kRegistered = [] {
  for (const char* work : {"ToolTableShow", "ToolTableCheck", "ToolTableDiff"})
    Register(work, "LibraryLoad", LibraryLoad);
  Register("ToolTableShow", "Velmora", [](benchmark::State& state) {
    const std::string path = TableFiles::Get().Records(CountOf(state));
    Measure(state, [&] { return RunTool({"table", "show", path}); });
  });
  Register("ToolTableCheck", "Velmora", [](benchmark::State& state) {
    const std::string path = TableFiles::Get().Records(CountOf(state));
    Measure(state, [&] { return RunTool({"table", "check", path}); });
  });
  Register("ToolTableDiff", "Velmora", [](benchmark::State& state) {
    const std::string path = TableFiles::Get().Records(CountOf(state));
    Measure(state, [&] { return RunTool({"table", "diff", path, path}); });
  });
  // The two JSON forms of show: one document, and one object a line for line tools.
  Register("ToolTableShowJson", "Velmora", [](benchmark::State& state) {
    const std::string path = TableFiles::Get().Records(CountOf(state));
    Measure(state, [&] { return RunTool({"table", "show", "--format", "json", path}); });
  });
  Register("ToolTableShowJsonLines", "Velmora", [](benchmark::State& state) {
    const std::string path = TableFiles::Get().Records(CountOf(state));
    Measure(state, [&] { return RunTool({"table", "show", "--format", "jsonl", path}); });
  });
  Register("ToolShowFirstLine", "Velmora", [](benchmark::State& state) {
    const std::string path = TableFiles::Get().Records(CountOf(state));
    Measure(state, [&] { return RunTool({"table", "show", path}, true); });
  });
  Register("ToolCheckBlankLines", "Velmora", [](benchmark::State& state) {
    const std::string path = TableFiles::Get().BlankLines(CountOf(state) * 10);
    Measure(state, [&] { return RunTool({"table", "check", path}); });
  });
  return true;
}();

}  // namespace
