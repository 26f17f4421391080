// StoreInputID then LocateInputID of n input identifiers through ORVDXApplicativeDataMapping,
// beside a std::unordered_map<int, LocateElembyOstraID> doing the same work (a record per
// identifier holding a copy of its first list, found again by identifier), so that one run gives
// the ratio. Each iteration of the store-and-locate pair starts from an empty mapping and ends
// by deleting it; the locate-only pair fills once and times the locates alone.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "velmora/mapping/applicative_data_mapping.h"
#include "velmora/mapping/located_element.h"
#include "velmora/platform/system/collections.h"

namespace {

// Identifiers spread over the int range (negatives included), not 0..n-1, so that no container
// gets an easy ride from consecutive keys.
std::vector<int> Identifiers(int count) {
  std::vector<int> ids(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    ids[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<unsigned int>(i) * 2654435761u);
  }
  return ids;
}

void Report(benchmark::State& state, int operationsPerId) {
  state.SetItemsProcessed(state.iterations() * state.range(0) * operationsPerId);
}

void StoreAll(ORVDXApplicativeDataMapping& mapping, const std::vector<int>& ids) {
  ORVRawCollint first;
  first.Append(0);
  ORVRawCollint* firstList = &first;
  ORVRawCollint* noList = nullptr;
  for (int id : ids) {
    first[1] = id;
    benchmark::DoNotOptimize(mapping.StoreInputID(id, firstList, noList));
  }
}

void LocateAll(const ORVDXApplicativeDataMapping& mapping, const std::vector<int>& ids) {
  for (int id : ids) {
    LocateElembyOstraID* record = nullptr;
    benchmark::DoNotOptimize(mapping.LocateInputID(id, record));
    benchmark::DoNotOptimize(record);
  }
}

void StoreAll(std::unordered_map<int, LocateElembyOstraID>& map, const std::vector<int>& ids) {
  ORVRawCollint first;
  first.Append(0);
  for (int id : ids) {
    first[1] = id;
    LocateElembyOstraID& record = map[id];
    if (record.InputID.IsEmpty()) record.InputID.BuildFromNum(id, "%d");
    record.PrimaryIDs = first;
  }
}

void LocateAll(const std::unordered_map<int, LocateElembyOstraID>& map, const std::vector<int>& ids) {
  for (int id : ids) {
    auto found = map.find(id);
    const LocateElembyOstraID* record = found != map.end() ? &found->second : nullptr;
    benchmark::DoNotOptimize(record);
  }
}

void BM_MappingStoreAndLocate(benchmark::State& state) {
  const std::vector<int> ids = Identifiers(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ORVDXApplicativeDataMapping* mapping = ORVDXApplicativeDataMapping::CreateInstance();
    StoreAll(*mapping, ids);
    LocateAll(*mapping, ids);
    ORVDXApplicativeDataMapping::DeleteInstance();
  }
  Report(state, 2);
}

void BM_MappingStoreAndLocateBaseline(benchmark::State& state) {
  const std::vector<int> ids = Identifiers(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unordered_map<int, LocateElembyOstraID> map;
    StoreAll(map, ids);
    LocateAll(map, ids);
  }
  Report(state, 2);
}

void BM_MappingLocate(benchmark::State& state) {
  const std::vector<int> ids = Identifiers(static_cast<int>(state.range(0)));
  ORVDXApplicativeDataMapping* mapping = ORVDXApplicativeDataMapping::CreateInstance();
  StoreAll(*mapping, ids);
  for (auto _ : state) LocateAll(*mapping, ids);
  ORVDXApplicativeDataMapping::DeleteInstance();
  Report(state, 1);
}

void BM_MappingLocateBaseline(benchmark::State& state) {
  const std::vector<int> ids = Identifiers(static_cast<int>(state.range(0)));
  std::unordered_map<int, LocateElembyOstraID> map;
  StoreAll(map, ids);
  for (auto _ : state) LocateAll(map, ids);
  Report(state, 1);
}

}  // namespace

BENCHMARK(BM_MappingStoreAndLocateBaseline)->Unit(benchmark::kMillisecond)->RangeMultiplier(10)->Range(10000, 1000000);
BENCHMARK(BM_MappingStoreAndLocate)->Unit(benchmark::kMillisecond)->RangeMultiplier(10)->Range(10000, 1000000);
BENCHMARK(BM_MappingLocateBaseline)->Unit(benchmark::kMillisecond)->RangeMultiplier(10)->Range(10000, 1000000);
BENCHMARK(BM_MappingLocate)->Unit(benchmark::kMillisecond)->RangeMultiplier(10)->Range(10000, 1000000);
