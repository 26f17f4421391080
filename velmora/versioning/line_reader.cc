// Whole lines over the platform's piecewise ORVFGets.
#include "velmora/versioning/internal/line_reader.h"

#include "velmora/platform/system/files.h"

namespace velmora {
namespace versioning {

namespace {

// One piece: up to 256 bytes and the NUL that ends them.
constexpr int kPieceSize = 257;

}  // namespace

bool ReadWholeLine(unsigned int handle, std::string& line) {
  line.clear();
  char piece[kPieceSize];
  for (;;) {
    // The count, not the NUL, tells where the piece ends: a NUL byte read is kept.
    const int count = ORVFGets(piece, kPieceSize, handle);
    if (count <= 0) break;
    line.append(piece, static_cast<std::string::size_type>(count));
    if (piece[count - 1] == '\n') break;
  }
  return !line.empty();
}

}  // namespace versioning
}  // namespace velmora
