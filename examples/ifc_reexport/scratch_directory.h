// SPDX-License-Identifier: Apache-2.0
// A temporary directory for the versioning table files, named to the library by "ORVTemp".
#ifndef EXAMPLES_IFC_REEXPORT_SCRATCH_DIRECTORY_H_
#define EXAMPLES_IFC_REEXPORT_SCRATCH_DIRECTORY_H_

#include <filesystem>

// Creates a new directory under the system's temporary directory and sets "ORVTemp" to it;
// removes the directory with whatever it holds when it goes out of scope. The library reads
// "ORVTemp" at each table read and write, so setting it before the first exchange suffices.
class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

#endif  // EXAMPLES_IFC_REEXPORT_SCRATCH_DIRECTORY_H_
