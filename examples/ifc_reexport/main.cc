// SPDX-License-Identifier: Apache-2.0
// IFC re-export through the versioning table: the same building model exported twice, the
// second time after some of its elements changed. The table that the first export leaves in
// "ORVTemp" tells the second one which elements are unchanged (they keep their GlobalId and are
// not stored again), which are outdated (exported again under the same GlobalId, with their new
// date) and which are new (they get a new GlobalId).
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

// The table is kept per document: its file is "ORVTemp" + "/" + kDocument + ".txt".
constexpr char kDocument[] = "Building-A";

enum class Change { kUnchanged, kOutdated, kNew };

const char* ChangeName(Change change) {
  switch (change) {
    case Change::kUnchanged:
      return "unchanged";
    case Change::kOutdated:
      return "outdated";
    case Change::kNew:
      return "new";
  }
  return "?";
}

// What the versioning table knows of an element, and the GlobalId its IFC product gets: the
// stored one for an element seen before, a new one otherwise. A stored target that is not a
// GlobalId (a table written by another tool) counts as not seen.
Change Classify(ORVMOVRVersioningMapping& table, const SourceElement& element, GlobalIdMaker& ids,
                ORVUnicodeString& globalId) {
  HRESULT found = table.LocateInputElementInVersioningTable(element.id, element.modified, globalId);
  if (found != E_FAIL && IsGlobalId(globalId.ConvertToChar())) {
    return found == S_OK ? Change::kUnchanged : Change::kOutdated;
  }
  globalId = ids.Next().c_str();
  return Change::kNew;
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

// One export of the model. Returns false when the table refused an element.
bool Export(int exchange, const std::vector<SourceElement>& model, GlobalIdMaker& ids,
            const std::filesystem::path& tableFile) {
  ORVMOVRVersioningMapping* table = ORVMOVRVersioningMapping::CreateInstance();
  ORVUnicodeString exchangeType = ORVExchangeTypeIfc;
  // Reads the previous export's table, then deletes its file: from here on the table lives in
  // memory only, until CloseVersioningTable writes it back.
  bool previous = std::filesystem::exists(tableFile);
  table->CreateVersioningTable(kDocument, exchangeType);
  std::printf("export %d: %s\n", exchange,
              !previous                            ? "no table from a previous export"
              : std::filesystem::exists(tableFile) ? "table read, its file still there"
                                                   : "table read, its file consumed");

  bool stored = true;
  ORVUnicodeString lastGlobalId;
  for (const SourceElement& element : model) {
    ORVUnicodeString globalId;
    Change change = Classify(*table, element, ids, globalId);
    // The lookup has set what NeedToStore answers: no for an unchanged element, whose record
    // stays as it is; yes for an outdated or new one, which the store records with its date.
    unsigned char needToStore = 0;
    table->NeedToStore(needToStore);
    if (needToStore != 0 && table->StoreElementInVersioningTable(element.id, element.modified, globalId) != S_OK) {
      std::printf("export %d: the table refused %s\n", exchange, element.id);
      stored = false;
    }
    // Here the converter writes the IfcProduct of the element, with globalId as its GlobalId.
    std::printf("export %d: %-9s %s -> %s\n", exchange, ChangeName(change), element.id, globalId.ConvertToChar());
    lastGlobalId = globalId;
  }

  // The other way round: an IFC file that comes back names its products by GlobalId.
  ORVUnicodeString sourceId;
  if (table->LocateOutputElementInVersioningTable(lastGlobalId, sourceId) == S_OK) {
    std::printf("export %d: GlobalId %s belongs to %s\n", exchange, lastGlobalId.ConvertToChar(),
                sourceId.ConvertToChar());
  }

  // Prints the number of records and writes them back for the next export.
  table->CloseVersioningTable(kDocument, 0);
  ORVMOVRVersioningMapping::DeleteInstance();
  std::printf("export %d: table file written:\n", exchange);
  PrintTableFile(tableFile);
  return stored;
}

}  // namespace

int main() {
  ScratchDirectory directory;
  const std::filesystem::path tableFile = directory.path() / (std::string(kDocument) + ".txt");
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

  bool stored = Export(1, first, ids, tableFile);
  stored = Export(2, second, ids, tableFile) && stored;
  return stored ? 0 : 1;
}
