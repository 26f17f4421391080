// SPDX-License-Identifier: Apache-2.0
// Cutting whole lines out of the blocks read from a byte source.
#include "velmora/versioning/records/line_reader.h"

#include <cstring>

namespace velmora {
namespace versioning {

namespace {

// Bytes read at a time.
constexpr std::size_t kBlock = 64 * 1024;

}  // namespace

bool LineReader::Fill() {
  if (atEnd_ || failure_ != 0) return false;
  // The bytes kept move to the front; the buffer grows only for a line longer than a block.
  if (start_ > 0) {
    std::memmove(&buffer_[0], buffer_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  if (buffer_.size() < end_ + kBlock) buffer_.resize(end_ + kBlock);
  std::size_t got = 0;
  failure_ = source_.Read(&buffer_[end_], kBlock, got);
  if (failure_ != 0) return false;
  if (got == 0) {
    atEnd_ = true;
    return false;
  }
  end_ += got;
  read_ += got;
  return true;
}

LineRead LineReader::SkipRest() {
  for (;;) {
    start_ = end_;
    if (!Fill()) {
      lineEnded_ = false;
      return failure_ != 0 ? LineRead::kEnd : LineRead::kTooLong;
    }
    const void* lineEnd = std::memchr(buffer_.data(), '\n', end_);
    if (lineEnd != nullptr) {
      start_ = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - buffer_.data()) + 1;
      // What follows the line is kept; the memory the line took goes back.
      std::string(buffer_.data() + start_, end_ - start_).swap(buffer_);
      end_ -= start_;
      start_ = 0;
      lineEnded_ = true;
      return LineRead::kTooLong;
    }
  }
}

LineRead LineReader::Next(std::string_view& line) {
  line = std::string_view();
  std::size_t searched = start_;  // no line end before this
  for (;;) {
    const void* found = searched < end_ ? std::memchr(buffer_.data() + searched, '\n', end_ - searched) : nullptr;
    if (found != nullptr) {
      const std::size_t lineEnd = static_cast<std::size_t>(static_cast<const char*>(found) - buffer_.data()) + 1;
      const std::size_t length = lineEnd - start_;
      const std::size_t lineStart = start_;
      start_ = lineEnd;
      lineEnded_ = true;
      // The line end does not count against the limit.
      if (length - 1 > kMaxLineLength) return LineRead::kTooLong;
      line = std::string_view(buffer_.data() + lineStart, length);
      return LineRead::kLine;
    }
    if (end_ - start_ > kMaxLineLength) return SkipRest();
    const std::size_t kept = end_ - start_;
    if (!Fill()) {
      // A line cut short by a failure is not a line; the last line may lack its line end.
      if (failure_ != 0 || kept == 0) return LineRead::kEnd;
      line = std::string_view(buffer_.data() + start_, kept);
      start_ = end_;
      lineEnded_ = false;
      return LineRead::kLine;
    }
    searched = start_ + kept;
  }
}

}  // namespace versioning
}  // namespace velmora
