// SPDX-License-Identifier: Apache-2.0
// What the versioning benchmarks share: the records' texts, built once before any timing, the
// two tables of the standard and the Swiss baselines, and
// the sizes every table benchmark runs at.
#ifndef VELMORA_BENCH_VERSIONING_BENCH_DATA_H_
#define VELMORA_BENCH_VERSIONING_BENCH_DATA_H_

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "velmora/platform/system/unicode_string.h"

namespace versioning_bench {

// The records of one benchmark, each text in the forms the implementations take: 22-character
// source ids of the shape exchanged data gives them (a unique part and random characters of the
// same alphabet), dates of 19 characters and short target ids.
struct Records {
  explicit Records(std::size_t count) {
    static const char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";
    std::mt19937_64 random(20240501);
    for (std::size_t i = 0; i < count; ++i) {
      std::string source(22, '0');
      std::size_t unique = i;
      for (std::size_t c = 0; c < 5; ++c, unique /= 64) source[8 + c] = kAlphabet[unique % 64];
      for (std::size_t c = 0; c < 22; ++c) {
        if (c < 8 || c >= 13) source[c] = kAlphabet[random() % 64];
      }
      char date[32];
      std::snprintf(date, sizeof(date), "2024-%02u-%02uT%02u:%02u:%02u", static_cast<unsigned>(i % 12 + 1),
                    static_cast<unsigned>(i % 28 + 1), static_cast<unsigned>(i % 24), static_cast<unsigned>(i % 60),
                    static_cast<unsigned>(i / 60 % 60));
      sources.push_back(source);
      dates.emplace_back(date);
      targets.push_back("#" + std::to_string(i + 1));
    }
    for (std::size_t i = 0; i < count; ++i) {
      sourceTexts.emplace_back(sources[i].c_str());
      dateTexts.emplace_back(dates[i].c_str());
      targetTexts.emplace_back(targets[i].c_str());
    }
  }
  std::size_t size() const { return sources.size(); }

  // The record's line of the table file, line end included.
  std::string Line(std::size_t i) const { return sources[i] + "    " + dates[i] + "    " + targets[i] + "\n"; }

  std::vector<std::string> sources, dates, targets;
  std::vector<ORVUnicodeString> sourceTexts, dateTexts, targetTexts;
};

// The table as the standard library would hold it, each text once: the source map owns the
// records, the target map finds a record's source key by a view of its target.
struct StdTable {
  struct Entry {
    std::string date;
    std::string target;
  };
  std::unordered_map<std::string, Entry> bySource;
  std::unordered_map<std::string_view, const std::string*> byTarget;

  // Places a record as the versioning table does: it replaces any record with its source or
  // its target.
  void Place(std::string source, std::string date, std::string target) {
    const auto sameTarget = byTarget.find(target);
    if (sameTarget != byTarget.end() && *sameTarget->second != source) {
      const std::string* other = sameTarget->second;
      byTarget.erase(sameTarget);
      bySource.erase(*other);
    }
    const auto placed = bySource.try_emplace(std::move(source));
    if (!placed.second) byTarget.erase(placed.first->second.target);
    placed.first->second = Entry{std::move(date), std::move(target)};
    byTarget.insert_or_assign(placed.first->second.target, &placed.first->first);
  }
};

// The same table over Swiss tables, which move their elements: each map holds its own copies.
struct AbslTable {
  struct Entry {
    std::string date;
    std::string target;
  };
  absl::flat_hash_map<std::string, Entry> bySource;
  absl::flat_hash_map<std::string, std::string> byTarget;

  void Place(std::string source, std::string date, std::string target) {
    const auto sameTarget = byTarget.find(target);
    if (sameTarget != byTarget.end() && sameTarget->second != source) {
      bySource.erase(sameTarget->second);
      byTarget.erase(sameTarget);
    }
    const auto placed = bySource.try_emplace(source);
    if (!placed.second) byTarget.erase(placed.first->second.target);
    byTarget.insert_or_assign(target, std::move(source));
    placed.first->second = Entry{std::move(date), std::move(target)};
  }
};

// 10^4 to 10^6 records; 10^7 too when VELMORA_BENCH_LARGE is set, as such a run takes minutes.
inline void TableSizes(benchmark::internal::Benchmark* benchmark) {
  for (int n = 10000; n <= 1000000; n *= 10) benchmark->Arg(n);
  if (std::getenv("VELMORA_BENCH_LARGE") != nullptr) benchmark->Arg(10000000);
}

}  // namespace versioning_bench

#endif  // VELMORA_BENCH_VERSIONING_BENCH_DATA_H_
