// SPDX-License-Identifier: Apache-2.0
// Writing files under new temporary names and renaming them into place, one at a time or as a
// batch that reaches the disk together.
#include "velmora/versioning/internal/atomic_file_writer.h"

#include <cerrno>
#include <utility>

#include "velmora/platform/system/files.h"
#include "velmora/versioning/internal/table_paths.h"

namespace velmora {
namespace versioning {

namespace {

// Slots tried before the leftovers in them are taken for debris and cleared.
constexpr int kTemporarySlots = 8;

// Creates the temporary file of finalPath at its first free slot, the long form of its names
// unless the system finds it too long. 0 with the file open, else the failure of the last try.
int CreateTemporary(const std::string& finalPath, unsigned int& handle, std::string& path,
                    std::vector<std::string>& leftovers) {
  bool shortForm = false;
  for (int round = 0; round < 2; ++round) {
    leftovers.clear();
    for (int slot = 0; slot < kTemporarySlots; ++slot) {
      const BesideNames names = TemporaryNames(finalPath, slot);
      path = shortForm ? names.shortForm : names.longForm;
      const int result = ORVFCreateNew(path.c_str(), handle);
      if (result == 0) return 0;
      if (result == ENAMETOOLONG && !shortForm) {
        shortForm = true;
        slot = -1;
        continue;
      }
      if (result != EEXIST) return result;
      leftovers.push_back(path);
    }
    // Every slot is held: what holds them is left from interrupted writes or was put there by
    // someone else; either way it is not ours to open. Remove it (a link goes, never what it
    // leads to) and try once more.
    for (const std::string& leftover : leftovers) ORVDeleteFile(leftover.c_str());
  }
  return EEXIST;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(unsigned int& handle) : handle_(handle) {}

AtomicFileWriter::~AtomicFileWriter() {
  if (IsOpen()) Abandon();
  for (const Written& file : staged_) {
    if (!file.temporaryPath.empty()) ORVDeleteFile(file.temporaryPath.c_str());
  }
}

int AtomicFileWriter::Open(const std::string& finalPath) {
  if (IsOpen()) Abandon();
  current_.finalPath = finalPath;
  failed_ = false;
  unsigned int opened = 0;
  const int created = CreateTemporary(finalPath, opened, current_.temporaryPath, current_.leftovers);
  if (created != 0) return created;
  handle_ = opened;
  return 0;
}

void AtomicFileWriter::Write(const std::string& text) {
  if (ORVFPuts(text.c_str(), handle_) != 0) failed_ = true;
}

bool AtomicFileWriter::Commit() {
  // On the disk before the rename, so a system crash leaves the old name or the whole new file.
  const bool synced = ORVFSync(handle_) == 0;
  const bool closed = ORVFClose(handle_) == 0;
  handle_ = 0;
  if (failed_ || !synced || !closed || !Rename(current_)) {
    ORVDeleteFile(current_.temporaryPath.c_str());
    return false;
  }
  return ORVSyncFolder(DirectoryOf(current_.finalPath).c_str()) == 0;
}

void AtomicFileWriter::Stage() {
  const bool closed = ORVFClose(handle_) == 0;
  handle_ = 0;
  if (failed_ || !closed) {
    ORVDeleteFile(current_.temporaryPath.c_str());
    stagedFailed_ = true;
    return;
  }
  try {
    staged_.push_back(current_);
  } catch (...) {
    ORVDeleteFile(current_.temporaryPath.c_str());  // not kept, so not left behind
    throw;
  }
}

bool AtomicFileWriter::CommitStaged() {
  // The staged files stay in staged_ until each is renamed or deleted, so that an exception on
  // the way leaves them to the destructor.
  bool complete = !stagedFailed_;
  stagedFailed_ = false;
  std::vector<const char*> paths;
  paths.reserve(staged_.size());
  for (const Written& file : staged_) paths.push_back(file.temporaryPath.c_str());
  if (ORVSyncFiles(paths.data(), static_cast<int>(paths.size())) != 0) {
    for (const char* path : paths) ORVDeleteFile(path);
    staged_.clear();
    return false;
  }
  std::vector<std::string> directories;
  for (Written& file : staged_) {
    const bool renamed = Rename(file);
    if (!renamed) ORVDeleteFile(file.temporaryPath.c_str());
    complete = complete && renamed;
    // Renamed or deleted: nothing left for the destructor to delete.
    file.temporaryPath.clear();
    if (!renamed) continue;
    std::string directory = DirectoryOf(file.finalPath);
    if (directories.empty() || directories.back() != directory) directories.push_back(std::move(directory));
  }
  staged_.clear();
  for (const std::string& directory : directories) {
    if (ORVSyncFolder(directory.c_str()) != 0) complete = false;
  }
  return complete;
}

void AtomicFileWriter::Abandon() {
  ORVFClose(handle_);
  handle_ = 0;
  ORVDeleteFile(current_.temporaryPath.c_str());
}

bool AtomicFileWriter::Rename(const Written& file) {
  if (ORVRenameFile(file.temporaryPath.c_str(), file.finalPath.c_str()) != 0) return false;
  for (const std::string& leftover : file.leftovers) ORVDeleteFile(leftover.c_str());
  return true;
}

}  // namespace versioning
}  // namespace velmora
