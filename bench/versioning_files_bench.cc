// SPDX-License-Identifier: Apache-2.0
// Writing the versioning table as one file per element record: the module's writer, which puts
// every file on the disk before renaming it into place, beside plain fopen/fputs/fclose of the
// same files with the same lines, which promises nothing after a crash. One run gives the
// ratio of the two; the writer should stay within a small factor of the plain writes.
//
// Also: one exchange that reads 10^3 to 10^5 per-element files and writes them back (its cost
// per name should not grow with the names), and a small single-table close in a folder that
// holds 0 to 10^5 other files, beside the plain durable write of the same file (write, flush,
// rename, folder flush): the close's cost should not depend on the other files. And a whole
// exchange of 10 and 1,000 records beside the same read and durable write without the protocol.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "velmora/platform/system/unicode_string.h"
#include "velmora/testing/scratch_testing.h"
#include "velmora/versioning/versioning_mapping.h"

namespace {

// Records shaped like those of exchanged data: 22-character source ids, dates, target ids.
struct ElementRecords {
  explicit ElementRecords(int count) {
    for (int i = 0; i < count; ++i) {
      const std::string number = std::to_string(static_cast<unsigned int>(i) * 2654435761u);
      sources.push_back("3vHkX" + std::string(17 - number.size() % 17, 'q') + number);
      dates.push_back("2024-05-01T10:" + std::to_string(i % 60));
      targets.push_back("#" + std::to_string(i));
    }
  }
  // Stores every record into mapping.
  void StoreInto(ORVMOVRVersioningMapping* mapping) const {
    for (std::size_t i = 0; i < sources.size(); ++i) {
      mapping->StoreElementInVersioningTable(sources[i].c_str(), dates[i].c_str(), targets[i].c_str());
    }
  }
  std::vector<std::string> sources;
  std::vector<std::string> dates;
  std::vector<std::string> targets;
};

// A fresh directory, given as "ORVTemp" while the object lives.
class ElementDirectory {
 public:
  const std::string& path() const { return scratch_.path(); }
  // Removes every file, so that the next iteration writes new ones, as the first exchange does,
  // and puts the removals on the disk: the writer's flush must not pay for the set-up's.
  void Empty() const {
    for (const auto& entry : std::filesystem::directory_iterator(path())) std::filesystem::remove(entry.path());
    sync();
  }

