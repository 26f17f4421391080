// The commands of the velmora tool, one function each; each returns the process exit code.
#ifndef TOOLS_VELMORA_COMMANDS_H_
#define TOOLS_VELMORA_COMMANDS_H_

namespace velmora_tool {

int RunCatalog();
// Sends `count` messages and a final status to the console report; 0 when all went through.
int RunReport(int count, char** messages);

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_COMMANDS_H_
