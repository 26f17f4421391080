// SPDX-License-Identifier: Apache-2.0
// Scratch directories and environment settings, with the systems' differences kept here.
#include "tools/velmora/scratch_directory.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "tools/velmora/system_paths.h"

#if defined(_WIN32)
#include <io.h>

#include "tools/velmora/wide_text.h"
#else
#include <unistd.h>
#endif

namespace velmora_tool {

namespace {

// Ties two changes to the lifetime of objects, a uniquely named temporary directory and a changed
// environment variable, each undone by the destructor. SetVariable serves both setting and
// restoring: a null value removes the variable, which the Windows call does when given an empty
// string. A failed step shows afterwards as an empty path_ or a false ok_.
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
#if defined(_WIN32)
  std::string pattern = Utf8FromWide((base / (std::string(prefix) + "-XXXXXX")).wstring());
#else
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
#endif
#if defined(_WIN32)
  // The name is UTF-8 (a user folder may hold any letter): made with the wide call.
  if (_mktemp_s(&pattern[0], pattern.size() + 1) != 0 || !MakeDirectory(pattern)) return;
#else
  if (mkdtemp(&pattern[0]) == nullptr) return;
#endif
  // Stored only once the directory exists, so each early return leaves path_ empty and the
  // destructor removes nothing.
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(PathFromUtf8(path_), ignored);
}

EnvironmentSetting::EnvironmentSetting(const char* name, const std::string& value) : name_(name) {
  if (const char* earlier = std::getenv(name)) {
    // Copied before the variable changes, as getenv's text may not outlive that.
    earlier_ = earlier;
    hadEarlier_ = true;
  }
  ok_ = SetVariable(name, value.c_str());
}

EnvironmentSetting::~EnvironmentSetting() { SetVariable(name_.c_str(), hadEarlier_ ? earlier_.c_str() : nullptr); }

}  // namespace velmora_tool
