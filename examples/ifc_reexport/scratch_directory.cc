// SPDX-License-Identifier: Apache-2.0
// A temporary directory named by "ORVTemp" for the life of the example.
#include "scratch_directory.h"

#include <cstdlib>
#include <random>
#include <string>
#include <system_error>

#include <velmora/velmora.h>

namespace {

void SetTableDirectory(const std::string& directory) {
#ifdef _WIN32
  _putenv_s(ORVEnvTempDirectory, directory.c_str());
#else
  setenv(ORVEnvTempDirectory, directory.c_str(), 1);
#endif
}

}  // namespace

ScratchDirectory::ScratchDirectory() {
  std::random_device random;
  std::filesystem::path base = std::filesystem::temp_directory_path();
  // A fresh name, tried again on the rare clash, so two runs never share table files.
  do {
    path_ = base / ("velmora-ifc-" + std::to_string(random()));
  } while (!std::filesystem::create_directory(path_));
  SetTableDirectory(path_.string());
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}
