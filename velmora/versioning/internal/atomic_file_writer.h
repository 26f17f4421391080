// A text file written under a temporary name beside its final one and renamed into place only
// once it is whole, so that readers of the final name never meet a torn file.
#ifndef VELMORA_VERSIONING_INTERNAL_ATOMIC_FILE_WRITER_H_
#define VELMORA_VERSIONING_INTERNAL_ATOMIC_FILE_WRITER_H_

#include <string>

namespace velmora {
namespace versioning {

// Writes one file at a time. The handle of the open file is kept in the caller's handle slot,
// which holds 0 whenever no file is open.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(unsigned int& handle);
  // A file still open is abandoned: closed, its temporary file deleted.
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  // Opens finalPath + ".tmp" for writing (emptying a leftover one); when that name is too long
  // for the system, a short temporary name in the same directory instead. False, nothing open,
  // when it cannot be opened. A file already open is abandoned first.
  bool Open(const std::string& finalPath);
  bool IsOpen() const { return handle_ != 0; }
  // Writes text to the open file. A failed write is remembered: the file will not be committed.
  void Write(const std::string& text);
  // Puts the file on the disk, closes it and, when every write, the flush and the close
  // succeeded, renames it to its final name, replacing an older file in one step. A file whose writing failed is deleted and the
  // older file stays; a file that could not be renamed stays under its temporary name, whole.
  // True when the final name holds the new file.
  bool Commit();

 private:
  void Abandon();

  unsigned int& handle_;
  std::string finalPath_;
  std::string temporaryPath_;
  bool failed_ = false;
};

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_ATOMIC_FILE_WRITER_H_
