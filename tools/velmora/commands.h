// SPDX-License-Identifier: Apache-2.0
// The commands of the velmora tool, one function each, called once the command line has been
// parsed; each returns the process exit code.
#ifndef TOOLS_VELMORA_COMMANDS_H_
#define TOOLS_VELMORA_COMMANDS_H_

#include <string>
#include <vector>

namespace velmora_tool {

// Exit codes: success, a finding the command reports (a problem in a table, a changed target
// id), and trouble (a wrong command line, a file that cannot be read).
constexpr int kExitSuccess = 0;
constexpr int kExitFound = 1;
constexpr int kExitTrouble = 2;

// kJsonLines: one JSON object a line (JSON Lines).
enum class OutputFormat { kText, kTsv, kJson, kJsonLines };

int RunCatalog(OutputFormat format);
// Sends each message and a final status to the console report; 0 when all went through.
int RunReport(const std::vector<std::string>& messages);
int RunTableShow(const std::string& path, OutputFormat format);
int RunTableCheck(const std::string& path, bool ifcGlobalIds, OutputFormat format);
int RunTableDiff(const std::string& oldPath, const std::string& newPath, OutputFormat format);
// keepDirectory, when not empty, receives copies of the two exported tables.
int RunDemo(const std::string& keepDirectory, OutputFormat format);

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_COMMANDS_H_
