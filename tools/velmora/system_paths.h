// SPDX-License-Identifier: Apache-2.0
// Files named by UTF-8 paths on every system (Windows takes them as UTF-16), and standard
// output lent to standard error for a while.
#ifndef TOOLS_VELMORA_SYSTEM_PATHS_H_
#define TOOLS_VELMORA_SYSTEM_PATHS_H_

#include <cstdio>
#include <filesystem>
#include <string>

namespace velmora_tool {

// The path whose name is the UTF-8 text path.
std::filesystem::path PathFromUtf8(const std::string& path);

// std::fopen of path with mode ("rb", "wb"); null with errno set when it fails.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

// Creates the directory path (UTF-8); false, with errno set, when that failed.
bool MakeDirectory(const std::string& path);

// While it lives, what is written to standard output (the module's own messages, printed with
// the C runtime) goes to standard error; standard output comes back after.
class StandardOutputToErrors {
 public:
  StandardOutputToErrors();
  ~StandardOutputToErrors();
  StandardOutputToErrors(const StandardOutputToErrors&) = delete;
  StandardOutputToErrors& operator=(const StandardOutputToErrors&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_SYSTEM_PATHS_H_
