// SPDX-License-Identifier: Apache-2.0
// What every benchmark of velmora_bench shares: its name, "Work/Impl/N", where the implementation
// named Velmora is the library's own and every other one is a baseline doing the same work in
// the same program (scripts/bench-compare.sh pairs them by that name alone); the sizes a work
// runs at, the long ones on request; a fixed shuffle; and the heap in use, for the memory a structure costs per record.
#ifndef VELMORA_BENCH_BENCH_SUPPORT_H_
#define VELMORA_BENCH_BENCH_SUPPORT_H_

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace bench_support {

// Whether the long sizes run too: VELMORA_BENCH_LARGE set and not "0" (scripts/bench-compare.sh
// --long sets it). A default run keeps the sizes every target is read at.
inline bool LongSizes() {
  const char* value = std::getenv("VELMORA_BENCH_LARGE");
  return value != nullptr && *value != '\0' && std::string(value) != "0";
}

// The sizes of the table benchmarks: 10^4 and 10^6, with 10^5 and 10^7 among the long ones.
inline const std::initializer_list<std::int64_t> kShortTableSizes = {10000, 1000000};
inline const std::initializer_list<std::int64_t> kLongTableSizes = {10000, 100000, 1000000, 10000000};
inline const std::initializer_list<std::int64_t>& TableSizes() {
  return LongSizes() ? kLongTableSizes : kShortTableSizes;
}

// Registers fn as "work/impl/N" for each size, timed in milliseconds.
template <class Function>
void Register(const std::string& work, const std::string& impl, Function fn,
              std::initializer_list<std::int64_t> sizes = TableSizes()) {
  benchmark::internal::Benchmark* registered = benchmark::RegisterBenchmark((work + "/" + impl).c_str(), fn);
  registered->Unit(benchmark::kMillisecond);
  for (std::int64_t size : sizes) registered->Arg(size);
}

// count distinct values spread over the whole int range, negatives included, so that no
// container gets an easy ride from small consecutive keys.
inline std::vector<int> SpreadValues(std::int64_t count) {
  std::vector<int> values(static_cast<std::size_t>(count));
  for (std::size_t i = 0; i < values.size(); ++i) {
    values[i] = static_cast<int>(static_cast<std::uint32_t>(i) * 2654435761u);
  }
  return values;
}

// 0 .. count - 1 in insertion order, or shuffled the same way on every run.
inline std::vector<std::size_t> ProbeOrder(std::size_t count, bool shuffled) {
  std::vector<std::size_t> order(count);
  std::iota(order.begin(), order.end(), std::size_t{0});
  if (shuffled) std::shuffle(order.begin(), order.end(), std::mt19937_64(20240501));
  return order;
}

// The bytes the heap hands out at this moment, small blocks and mapped ones alike.
inline std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Sets the counter bytes_per_record: the heap gained since heapBefore, per record.
inline void ReportBytesPerRecord(benchmark::State& state, std::size_t heapBefore) {
  state.counters["bytes_per_record"] =
      static_cast<double>(HeapInUse() - heapBefore) / static_cast<double>(state.range(0));
}

}  // namespace bench_support

#endif  // VELMORA_BENCH_BENCH_SUPPORT_H_
