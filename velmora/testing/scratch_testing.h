// Test and benchmark support shared by every folder: scratch directories and environment
// variables, with the operating system's differences kept here.
#ifndef VELMORA_TESTING_SCRATCH_TESTING_H_
#define VELMORA_TESTING_SCRATCH_TESTING_H_

#include <cstdlib>
#include <filesystem>
#include <string>

#if defined(_WIN32)
#include <direct.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace scratch_testing {

// A new empty directory under the system's temporary directory, named from `prefix`, or "" on
// failure.
inline std::string MakeTemporaryDirectory(const char* prefix = "velmora") {
  std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
#if defined(_WIN32)
  if (_mktemp_s(&pattern[0], pattern.size() + 1) != 0 || _mkdir(pattern.c_str()) != 0) return "";
  return pattern;
#else
  return mkdtemp(&pattern[0]) != nullptr ? pattern : "";
#endif
}

// Sets (value not null) or unsets an environment variable; true on success.
inline bool SetEnvironment(const char* name, const char* value) {
#if defined(_WIN32)
  return _putenv_s(name, value != nullptr ? value : "") == 0;
#else
  return value != nullptr ? setenv(name, value, 1) == 0 : unsetenv(name) == 0;
#endif
}

}  // namespace scratch_testing

#endif  // VELMORA_TESTING_SCRATCH_TESTING_H_
