// SPDX-License-Identifier: Apache-2.0
// velmora: the module's command-line tool. `velmora --help` lists its commands.
#include "tools/velmora/command_line.h"

#if defined(_WIN32)
#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

#include "tools/velmora/wide_text.h"

// The arguments as the user typed them, in UTF-16 from the system, handed on as UTF-8: the
// narrow argv of the C runtime would hold them in the active code page.
int main() {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) {
    // No command line to read: the tool as though run without arguments.
    char name[] = "velmora";
    char* alone[] = {name, nullptr};
    return velmora_tool::RunCommandLine(1, alone);
  }
  std::vector<std::string> words;
  for (int i = 0; i < count; ++i) words.push_back(velmora_tool::Utf8FromWide(wide[i]));
  LocalFree(wide);
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  argv.push_back(nullptr);
  return velmora_tool::RunCommandLine(count, argv.data());
}
#else
int main(int argc, char** argv) { return velmora_tool::RunCommandLine(argc, argv); }
#endif
