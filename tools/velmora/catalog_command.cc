// `velmora catalog`: runs the module's registration list through the runtime and prints what
// each function registered, in place order.
#include <cstdio>

#include "tools/velmora/commands.h"
#include "velmora/velmora.h"

namespace velmora_tool {

int RunCatalog() {
  // The module is loaded with the tool; touching an export keeps the link from dropping it.
  if (ORVModuleMarker_Velmora() != 1) return 1;
  const int before = ORVRegistrationCount();
  const int called = ORVRunModuleRegistrations();
  const int after = ORVRegistrationCount();
  std::printf("%-5s  %-8s  %-78s  %s\n", "Place", "Kind", "Class name", "IID");
  for (int index = before; index < after; ++index) {
    ORVRegistrationRecord record;
    if (!ORVRegistrationAt(index, record)) break;
    const std::string iid = ORVGuidToString(record.iid);
    if (record.isBinding) {
      std::printf("%5d  %-8s  %-78s  %s\n", index - before + 1, "tie",
                  (std::string(record.className) + " -> " + record.interfaceName).c_str(), iid.c_str());
    } else {
      std::printf("%5d  %-8s  %-78s  %s\n", index - before + 1, "iface", record.interfaceName, iid.c_str());
    }
  }
  std::printf("%d registration functions run, %d entries registered\n", called, after - before);
  return called == after - before ? 0 : 1;
}

}  // namespace velmora_tool
