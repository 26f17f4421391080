// SPDX-License-Identifier: Apache-2.0
// Whole lines of a table file, read in large blocks straight from the system, up to a length
// limit, with a failed read told apart from the end of the file.
#ifndef VELMORA_VERSIONING_INTERNAL_FILE_LINE_READER_H_
#define VELMORA_VERSIONING_INTERNAL_FILE_LINE_READER_H_

#include <string>
#include <string_view>

#include "velmora/durable_files/durable_files.h"
#include "velmora/versioning/records/line_reader.h"

namespace velmora {
namespace versioning {

class FileLineReader {
 public:
  explicit FileLineReader(durable_files::ReadableFile& file) : file_(file) {}

  // The next line, its "\n" included when it has one (the last line may not), every byte kept:
  // kLine, line viewing the reader's buffer until the next call. A line longer than
  // kMaxLineLength (its line end not counted) is read over in bounded memory: kTooLong. kEnd at
  // the end of the file and when a read failed; Failure() then tells which.
  LineRead Next(std::string_view& line);
  // The failure of the read that failed, 0 while none has.
  int Failure() const { return failure_; }

 private:
  // Reads the next block after the bytes kept; false at the end or on a failure.
  bool Fill();

  durable_files::ReadableFile& file_;
  std::string buffer_;
  std::size_t start_ = 0;  // the bytes [start_, end_) of buffer_ are not yet handed out
  std::size_t end_ = 0;
  bool atEnd_ = false;
  int failure_ = 0;
};

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_FILE_LINE_READER_H_
