// SPDX-License-Identifier: Apache-2.0
// The lines of a table file, or of standard input for "-", one at a time in bounded memory: cut
// by the module's own line reader, with its limits, so that a file of any size is read with the
// memory of its longest line and every line is the one the module reads.
#ifndef TOOLS_VELMORA_LINE_STREAM_H_
#define TOOLS_VELMORA_LINE_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "tools/velmora/progress.h"
#include "tools/velmora/table_links.h"
#include "velmora/versioning/records/line_reader.h"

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

class LineStream final : private velmora::versioning::ByteSource {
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
  // The file's next bytes, what there is: from a pipe, each line is handed on as soon as it came.
  int Read(char* buffer, std::size_t size, std::size_t& got) override;

  std::string path_;
  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;
  std::string error_;
  velmora::versioning::LineReader lines_{*this};
  int number_ = 0;
  std::uint64_t handedOut_ = 0;  // the reader's offset after the last line
  std::uintmax_t size_ = 0;
  TableLink link_ = TableLink::kNone;
  ReadProgress progress_;
};

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_LINE_STREAM_H_
