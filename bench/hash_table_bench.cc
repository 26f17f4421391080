// Insert then locate n elements in ORVHashTable and ORVSysSimpleHashTable, starting from a
// dimension of 0 and of 100, beside std::unordered_map doing the same work, so that one run
// gives the ratio. Each iteration builds the table, fills it, finds every element through an
// equal probe and destroys the table.
#include <benchmark/benchmark.h>

#include <unordered_map>
#include <vector>

#include "velmora/platform/system/hash_table.h"
#include "velmora/platform/system/simple_hash_table.h"

namespace {

unsigned int HashInt(const void* element) { return static_cast<unsigned int>(*static_cast<const int*>(element)); }
int CompareInts(const void* stored, const void* probe) {
  return *static_cast<const int*>(stored) == *static_cast<const int*>(probe) ? 0 : 1;
}
unsigned int SimpleHashInt(void* element) { return static_cast<unsigned int>(*static_cast<int*>(element)); }
int SimpleCompareInts(void* stored, void* probe) {
  return *static_cast<int*>(stored) == *static_cast<int*>(probe) ? 1 : 0;
}

// The elements and, at other addresses, probes equal to them. Values are spread (not 0..n-1)
// so that no container gets an easy ride from consecutive keys.
struct Data {
  explicit Data(int count) : values(static_cast<std::size_t>(count)), probes(static_cast<std::size_t>(count)) {
    for (int i = 0; i < count; ++i) {
      values[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<unsigned int>(i) * 2654435761u);
      probes[static_cast<std::size_t>(i)] = values[static_cast<std::size_t>(i)];
    }
  }
  std::vector<int> values;
  std::vector<int> probes;
};

void Report(benchmark::State& state) {
  // One insert and one locate per element.
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

void BM_HashTable(benchmark::State& state, int dimension) {
  Data data(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ORVHashTable table(HashInt, CompareInts, dimension);
    for (int& v : data.values) table.Insert(&v);
    for (int& p : data.probes) benchmark::DoNotOptimize(table.Locate(&p));
    benchmark::ClobberMemory();
  }
  Report(state);
}

void BM_SimpleHashTable(benchmark::State& state, int dimension) {
  Data data(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ORVSysSimpleHashTable table(dimension, SimpleHashInt, SimpleCompareInts);
    for (int& v : data.values) table.Insert(&v);
    for (int& p : data.probes) benchmark::DoNotOptimize(table.Locate(&p));
    benchmark::ClobberMemory();
  }
  Report(state);
}

// The baseline: the element's value as the key, its address as the mapped value.
void BM_UnorderedMap(benchmark::State& state) {
  Data data(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::unordered_map<int, int*> map;
    for (int& v : data.values) map.emplace(v, &v);
    for (int& p : data.probes) benchmark::DoNotOptimize(map.find(p));
    benchmark::ClobberMemory();
  }
  Report(state);
}

}  // namespace

BENCHMARK(BM_UnorderedMap)->Unit(benchmark::kMillisecond)->RangeMultiplier(10)->Range(10000, 1000000);
BENCHMARK_CAPTURE(BM_HashTable, dimension0, 0)
    ->Unit(benchmark::kMillisecond)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000);
BENCHMARK_CAPTURE(BM_HashTable, dimension100, 100)
    ->Unit(benchmark::kMillisecond)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000);
BENCHMARK_CAPTURE(BM_SimpleHashTable, dimension0, 0)
    ->Unit(benchmark::kMillisecond)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000);
BENCHMARK_CAPTURE(BM_SimpleHashTable, dimension100, 100)
    ->Unit(benchmark::kMillisecond)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000);
