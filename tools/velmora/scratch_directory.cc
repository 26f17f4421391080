// SPDX-License-Identifier: Apache-2.0
// Scratch directories and environment settings, with the systems' differences kept here.
#include "tools/velmora/scratch_directory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <direct.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace velmora_tool {

namespace {

bool SetVariable(const char* name, const char* value) {
#if defined(_WIN32)
  return _putenv_s(name, value != nullptr ? value : "") == 0;
#else
  return value != nullptr ? setenv(name, value, 1) == 0 : unsetenv(name) == 0;
#endif
}

}  // namespace

ScratchDirectory::ScratchDirectory(const char* prefix) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return;
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
#if defined(_WIN32)
  if (_mktemp_s(&pattern[0], pattern.size() + 1) != 0 || _mkdir(pattern.c_str()) != 0) return;
#else
  if (mkdtemp(&pattern[0]) == nullptr) return;
#endif
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

EnvironmentSetting::EnvironmentSetting(const char* name, const std::string& value) : name_(name) {
  if (const char* earlier = std::getenv(name)) {
    earlier_ = earlier;
    hadEarlier_ = true;
  }
  ok_ = SetVariable(name, value.c_str());
}

EnvironmentSetting::~EnvironmentSetting() { SetVariable(name_.c_str(), hadEarlier_ ? earlier_.c_str() : nullptr); }

}  // namespace velmora_tool
