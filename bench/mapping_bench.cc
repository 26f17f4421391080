// SPDX-License-Identifier: Apache-2.0
// The applicative data mapping beside std::unordered_map and absl::flat_hash_map doing the same
// work: for each of N integer identifiers, a record keyed by the identifier's decimal text
// ("42", "-7") that receives a copy of a one-element first list, then found again by
// identifier. The caller holds integers, so each baseline makes the same decimal text on each
// call, as the mapping does; its record is the mapping's record without the key (the key is the
// map's), holding the same lists, object pointers and handles, at an address that stays put:
// inside std::unordered_map's nodes, and behind a pointer in absl::flat_hash_map, whose slots
// move.
//
// Works (N = 10^4 .. 10^7; identifiers and probe orders built before timing):
// - MappingStoreLocate, MappingStoreLocateShuffled: an empty container stores N identifiers,
//   then locates each, in the order stored or shuffled, then is destroyed: the teardown is timed,
//   as every exchange pays it. The counter bytes_per_record is the heap the filled container
//   holds, per record.
// - MappingLocate, MappingLocateShuffled: locating alone, in a container filled beforehand.
#include <absl/container/flat_hash_map.h>
#include <absl/strings/string_view.h>
#include <benchmark/benchmark.h>

#include <charconv>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_support.h"
#include "velmora/mapping/applicative_data_mapping.h"
#include "velmora/mapping/located_element.h"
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

// A flat table moves its values when it grows, and the mapping's records must keep their
// address (a located record stays valid), so the Swiss table holds each record by pointer.
class AbslMapping {
 public:
  void Store(int id, FirstList& first) {
    std::unique_ptr<Located>& record = map_[KeyText(id)];
    if (record == nullptr) record = std::make_unique<Located>();
    record->PrimaryIDs = first.For(id);
  }
  const void* Locate(int id) const {
    char digits[16];
    const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, id);
    const auto found = map_.find(absl::string_view(digits, static_cast<std::size_t>(end.ptr - digits)));
    return found != map_.end() ? found->second.get() : nullptr;
  }

 private:
  absl::flat_hash_map<std::string, std::unique_ptr<Located>> map_;
};

template <class Mapping>
void StoreAll(Mapping& mapping, const std::vector<int>& ids) {
  FirstList first;
  for (int id : ids) mapping.Store(id, first);
}

template <class Mapping>
void LocateAll(const Mapping& mapping, const std::vector<int>& ids, const std::vector<std::size_t>& order) {
  for (std::size_t i : order) benchmark::DoNotOptimize(mapping.Locate(ids[i]));
}

template <class Mapping>
void StoreLocate(benchmark::State& state, bool shuffled) {
  const std::vector<int> ids = bench_support::SpreadValues(state.range(0));
  const std::vector<std::size_t> order = ProbeOrder(ids.size(), shuffled);
  bool measured = false;
  for (auto _ : state) {
    const std::size_t heapBefore = bench_support::HeapInUse();
    auto* mapping = new Mapping;
    StoreAll(*mapping, ids);
    LocateAll(*mapping, ids, order);
    if (!measured) {
      state.PauseTiming();
      bench_support::ReportBytesPerRecord(state, heapBefore);
      measured = true;
      state.ResumeTiming();
    }
    delete mapping;
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

template <class Mapping>
void LocateOnly(benchmark::State& state, bool shuffled) {
  const std::vector<int> ids = bench_support::SpreadValues(state.range(0));
  const std::vector<std::size_t> order = ProbeOrder(ids.size(), shuffled);
  Mapping mapping;
  StoreAll(mapping, ids);
  for (auto _ : state) LocateAll(mapping, ids, order);
  state.SetItemsProcessed(state.iterations() * state.range(0));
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
}

[[maybe_unused]] const bool registered = [] {
  RegisterWork("MappingStoreLocate",
               [](benchmark::State& state, auto kind) { StoreLocate<typename decltype(kind)::Type>(state, false); });
  RegisterWork("MappingStoreLocateShuffled",
               [](benchmark::State& state, auto kind) { StoreLocate<typename decltype(kind)::Type>(state, true); });
  RegisterWork("MappingLocate",
               [](benchmark::State& state, auto kind) { LocateOnly<typename decltype(kind)::Type>(state, false); });
  RegisterWork("MappingLocateShuffled",
               [](benchmark::State& state, auto kind) { LocateOnly<typename decltype(kind)::Type>(state, true); });
  return true;
}();

}  // namespace
