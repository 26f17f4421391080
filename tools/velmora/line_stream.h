// SPDX-License-Identifier: Apache-2.0
// The lines of a table file, or of standard input for "-", one at a time in bounded memory:
// each line is read into one reused buffer with the same limits as the module's reader, so that
// a file of any size is read with the memory of its longest line.
#ifndef TOOLS_VELMORA_LINE_STREAM_H_
#define TOOLS_VELMORA_LINE_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/velmora/progress.h"
#include "tools/velmora/table_links.h"

namespace velmora_tool {

// What one Next() found.
struct StreamedLine {
  // 1 for the first line.
  int number = 0;
  // The bytes of the line, its "\n" included when it has one; empty for a line too long. Valid
  // until the next call.
  std::string_view bytes;
  // Longer than the module reader's limit (its line end not counted): the reader passes over it.
  bool tooLong = false;
  // The line ends in "\n"; only the file's last line may not.
  bool hasLineEnd = false;
};

class LineStream {
 public:
  // The name standing for standard input.
  static constexpr char kStandardInput[] = "-";

  // Opens path for reading ("-": standard input); ok() false, with the cause in error(), when it
  // cannot be opened.
  explicit LineStream(const std::string& path);
  ~LineStream();
  LineStream(const LineStream&) = delete;
  LineStream& operator=(const LineStream&) = delete;

  bool ok() const { return error_.empty(); }
  // A one-line cause: "cannot open PATH: reason" or "cannot read PATH after line N: reason".
  const std::string& error() const { return error_; }

  // The size of the file in bytes, 0 when it is not known (standard input).
  std::uintmax_t size() const { return size_; }

  // How the file was reached, as the module's reader judges it; kNone for standard input.
  TableLink link() const { return link_; }

  // The next line: false at the end of the input or when a read failed (error() then tells).
  bool Next(StreamedLine& line);

 private:
  // Refills the read buffer; false at the end of the input or on a failure.
  bool Refill();

  std::string path_;
  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;
  std::string error_;
  std::string chunk_;
  std::size_t chunkAt_ = 0;
  std::size_t chunkEnd_ = 0;
  std::string line_;
  int number_ = 0;
  std::uintmax_t size_ = 0;
  TableLink link_ = TableLink::kNone;
  ReadProgress progress_;
};

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_LINE_STREAM_H_
