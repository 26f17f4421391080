// SPDX-License-Identifier: Apache-2.0
// The lines that do not fit what is left of a LinePieces buffer, and its writes.
#include "velmora/versioning/internal/line_pieces.h"

namespace velmora {
namespace versioning {

int LinePieces::Flush() {
  if (failure_ == 0 && used_ > 0) failure_ = file_.Write(data_.get(), used_);
  used_ = 0;
  return failure_;
}

void LinePieces::PutPastTheEnd(std::string_view sourceId, std::string_view date, std::string_view targetId) {
  if (Flush() != 0) return;
  const std::size_t size = TableLineSize(sourceId, date, targetId);
  if (size <= capacity_) {
    PutTableLine(data_.get(), sourceId, date, targetId);
    used_ = size;
    return;
  }
  // Longer than the buffer: field by field, as they are.
  for (const std::string_view part :
       {sourceId, kFieldSeparator, date, kFieldSeparator, targetId, std::string_view("\n")}) {
    if (failure_ == 0 && !part.empty()) failure_ = file_.Write(part.data(), part.size());
  }
}

}  // namespace versioning
}  // namespace velmora
