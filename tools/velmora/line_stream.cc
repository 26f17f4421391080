// SPDX-License-Identifier: Apache-2.0
// Lines read in large chunks: a line that lies within one chunk is handed out where it lies,
// one that spans chunks is gathered in a buffer of its own, up to the reader's limit.
#include "tools/velmora/line_stream.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/velmora/system_paths.h"
#include "velmora/versioning/records/line_reader.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace velmora_tool {

namespace {

constexpr std::size_t kChunkSize = std::size_t{1} << 16;

long ReadSome(std::FILE* file, char* into, std::size_t size) {
#if defined(_WIN32)
  return _read(_fileno(file), into, static_cast<unsigned int>(size));
#else
  return static_cast<long>(read(fileno(file), into, size));
#endif
}

}  // namespace

LineStream::LineStream(const std::string& path) : path_(path), progress_(path == kStandardInput ? "" : path) {
  if (path == kStandardInput) {
    file_ = stdin;
#if defined(_WIN32)
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    return;
  }
  // A folder opens for reading on some systems and fails only at the first read.
  std::error_code unknown;
  if (std::filesystem::is_directory(PathFromUtf8(path), unknown)) {
    error_ = "cannot open " + path + ": " + std::strerror(EISDIR);
    return;
  }
  errno = 0;
  file_ = OpenFile(PathFromUtf8(path), "rb");
  if (file_ == nullptr) {
    const int cause = errno;
    error_ = "cannot open " + path + (cause != 0 ? std::string(": ") + std::strerror(cause) : std::string());
    return;
  }
  ownsFile_ = true;
  link_ = LinkOf(path, file_);
  const std::uintmax_t size = std::filesystem::file_size(PathFromUtf8(path), unknown);
  if (!unknown) size_ = size;
}

LineStream::~LineStream() {
  if (ownsFile_) std::fclose(file_);
}

bool LineStream::Refill() {
  if (file_ == nullptr || !error_.empty()) return false;
  if (chunk_.size() != kChunkSize) chunk_.resize(kChunkSize);
  // What is there, not a full chunk: from a pipe, each line is handed on as soon as it came.
  long count = 0;
  do {
    errno = 0;
    count = ReadSome(file_, &chunk_[0], chunk_.size());
  } while (count < 0 && errno == EINTR);
  chunkAt_ = 0;
  chunkEnd_ = count > 0 ? static_cast<std::size_t>(count) : 0;
  if (count < 0) {
    const int cause = errno != 0 ? errno : EIO;
    error_ = "cannot read " + path_ + " after line " + std::to_string(number_) + ": " + std::strerror(cause);
    return false;
  }
  return count > 0;
}

bool LineStream::Next(StreamedLine& line) {
  if (!error_.empty()) return false;
  line = StreamedLine();
  line_.clear();
  bool any = false;
  bool tooLong = false;
  bool gathered = false;
  for (;;) {
    if (chunkAt_ == chunkEnd_ && !Refill()) break;
    any = true;
    const char* start = chunk_.data() + chunkAt_;
    const std::size_t left = chunkEnd_ - chunkAt_;
    const void* end = std::memchr(start, '\n', left);
    const std::size_t taken =
        end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - start) + 1 : left;
    chunkAt_ += taken;
    progress_.Advance(taken);
    if (end != nullptr && !gathered && !tooLong) {
      // The whole line lies in this chunk: handed out where it is.
      line.bytes = std::string_view(start, taken);
      line.hasLineEnd = true;
      break;
    }
    if (!tooLong) {
      line_.append(start, taken);
      gathered = true;
      if (line_.size() - (end != nullptr ? 1 : 0) > velmora::versioning::kMaxLineLength) {
        tooLong = true;
        // The rest of the line is only read over; its memory goes back.
        std::string().swap(line_);
      }
    }
    if (end != nullptr) {
      line.hasLineEnd = true;
      break;
    }
  }
  if (!error_.empty() || !any) return false;
  line.number = ++number_;
  line.tooLong = tooLong;
  if (tooLong) {
    line.bytes = std::string_view();
  } else if (gathered) {
    line.bytes = line_;
  }
  return true;
}

}  // namespace velmora_tool
