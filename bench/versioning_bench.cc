// SPDX-License-Identifier: Apache-2.0
// The versioning table in memory: looking records up by source id and by target id, in
// insertion order and shuffled, and storing them, with the memory each record takes once stored
// and once looked up, beside the same work on std::unordered_map and absl::flat_hash_map. The
// texts are built before timing and are the same for every implementation.
//
// Each work runs with 22-character source ids and short targets (Work/Impl/N, N = 10^4 and 10^6)
// and with the identifiers converters store, 36-character UUID or "#1234" source ids and
// 22-character GlobalId targets (Work/UuidToGlobalId/Impl/N and Work/StepToGlobalId/Impl/N,
// N = 10^3, 10^4 and 10^6); 10^5 and 10^7 among the long sizes. The shuffled lookup by source id
// also runs two probes of the library's look-up index without its exported entry, which tell
// what the contract's string calls cost apart from the index.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/versioning_bench_data.h"
#include "velmora/versioning/records/record_tables.h"
#include "velmora/versioning/records/text_order.h"
#include "velmora/versioning/versioning_mapping.h"

namespace {

using bench_support::ProbeOrder;
using versioning_bench::AbslTable;
using versioning_bench::IdForm;
using versioning_bench::Records;
using versioning_bench::StdTable;

// Which key a lookup goes by.
enum class Key { kSource, kTarget };

std::size_t CountOf(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

void StoreAll(ORVMOVRVersioningMapping& mapping, const Records& records) {
  for (std::size_t i = 0; i < records.size(); ++i) {
    mapping.StoreElementInVersioningTable(records.sourceTexts[i], records.dateTexts[i], records.targetTexts[i]);
  }
}

template <class Table>
void StoreAll(Table& table, const Records& records) {
  for (std::size_t i = 0; i < records.size(); ++i)
    table.Place(records.sources[i], records.dates[i], records.targets[i]);
}

void LocateVelmora(benchmark::State& state, IdForm form, Key key, bool shuffled) {
  const Records records(CountOf(state), form);
  const std::vector<std::size_t> order = ProbeOrder(records.size(), shuffled);
  const std::size_t before = bench_support::HeapInUse();
  ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
  StoreAll(*mapping, records);
  ORVUnicodeString out;
  const auto pass = [&] {
    for (std::size_t i : order) {
      if (key == Key::kSource) {
        benchmark::DoNotOptimize(
            mapping->LocateInputElementInVersioningTable(records.sourceTexts[i], records.dateTexts[i], out));
      } else {
        benchmark::DoNotOptimize(mapping->LocateOutputElementInVersioningTable(records.targetTexts[i], out));
      }
    }
  };
  // One pass before timing, after which the table holds what it keeps for its lookups.
  pass();
  bench_support::ReportBytesPerRecord(state, before);
  for (auto _ : state) pass();
  ORVMOVRVersioningMapping::DeleteInstance();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The baselines do what the two lookups do: copy out the other key and, by source, compare the
// stored date with the current one. As the library's, each runs one pass before timing and
// gives the bytes its table then holds per record (bytes_per_record).
template <class Table>
void LocateBaseline(benchmark::State& state, IdForm form, Key key, bool shuffled) {
  const Records records(CountOf(state), form);
  const std::vector<std::size_t> order = ProbeOrder(records.size(), shuffled);
  const std::size_t before = bench_support::HeapInUse();
  auto table = std::make_unique<Table>();
  StoreAll(*table, records);
  std::string out;
  const auto pass = [&] {
    for (std::size_t i : order) {
      if (key == Key::kSource) {
        const auto found = table->bySource.find(records.sources[i]);
        bool outdated = false;
        if (found != table->bySource.end()) {
          out.assign(found->second.Target());
          outdated = found->second.Date() < records.dates[i];
        }
        benchmark::DoNotOptimize(outdated);
      } else {
        const auto found = table->byTarget.find(records.targets[i]);
        if (found != table->byTarget.end()) out.assign(found->second);
      }
      benchmark::DoNotOptimize(out);
    }
  };
  pass();
  bench_support::ReportBytesPerRecord(state, before);
  for (auto _ : state) pass();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Two probes, not baselines: the library's own tables, look-up index and records, searched
// without the exported entry. VelmoraIndexOnly takes the caller's bytes as they are (a
// std::string's) and copies the target out by its known length: no platform string at all.
// VelmoraIndexPlatformStrings reads the same ORVUnicodeString texts as the library's lookup
// does, with the same calls (GetLengthInChar and ConvertToChar of the id and of the date, the
// target assigned as a C string). Velmora over the first is what the contract's string calls
// and its exported entry add; the second tells the two apart; the first over the Swiss map is
// what the index and the record themselves cost.
void LocateIndexOnly(benchmark::State& state, IdForm form, bool platformStrings) {
  using velmora::versioning::PlacingForm;
  using velmora::versioning::SortsBefore;
  using velmora::versioning::ViewOf;
  const Records records(CountOf(state), form);
  const std::vector<std::size_t> order = ProbeOrder(records.size(), true);
  const std::size_t before = bench_support::HeapInUse();
  auto tables = std::make_unique<velmora::versioning::RecordTables>();
  for (std::size_t i = 0; i < records.size(); ++i) {
    tables->Place(IFCMappingData::Create(records.sources[i], records.dates[i], records.targets[i]),
                  PlacingForm::kStore);
  }
  std::string out;
  ORVUnicodeString platformOut;
  const auto pass = [&] {
    for (std::size_t i : order) {
      bool outdated = false;
      if (platformStrings) {
        const IFCMappingData* record = tables->FindBySource(ViewOf(records.sourceTexts[i]));
        if (record != nullptr) {
          outdated = SortsBefore(record->ModificationDate(), ViewOf(records.dateTexts[i]));
          platformOut = record->TargetID().text;
        }
        benchmark::DoNotOptimize(platformOut);
      } else {
        const IFCMappingData* record = tables->FindBySource(records.sources[i]);
        if (record != nullptr) {
          outdated = SortsBefore(record->ModificationDate(), records.dates[i]);
          out.assign(record->TargetID().View());
        }
        benchmark::DoNotOptimize(out);
      }
      benchmark::DoNotOptimize(outdated);
    }
  };
  pass();
  bench_support::ReportBytesPerRecord(state, before);
  for (auto _ : state) pass();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One iteration stores every record into an empty table; bytes_per_record gives the bytes the
// table holds per record once it is full. The teardown is not timed.
void StoreVelmora(benchmark::State& state, IdForm form) {
  const Records records(CountOf(state), form);
  for (auto _ : state) {
    const std::size_t before = bench_support::HeapInUse();
    ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
    StoreAll(*mapping, records);
    bench_support::ReportBytesPerRecord(state, before);
    state.PauseTiming();
    ORVMOVRVersioningMapping::DeleteInstance();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Table>
void StoreBaseline(benchmark::State& state, IdForm form) {
  const Records records(CountOf(state), form);
  for (auto _ : state) {
    const std::size_t before = bench_support::HeapInUse();
    auto* table = new Table;
    StoreAll(*table, records);
    bench_support::ReportBytesPerRecord(state, before);
    state.PauseTiming();
    delete table;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

struct LocateWork {
  const char* name;
  Key key;
  bool shuffled;
};

// Every work of one id form, each implementation beside the others. The lookups in the order the
// records were stored are read beside the shuffled ones up to 10^4 only.
void RegisterForm(IdForm form, const std::string& suffix, const versioning_bench::SizeList& sizes) {
  using versioning_bench::AddSizes;
  const LocateWork works[] = {
      {"VersioningLocateSource", Key::kSource, false},
      {"VersioningLocateSourceShuffled", Key::kSource, true},
      {"VersioningLocateTarget", Key::kTarget, false},
      {"VersioningLocateTargetShuffled", Key::kTarget, true},
  };
  for (const LocateWork& work : works) {
    const std::string name = work.name + suffix;
    const versioning_bench::SizeList workSizes = work.shuffled ? sizes : versioning_bench::UpTo10000(sizes);
    AddSizes(benchmark::RegisterBenchmark((name + "/Velmora").c_str(), LocateVelmora, form, work.key, work.shuffled),
             workSizes);
    AddSizes(benchmark::RegisterBenchmark((name + "/StdUnorderedMap").c_str(), LocateBaseline<StdTable>, form, work.key,
                                          work.shuffled),
             workSizes);
    AddSizes(benchmark::RegisterBenchmark((name + "/AbslFlatHashMap").c_str(), LocateBaseline<AbslTable>, form,
                                          work.key, work.shuffled),
             workSizes);
  }
  const std::string probed = "VersioningLocateSourceShuffled" + suffix;
  AddSizes(benchmark::RegisterBenchmark((probed + "/VelmoraIndexOnly").c_str(), LocateIndexOnly, form, false), sizes);
  AddSizes(benchmark::RegisterBenchmark((probed + "/VelmoraIndexPlatformStrings").c_str(), LocateIndexOnly, form, true),
           sizes);
  const std::string store = "VersioningStore" + suffix;
  AddSizes(benchmark::RegisterBenchmark((store + "/Velmora").c_str(), StoreVelmora, form), sizes);
  AddSizes(benchmark::RegisterBenchmark((store + "/StdUnorderedMap").c_str(), StoreBaseline<StdTable>, form), sizes);
  AddSizes(benchmark::RegisterBenchmark((store + "/AbslFlatHashMap").c_str(), StoreBaseline<AbslTable>, form), sizes);
}

const bool registered = [] {
  RegisterForm(IdForm::kGlobalIdSources, "", versioning_bench::TableSizeList());
  for (const versioning_bench::ConverterForm& converter : versioning_bench::kConverterForms) {
    RegisterForm(converter.form, converter.suffix, versioning_bench::ConverterSizeList());
  }
  return true;
}();

}  // namespace
