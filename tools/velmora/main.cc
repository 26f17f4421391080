// SPDX-License-Identifier: Apache-2.0
// velmora: the module's command-line tool. `velmora --help` lists its commands.
#include "tools/velmora/command_line.h"

int main(int argc, char** argv) { return velmora_tool::RunCommandLine(argc, argv); }
