// SPDX-License-Identifier: Apache-2.0
// What the versioning benchmarks share: the records' texts, built once before any timing, in the
// shapes of identifiers that exchanges give them; the two tables of the standard and the Swiss
// baselines, which hold each record as the library does (its three texts in one allocation, in
// an arena when loaded);
// and the sizes every table benchmark runs at.
#ifndef VELMORA_BENCH_VERSIONING_BENCH_DATA_H_
#define VELMORA_BENCH_VERSIONING_BENCH_DATA_H_

#include <absl/container/flat_hash_map.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "bench/bench_support.h"
#include "velmora/platform/system/unicode_string.h"

namespace versioning_bench {

// The shapes of a record's identifiers.
enum class IdForm {
  // 22-character source ids of the GlobalId alphabet, short "#n" targets.
  kGlobalIdSources,
  // What converters store: 36-character UUID source ids, 22-character GlobalId targets.
  kUuidSources,
  // What converters of step files store: "#1234" source ids, 22-character GlobalId targets.
  kStepSources,
};

// The GlobalId alphabet, 64 characters.
inline constexpr char kGlobalIdAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz_$";

// A 22-character GlobalId, unique for each i: random characters around five that spell i.
inline std::string GlobalId(std::size_t i, std::mt19937_64& random) {
  std::string id(22, '0');
  for (std::size_t c = 0; c < 22; ++c) id[c] = kGlobalIdAlphabet[random() % 64];
  std::size_t unique = i;
  for (std::size_t c = 0; c < 5; ++c, unique /= 64) id[8 + c] = kGlobalIdAlphabet[unique % 64];
  return id;
}

// A 36-character UUID in its usual text form, unique for each i (its first eight digits spell i).
inline std::string Uuid(std::size_t i, std::mt19937_64& random) {
  static const char kHex[] = "0123456789abcdef";
  std::string id(36, '-');
  for (std::size_t c = 0; c < 36; ++c) {
    if (c != 8 && c != 13 && c != 18 && c != 23) id[c] = kHex[random() % 16];
  }
  for (std::size_t c = 0, unique = i; c < 8; ++c, unique /= 16) id[7 - c] = kHex[unique % 16];
  id[14] = '4';  // version 4
  return id;
}

// The records of one benchmark, each text in the forms the implementations take; dates are the
// 19 characters of ISO 8601 date and time.
struct Records {
  explicit Records(std::size_t count, IdForm form = IdForm::kGlobalIdSources) {
    std::mt19937_64 random(20240501);
    for (std::size_t i = 0; i < count; ++i) {
      char date[32];
      std::snprintf(date, sizeof(date), "2024-%02u-%02uT%02u:%02u:%02u", static_cast<unsigned>(i % 12 + 1),
                    static_cast<unsigned>(i % 28 + 1), static_cast<unsigned>(i % 24), static_cast<unsigned>(i % 60),
                    static_cast<unsigned>(i / 60 % 60));
      dates.emplace_back(date);
      switch (form) {
        case IdForm::kGlobalIdSources:
          sources.push_back(GlobalId(i, random));
          targets.push_back("#" + std::to_string(i + 1));
          break;
        case IdForm::kUuidSources:
          sources.push_back(Uuid(i, random));
          targets.push_back(GlobalId(i, random));
          break;
        case IdForm::kStepSources:
          sources.push_back("#" + std::to_string(i + 1));
          targets.push_back(GlobalId(i, random));
          break;
      }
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

// Where a loading baseline puts its records' texts, as the library's reader puts its records:
// blocks of 16 KiB doubling up to 1 MiB, taken in order and freed all together with the table.
class TextArena {
 public:
  char* Allocate(std::size_t bytes) {
    if (bytes > left_) {
      if (blocks_.size() < kDoublings) blockBytes_ = kFirstBlock << blocks_.size();
      const std::size_t size = bytes > blockBytes_ ? bytes : blockBytes_;
      blocks_.push_back(std::make_unique<char[]>(size));
      next_ = blocks_.back().get();
      left_ = size;
    }
    char* piece = next_;
    next_ += bytes;
    left_ -= bytes;
    return piece;
  }

 private:
  static constexpr std::size_t kFirstBlock = std::size_t{16} << 10;
  static constexpr std::size_t kDoublings = 7;  // 16 KiB .. 1 MiB
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t blockBytes_ = kFirstBlock;
  char* next_ = nullptr;
  std::size_t left_ = 0;
};

// A record of the baselines: its three texts in one allocation, as the library's record keeps
// them, so that a store makes the same one allocation per record; or, from a loaded file, in the
// table's arena, as the library's reader makes them. The texts stay where they are when the
// record moves, so views of them can key the maps.
class Record {
 public:
  Record(std::string_view source, std::string_view date, std::string_view target, TextArena* arena = nullptr)
      : text_(arena != nullptr ? arena->Allocate(source.size() + date.size() + target.size())
                               : new char[source.size() + date.size() + target.size()]),
        owned_(arena == nullptr),
        sourceLength_(static_cast<std::uint32_t>(source.size())),
        dateLength_(static_cast<std::uint32_t>(date.size())),
        targetLength_(static_cast<std::uint32_t>(target.size())) {
    std::memcpy(text_, source.data(), source.size());
    std::memcpy(text_ + sourceLength_, date.data(), date.size());
    std::memcpy(text_ + sourceLength_ + dateLength_, target.data(), target.size());
  }
  Record(Record&& other) noexcept
      : text_(std::exchange(other.text_, nullptr)),
        owned_(other.owned_),
        sourceLength_(other.sourceLength_),
        dateLength_(other.dateLength_),
        targetLength_(other.targetLength_) {}
  Record& operator=(Record&& other) noexcept {
    if (this != &other) {
      Release();
      text_ = std::exchange(other.text_, nullptr);
      owned_ = other.owned_;
      sourceLength_ = other.sourceLength_;
      dateLength_ = other.dateLength_;
      targetLength_ = other.targetLength_;
    }
    return *this;
  }
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  ~Record() { Release(); }

  std::string_view Source() const { return std::string_view(text_, sourceLength_); }
  std::string_view Date() const { return std::string_view(text_ + sourceLength_, dateLength_); }
  std::string_view Target() const { return std::string_view(text_ + sourceLength_ + dateLength_, targetLength_); }

 private:
  void Release() {
    if (owned_) delete[] text_;
    text_ = nullptr;
  }
  char* text_;
  bool owned_;
  std::uint32_t sourceLength_;
  std::uint32_t dateLength_;
  std::uint32_t targetLength_;
};

// The table over two maps of one kind: the source map owns the records, keyed by a view of
// their source id; the target map gives a record's source id by a view of its target id. The
// arena, declared first, outlives the records in it.
template <template <class...> class Map>
struct BaselineTable {
  TextArena arena;
  Map<std::string_view, Record> bySource;
  Map<std::string_view, std::string_view> byTarget;

  // Room for count records, as the library's reader makes from the file's size.
  void Reserve(std::size_t count) {
    bySource.reserve(count);
    byTarget.reserve(count);
  }

  // Places a record as the versioning table does: it replaces any record with its source or
  // its target. One search of each map when neither is taken. A record read from a file has its
  // texts in the arena (fromFile), a stored one on the heap.
  void Place(std::string_view source, std::string_view date, std::string_view target, bool fromFile = false) {
    Record record(source, date, target, fromFile ? &arena : nullptr);
    auto placed = bySource.try_emplace(record.Source(), std::move(record));
    if (!placed.second) {
      // The key views the old record's text: the pair goes, and the new record takes its place.
      byTarget.erase(placed.first->second.Target());
      bySource.erase(placed.first);
      placed = bySource.try_emplace(record.Source(), std::move(record));
    }
    const Record& stored = placed.first->second;
    const auto targeted = byTarget.try_emplace(stored.Target(), stored.Source());
    if (!targeted.second) {
      const auto other = bySource.find(targeted.first->second);
      byTarget.erase(targeted.first);
      bySource.erase(other);
      byTarget.try_emplace(stored.Target(), stored.Source());
    }
  }
};

template <class... Arguments>
using StdUnorderedMap = std::unordered_map<Arguments...>;
template <class... Arguments>
using AbslFlatHashMap = absl::flat_hash_map<Arguments...>;
using StdTable = BaselineTable<StdUnorderedMap>;
using AbslTable = BaselineTable<AbslFlatHashMap>;

// The file's one line buffer, as the table reader has it: 256 bytes and the NUL.
inline constexpr int kLineBuffer = 257;

// Splits a line at its two "    " separators, without its line end, and places the record.
template <class Table>
inline void PlaceLine(Table& table, std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  const std::size_t first = line.find("    ");
  if (first == std::string_view::npos) return;
  const std::size_t second = line.find("    ", first + 4);
  if (second == std::string_view::npos) return;
  table.Place(line.substr(0, first), line.substr(first + 4, second - first - 4), line.substr(second + 4), true);
}

// The lines read before the table is sized, and the records a file of fileBytes holds when its
// lines are as long as those: the library's reader sizes its indexes the same way.
inline constexpr std::size_t kSampleLines = 256;
inline std::size_t EstimatedRecords(std::uintmax_t fileBytes, std::size_t lines, std::size_t bytes) {
  return bytes == 0 ? 0 : static_cast<std::size_t>(fileBytes / bytes * lines + fileBytes % bytes * lines / bytes);
}

using SizeList = std::vector<std::int64_t>;

// 10^4 and 10^6 records; 10^5 and 10^7 too among the long sizes, as such a run takes minutes.
inline SizeList TableSizeList() { return SizeList(bench_support::TableSizes()); }

// 10^3, 10^4 and 10^6 records, for the identifiers converters store; 10^5 too among the long
// sizes.
inline SizeList ConverterSizeList() {
  SizeList sizes;
  for (const std::int64_t n : {1000, 10000, 100000, 1000000}) {
    if (n != 100000 || bench_support::LongSizes()) sizes.push_back(n);
  }
  return sizes;
}

// The sizes of a work that no figure is read from beyond 10^4: the larger ones only among the
// long sizes.
inline SizeList UpTo10000(SizeList sizes) {
  if (!bench_support::LongSizes())
    sizes.erase(std::remove_if(sizes.begin(), sizes.end(), [](std::int64_t n) { return n > 10000; }), sizes.end());
  return sizes;
}

inline void AddSizes(benchmark::internal::Benchmark* benchmark, const SizeList& sizes) {
  for (const std::int64_t n : sizes) benchmark->Arg(n);
}
inline void TableSizes(benchmark::internal::Benchmark* benchmark) { AddSizes(benchmark, TableSizeList()); }
inline void ConverterSizes(benchmark::internal::Benchmark* benchmark) { AddSizes(benchmark, ConverterSizeList()); }

// The id forms with their own benchmarks beside the first one, and the suffix of their names.
struct ConverterForm {
  IdForm form;
  const char* suffix;
};
inline constexpr ConverterForm kConverterForms[] = {{IdForm::kUuidSources, "/UuidToGlobalId"},
                                                    {IdForm::kStepSources, "/StepToGlobalId"}};

}  // namespace versioning_bench

#endif  // VELMORA_BENCH_VERSIONING_BENCH_DATA_H_
