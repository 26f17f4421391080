// SPDX-License-Identifier: Apache-2.0
// `velmora catalog [--format text|json]`: runs the module's registration list through the runtime
// and prints what each function registered, in place order.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/velmora/commands.h"
#include "tools/velmora/json_output.h"
#include "velmora/velmora.h"

namespace velmora_tool {

namespace {

// RunCatalog brackets the run of the registration functions with two reads of the registration
// count, copies the records in between into entries, and passes them to one of two printers. Both
// printers only format what they are given. The exit status comes last, from comparing the counts
// once the output is flushed.
struct CatalogEntry {
  int place;
  bool isBinding;
  std::string name;
  std::string iid;
};

void PrintText(const std::vector<CatalogEntry>& entries, int called) {
  std::printf("%-5s  %-8s  %-78s  %s\n", "Place", "Kind", "Class name", "IID");
  for (const CatalogEntry& entry : entries) {
    std::printf("%5d  %-8s  %-78s  %s\n", entry.place, entry.isBinding ? "tie" : "iface", entry.name.c_str(),
                entry.iid.c_str());
  }
  std::printf("%d registration functions run, %zu entries registered\n", called, entries.size());
}

void PrintAsJson(const std::vector<CatalogEntry>& entries, int called) {
  Json list = Json::array();
  for (const CatalogEntry& entry : entries) {
    list.push_back(Json{
        {"place", entry.place}, {"kind", entry.isBinding ? "tie" : "iface"}, {"name", entry.name}, {"iid", entry.iid}});
  }
  PrintJson(Json{{"functions_run", called}, {"entries", std::move(list)}}, stdout);
}

}  // namespace

int RunCatalog(OutputFormat format) {
  // The module is loaded with the tool; touching an export keeps the link from dropping it.
  if (ORVModuleMarker_Velmora() != 1) return kExitFound;
  // Records present before the run are skipped: with 3 before and 70 after, indexes 3 to 69 are
  // read and shown as places 1 to 67.
  const int before = ORVRegistrationCount();
  const int called = ORVRunModuleRegistrations();
  const int after = ORVRegistrationCount();
  std::vector<CatalogEntry> entries;
  for (int index = before; index < after; ++index) {
    ORVRegistrationRecord record;
    if (!ORVRegistrationAt(index, record)) break;
    const std::string name = record.isBinding ? std::string(record.className) + " -> " + record.interfaceName
                                              : std::string(record.interfaceName);
    entries.push_back({index - before + 1, record.isBinding != 0, name, ORVGuidToString(record.iid)});
  }
  if (format == OutputFormat::kJson) {
    PrintAsJson(entries, called);
  } else {
    PrintText(entries, called);
  }
  // Standard output is buffered, so a failed write may show only at the flush; without this check
  // a cut listing could end in success.
  if (std::fflush(stdout) != 0) return kExitTrouble;
  // All three counts must agree. A function that registers nothing, or a record that stops the
  // loop early, gives kExitFound although the listing is already printed.
  return called == after - before && static_cast<int>(entries.size()) == called ? kExitSuccess : kExitFound;
}

}  // namespace velmora_tool
