// SPDX-License-Identifier: Apache-2.0
// The velmora tool's command line: its commands and options, the help of each, and the one-line
// errors for what it does not know.
#ifndef TOOLS_VELMORA_COMMAND_LINE_H_
#define TOOLS_VELMORA_COMMAND_LINE_H_

namespace velmora_tool {

// Parses the arguments and runs the command they name. Help (--help, -h, or the help command)
// and --version go to standard output with exit 0; an unknown command or option, a missing or
// extra argument or a wrong option value gives one line on standard error and exit 2.
int RunCommandLine(int argc, char** argv);

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_COMMAND_LINE_H_
