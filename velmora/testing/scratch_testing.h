// SPDX-License-Identifier: Apache-2.0
// Test and benchmark support shared by every folder: scratch directories, environment variables
// and files' bytes, with the operating system's differences kept here.
#ifndef VELMORA_TESTING_SCRATCH_TESTING_H_
#define VELMORA_TESTING_SCRATCH_TESTING_H_

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <direct.h>
#include <io.h>
#include <windows.h>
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

// Sets (value not null, UTF-8) or unsets a variable of the process environment, as a host
// would before loading the module; true on success. On Windows that is the system's own
// environment, which the C runtime's copy does not follow, and it can hold a variable set to "".
inline bool SetEnvironment(const char* name, const char* value) {
#if defined(_WIN32)
  const auto wide = [](const char* text) {
    std::wstring converted(std::strlen(text) + 1, L'\0');
    const int length = MultiByteToWideChar(CP_UTF8, 0, text, -1, &converted[0], static_cast<int>(converted.size()));
    converted.resize(length > 0 ? static_cast<std::size_t>(length) - 1 : 0);
    return converted;
  };
  return SetEnvironmentVariableW(wide(name).c_str(), value != nullptr ? wide(value).c_str() : nullptr) != 0;
#else
  return value != nullptr ? setenv(name, value, 1) == 0 : unsetenv(name) == 0;
#endif
}

// Writes bytes to the file at path (UTF-8) with the standard library alone, independently of the
// code under test: true when all of them were written.
inline bool WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(std::filesystem::u8path(path), std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return out.good();
}

// The bytes of the file at path (UTF-8), read with the standard library alone; "" when it
// cannot be read.
inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A new empty directory under the system's temporary directory, named from `prefix`, for the
// object's lifetime: removed with everything in it afterwards. Given a variable's name, the
// directory is also that variable of the environment while the object lives.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const char* prefix = "velmora", const char* variable = nullptr)
      : path_(MakeTemporaryDirectory(prefix)), variable_(variable) {
    if (variable_ != nullptr && !path_.empty()) given_ = SetEnvironment(variable_, path_.c_str());
  }
  ~ScratchDirectory() {
    if (given_) SetEnvironment(variable_, nullptr);
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  // The directory, "" when it could not be made.
  const std::string& path() const { return path_; }
  // Whether the directory was made, and given as the variable when one was named.
  bool ok() const { return !path_.empty() && (variable_ == nullptr || given_); }

 private:
  std::string path_;
  const char* variable_;
  bool given_ = false;
};

// Makes directory the working directory (and so, on Windows, its drive the current drive) for
// the object's lifetime, then gives the previous one back.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::string& directory) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(std::filesystem::u8path(directory), error_);
  }
  ~WorkingDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
  }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  bool Entered() const { return !error_; }

 private:
  std::filesystem::path previous_;
  std::error_code error_;
};

}  // namespace scratch_testing

#endif  // VELMORA_TESTING_SCRATCH_TESTING_H_
