// velmora: the module's command-line tool.
//   velmora catalog   lets the runtime run the module's registration list and prints each
//                     registered entry with its place, class name and IID.
//   velmora report <message>...
//                     sends each message and a final status through the module's exchange
//                     report to a console report, which prints them on standard error.
#include <cstdio>
#include <cstring>

#include "tools/velmora/commands.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: velmora <command>\n"
               "commands:\n"
               "  catalog               print the module's registered interfaces and bindings in order\n"
               "  report <message>...   write messages and a final status to the exchange report\n"
               "                        (printed on standard error)\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  if (std::strcmp(argv[1], "catalog") == 0) return velmora_tool::RunCatalog();
  if (std::strcmp(argv[1], "report") == 0) return velmora_tool::RunReport(argc - 2, argv + 2);
  return Usage();
}
