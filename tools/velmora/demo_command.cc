// SPDX-License-Identifier: Apache-2.0
// `velmora demo [--keep DIR]`: a converter's re-export, run twice on the demo model in a
// temporary directory given to the module as "ORVTemp". Each exchange reads the versioning
// table the previous one wrote, looks every element up (unchanged, outdated or new), stores what
// must be stored, deletes what left the model, maps each input entity to its effectivity element
// in the applicative data mapping and reports through the exchange report to the console report.
// Then the table the second exchange wrote is shown, and what changed between the two exports.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "tools/velmora/commands.h"
#include "tools/velmora/console_report.h"
#include "tools/velmora/demo_model.h"
#include "tools/velmora/ifc_global_id.h"
#include "tools/velmora/json_output.h"
#include "tools/velmora/scratch_directory.h"
#include "tools/velmora/system_paths.h"
#include "tools/velmora/table_json.h"
#include "tools/velmora/text_output.h"
#include "velmora/velmora.h"

namespace velmora_tool {

namespace {

constexpr char kTableName[] = "velmora-demo";

struct ExchangeCounts {
  int unchanged = 0;
  int outdated = 0;
  int added = 0;
  int removed = 0;
  int failures = 0;
};

// FNV-1a over text from seed, then mixed so that texts differing in one byte differ all over.
std::uint64_t HashOf(const std::string& text, std::uint64_t seed) {
  std::uint64_t hash = seed;
  for (const char c : text) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  hash = (hash ^ (hash >> 30)) * 0xBF58476D1CE4E5B9ull;
  hash = (hash ^ (hash >> 27)) * 0x94D049BB133111EBull;
  return hash ^ (hash >> 31);
}

// The GlobalId the demo converter gives the target object it makes for sourceId in an
// exchange: the same every run, so the demo's output can be compared.
std::string NewTargetId(const std::string& sourceId, int exchange) {
  const std::string key = std::string(kTableName) + "/" + sourceId + "/" + std::to_string(exchange);
  const std::uint64_t halves[] = {HashOf(key, 0xCBF29CE484222325ull), HashOf(key, 0x84222325CBF29CE4ull)};
  std::array<std::uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(halves[i / 8] >> (56 - 8 * (i % 8)));
  }
  return IfcGlobalIdOf(bytes);
}

// The effectivity element of element, owned by the handle; a null handle when it has none.
ORVBaseUnknown_var MakeEffectivity(const DemoElement& element) {
  const unsigned char indication = 1;
  ORVBaseUnknown* made = nullptr;
  if (element.effectivity == DemoEffectivity::kSerials) {
    auto* serials = new ORVExchangeSerialEffectivityElement(indication, "production");
    serials->SetStartNumber(element.from);
    serials->SetEndNumber(element.to);
    made = serials;
  } else if (element.effectivity == DemoEffectivity::kDates) {
    auto* dates = new ORVExchangeDateIntervalEffectivityElement(indication, "production");
    dates->SetStartDate(element.from);
    dates->SetEndDate(element.to);
    made = dates;
  }
  ORVBaseUnknown_var handle(made);
  if (made != nullptr) made->Release();
  return handle;
}

// What an effectivity element says of itself, asked through the effectivity interface alone.
std::string DescribeEffectivity(const ORVListValORVBaseUnknown_var& located) {
  if (located.Size() == 0) return "no effectivity";
  ORVIExchangeEffectivityElement_var element(located[1]);
  if (element.GetInterface() == nullptr) return "not an effectivity element";
  ORVUnicodeString start;
  ORVUnicodeString end;
  if (element->GetSerialEffectivity(start, end) == S_OK) {
    return std::string("serials ") + start.ConvertToChar() + ".." + end.ConvertToChar();
  }
  if (element->GetDateIntervalEffectivity(start, end) == S_OK) {
    return std::string("dates ") + start.ConvertToChar() + ".." + end.ConvertToChar();
  }
  return "effectivity of another kind";
}

// Ties the element's input entity to its effectivity element and reads the entity back.
std::string MapEntity(ORVDXApplicativeDataMapping& data, const DemoElement& element,
                      const ORVBaseUnknown_var& effectivity, ExchangeCounts& counts) {
  if (element.oldEntity != 0) data.AddOldIdOfModifiedEntity(element.entity, element.oldEntity);
  ORVRawCollint ids;
  ids.Append(element.entity);
  ORVRawCollint* first = &ids;
  ORVRawCollint* second = nullptr;
  ORVListValORVBaseUnknown_var handles;
  if (effectivity.GetPointer() != nullptr) handles.Append(effectivity);
  if (FAILED(data.StoreInputID(element.entity, first, second, handles))) ++counts.failures;
  ORVRawCollint locatedIds;
  first = &locatedIds;
  ORVListValORVBaseUnknown_var located;
  if (FAILED(data.LocateInputID(element.entity, first, second, located))) ++counts.failures;
  return DescribeEffectivity(located);
}

// What one element of the model went through in an exchange.
struct ElementOutcome {
  std::string status;
  const DemoElement* element = nullptr;
  std::string targetId;
  std::string detail;
};

// A record deleted because its element left the model.
struct RemovedRecord {
  std::string sourceId;
  std::string targetId;
};

// What one export did, printed once it is over.
struct ExchangeResult {
  int exchange = 0;
  std::size_t modelSize = 0;
  bool hadTable = false;
  int recordsRead = 0;
  std::vector<ElementOutcome> elements;
  std::vector<RemovedRecord> removed;
  ExchangeCounts counts;
  std::vector<int> mappedIds;
  // (new entity, old entity) for the entities the host gave a new id.
  std::vector<std::pair<int, int>> oldIds;
};

// Looks the element up in the table, stores what must be stored, and maps its input entity.
ElementOutcome ExportElement(ORVMOVRVersioningMapping& versioning, ORVDXApplicativeDataMapping& data,
                             const DemoElement& element, int exchange, std::vector<ORVBaseUnknown_var>& effectivities,
                             ExchangeCounts& counts) {
  ORVUnicodeString targetId;
  const HRESULT found = versioning.LocateInputElementInVersioningTable(element.sourceId, element.date, targetId);
  unsigned char needToStore = 0;
  versioning.NeedToStore(needToStore);
  const std::string storedTarget = targetId.ConvertToChar();
  ElementOutcome outcome;
  outcome.element = &element;
  std::string note;
  if (found == S_OK) {
    ++counts.unchanged;
    outcome.status = "unchanged";
    note = "keeps its target";
  } else if (found == S_FALSE) {
    ++counts.outdated;
    outcome.status = "outdated";
    note = element.formerType != nullptr
               ? std::string("was ") + element.formerType + " " + storedTarget + ": a new target object"
               : "stored again, keeps its target";
  } else {
    ++counts.added;
    outcome.status = "new";
    note = "a new target object";
  }
  // A new element, or one rebuilt as another type, gets a new target object; others keep theirs.
  if (found != S_OK && (found != S_FALSE || element.formerType != nullptr)) {
    targetId = NewTargetId(element.sourceId, exchange).c_str();
  }
  if (needToStore != 0 && versioning.StoreElementInVersioningTable(element.sourceId, element.date, targetId) != S_OK) {
    ++counts.failures;
  }
  effectivities.push_back(MakeEffectivity(element));
  outcome.detail = MapEntity(data, element, effectivities.back(), counts) + "; " + note;
  outcome.targetId = targetId.ConvertToChar();
  return outcome;
}

// Deletes the records of the elements that are no longer in the model.
std::vector<RemovedRecord> RemoveLeftElements(ORVMOVRVersioningMapping& versioning,
                                              const std::vector<DemoElement>& model, ExchangeCounts& counts) {
  std::vector<RemovedRecord> removed;
  ORVListValORVUnicodeString stored;
  versioning.GetListOFSourceUIDs(stored);
  for (int position = 1; position <= stored.Size(); ++position) {
    ORVUnicodeString sourceId = stored[position];
    const bool inModel = std::any_of(model.begin(), model.end(),
                                     [&](const DemoElement& element) { return sourceId == element.sourceId; });
    if (inModel) continue;
    ORVUnicodeString targetId;
    versioning.LocateInputElementInVersioningTable(sourceId, "", targetId);
    if (FAILED(versioning.DeleteElementFromTable(targetId, sourceId))) ++counts.failures;
    removed.push_back({sourceId.ConvertToChar(), targetId.ConvertToChar()});
    ++counts.removed;
  }
  return removed;
}

// Marks the applicative data mapping complete and reads back every entity it mapped, sorted.
std::vector<int> MappedEntities(ORVDXApplicativeDataMapping& data) {
  const unsigned char complete = 1;
  data.SetCompleteTable(complete);
  ORVRawCollint mapped;
  data.GetAllMappedId(mapped);
  std::vector<int> ids;
  for (int position = 1; position <= mapped.Size(); ++position) ids.push_back(mapped[position]);
  std::sort(ids.begin(), ids.end());
  return ids;
}

void ReportExchange(ExchangeResult& result) {
  ExchangeCounts& counts = result.counts;
  const std::string message = "exchange " + std::to_string(result.exchange) + " of " + kTableName + ": " +
                              std::to_string(counts.unchanged) + " unchanged, " + std::to_string(counts.outdated) +
                              " outdated, " + std::to_string(counts.added) + " new, " + std::to_string(counts.removed) +
                              " removed";
  if (FAILED(ORVDataExchangeReport::GetInstance()->PutMessageInReport(message.c_str()))) ++counts.failures;
}

void PrintExchange(const ExchangeResult& result);

// One export of version `exchange` of the model: the table read, every element exported, the
// left ones deleted, the table written back and the exchange reported. The text form prints
// the exchange before the module prints its record count as it writes the table; in JSON the
// module's lines go to standard error, standard output holding the JSON alone.
ExchangeResult RunExchange(int exchange, const std::string& tablePath, OutputFormat format) {
  const std::vector<DemoElement>& model = DemoModel(exchange);
  ExchangeResult result;
  result.exchange = exchange;
  result.modelSize = model.size();
  std::error_code unknown;
  result.hadTable = std::filesystem::exists(PathFromUtf8(tablePath), unknown);
  ORVMOVRVersioningMapping* versioning = ORVMOVRVersioningMapping::CreateInstance();
  ORVUnicodeString exchangeType = "MOVR_DSP_IFC";
  versioning->CreateVersioningTable(kTableName, exchangeType);
  ORVListValORVUnicodeString read;
  versioning->GetListOFSourceUIDs(read);
  result.recordsRead = read.Size();

  ORVDXApplicativeDataMapping* data = ORVDXApplicativeDataMapping::CreateInstance();
  // The mapping keeps its objects without a reference: their handles live through the exchange.
  std::vector<ORVBaseUnknown_var> effectivities;
  for (const DemoElement& element : model) {
    result.elements.push_back(ExportElement(*versioning, *data, element, exchange, effectivities, result.counts));
    if (element.oldEntity != 0) result.oldIds.emplace_back(element.entity, element.oldEntity);
  }
  result.removed = RemoveLeftElements(*versioning, model, result.counts);
  result.mappedIds = MappedEntities(*data);
  ORVDXApplicativeDataMapping::DeleteInstance();

  if (format == OutputFormat::kText) {
    PrintExchange(result);
    versioning->CloseVersioningTable(kTableName, 0);
  } else {
    const StandardOutputToErrors moduleMessages;
    versioning->CloseVersioningTable(kTableName, 0);
  }
  ORVMOVRVersioningMapping::DeleteInstance();
  std::fflush(stdout);
  ReportExchange(result);
  return result;
}

void PrintExchange(const ExchangeResult& result) {
  const std::string found =
      result.hadTable ? std::string("table ") + kTableName + ".txt read (and consumed): " +
                            CountOf(static_cast<std::size_t>(result.recordsRead), "element record", "element records")
                      : std::string("no table ") + kTableName + ".txt yet: a first export";
  std::printf("Exchange %d: model version %d, %zu elements; %s\n", result.exchange, result.exchange, result.modelSize,
              found.c_str());
  for (const ElementOutcome& outcome : result.elements) {
    const DemoElement& element = *outcome.element;
    std::printf("  %-9s  %-9s  %-16s  %-9s  #%d  %s  %s\n", outcome.status.c_str(), element.sourceId, element.date,
                element.ifcType, element.entity, outcome.targetId.c_str(), outcome.detail.c_str());
  }
  for (const RemovedRecord& removed : result.removed) {
    std::printf("  %-9s  %-9s  %-16s  %-9s  %-3s  %s  %s\n", "removed", removed.sourceId.c_str(), "", "", "",
                removed.targetId.c_str(), "no longer in the model: deleted from the table");
  }
  const ExchangeCounts& counts = result.counts;
  std::printf("  %d unchanged, %d outdated, %d new, %d removed\n", counts.unchanged, counts.outdated, counts.added,
              counts.removed);
  std::string list;
  for (const int id : result.mappedIds) list += " #" + std::to_string(id);
  for (const auto& [entity, oldEntity] : result.oldIds) {
    list += " (#" + std::to_string(oldEntity) + " is the old id of #" + std::to_string(entity) + ")";
  }
  std::printf("  applicative data mapping: %s mapped:%s\n",
              CountOf(result.mappedIds.size(), "entity", "entities").c_str(), list.c_str());
}

Json ExchangeJson(const ExchangeResult& result) {
  Json elements = Json::array();
  for (const ElementOutcome& outcome : result.elements) {
    const DemoElement& element = *outcome.element;
    elements.push_back(Json{{"status", outcome.status},
                            {"source_id", element.sourceId},
                            {"date", element.date},
                            {"ifc_type", element.ifcType},
                            {"entity", element.entity},
                            {"target_id", outcome.targetId},
                            {"detail", outcome.detail}});
  }
  for (const RemovedRecord& removed : result.removed) {
    elements.push_back(Json{{"status", "removed"}, {"source_id", removed.sourceId}, {"target_id", removed.targetId}});
  }
  Json oldIds = Json::array();
  for (const auto& [entity, oldEntity] : result.oldIds) oldIds.push_back(Json{{"entity", entity}, {"old", oldEntity}});
  const ExchangeCounts& counts = result.counts;
  return Json{{"exchange", result.exchange},
              {"model_elements", result.modelSize},
              {"table_read", result.hadTable},
              {"records_read", result.recordsRead},
              {"elements", std::move(elements)},
              {"counts",
               {{"unchanged", counts.unchanged},
                {"outdated", counts.outdated},
                {"new", counts.added},
                {"removed", counts.removed}}},
              {"mapped_entities", result.mappedIds},
              {"old_ids", std::move(oldIds)}};
}

bool CopyFile(const std::string& from, const std::string& to) {
  std::error_code error;
  return std::filesystem::copy_file(PathFromUtf8(from), PathFromUtf8(to),
                                    std::filesystem::copy_options::overwrite_existing, error) &&
         !error;
}

// Why the tables cannot be kept in directory, "" when they can: it must be a directory that
// takes a new file. Checked before the demo runs, so that a wrong --keep costs nothing.
std::string CannotKeepIn(const std::string& directory) {
  const std::filesystem::path folder = PathFromUtf8(directory);
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(folder, error);
  if (error) {
    // The system's cause, told in the C runtime's words on every system.
    const std::error_condition cause = error.default_error_condition();
    return cause.category() == std::generic_category() ? std::strerror(cause.value()) : error.message();
  }
  if (!std::filesystem::exists(status)) return std::strerror(ENOENT);
  if (!std::filesystem::is_directory(status)) return std::strerror(ENOTDIR);
  const std::filesystem::path probe = folder / ".velmora-demo-keep-check";
  errno = 0;
  std::FILE* file = OpenFile(probe, "wb");
  if (file == nullptr) return std::strerror(errno != 0 ? errno : EACCES);
  std::fclose(file);
  std::filesystem::remove(probe, error);
  return "";
}

}  // namespace

