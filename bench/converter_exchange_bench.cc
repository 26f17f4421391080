// SPDX-License-Identifier: Apache-2.0
// One whole exchange as a converter runs it, beside the same exchange written with standard
// maps. For each entity id 1..N of its input file, in file order, the converter stores what it
// located (a one-element list of ints), then looks each one up again in file order and compares
// what it finds; then, for each element, it looks its source id and date up in the versioning
// table, asks whether it must store it and stores (source id, date, target id) if so; last, it
// closes the table to its file. Three rounds, as a converter meets them:
// - `ConverterFirstExchange`: no table file yet, so every element gets stored;
// - `ConverterExchange`: the table file the exchange before wrote, so every element is up to
//   date, as in the second exchange of the same model;
// - `ConverterChangedExchange`: a table file in which every tenth element has an older date, as
//   after the model was edited, so those elements are stored again and the rest are up to date.
// The file each timed exchange starts from is put in place (or removed) with the clock stopped.
//
// The baseline: std::unordered_map<int, record of three vectors> for the mapping; for the
// versioning table the two standard maps of the versioning baselines, read with fgets into an
// arena (sized from the file), and written as the save baseline writes (a 1 MiB buffer of its
// own, a new temporary file put on the disk, renamed into place, the folder flushed).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "bench/bench_support.h"
#include "bench/versioning_bench_data.h"
#include "velmora/mapping/applicative_data_mapping.h"
#include "velmora/mapping/located_element.h"
#include "velmora/platform/system/collections.h"
#include "velmora/testing/scratch_testing.h"
#include "velmora/versioning/versioning_mapping.h"

namespace {

using versioning_bench::IdForm;
using versioning_bench::Records;

// The name of the exchange's table file, "exchange.txt" in the scratch folder.
constexpr char kTableName[] = "exchange";

// What both sides are given, built before timing: the entity ids 1..N and the versioning
// records of the same entities ("#n" source ids, ISO dates, GlobalId targets).
struct ExchangeInput {
  explicit ExchangeInput(std::size_t count) : records(count, IdForm::kStepSources) {
    for (std::size_t i = 0; i < count; ++i) ids.push_back(static_cast<int>(i + 1));
  }
  std::vector<int> ids;
  Records records;
};

// Which table file a timed exchange starts from.
enum class Round { kFirst, kRepeat, kChanged };

// Every tenth element changed since the table was written: the same records, with those
// elements' dates a year earlier.
constexpr std::size_t kChangedEvery = 10;
Records WithOlderDates(const Records& records) {
  Records older = records;
  for (std::size_t i = 0; i < older.size(); i += kChangedEvery) {
    older.dates[i].replace(0, 4, "2023");
    older.dateTexts[i] = ORVUnicodeString(older.dates[i].c_str());
  }
  return older;
}

// The elements a timed exchange of the round must find up to date.
std::size_t UpToDateIn(Round round, std::size_t count) {
  switch (round) {
    case Round::kFirst:
      return 0;
    case Round::kRepeat:
      return count;
    case Round::kChanged:
      return count - (count + kChangedEvery - 1) / kChangedEvery;
  }
  return 0;
}

// How one exchange went: the entities whose lookup found what was stored, the elements found up
// to date, and whether the table was read (after the first exchange) and written.
struct ExchangeOutcome {
  std::size_t checked = 0;
  std::size_t upToDate = 0;
  bool read = false;
  bool written = false;
};

class VelmoraExchange {
 public:
  VelmoraExchange() { ORVMOVRVersioningMapping::SetCountLineOutput(nullptr); }
  ~VelmoraExchange() {
    ORVMOVRVersioningMapping::DeleteInstance();
    ORVMOVRVersioningMapping::SetCountLineOutput(stdout);
  }
  VelmoraExchange(const VelmoraExchange&) = delete;
  VelmoraExchange& operator=(const VelmoraExchange&) = delete;

