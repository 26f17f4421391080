// SPDX-License-Identifier: Apache-2.0
// The lines of a table file as the records' line reader cuts them, read in large blocks straight
// from the system, a failed read told apart from the end of the file.
#ifndef VELMORA_VERSIONING_INTERNAL_FILE_LINE_READER_H_
#define VELMORA_VERSIONING_INTERNAL_FILE_LINE_READER_H_

#include <cstddef>
#include <string_view>

#include "velmora/durable_files/durable_files.h"
#include "velmora/versioning/records/line_reader.h"

namespace velmora {
namespace versioning {

class FileLineReader final : private ByteSource {
 public:
  explicit FileLineReader(durable_files::ReadableFile& file) : file_(file), lines_(*this) {}

  // As LineReader::Next.
  LineRead Next(std::string_view& line) { return lines_.Next(line); }
  // The failure of the read that failed, 0 while none has.
  int Failure() const { return lines_.Failure(); }

 private:
  int Read(char* buffer, std::size_t size, std::size_t& got) override { return file_.Read(buffer, size, got); }

  durable_files::ReadableFile& file_;
  LineReader lines_;
};

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_FILE_LINE_READER_H_
