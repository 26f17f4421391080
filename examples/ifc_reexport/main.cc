// SPDX-License-Identifier: Apache-2.0
// IFC re-export through the versioning table: the same building model exported twice, the
// second time after some of its elements changed. The table that the first export leaves in
// "ORVTemp" tells the second one which elements are unchanged (they keep their GlobalId and are
// not stored again), which are outdated (exported again under the same GlobalId, with their new
// date) and which are new (they get a new GlobalId). A third export starts from a table that
// another converter wrote, whose targets are not all GlobalIds: those elements get a GlobalId,
// and the table keeps it for the next export.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <velmora/velmora.h>

#include "global_id.h"
#include "scratch_directory.h"

namespace {

// One element of the host's model: its persistent identifier and its last modification date.
// Dates are compared as text, so they are written "YYYY-MM-DDThh:mm:ss", whose text order is
// their time order.
struct SourceElement {
  const char* id;
  const char* modified;
};

// The table is kept per document: its file is "ORVTemp" + "/" + document + ".txt".
constexpr char kBuildingA[] = "Building-A";
constexpr char kBuildingB[] = "Building-B";

enum class Change { kUnchanged, kOutdated, kNew, kNewGlobalId };

const char* ChangeName(Change change) {
  switch (change) {
    case Change::kUnchanged:
      return "unchanged";
    case Change::kOutdated:
      return "outdated";
    case Change::kNew:
      return "new";
    case Change::kNewGlobalId:
      return "re-id";
  }
  return "?";
}

// Looks the element up and records in the table what its IfcProduct gets: the stored GlobalId
// for an element seen before, a new one otherwise. Returns false when the table refused it.
//
// The lookup sets what NeedToStore answers: no for an element found up to date, yes otherwise.
// A store is refused while the answer is no, so an element found up to date whose stored target
// is not a GlobalId (a table written by another converter) cannot be stored again with a new
// one: ReplaceElementFromTable gives its record the new target and keeps its date. When that
// element is also outdated, the store that follows records its new date.
bool Classify(ORVMOVRVersioningMapping& table, const SourceElement& element, GlobalIdMaker& ids,
              ORVUnicodeString& globalId, Change& change) {
  ORVUnicodeString stored;
  HRESULT found = table.LocateInputElementInVersioningTable(element.id, element.modified, stored);
  if (found == E_FAIL) {
    change = Change::kNew;
    globalId = ids.Next().c_str();
  } else if (IsGlobalId(stored.ConvertToChar())) {
    change = found == S_OK ? Change::kUnchanged : Change::kOutdated;
    globalId = stored;
  } else {
    change = Change::kNewGlobalId;
    globalId = ids.Next().c_str();
    if (table.ReplaceElementFromTable(stored, element.id, globalId) != S_OK) return false;
  }
  unsigned char needToStore = 0;
  table.NeedToStore(needToStore);
  return needToStore == 0 || table.StoreElementInVersioningTable(element.id, element.modified, globalId) == S_OK;
}

void PrintTableFile(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) {
    std::printf("  (no table file)\n");
    return;
  }
  for (std::string line; std::getline(in, line);) {
    std::printf("  %s\n", line.c_str());
  }
}