  ExchangeOutcome Run(const ExchangeInput& input) { return Run(input, input.records); }
  ExchangeOutcome Run(const ExchangeInput& input, const Records& records) {
    ExchangeOutcome outcome;
    auto* mapping = new ORVDXApplicativeDataMapping;
    ORVRawCollint list;
    list.Append(0);
    ORVRawCollint* first = &list;
    ORVRawCollint* none = nullptr;
    for (int id : input.ids) {
      list[1] = id;
      mapping->StoreInputID(id, first, none);
    }
    for (int id : input.ids) {
      LocateElembyOstraID* record = nullptr;
      if (mapping->LocateInputID(id, record) == S_OK && record->PrimaryIDs.Size() == 1 && record->PrimaryIDs[1] == id)
        ++outcome.checked;
    }

    ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::CreateInstance();
    outcome.read = table->CreateVersioningTable(name_, ORVExchangeTypeStep) == S_OK;
    for (std::size_t i = 0; i < records.size(); ++i) {
      ORVUnicodeString target;
      table->LocateInputElementInVersioningTable(records.sourceTexts[i], records.dateTexts[i], target);
      unsigned char needToStore = 1;
      table->NeedToStore(needToStore);
      if (needToStore != 0) {
        table->StoreElementInVersioningTable(records.sourceTexts[i], records.dateTexts[i], records.targetTexts[i]);
      } else {
        ++outcome.upToDate;
      }
    }
    table->CloseVersioningTable(name_, 0);
    outcome.written = table->GetLastCloseResult() == S_OK;
    delete mapping;
    return outcome;
  }

 private:
  const ORVUnicodeString name_{kTableName};
};

// The converter's own record for an entity: the mapping's two lists and its objects.
struct EntityRecord {
  std::vector<int> primary;
  std::vector<int> secondary;
  std::vector<void*> objects;
};

class StdBaselineExchange {
 public:
  explicit StdBaselineExchange(const std::string& folder)
      : folder_(folder), path_(folder + "/" + kTableName + ".txt"), temporary_(path_ + ".tmp"), buffer_(kBuffer) {}

  ExchangeOutcome Run(const ExchangeInput& input) { return Run(input, input.records); }
  ExchangeOutcome Run(const ExchangeInput& input, const Records& records) {
    ExchangeOutcome outcome;
    std::unordered_map<int, EntityRecord> mapping;
    for (int id : input.ids) mapping[id].primary.assign(1, id);
    for (int id : input.ids) {
      const auto found = mapping.find(id);
      if (found != mapping.end() && found->second.primary.size() == 1 && found->second.primary[0] == id)
        ++outcome.checked;
    }

    versioning_bench::StdTable table;
    outcome.read = Read(table);
    for (std::size_t i = 0; i < records.size(); ++i) {
      const auto found = table.bySource.find(records.sources[i]);
      const bool upToDate = found != table.bySource.end() && found->second.Date() >= records.dates[i];
      if (found != table.bySource.end()) benchmark::DoNotOptimize(found->second.Target().data());
      if (!upToDate) {
        table.Place(records.sources[i], records.dates[i], records.targets[i]);
      } else {
        ++outcome.upToDate;
      }
    }
    outcome.written = Write(table);
    return outcome;
  }

 private:
  static constexpr std::size_t kBuffer = std::size_t{1} << 20;

  // The table file read line by line into the table, sized from the file after its first lines.
  bool Read(versioning_bench::StdTable& table) const {
    std::error_code unknown;
    const std::uintmax_t fileBytes = std::filesystem::file_size(path_, unknown);
    std::FILE* stream = std::fopen(path_.c_str(), "rb");
    if (stream == nullptr) return false;
    char line[versioning_bench::kLineBuffer];
    std::size_t lines = 0;
    std::size_t bytes = 0;
    while (std::fgets(line, sizeof line, stream) != nullptr) {
      const std::string_view text(line);
      bytes += text.size();
      if (++lines == versioning_bench::kSampleLines && !unknown)
        table.Reserve(versioning_bench::EstimatedRecords(fileBytes, lines, bytes));
      versioning_bench::PlaceLine(table, text);
    }
    const bool whole = std::ferror(stream) == 0;
    std::fclose(stream);
    return whole;
  }

