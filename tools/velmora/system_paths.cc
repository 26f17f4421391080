// SPDX-License-Identifier: Apache-2.0
// The systems' differences in naming files and in their standard streams, kept here.
#include "tools/velmora/system_paths.h"

#if defined(_WIN32)
#include <direct.h>
#include <io.h>

#include "tools/velmora/wide_text.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmora_tool {

// Passes UTF-8 names to each system's file calls, widened to UTF-16 on Windows and byte for byte
// elsewhere, and redirects standard output at the descriptor level while an object lives.
std::filesystem::path PathFromUtf8(const std::string& path) {
#if defined(_WIN32)
  return std::filesystem::path(WideFromUtf8(path));
#else
  return std::filesystem::path(path);
#endif
}

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#if defined(_WIN32)
  const std::string narrowMode(mode);
  // Widening char by char suits ASCII modes such as "rb".
  return _wfopen(path.c_str(), std::wstring(narrowMode.begin(), narrowMode.end()).c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

bool MakeDirectory(const std::string& path) {
#if defined(_WIN32)
  return _wmkdir(WideFromUtf8(path).c_str()) == 0;
#else
  return mkdir(path.c_str(), 0700) == 0;
#endif
}

StandardOutputToErrors::StandardOutputToErrors() {
  // Text buffered earlier must leave now, or it would come out on standard error.
  std::fflush(stdout);
#if defined(_WIN32)
  saved_ = _dup(_fileno(stdout));
  if (saved_ >= 0) _dup2(_fileno(stderr), _fileno(stdout));
#else
  saved_ = dup(fileno(stdout));
  if (saved_ >= 0) dup2(fileno(stderr), fileno(stdout));
#endif
}

StandardOutputToErrors::~StandardOutputToErrors() {
  // Text buffered meanwhile must leave before the descriptor is put back, or it would reach
  // standard output.
  std::fflush(stdout);
  if (saved_ < 0) return;
#if defined(_WIN32)
  _dup2(saved_, _fileno(stdout));
  _close(saved_);
#else
  dup2(saved_, fileno(stdout));
  close(saved_);
#endif
}

}  // namespace velmora_tool
