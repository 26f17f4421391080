// SPDX-License-Identifier: Apache-2.0
// What every benchmark of velmora_bench shares: its name, "Work/Impl/N", where the implementation
// named Velmora is the library's own and every other one is a baseline doing the same work in
// the same program (scripts/bench-compare.sh pairs them by that name alone); the sizes a work
// runs at; a fixed shuffle; and the heap in use, for the memory a structure costs per record.
#ifndef VELMORA_BENCH_BENCH_SUPPORT_H_
#define VELMORA_BENCH_BENCH_SUPPORT_H_

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace bench_support {

// The sizes of the table benchmarks: 10^4 to 10^7.
inline const std::initializer_list<std::int64_t> kTableSizes = {10000, 100000, 1000000, 10000000};

// Registers fn as "work/impl/N" for each size, timed in milliseconds.
template <class Function>
void Register(const std::string& work, const std::string& impl, Function fn,
              std::initializer_list<std::int64_t> sizes = kTableSizes) {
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
