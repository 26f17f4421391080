// Writing a file under its temporary name and renaming it into place.
#include "velmora/versioning/internal/atomic_file_writer.h"

#include "velmora/platform/files.h"

namespace velmora {
namespace versioning {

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
  if (ORVFOpen(temporaryPath_.c_str(), "w", opened) != 0) return false;
  handle_ = opened;
  return true;
}

void AtomicFileWriter::Write(const std::string& text) {
  if (ORVFPuts(text.c_str(), handle_) != 0) failed_ = true;
}

bool AtomicFileWriter::Commit() {
  const bool closed = ORVFClose(handle_) == 0;
  handle_ = 0;
  if (failed_ || !closed) {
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
