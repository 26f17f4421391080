// SPDX-License-Identifier: Apache-2.0
// The applicative data mapping beside the maps a converter team would write doing the same
// work: for each of N integer identifiers a record that receives a copy of a one-element first
// list, then found again by identifier. The record is the mapping's record without the key (the
// key is the map's), holding the same lists, object pointers and handles, at an address that
// stays put: inside std::unordered_map's nodes, or in a std::deque that a flat map indexes (no
// allocation per record, as the mapping's pool). Baselines:
// - StdUnorderedMap, AbslFlatHashMap: keyed by the identifier's decimal text ("42", "-7"), made
//   on each call as the mapping's contract keys its records;
// - StdIntMap, AbslIntMap: keyed by the int itself, what a converter would write for itself.
//
// Identifiers: spread over the whole int range (Mapping...), or dense 1..N in file order
// (MappingDense...). Works (identifiers and probe orders built before timing):
// - MappingStoreLocate, MappingStoreLocateShuffled, MappingDenseStoreLocate: an empty container
//   stores N identifiers, then locates each, in the order stored or shuffled, then is destroyed:
//   the teardown is timed, as every exchange pays it. The counter bytes_per_record is the heap
//   the filled container holds, per record, measured before timing.
// - MappingStore, MappingDenseStore: the stores alone (the teardown not timed).
// - MappingLocate, MappingLocateShuffled, MappingDenseLocate: locating alone, in a container
//   filled beforehand.
// - MappingLocate..., probe VelmoraCallOnly: the same LocateInputID calls on a mapping that
//   holds no table, which answer at once: what the call into the library costs, beside which
//   the rest of a locate is its search.
// - CallerFunctionsTable: a located-element table on a caller's own hash and comparison stores
//   N records keyed by text and locates each, beside the same table on the module's two
//   functions (ModuleFunctions), which are called directly: the cost of calling a caller's pair.
#include <absl/container/flat_hash_map.h>
#include <absl/strings/string_view.h>
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_support.h"
#include "velmora/mapping/applicative_data_mapping.h"
#include "velmora/mapping/located_element.h"
#include "velmora/mapping/located_element_table.h"
#include "velmora/platform/runtime/base_unknown_var.h"
#include "velmora/platform/system/collections.h"

namespace {

using bench_support::ProbeOrder;
using bench_support::Register;

// The mapping's record without its key.
struct Located {
  Located() : PrimaryIDs(0), SecondaryIDs(0), Object(nullptr) {}
  ORVRawCollint PrimaryIDs;
  ORVRawCollint SecondaryIDs;
  void* Object;
  std::vector<void*> Objects;
  std::vector<ORVBaseUnknown_var> Handles;
};

// The decimal text of id, as a string the maps can own.
std::string KeyText(int id) {
  char digits[16];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, id);
  return std::string(digits, end.ptr);
}

// The first list stored for an identifier: the identifier itself.
class FirstList {
 public:
  FirstList() { list_.Append(0); }
  const ORVRawCollint& For(int id) {
    list_[1] = id;
    return list_;
  }
  ORVRawCollint* Pointer() { return &list_; }

 private:
  ORVRawCollint list_;
};

class VelmoraMapping {
 public:
  VelmoraMapping() : mapping_(new ORVDXApplicativeDataMapping) {}
  ~VelmoraMapping() { delete mapping_; }
  VelmoraMapping(const VelmoraMapping&) = delete;
  VelmoraMapping& operator=(const VelmoraMapping&) = delete;

  void Store(int id, FirstList& first) {
    first.For(id);
    ORVRawCollint* firstList = first.Pointer();
    ORVRawCollint* noList = nullptr;
    benchmark::DoNotOptimize(mapping_->StoreInputID(id, firstList, noList));
  }
  const void* Locate(int id) const {
    LocateElembyOstraID* record = nullptr;
    mapping_->LocateInputID(id, record);
    return record;
  }

 private:
  ORVDXApplicativeDataMapping* mapping_;
};

class StdMapping {
 public:
  void Store(int id, FirstList& first) { map_[KeyText(id)].PrimaryIDs = first.For(id); }
  const void* Locate(int id) const {
    const auto found = map_.find(KeyText(id));
    return found != map_.end() ? &found->second : nullptr;
  }

 private:
  std::unordered_map<std::string, Located> map_;
};

