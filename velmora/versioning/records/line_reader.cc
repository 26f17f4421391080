// SPDX-License-Identifier: Apache-2.0
// Whole lines, up to a length limit, over the platform's piecewise ORVFGets.
#include "velmora/versioning/records/line_reader.h"

#include "velmora/platform/system/files.h"

namespace velmora {
namespace versioning {

namespace {

// One piece: up to 256 bytes and the NUL that ends them.
constexpr int kPieceSize = 257;

}  // namespace

LineRead ReadWholeLine(unsigned int handle, std::string& buffer, std::string_view& line) {
  line = std::string_view();
  std::size_t used = 0;  // bytes of the line kept in buffer
  bool tooLong = false;
  bool any = false;
  for (;;) {
    if (buffer.size() < used + kPieceSize) buffer.resize(used + kPieceSize);
    // The count, not the NUL, tells where the piece ends: a NUL byte read is kept.
    const int count = ORVFGets(&buffer[used], kPieceSize, handle);
    if (count <= 0) {
      // The end of the file, or a failed read: a line cut short by a failure is not a line.
      if (ORVFError(handle) != 0) return LineRead::kEnd;
      break;
    }
    any = true;
    const bool ends = buffer[used + static_cast<std::size_t>(count) - 1] == '\n';
    // Once too long, each piece is read over at the start of the buffer.
    if (!tooLong) {
      used += static_cast<std::size_t>(count);
      // The line end does not count against the limit.
      if (used - (ends ? 1 : 0) > kMaxLineLength) {
        tooLong = true;
        used = 0;
        // Give the memory back: the rest of the line is only read over.
        std::string().swap(buffer);
      }
    }
    if (ends) break;
  }
  if (!any) return LineRead::kEnd;
  if (tooLong) return LineRead::kTooLong;
  line = std::string_view(buffer.data(), used);
  return LineRead::kLine;
}

LineRead ReadWholeLine(unsigned int handle, std::string& line) {
  std::string_view view;
  const LineRead read = ReadWholeLine(handle, line, view);
  // The view, when there is one, is the start of line.
  line.resize(view.size());
  return read;
}

}  // namespace versioning
}  // namespace velmora