  // Every record's line into the buffer, written out whenever it is full, to a new temporary
  // file put on the disk and renamed over the table; then the folder's entry put on the disk.
  bool Write(const versioning_bench::StdTable& table) {
    std::FILE* stream = std::fopen(temporary_.c_str(), "wbx");
    if (stream == nullptr) return false;
    std::setvbuf(stream, nullptr, _IONBF, 0);
    bool done = true;
    std::size_t used = 0;
    const auto put = [&](std::string_view text) {
      if (used + text.size() > kBuffer) {
        done = std::fwrite(buffer_.data(), 1, used, stream) == used && done;
        used = 0;
      }
      std::memcpy(buffer_.data() + used, text.data(), text.size());
      used += text.size();
    };
    for (const auto& entry : table.bySource) {
      put(entry.second.Source());
      put("    ");
      put(entry.second.Date());
      put("    ");
      put(entry.second.Target());
      put("\n");
    }
    done = std::fwrite(buffer_.data(), 1, used, stream) == used && done;
    done = fsync(fileno(stream)) == 0 && done;
    done = std::fclose(stream) == 0 && done;
    done = std::rename(temporary_.c_str(), path_.c_str()) == 0 && done;
    const int folder = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    done = folder >= 0 && fsync(folder) == 0 && done;
    if (folder >= 0) close(folder);
    return done;
  }

  std::string folder_;
  std::string path_;
  std::string temporary_;
  std::vector<char> buffer_;
};

// The exchanges of one side, whose table file is `table`: one before timing to make the file the
// round starts from, then one per iteration, each checked.
template <class Exchange>
void RunExchanges(benchmark::State& state, Exchange& exchange, const ExchangeInput& input, Round round,
                  const std::string& table) {
  const std::size_t count = input.ids.size();
  const ExchangeOutcome first =
      round == Round::kChanged ? exchange.Run(input, WithOlderDates(input.records)) : exchange.Run(input);
  if (first.checked != count || !first.written) return state.SkipWithError("the first exchange failed");
  const std::string start = scratch_testing::ReadBytes(table);
  for (auto _ : state) {
    state.PauseTiming();
    const bool ready = round == Round::kFirst ? std::remove(table.c_str()) == 0
                                              : round == Round::kRepeat || scratch_testing::WriteBytes(table, start);
    state.ResumeTiming();
    if (!ready) return state.SkipWithError("the table file could not be put in place");
    const ExchangeOutcome outcome = exchange.Run(input);
    if (outcome.checked != count || outcome.read != (round != Round::kFirst) ||
        outcome.upToDate != UpToDateIn(round, count) || !outcome.written)
      return state.SkipWithError("an exchange did not map, read, find up to date or write every element");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <Round round>
void ConverterExchangeVelmora(benchmark::State& state) {
  const ExchangeInput input(static_cast<std::size_t>(state.range(0)));
  const scratch_testing::ScratchDirectory folder("velmora-exchange-bench", "ORVTemp");
  if (!folder.ok()) return state.SkipWithError("no scratch folder");
  VelmoraExchange exchange;
  RunExchanges(state, exchange, input, round, folder.path() + "/" + kTableName + ".txt");
}

template <Round round>
void ConverterExchangeStdBaseline(benchmark::State& state) {
  const ExchangeInput input(static_cast<std::size_t>(state.range(0)));
  const scratch_testing::ScratchDirectory folder("velmora-exchange-bench", "ORVTemp");
  if (!folder.ok()) return state.SkipWithError("no scratch folder");
  StdBaselineExchange exchange(folder.path());
  RunExchanges(state, exchange, input, round, folder.path() + "/" + kTableName + ".txt");
}

[[maybe_unused]] const bool registered = [] {
  bench_support::Register("ConverterFirstExchange", "Velmora", ConverterExchangeVelmora<Round::kFirst>);
  bench_support::Register("ConverterFirstExchange", "StdBaseline", ConverterExchangeStdBaseline<Round::kFirst>);
  bench_support::Register("ConverterExchange", "Velmora", ConverterExchangeVelmora<Round::kRepeat>);
  bench_support::Register("ConverterExchange", "StdBaseline", ConverterExchangeStdBaseline<Round::kRepeat>);
  bench_support::Register("ConverterChangedExchange", "Velmora", ConverterExchangeVelmora<Round::kChanged>);
  bench_support::Register("ConverterChangedExchange", "StdBaseline", ConverterExchangeStdBaseline<Round::kChanged>);
  return true;
}();

}  // namespace