// One export of the model of document. Returns false when the table could not be read,
// refused an element, or does not give back an element's GlobalId.
bool Export(int exchange, const char* document, const std::vector<SourceElement>& model, GlobalIdMaker& ids,
            const std::filesystem::path& directory) {
  const std::filesystem::path tableFile = directory / (std::string(document) + ".txt");
  ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::CreateInstance();
  ORVUnicodeString exchangeType = ORVExchangeTypeIfc;
  // Reads the previous export's table. Its file stays in place until CloseVersioningTable has
  // put the new table there, so an exchange that is killed before its close leaves the old
  // table for the next exchange of the document.
  bool previous = std::filesystem::exists(tableFile);
  HRESULT read = table->CreateVersioningTable(document, exchangeType);
  if (previous && read != 0) {
    std::printf("export %d: the table of %s could not be read (result %ld)\n", exchange, document,
                static_cast<long>(read));
    ORVMOVRVersioningMapping::DeleteInstance();
    return false;
  }
  std::printf("export %d: %s\n", exchange,
              previous ? "table of the previous export read" : "no table from a previous export");

  bool stored = true;
  std::vector<std::string> globalIds;
  for (const SourceElement& element : model) {
    ORVUnicodeString globalId;
    Change change = Change::kNew;
    if (!Classify(*table, element, ids, globalId, change)) {
      std::printf("export %d: the table refused %s\n", exchange, element.id);
      stored = false;
    }
    // Here the converter writes the IfcProduct of the element, with globalId as its GlobalId.
    std::printf("export %d: %-9s %s -> %s\n", exchange, ChangeName(change), element.id, globalId.ConvertToChar());
    globalIds.emplace_back(globalId.ConvertToChar());
  }

  // The other way round: an IFC file that comes back names its products by GlobalId, and each
  // one the export wrote must lead back to its element.
  for (std::size_t i = 0; i < model.size(); ++i) {
    ORVUnicodeString sourceId;
    if (table->LocateOutputElementInVersioningTable(globalIds[i].c_str(), sourceId) != S_OK ||
        std::string(sourceId.ConvertToChar()) != model[i].id) {
      std::printf("export %d: GlobalId %s does not lead back to %s\n", exchange, globalIds[i].c_str(), model[i].id);
      stored = false;
    } else if (i + 1 == model.size()) {
      std::printf("export %d: GlobalId %s belongs to %s\n", exchange, globalIds[i].c_str(), sourceId.ConvertToChar());
    }
  }

  // Prints the number of records and writes them back for the next export, merged with the
  // table of any export of the document that closed meanwhile.
  table->CloseVersioningTable(document, 0);
  ORVMOVRVersioningMapping::DeleteInstance();
  std::printf("export %d: table file written:\n", exchange);
  PrintTableFile(tableFile);
  return stored;
}

}  // namespace

int main() {
  ScratchDirectory directory;
  GlobalIdMaker ids(20261224);

  const std::vector<SourceElement> first = {
      {"VLM-WALL-0000000000000001", "2026-11-02T09:00:00"},
      {"VLM-DOOR-0000000000000002", "2026-11-02T09:00:00"},
      {"VLM-SLAB-0000000000000003", "2026-11-02T09:00:00"},
  };
  // The door was edited since, and a window was added.
  const std::vector<SourceElement> second = {
      {"VLM-WALL-0000000000000001", "2026-11-02T09:00:00"},
      {"VLM-DOOR-0000000000000002", "2026-12-14T16:30:00"},
      {"VLM-SLAB-0000000000000003", "2026-11-02T09:00:00"},
      {"VLM-WINDOW-00000000000004", "2026-12-14T16:35:00"},
  };

  bool stored = Export(1, kBuildingA, first, ids, directory.path());
  stored = Export(2, kBuildingA, second, ids, directory.path()) && stored;

  // Another converter exported building B before, and its table names the column and the beam
  // by its own ids, not by GlobalIds; the beam was edited since.
  std::ofstream(directory.path() / (std::string(kBuildingB) + ".txt"))
      << "VLM-COLUMN-00000000000005    2026-10-20T11:00:00    #1005\n"
         "VLM-BEAM-0000000000000006    2026-10-20T11:00:00    BEAM-6\n"
         "VLM-STAIR-000000000000007    2026-10-20T11:00:00    3hN8ZrW0v5Xg1Qe2Lk9TpA\n";
  const std::vector<SourceElement> third = {
      {"VLM-COLUMN-00000000000005", "2026-10-20T11:00:00"},
      {"VLM-BEAM-0000000000000006", "2026-12-01T10:15:00"},
      {"VLM-STAIR-000000000000007", "2026-10-20T11:00:00"},
  };
  stored = Export(3, kBuildingB, third, ids, directory.path()) && stored;
  return stored ? 0 : 1;
}
