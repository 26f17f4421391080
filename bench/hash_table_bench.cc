// SPDX-License-Identifier: Apache-2.0
// The platform's hash tables of element pointers beside std::unordered_set and
// absl::flat_hash_set doing the same work: each stores pointers to N int elements, hashed and
// compared through the elements, and finds each through a probe that is an equal int at another
// address. Every implementation calls the same hash (the element's value) and the same equality.
//
// Works (N = 10^4 and 10^6, 10^5 and 10^7 among the long sizes; elements, probes and probe
// orders built before timing):
// - HashTableInsertLocate, SimpleHashTableInsertLocate (ORVHashTable, ORVSysSimpleHashTable
//   built with dimension 0): an empty table stores the N elements, then locates each, in
//   insertion order; the ...Shuffled works probe in a shuffled order. The teardown is not timed.
// - HashTableLocate, HashTableLocateShuffled, SimpleHashTableLocate...: locating alone, in a
//   table filled beforehand.
#include <absl/container/flat_hash_set.h>
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "bench/bench_support.h"
#include "velmora/platform/system/hash_table.h"
#include "velmora/platform/system/simple_hash_table.h"

namespace {

using bench_support::ProbeOrder;
using bench_support::Register;

unsigned int HashValue(const void* element) { return static_cast<unsigned int>(*static_cast<const int*>(element)); }
bool SameValue(const void* a, const void* b) { return *static_cast<const int*>(a) == *static_cast<const int*>(b); }

// The two platform tables take their functions in slightly different forms.
unsigned int HashForTable(const void* element) { return HashValue(element); }
int CompareForTable(const void* stored, const void* probe) { return SameValue(stored, probe) ? 0 : 1; }
unsigned int HashForSimpleTable(void* element) { return HashValue(element); }
int CompareForSimpleTable(void* stored, void* probe) { return SameValue(stored, probe) ? 1 : 0; }

struct ValueHash {
  std::size_t operator()(const int* element) const { return HashValue(element); }
};
struct ValueEqual {
  bool operator()(const int* a, const int* b) const { return SameValue(a, b); }
};

class VelmoraTable {
 public:
  void Insert(int* element) { table_.Insert(element); }
  const void* Locate(const int* probe) const { return table_.Locate(probe); }

 private:
  ORVHashTable table_{HashForTable, CompareForTable, 0};
};

class VelmoraSimpleTable {
 public:
  void Insert(int* element) { table_.Insert(element); }
  const void* Locate(int* probe) const { return table_.Locate(probe); }

 private:
  ORVSysSimpleHashTable table_{0, HashForSimpleTable, CompareForSimpleTable};
};

template <class Set>
class BaselineTable {
 public:
  void Insert(int* element) { set_.insert(element); }
  const void* Locate(int* probe) const {
    const auto found = set_.find(probe);
    return found != set_.end() ? *found : nullptr;
  }

 private:
  Set set_;
};
using StdTable = BaselineTable<std::unordered_set<int*, ValueHash, ValueEqual>>;
using AbslTable = BaselineTable<absl::flat_hash_set<int*, ValueHash, ValueEqual>>;

// The elements and, at other addresses, probes equal to them.
struct Data {
  Data(std::int64_t count, bool shuffled)
      : values(bench_support::SpreadValues(count)), probes(values), order(ProbeOrder(values.size(), shuffled)) {}
  std::vector<int> values;
  std::vector<int> probes;
  std::vector<std::size_t> order;
};

template <class Table>
void InsertAll(Table& table, Data& data) {
  for (int& value : data.values) table.Insert(&value);
}

template <class Table>
void LocateAll(const Table& table, Data& data) {
  for (std::size_t i : data.order) benchmark::DoNotOptimize(table.Locate(&data.probes[i]));
}

template <class Table>
void InsertLocate(benchmark::State& state, bool shuffled) {
  Data data(state.range(0), shuffled);
  for (auto _ : state) {
    auto* table = new Table;
    InsertAll(*table, data);
    LocateAll(*table, data);
    state.PauseTiming();
    delete table;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

template <class Table>
void LocateOnly(benchmark::State& state, bool shuffled) {
  Data data(state.range(0), shuffled);
  Table table;
  InsertAll(table, data);
  for (auto _ : state) LocateAll(table, data);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Table>
struct Kind {
  using Type = Table;
};

// One work of one platform table, beside the two baselines.
template <class Table, class Work>
void RegisterWork(const std::string& work, Work run) {
  Register(work, "Velmora", [run](benchmark::State& state) { run(state, Kind<Table>()); });
  Register(work, "StdUnorderedSet", [run](benchmark::State& state) { run(state, Kind<StdTable>()); });
  Register(work, "AbslFlatHashSet", [run](benchmark::State& state) { run(state, Kind<AbslTable>()); });
}

template <class Table>
void RegisterWorks(const std::string& table) {
  RegisterWork<Table>(table + "InsertLocate", [](benchmark::State& state, auto kind) {
    InsertLocate<typename decltype(kind)::Type>(state, false);
  });
  RegisterWork<Table>(table + "InsertLocateShuffled", [](benchmark::State& state, auto kind) {
    InsertLocate<typename decltype(kind)::Type>(state, true);
  });
  RegisterWork<Table>(table + "Locate", [](benchmark::State& state, auto kind) {
    LocateOnly<typename decltype(kind)::Type>(state, false);
  });
  RegisterWork<Table>(table + "LocateShuffled", [](benchmark::State& state, auto kind) {
    LocateOnly<typename decltype(kind)::Type>(state, true);
  });
}

[[maybe_unused]] const bool registered = [] {
  RegisterWorks<VelmoraTable>("HashTable");
  RegisterWorks<VelmoraSimpleTable>("SimpleHashTable");
  return true;
}();

}  // namespace
