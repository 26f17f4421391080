// velmora: the module's command-line tool.
//   velmora catalog   lets the runtime run the module's registration list and prints each
//                     registered entry with its place, class name and IID.
#include <cstdio>
#include <cstring>

#include "tools/velmora/commands.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: velmora <command>\n"
               "commands:\n"
               "  catalog   print the module's registered interfaces and bindings in order\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  if (std::strcmp(argv[1], "catalog") == 0) return velmora_tool::RunCatalog();
  return Usage();
}
