// SPDX-License-Identifier: Apache-2.0
// A directory of the tool's own under the system's temporary directory, removed with all it
// holds when the tool is done with it, and an environment variable set for that while.
#ifndef TOOLS_VELMORA_SCRATCH_DIRECTORY_H_
#define TOOLS_VELMORA_SCRATCH_DIRECTORY_H_

#include <string>

namespace velmora_tool {

class ScratchDirectory {
 public:
  // Creates a new empty directory named from prefix; path() is "" when that failed.
  explicit ScratchDirectory(const char* prefix);
  // Removes the directory and everything in it.
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Sets an environment variable and puts its earlier value (or its absence) back at the end.
class EnvironmentSetting {
 public:
  EnvironmentSetting(const char* name, const std::string& value);
  ~EnvironmentSetting();
  EnvironmentSetting(const EnvironmentSetting&) = delete;
  EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

  // False when the variable could not be set.
  bool ok() const { return ok_; }

 private:
  std::string name_;
  std::string earlier_;
  bool hadEarlier_ = false;
  bool ok_ = false;
};

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_SCRATCH_DIRECTORY_H_