// The probe: the same call into the library on a mapping that holds no table, which answers at
// once (E_FAIL), so that what is left of a locate beside it is the search itself.
class CallOnlyMapping : public VelmoraMapping {
 public:
  void Store(int, FirstList&) {}
};

// Records at addresses that stay put without an allocation each: a flat map's slots move when
// it grows, so it holds the position of its record in a deque, which grows by blocks.
class Records {
 public:
  std::uint32_t Add() {
    records_.emplace_back();
    return static_cast<std::uint32_t>(records_.size() - 1);
  }
  Located& At(std::uint32_t position) { return records_[position]; }
  const Located& At(std::uint32_t position) const { return records_[position]; }

 private:
  std::deque<Located> records_;
};

class AbslMapping {
 public:
  void Store(int id, FirstList& first) {
    const auto inserted = map_.try_emplace(KeyText(id), 0u);
    if (inserted.second) inserted.first->second = records_.Add();
    records_.At(inserted.first->second).PrimaryIDs = first.For(id);
  }
  const void* Locate(int id) const {
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, id);
    const auto found = map_.find(absl::string_view(digits, static_cast<std::size_t>(end.ptr - digits)));
    return found != map_.end() ? &records_.At(found->second) : nullptr;
  }

 private:
  absl::flat_hash_map<std::string, std::uint32_t> map_;
  Records records_;
};

class StdIntMapping {
 public:
  void Store(int id, FirstList& first) { map_[id].PrimaryIDs = first.For(id); }
  const void* Locate(int id) const {
    const auto found = map_.find(id);
    return found != map_.end() ? &found->second : nullptr;
  }

 private:
  std::unordered_map<int, Located> map_;
};

class AbslIntMapping {
 public:
  void Store(int id, FirstList& first) {
    const auto inserted = map_.try_emplace(id, 0u);
    if (inserted.second) inserted.first->second = records_.Add();
    records_.At(inserted.first->second).PrimaryIDs = first.For(id);
  }
  const void* Locate(int id) const {
    const auto found = map_.find(id);
    return found != map_.end() ? &records_.At(found->second) : nullptr;
  }

 private:
  absl::flat_hash_map<int, std::uint32_t> map_;
  Records records_;
};

