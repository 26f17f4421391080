// SPDX-License-Identifier: Apache-2.0
// The versioning table file: loading n records from it and saving n records to it, beside the
// C library doing the same reading or writing alone (fgets; fputs, and fputs with the flush to
// disk and the rename that make a save safe) and beside a reader that splits each line and
// places it into two standard or Swiss maps. Every implementation reads or writes the same
// bytes in the same temporary directory.
#include <benchmark/benchmark.h>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/versioning_bench_data.h"
#include "velmora/testing/scratch_testing.h"
#include "velmora/versioning/versioning_mapping.h"

namespace {

using versioning_bench::AbslTable;
using versioning_bench::Records;
using versioning_bench::StdTable;

// The file's one line buffer, as the table reader has it: 256 bytes and the NUL.
constexpr int kLineBuffer = 257;

// A temporary directory given as "ORVTemp" while the object lives.
class TableDirectory {
 public:
  TableDirectory() : path_(scratch_testing::MakeTemporaryDirectory("velmora-bench")) {
    scratch_testing::SetEnvironment("ORVTemp", path_.c_str());
  }
  ~TableDirectory() {
    scratch_testing::SetEnvironment("ORVTemp", nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TableDirectory(const TableDirectory&) = delete;
  TableDirectory& operator=(const TableDirectory&) = delete;
  bool ok() const { return !path_.empty(); }
  std::string PathOf(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Standard output sent to nowhere while the object lives, so that the count the table writer
// prints on every save does not run through the benchmark's report.
class SilencedStdout {
 public:
  SilencedStdout() {
#if !defined(_WIN32)
    std::fflush(stdout);
    saved_ = dup(1);
    std::FILE* nowhere = std::fopen("/dev/null", "w");
    if (nowhere != nullptr) {
      dup2(fileno(nowhere), 1);
      std::fclose(nowhere);
    }
#endif
  }
  ~SilencedStdout() {
#if !defined(_WIN32)
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, 1);
      close(saved_);
    }
#endif
  }
  SilencedStdout(const SilencedStdout&) = delete;
  SilencedStdout& operator=(const SilencedStdout&) = delete;

 private:
  int saved_ = -1;
};

// The table file of the records, written once; each load gets it under the name "load.txt" as
// a new copy, since the table reader moves the file it has read aside (and reads no file that
// has a second link).
class LoadFile {
 public:
  LoadFile(const TableDirectory& directory, const Records& records)
      : master_(directory.PathOf("master")), path_(directory.PathOf("load.txt")) {
    std::FILE* file = std::fopen(master_.c_str(), "wb");
    if (file == nullptr) return;
    for (std::size_t i = 0; i < records.size(); ++i) std::fputs(records.Line(i).c_str(), file);
    ok_ = std::fclose(file) == 0;
  }
  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }
  bool Restore() const {
    std::error_code error;
    std::filesystem::remove(path_, error);
    // The recovery file the last load left goes too, so that no load pays for freeing it.
    std::filesystem::remove(path_ + ".recovery", error);
    return std::filesystem::copy_file(master_, path_, error) && !error;
  }

 private:
  std::string master_;
  std::string path_;
  bool ok_ = false;
};

std::size_t CountOf(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

void LoadVelmora(benchmark::State& state) {
  const Records records(CountOf(state));
  TableDirectory directory;
  const LoadFile file(directory, records);
  if (!directory.ok() || !file.ok()) return state.SkipWithError("no table file");
  const ORVUnicodeString name("load");
  ORVUnicodeString exchangeType("MOVR_DSP_IFC");
  for (auto _ : state) {
    state.PauseTiming();
    ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
    const bool restored = file.Restore();
    state.ResumeTiming();
    if (!restored) return state.SkipWithError("table file not restored");
    benchmark::DoNotOptimize(mapping->CreateVersioningTable(name, exchangeType));
  }
  ORVMOVRVersioningMapping::DeleteInstance();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LoadFgetsAlone(benchmark::State& state) {
  const Records records(CountOf(state));
  TableDirectory directory;
  const LoadFile file(directory, records);
  if (!directory.ok() || !file.ok() || !file.Restore()) return state.SkipWithError("no table file");
  char line[kLineBuffer];
  for (auto _ : state) {
    std::FILE* stream = std::fopen(file.path().c_str(), "rb");
    if (stream == nullptr) return state.SkipWithError("cannot open");
    while (std::fgets(line, kLineBuffer, stream) != nullptr) benchmark::DoNotOptimize(line[0]);
    std::fclose(stream);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Splits a line at its two "    " separators, without its line end, and places the record.
template <class Table>
void PlaceLine(Table& table, std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t first = line.find("    ");
  if (first == std::string_view::npos) return;
  const std::size_t second = line.find("    ", first + 4);
  if (second == std::string_view::npos) return;
  table.Place(std::string(line.substr(0, first)), std::string(line.substr(first + 4, second - first - 4)),
              std::string(line.substr(second + 4)));
}

template <class Table>
void LoadFgetsSplitMaps(benchmark::State& state) {
  const Records records(CountOf(state));
  TableDirectory directory;
  const LoadFile file(directory, records);
  if (!directory.ok() || !file.ok() || !file.Restore()) return state.SkipWithError("no table file");
  char line[kLineBuffer];
  Table* table = nullptr;
  for (auto _ : state) {
    state.PauseTiming();
    delete table;
    table = new Table;
    state.ResumeTiming();
    std::FILE* stream = std::fopen(file.path().c_str(), "rb");
    if (stream == nullptr) return state.SkipWithError("cannot open");
    while (std::fgets(line, kLineBuffer, stream) != nullptr) PlaceLine(*table, line);
    std::fclose(stream);
  }
  delete table;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SaveVelmora(benchmark::State& state) {
  const Records records(CountOf(state));
  TableDirectory directory;
  if (!directory.ok()) return state.SkipWithError("no temporary directory");
  ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
  for (std::size_t i = 0; i < records.size(); ++i) {
    mapping->StoreElementInVersioningTable(records.sourceTexts[i], records.dateTexts[i], records.targetTexts[i]);
  }
  const ORVUnicodeString name("save");
  {
    const SilencedStdout silenced;
    for (auto _ : state) mapping->CloseVersioningTable(name, 0);
  }
  ORVMOVRVersioningMapping::DeleteInstance();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The C library's floor: the same lines, built beforehand, written with fputs; with safe set,
// written under a temporary name, flushed to disk and renamed into place as a safe save must.
void SaveFputs(benchmark::State& state, bool safe) {
  const Records records(CountOf(state));
  TableDirectory directory;
  if (!directory.ok()) return state.SkipWithError("no temporary directory");
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < records.size(); ++i) lines.push_back(records.Line(i));
  const std::string path = directory.PathOf("save.txt");
  const std::string written = safe ? path + ".tmp" : path;
  for (auto _ : state) {
    std::FILE* stream = std::fopen(written.c_str(), "wb");
    if (stream == nullptr) return state.SkipWithError("cannot open");
    for (const std::string& line : lines) std::fputs(line.c_str(), stream);
#if !defined(_WIN32)
    if (safe) {
      std::fflush(stream);
      fsync(fileno(stream));
    }
#endif
    std::fclose(stream);
    if (safe) std::rename(written.c_str(), path.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

const bool registered = [] {
  using versioning_bench::TableSizes;
  benchmark::RegisterBenchmark("VersioningLoad/Velmora", LoadVelmora)->Apply(TableSizes)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("VersioningLoad/FgetsAlone", LoadFgetsAlone)
      ->Apply(TableSizes)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("VersioningLoad/FgetsSplitStdMaps", LoadFgetsSplitMaps<StdTable>)
      ->Apply(TableSizes)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("VersioningLoad/FgetsSplitAbslMaps", LoadFgetsSplitMaps<AbslTable>)
      ->Apply(TableSizes)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("VersioningSave/Velmora", SaveVelmora)->Apply(TableSizes)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("VersioningSave/Fputs", SaveFputs, false)
      ->Apply(TableSizes)
      ->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("VersioningSave/FputsFsyncRename", SaveFputs, true)
      ->Apply(TableSizes)
      ->Unit(benchmark::kMillisecond);
  return true;
}();

}  // namespace
