// SPDX-License-Identifier: Apache-2.0
// Text files written under a temporary name beside their final one and renamed into place only
// once they are whole and on the disk, so that readers of the final name never meet a torn
// file, and nothing is ever written through a name that existed before.
#ifndef VELMORA_VERSIONING_INTERNAL_ATOMIC_FILE_WRITER_H_
#define VELMORA_VERSIONING_INTERNAL_ATOMIC_FILE_WRITER_H_

#include <string>
#include <vector>

namespace velmora {
namespace versioning {

// Writes one file at a time; a finished file is either committed at once or staged, and the
// staged files are committed together. The handle of the open file is kept in the caller's
// handle slot, which holds 0 whenever no file is open.
//
// A temporary file is always a new one: it is created exclusively (never through a link, never
// reusing what is there) in the final name's directory, at the first free slot of its
// temporary names (table_paths.h). Slots held by files that an interrupted write left behind
// are skipped, and removed once a later write of the same final name is in place.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(unsigned int& handle);
  // An open file and the staged ones are abandoned: closed and their temporary files deleted.
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Creates a temporary file for finalPath and opens it. 0; else the failure (an errno value),
  // nothing open and nothing left behind, when none can be created. A file already open is
  // abandoned first.
  int Open(const std::string& finalPath);
  bool IsOpen() const { return handle_ != 0; }
  // Writes text to the open file. A failed write is remembered: the file will not be committed.
  void Write(const std::string& text);
  // Puts the open file on the disk, closes it and renames it to its final name, replacing an
  // older file in one step, then puts the directory's new entry on the disk. True when the
  // final name holds the new file. Otherwise the temporary file is deleted and an older file
  // at the final name stays as it was.
  bool Commit();
  // Closes the open file and keeps it for CommitStaged. A file whose writing failed is deleted
  // at once and makes CommitStaged answer false.
  void Stage();
  // Puts every staged file on the disk in one go, renames each to its final name, then puts the
  // directories' entries on the disk. True when every staged file reached its final name; a file
  // that did not is deleted, an older file at its final name staying as it was.
  bool CommitStaged();

 private:
  struct Written {
    std::string finalPath;
    std::string temporaryPath;
    // Temporary names below this one, still held by files that interrupted writes left.
    std::vector<std::string> leftovers;
  };

  void Abandon();
  // Renames file into place; its leftovers go once it is there. True when it is there.
  static bool Rename(const Written& file);

  unsigned int& handle_;
  Written current_;
  bool failed_ = false;
  std::vector<Written> staged_;
  bool stagedFailed_ = false;
};

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_ATOMIC_FILE_WRITER_H_