// 1 .. count, as a converter numbers the entities of its file.
std::vector<int> DenseValues(std::int64_t count) {
  std::vector<int> values(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int>(i + 1);
  return values;
}

std::vector<int> Ids(benchmark::State& state, bool dense) {
  return dense ? DenseValues(state.range(0)) : bench_support::SpreadValues(state.range(0));
}

template <class Mapping>
void StoreAll(Mapping& mapping, const std::vector<int>& ids) {
  FirstList first;
  for (int id : ids) mapping.Store(id, first);
}

template <class Mapping>
void LocateAll(const Mapping& mapping, const std::vector<int>& ids, const std::vector<std::size_t>& order) {
  for (std::size_t i : order) benchmark::DoNotOptimize(mapping.Locate(ids[i]));
}

// Sets bytes_per_record: the heap a container filled with ids holds, per record. A twin filled
// first and held meanwhile takes whatever memory earlier containers left for reuse (the mapping
// keeps the blocks of the tables that went, up to a bound), so that the container measured gets
// all of its memory anew and the figure counts every byte of it.
template <class Mapping>
void ReportBytesPerRecord(benchmark::State& state, const std::vector<int>& ids) {
  Mapping twin;
  StoreAll(twin, ids);
  const std::size_t heapBefore = bench_support::HeapInUse();
  Mapping mapping;
  StoreAll(mapping, ids);
  bench_support::ReportBytesPerRecord(state, heapBefore);
}

template <class Mapping>
void StoreLocate(benchmark::State& state, bool dense, bool shuffled) {
  const std::vector<int> ids = Ids(state, dense);
  const std::vector<std::size_t> order = ProbeOrder(ids.size(), shuffled);
  ReportBytesPerRecord<Mapping>(state, ids);
  for (auto _ : state) {
    auto* mapping = new Mapping;
    StoreAll(*mapping, ids);
    LocateAll(*mapping, ids, order);
    delete mapping;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

template <class Mapping>
void StoreOnly(benchmark::State& state, bool dense) {
  const std::vector<int> ids = Ids(state, dense);
  for (auto _ : state) {
    auto* mapping = new Mapping;
    StoreAll(*mapping, ids);
    state.PauseTiming();
    delete mapping;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Mapping>
void LocateOnly(benchmark::State& state, bool dense, bool shuffled) {
  const std::vector<int> ids = Ids(state, dense);
  const std::vector<std::size_t> order = ProbeOrder(ids.size(), shuffled);
  Mapping mapping;
  StoreAll(mapping, ids);
  for (auto _ : state) LocateAll(mapping, ids, order);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// A caller's own pair: the text's bytes hashed and compared as the module's functions do.
unsigned int CallerHash(LocateElembyOstraID* record) { return LocateElembyOstraID_GetHashKey_InputID(record) ^ 1u; }
int CallerCompare(LocateElembyOstraID* stored, LocateElembyOstraID* probe) {
  return LocateElembyOstraID_Compare_InputID(stored, probe);
}

template <bool caller>
void TableInsertLocate(benchmark::State& state) {
  const std::vector<int> ids = bench_support::SpreadValues(state.range(0));
  std::vector<LocateElembyOstraID> records(ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) records[i].InputID = KeyText(ids[i]).c_str();
  const std::vector<std::size_t> order = ProbeOrder(ids.size(), true);
  for (auto _ : state) {
    ORVHashTabLocateElembyOstraID table(caller ? CallerHash : LocateElembyOstraID_GetHashKey_InputID,
                                        caller ? CallerCompare : LocateElembyOstraID_Compare_InputID, 100);
    for (LocateElembyOstraID& record : records) benchmark::DoNotOptimize(table.Insert(&record));
    for (std::size_t i : order) benchmark::DoNotOptimize(table.Locate(&records[i]));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

// Names an implementation for a generic work.
template <class Mapping>
struct Kind {
  using Type = Mapping;
};

// Each work once per implementation, the baselines beside the mapping.
template <class Work>
void RegisterWork(const char* work, Work run) {
  Register(work, "Velmora", [run](benchmark::State& state) { run(state, Kind<VelmoraMapping>()); });
  Register(work, "StdUnorderedMap", [run](benchmark::State& state) { run(state, Kind<StdMapping>()); });
  Register(work, "AbslFlatHashMap", [run](benchmark::State& state) { run(state, Kind<AbslMapping>()); });
  Register(work, "StdIntMap", [run](benchmark::State& state) { run(state, Kind<StdIntMapping>()); });
  Register(work, "AbslIntMap", [run](benchmark::State& state) { run(state, Kind<AbslIntMapping>()); });
}

// The works: name, dense identifiers, shuffled probes.
struct Work {
  const char* name;
  bool dense;
  bool shuffled;
};

const Work kStoreLocateWorks[] = {
    {"MappingStoreLocate", false, false},
    {"MappingStoreLocateShuffled", false, true},
    {"MappingDenseStoreLocate", true, false},
};
const Work kStoreWorks[] = {{"MappingStore", false, false}, {"MappingDenseStore", true, false}};
const Work kLocateWorks[] = {
    {"MappingLocate", false, false},
    {"MappingLocateShuffled", false, true},
    {"MappingDenseLocate", true, false},
};

[[maybe_unused]] const bool registered = [] {
  for (const Work& w : kStoreLocateWorks) {
    RegisterWork(w.name, [w](benchmark::State& state, auto kind) {
      StoreLocate<typename decltype(kind)::Type>(state, w.dense, w.shuffled);
    });
  }
  for (const Work& w : kStoreWorks) {
    RegisterWork(w.name,
                 [w](benchmark::State& state, auto kind) { StoreOnly<typename decltype(kind)::Type>(state, w.dense); });
  }
  for (const Work& w : kLocateWorks) {
    RegisterWork(w.name, [w](benchmark::State& state, auto kind) {
      LocateOnly<typename decltype(kind)::Type>(state, w.dense, w.shuffled);
    });
    Register(w.name, "VelmoraCallOnly",
             [w](benchmark::State& state) { LocateOnly<CallOnlyMapping>(state, w.dense, w.shuffled); });
  }
  Register("CallerFunctionsTable", "Velmora", TableInsertLocate<true>, {10000});
  Register("CallerFunctionsTable", "ModuleFunctions", TableInsertLocate<false>, {10000});
  return true;
}();

}  // namespace
