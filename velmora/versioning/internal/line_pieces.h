// SPDX-License-Identifier: Apache-2.0
// LinePieces: the lines of a table file formatted straight into a buffer of the writer's own and
// handed to the file a buffer at a time, so that the system is called once per piece and a line
// costs only its copies.
#ifndef VELMORA_VERSIONING_INTERNAL_LINE_PIECES_H_
#define VELMORA_VERSIONING_INTERNAL_LINE_PIECES_H_

#include <cstddef>
#include <memory>
#include <string_view>

#include "velmora/durable_files/durable_files.h"
#include "velmora/versioning/records/table_line.h"

namespace velmora {
namespace versioning {

class LinePieces {
 public:
  // Lines for file (which must be open by the first write), in a buffer of capacity bytes (at
  // least one). Throws std::bad_alloc.
  LinePieces(durable_files::NewFile& file, std::size_t capacity)
      : file_(file), capacity_(capacity > 0 ? capacity : 1), data_(new char[capacity_]) {}
  LinePieces(const LinePieces&) = delete;
  LinePieces& operator=(const LinePieces&) = delete;

  // Adds the line of (sourceId, date, targetId). When the buffer has no room left for it, what
  // it holds is written first; a line larger than the whole buffer goes to the file directly.
  // After a write failed nothing more is written (see failure).
  void Put(std::string_view sourceId, std::string_view date, std::string_view targetId) {
    const std::size_t size = TableLineSize(sourceId, date, targetId);
    if (size <= capacity_ - used_) {
      PutTableLine(data_.get() + used_, sourceId, date, targetId);
      used_ += size;
      return;
    }
    PutPastTheEnd(sourceId, date, targetId);
  }

  // Writes what the buffer holds; 0, else the first failure of a write.
  int Flush();

  // The first failure of a write, 0 for none.
  int failure() const { return failure_; }

 private:
  void PutPastTheEnd(std::string_view sourceId, std::string_view date, std::string_view targetId);

  durable_files::NewFile& file_;
  std::size_t capacity_;
  // Not zero-filled: only what the lines wrote is ever read.
  std::unique_ptr<char[]> data_;
  std::size_t used_ = 0;
  int failure_ = 0;
};

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_INTERNAL_LINE_PIECES_H_