int RunDemo(const std::string& keepDirectory, OutputFormat format) {
  if (!keepDirectory.empty()) {
    const std::string cause = CannotKeepIn(keepDirectory);
    if (!cause.empty()) {
      std::fprintf(stderr, "velmora demo: cannot keep the tables in %s: %s\n", keepDirectory.c_str(), cause.c_str());
      return kExitTrouble;
    }
  }
  ScratchDirectory directory("velmora-demo");
  if (directory.path().empty()) {
    std::fprintf(stderr, "velmora demo: cannot create a temporary directory\n");
    return kExitTrouble;
  }
  EnvironmentSetting temp("ORVTemp", directory.path());
  if (!temp.ok() || FAILED(RegisterConsoleReport())) {
    std::fprintf(stderr, "velmora demo: cannot set up the exchange\n");
    return kExitTrouble;
  }
  const std::string tablePath = directory.path() + "/" + kTableName + ".txt";
  std::vector<std::string> exports;
  Json exchanges = Json::array();
  int failures = 0;
  for (int exchange = 1; exchange <= 2; ++exchange) {
    if (exchange > 1 && format == OutputFormat::kText) std::printf("\n");
    const ExchangeResult result = RunExchange(exchange, tablePath, format);
    failures += result.counts.failures;
    if (format == OutputFormat::kJson) exchanges.push_back(ExchangeJson(result));
    // Kept aside: the next exchange consumes the table.
    exports.push_back(directory.path() + "/export-" + std::to_string(exchange) + ".txt");
    if (!CopyFile(tablePath, exports.back())) ++failures;
  }

  if (format == OutputFormat::kJson) {
    Json table;
    Json diff;
    std::string error;
    if (!TableRecordsJson(tablePath, table, error) || !TableDiffJson(exports[0], exports[1], diff, error)) {
      std::fprintf(stderr, "velmora demo: %s\n", error.c_str());
      ++failures;
    }
    if (!PrintJson(Json{{"exchanges", std::move(exchanges)}, {"table", std::move(table)}, {"diff", std::move(diff)}},
                   stdout)) {
      ++failures;
    }
  } else {
    std::printf("\nThe table exchange 2 wrote (velmora table show %s.txt):\n", kTableName);
    std::fflush(stdout);
    if (RunTableShow(tablePath, OutputFormat::kText) != kExitSuccess) ++failures;
    std::printf("\nWhat changed from export 1 to export 2 (velmora table diff):\n");
    std::fflush(stdout);
    // A changed target id is what the diff reports with its exit code; here it is expected.
    if (RunTableDiff(exports[0], exports[1], OutputFormat::kText) == kExitTrouble) ++failures;
  }

  if (!keepDirectory.empty()) {
    for (std::size_t i = 0; i < exports.size(); ++i) {
      const std::string kept = keepDirectory + "/" + kTableName + "-export-" + std::to_string(i + 1) + ".txt";
      if (!CopyFile(exports[i], kept)) {
        std::fprintf(stderr, "velmora demo: cannot copy the table to %s\n", kept.c_str());
        ++failures;
      }
    }
  }
  const ORVDataExchangeReport::ExchangeStatus status =
      failures == 0 ? ORVDataExchangeReport::ExchangeSucceeded : ORVDataExchangeReport::ExchangeFailed;
  const HRESULT reported =
      ORVDataExchangeReport::GetInstance()->PutReportStatus("2 exchanges of velmora-demo", status, 2);
  return failures == 0 && SUCCEEDED(reported) ? kExitSuccess : kExitFound;
}

}  // namespace velmora_tool
