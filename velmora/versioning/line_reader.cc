// Whole lines, up to a length limit, over the platform's piecewise ORVFGets.
#include "velmora/versioning/internal/line_reader.h"

#include "velmora/platform/system/files.h"

namespace velmora {
namespace versioning {

namespace {

// One piece: up to 256 bytes and the NUL that ends them.
constexpr int kPieceSize = 257;

}  // namespace

LineRead ReadWholeLine(unsigned int handle, std::string& line) {
  line.clear();
  char piece[kPieceSize];
  bool tooLong = false;
  bool any = false;
  for (;;) {
    // The count, not the NUL, tells where the piece ends: a NUL byte read is kept.
    const int count = ORVFGets(piece, kPieceSize, handle);
    if (count <= 0) {
      // The end of the file, or a failed read: a line cut short by a failure is not a line.
      if (ORVFError(handle) != 0) return LineRead::kEnd;
      break;
    }
    any = true;
    const bool ends = piece[count - 1] == '\n';
    if (!tooLong) {
      line.append(piece, static_cast<std::string::size_type>(count));
      // The line end does not count against the limit.
      if (line.size() - (ends ? 1 : 0) > kMaxLineLength) {
        tooLong = true;
        // Give the memory back: the rest of the line is only read over.
        std::string().swap(line);
      }
    }
    if (ends) break;
  }
  if (!any) return LineRead::kEnd;
  return tooLong ? LineRead::kTooLong : LineRead::kLine;
}

}  // namespace versioning
}  // namespace velmora