 private:
  scratch_testing::ScratchDirectory scratch_{"velmora-files-bench", "ORVTemp"};
};

// Sends standard output to /dev/null while the object lives: the writer's count message would
// otherwise land among the benchmark's results.
class QuietStandardOutput {
 public:
  QuietStandardOutput() : saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  ~QuietStandardOutput() {
    std::fflush(stdout);
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  QuietStandardOutput(const QuietStandardOutput&) = delete;
  QuietStandardOutput& operator=(const QuietStandardOutput&) = delete;

 private:
  int saved_;
};

// kRewrite: every iteration writes over the files of the one before; otherwise into an empty
// directory.
template <bool kRewrite>
void PerElementWriteVelmora(benchmark::State& state) {
  const ElementRecords records(static_cast<int>(state.range(0)));
  const ElementDirectory directory;
  ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
  records.StoreInto(mapping);
  const ORVUnicodeString name("N");
  for (auto _ : state) {
    if (!kRewrite) {
      state.PauseTiming();
      directory.Empty();
      state.ResumeTiming();
    }
    const QuietStandardOutput quiet;
    mapping->CloseVersioningTable(name, 1);
  }
  ORVMOVRVersioningMapping::DeleteInstance();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <bool kRewrite>
void PerElementWritePlainFputs(benchmark::State& state) {
  const ElementRecords records(static_cast<int>(state.range(0)));
  const ElementDirectory directory;
  for (auto _ : state) {
    if (!kRewrite) {
      state.PauseTiming();
      directory.Empty();
      state.ResumeTiming();
    }
    for (std::size_t i = 0; i < records.sources.size(); ++i) {
      const std::string path = directory.path() + "/N" + records.sources[i] + ".txt";
      const std::string line = records.sources[i] + "    " + records.dates[i] + "    " + records.targets[i] + "\n";
      std::FILE* file = std::fopen(path.c_str(), "wb");
      if (file == nullptr) {
        state.SkipWithError("cannot write the file");
        return;
      }
      std::fputs(line.c_str(), file);
      std::fclose(file);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// PerElementWrite writes new files into an empty directory, as the first exchange does;
// PerElementRewrite writes them over the files of the iteration before, as the next one does.
BENCHMARK_TEMPLATE(PerElementWriteVelmora, false)
    ->Name("PerElementWrite/Velmora")
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(PerElementWritePlainFputs, false)
    ->Name("PerElementWrite/PlainFputs")
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(PerElementWriteVelmora, true)
    ->Name("PerElementRewrite/Velmora")
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(PerElementWritePlainFputs, true)
    ->Name("PerElementRewrite/PlainFputs")
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond);

// One exchange of range(0) per-element files: each read by its own name, then all written back.
void PerElementExchangeVelmora(benchmark::State& state) {
  const ElementRecords records(static_cast<int>(state.range(0)));
  const ElementDirectory directory;
  ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
  records.StoreInto(mapping);
  const ORVUnicodeString name("N");
  {
    const QuietStandardOutput quiet;
    mapping->CloseVersioningTable(name, 1);
  }
  std::vector<ORVUnicodeString> names;
  for (const std::string& source : records.sources) names.emplace_back(("N" + source).c_str());
  ORVUnicodeString type("MOVR_DSP_IFC");
  for (auto _ : state) {
    mapping = ORVMOVRVersioningMapping::CreateInstance();
    for (const ORVUnicodeString& element : names) {
      if (mapping->CreateVersioningTable(element, type) != 0) {
        state.SkipWithError("a per-element file could not be read");
        return;
      }
    }
    const QuietStandardOutput quiet;
    mapping->CloseVersioningTable(name, 1);
  }
  ORVMOVRVersioningMapping::DeleteInstance();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 10^3 and 10^4 names or other files; 10^5 too among the long sizes (a repetition of the
// per-element exchange at 10^5 takes about 40 s).
void FileCounts(benchmark::internal::Benchmark* benchmark) {
  for (const long files : {1000L, 10000L, 100000L}) {
    if (files != 100000 || bench_support::LongSizes()) benchmark->Arg(files);
  }
}

BENCHMARK(PerElementExchangeVelmora)
    ->Name("PerElementExchange/Velmora")
    ->Apply(FileCounts)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A folder of range(0) other files (as a shared temporary folder holds), given as "ORVTemp".
class CrowdedDirectory : public ElementDirectory {
 public:
  explicit CrowdedDirectory(long files) {
    for (long i = 0; i < files; ++i) {
      const int fd = open((path() + "/other-" + std::to_string(i)).c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd >= 0) close(fd);
    }
    sync();
  }
};

constexpr int kSmallTable = 10;

// Writes lines as a durable file at folder/table.txt: a new file, written, flushed, renamed over
// the table and the folder flushed; nothing else. False when a step failed.
bool WriteDurably(const std::string& lines, const std::string& folder) {
  const std::string temporary = folder + "/table.txt.tmp";
  const std::string table = folder + "/table.txt";
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  const bool written =
      fd >= 0 && write(fd, lines.data(), lines.size()) == static_cast<ssize_t>(lines.size()) && fsync(fd) == 0;
  if (fd >= 0) close(fd);
  const int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool renamed =
      written && rename(temporary.c_str(), table.c_str()) == 0 && directory >= 0 && fsync(directory) == 0;
  if (directory >= 0) close(directory);
  return renamed;
}

void SmallCloseVelmora(benchmark::State& state) {
  const ElementRecords records(kSmallTable);
  const CrowdedDirectory directory(state.range(0));
  ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
  records.StoreInto(mapping);
  const ORVUnicodeString name("table");
  for (auto _ : state) {
    const QuietStandardOutput quiet;
    mapping->CloseVersioningTable(name, 0);
  }
  ORVMOVRVersioningMapping::DeleteInstance();
}

// The same lines written as a durable file (WriteDurably).
void SmallClosePlainDurable(benchmark::State& state) {
  const ElementRecords records(kSmallTable);
  const CrowdedDirectory directory(state.range(0));
  std::string lines;
  for (std::size_t i = 0; i < records.sources.size(); ++i) {
    lines += records.sources[i] + "    " + records.dates[i] + "    " + records.targets[i] + "\n";
  }
  for (auto _ : state) {
    if (!WriteDurably(lines, directory.path())) {
      state.SkipWithError("the durable write failed");
      return;
    }
  }
}

BENCHMARK(SmallCloseVelmora)
    ->Name("SmallCloseBesideOtherFiles/Velmora")
    ->Arg(0)
    ->Apply(FileCounts)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(SmallClosePlainDurable)
    ->Name("SmallCloseBesideOtherFiles/PlainDurable")
    ->Arg(0)
    ->Apply(FileCounts)
    ->Unit(benchmark::kMicrosecond);

// One whole exchange of a small table, as most exchanges are: the table file read, every
// record stored again, the table closed; and the same work without the exchange's protocol (its
// locks, its checks of the files and the recovery copy): the lines read with fgets into a
// standard map, stored into it, and written back durably (a new file written and flushed,
// renamed over the table, the folder flushed). Each iteration starts from the file the one
// before left.
void SmallExchangeVelmora(benchmark::State& state) {
  const ElementRecords records(static_cast<int>(state.range(0)));
  const ElementDirectory directory;
  const ORVUnicodeString name("table");
  ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
  const QuietStandardOutput quiet;
  records.StoreInto(mapping);
  mapping->CloseVersioningTable(name, 0);
  for (auto _ : state) {
    mapping = ORVMOVRVersioningMapping::CreateInstance();
    if (mapping->CreateVersioningTable(name, ORVExchangeTypeIfc) != S_OK) {
      state.SkipWithError("the table was not read");
      break;
    }
    records.StoreInto(mapping);
    mapping->CloseVersioningTable(name, 0);
    if (mapping->GetLastCloseResult() != S_OK) {
      state.SkipWithError("the table was not written");
      break;
    }
  }
  ORVMOVRVersioningMapping::DeleteInstance();
}

void SmallExchangePlainDurable(benchmark::State& state) {
  const ElementRecords records(static_cast<int>(state.range(0)));
  const ElementDirectory directory;
  const std::string table = directory.path() + "/table.txt";
  const auto writeDurably = [&](const std::unordered_map<std::string, std::pair<std::string, std::string>>& map) {
    std::string lines;
    for (const auto& entry : map)
      lines += entry.first + "    " + entry.second.first + "    " + entry.second.second + "\n";
    return WriteDurably(lines, directory.path());
  };
  std::unordered_map<std::string, std::pair<std::string, std::string>> first;
  for (std::size_t i = 0; i < records.sources.size(); ++i)
    first[records.sources[i]] = {records.dates[i], records.targets[i]};
  if (!writeDurably(first)) return state.SkipWithError("the durable write failed");
  char line[257];
  for (auto _ : state) {
    std::unordered_map<std::string, std::pair<std::string, std::string>> map;
    std::FILE* stream = std::fopen(table.c_str(), "rb");
    if (stream == nullptr) return state.SkipWithError("the table was not read");
    while (std::fgets(line, sizeof(line), stream) != nullptr) {
      std::string_view text(line);
      if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
      const std::size_t first = text.find("    ");
      const std::size_t second = first == std::string_view::npos ? first : text.find("    ", first + 4);
      if (second == std::string_view::npos) continue;
      map[std::string(text.substr(0, first))] = {std::string(text.substr(first + 4, second - first - 4)),
                                                 std::string(text.substr(second + 4))};
    }
    std::fclose(stream);
    for (std::size_t i = 0; i < records.sources.size(); ++i)
      map[records.sources[i]] = {records.dates[i], records.targets[i]};
    if (!writeDurably(map)) return state.SkipWithError("the durable write failed");
  }
}

BENCHMARK(SmallExchangeVelmora)->Name("SmallExchange/Velmora")->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SmallExchangePlainDurable)
    ->Name("SmallExchange/PlainDurable")
    ->Arg(10)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
