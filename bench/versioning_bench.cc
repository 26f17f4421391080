// The versioning table at scale: writing n records to the table file and reading them back
// through a temporary "ORVTemp" directory, and storing n records then locating each by source
// and by target, beside two std::unordered_map doing the same storing and locating, so that one
// run gives the ratio. Both should grow linearly with n.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "velmora/testing/scratch_testing.h"
#include "velmora/platform/system/unicode_string.h"
#include "velmora/versioning/versioning_mapping.h"

namespace {

// Identifiers shaped like those of exchanged data: 22-character source ids, dates, target ids.
struct Records {
  explicit Records(int count) {
    sources.reserve(static_cast<std::size_t>(count));
    dates.reserve(static_cast<std::size_t>(count));
    targets.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      const std::string number = std::to_string(static_cast<unsigned int>(i) * 2654435761u);
      sources.emplace_back(("3vHkX" + std::string(17 - number.size() % 17, 'q') + number).c_str());
      dates.emplace_back(("2024-05-01T10:" + std::to_string(i % 60)).c_str());
      targets.emplace_back(("#" + std::to_string(i)).c_str());
    }
  }
  std::vector<ORVUnicodeString> sources;
  std::vector<ORVUnicodeString> dates;
  std::vector<ORVUnicodeString> targets;
};

using scratch_testing::SetEnvironment;

// A temporary directory given as "ORVTemp" for the life of the object.
class TemporaryTableDirectory {
 public:
  TemporaryTableDirectory() {
    path_ = scratch_testing::MakeTemporaryDirectory("velmora-bench");
    SetEnvironment("ORVTemp", path_.c_str());
  }
  ~TemporaryTableDirectory() {
    SetEnvironment("ORVTemp", nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  bool ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

void StoreAll(ORVMOVRVersioningMapping* mapping, const Records& records) {
  for (std::size_t i = 0; i < records.sources.size(); ++i) {
    mapping->StoreElementInVersioningTable(records.sources[i], records.dates[i], records.targets[i]);
  }
}

// One iteration writes the table file and reads it back into a fresh table (which consumes the
// file), leaving the table as it was for the next iteration.
void BM_VersioningWriteAndReadBack(benchmark::State& state) {
  const Records records(static_cast<int>(state.range(0)));
  TemporaryTableDirectory directory;
  if (!directory.ok()) {
    state.SkipWithError("no temporary directory");
    return;
  }
  ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
  StoreAll(mapping, records);
  const ORVUnicodeString name("bench");
  ORVUnicodeString exchangeType("MOVR_DSP_IFC");
  for (auto _ : state) {
    mapping->CloseVersioningTable(name, 0);
    mapping = ORVMOVRVersioningMapping::CreateInstance();
    benchmark::DoNotOptimize(mapping->CreateVersioningTable(name, exchangeType));
  }
  ORVMOVRVersioningMapping::DeleteInstance();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VersioningStoreAndLocate(benchmark::State& state) {
  const Records records(static_cast<int>(state.range(0)));
  ORVUnicodeString out;
  for (auto _ : state) {
    ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
    StoreAll(mapping, records);
    for (std::size_t i = 0; i < records.sources.size(); ++i) {
      benchmark::DoNotOptimize(
          mapping->LocateInputElementInVersioningTable(records.sources[i], records.dates[i], out));
      benchmark::DoNotOptimize(mapping->LocateOutputElementInVersioningTable(records.targets[i], out));
    }
    ORVMOVRVersioningMapping::DeleteInstance();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same work on two standard maps: records owned by the source map, the target map keyed by
// target id and pointing back at the source id.
void BM_UnorderedMapStoreAndLocate(benchmark::State& state) {
  struct Entry {
    std::string date;
    std::string target;
  };
  const Records records(static_cast<int>(state.range(0)));
  std::string out;
  for (auto _ : state) {
    std::unordered_map<std::string, Entry> bySource;
    std::unordered_map<std::string, std::string> byTarget;
    for (std::size_t i = 0; i < records.sources.size(); ++i) {
      const std::string source = records.sources[i].ConvertToChar();
      const std::string target = records.targets[i].ConvertToChar();
      bySource[source] = Entry{records.dates[i].ConvertToChar(), target};
      byTarget[target] = source;
    }
    for (std::size_t i = 0; i < records.sources.size(); ++i) {
      const auto found = bySource.find(records.sources[i].ConvertToChar());
      if (found != bySource.end()) out = found->second.target;
      const auto back = byTarget.find(records.targets[i].ConvertToChar());
      if (back != byTarget.end()) out = back->second;
      benchmark::DoNotOptimize(out);
    }
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_VersioningWriteAndReadBack)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VersioningStoreAndLocate)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnorderedMapStoreAndLocate)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

}  // namespace
