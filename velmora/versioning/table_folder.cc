// SPDX-License-Identifier: Apache-2.0
// Where a read looks for a table file, and whether a table's folder is there.
#include "velmora/versioning/internal/table_folder.h"

#include <cerrno>

#include "velmora/durable_files/durable_files.h"
#include "velmora/versioning/internal/table_paths.h"

namespace velmora {
namespace versioning {

namespace {

// True when something (a file, a folder, a link) stands at path.
bool SomethingAt(const std::string& path) {
  durable_files::ReadableFile file;
  return file.Open(path) != ENOENT;
}

}  // namespace

std::string ReadTablePath(const std::string& name) {
  const std::string readPath = TableFilePath(TableDirectory(""), name.c_str());
  const std::string writePath = TableFilePath(TableDirectory("E:/"), name.c_str());
  if (readPath == writePath || SomethingAt(readPath)) return readPath;
  const BesideNames recovery = RecoveryNames(readPath);
  if (SomethingAt(recovery.longForm) || SomethingAt(recovery.shortForm)) return readPath;
  return writePath;
}

bool FolderOfPathExists(const std::string& path) {
  const std::string folder = DirectoryOf(path);
  durable_files::ReadableFile file;
  // A folder opens only to be refused as one (on Windows a linked folder as a link).
  const int opened = file.Open(folder.empty() ? "." : folder);
  return opened == EISDIR || opened == ELOOP;
}

}  // namespace versioning
}  // namespace velmora
