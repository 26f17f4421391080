// Writing a file under its temporary name and renaming it into place.
#include "velmora/versioning/internal/atomic_file_writer.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "velmora/platform/system/files.h"

namespace velmora {
namespace versioning {

namespace {

// The directory of finalPath + "velmora-" + eight hexadecimal digits of a hash of finalPath +
// ".tmp": short whatever the final name's length, and distinct for distinct final names.
std::string ShortTemporaryPath(const std::string& finalPath) {
  const std::size_t slash = finalPath.find_last_of("/\\");
  const std::string directory = slash == std::string::npos ? "" : finalPath.substr(0, slash + 1);
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : finalPath) hash = (hash ^ c) * 16777619u;
  char name[32];
  std::snprintf(name, sizeof(name), "velmora-%08x.tmp", static_cast<unsigned>(hash));
  return directory + name;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(unsigned int& handle) : handle_(handle) {}

AtomicFileWriter::~AtomicFileWriter() {
  if (IsOpen()) Abandon();
}

bool AtomicFileWriter::Open(const std::string& finalPath) {
  if (IsOpen()) Abandon();
  finalPath_ = finalPath;
  temporaryPath_ = finalPath + ".tmp";
  failed_ = false;
  unsigned int opened = 0;
  int result = ORVFOpen(temporaryPath_.c_str(), "w", opened);
  if (result == ENAMETOOLONG) {
    // The temporary name is longer than the final one and passes the system's limit where the
    // final name may not: use a short name in the same directory instead.
    temporaryPath_ = ShortTemporaryPath(finalPath);
    result = ORVFOpen(temporaryPath_.c_str(), "w", opened);
  }
  if (result != 0) return false;
  handle_ = opened;
  return true;
}

void AtomicFileWriter::Write(const std::string& text) {
  if (ORVFPuts(text.c_str(), handle_) != 0) failed_ = true;
}

bool AtomicFileWriter::Commit() {
  // On the disk before the rename, so a system crash leaves the old name or the whole new file.
  const bool synced = ORVFSync(handle_) == 0;
  const bool closed = ORVFClose(handle_) == 0;
  handle_ = 0;
  if (failed_ || !synced || !closed) {
    ORVDeleteFile(temporaryPath_.c_str());
    return false;
  }
  return ORVRenameFile(temporaryPath_.c_str(), finalPath_.c_str()) == 0;
}

void AtomicFileWriter::Abandon() {
  ORVFClose(handle_);
  handle_ = 0;
  ORVDeleteFile(temporaryPath_.c_str());
}

}  // namespace versioning
}  // namespace velmora
