// SPDX-License-Identifier: Apache-2.0
// The bytes of a file or of standard input, given to the module's line reader as they come.
#include "tools/velmora/line_stream.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "tools/velmora/system_paths.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace velmora_tool {

namespace {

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

int LineStream::Read(char* buffer, std::size_t size, std::size_t& got) {
  got = 0;
  if (file_ == nullptr) return EBADF;
  long count = 0;
  do {
    errno = 0;
    count = ReadSome(file_, buffer, size);
  } while (count < 0 && errno == EINTR);
  if (count < 0) return errno != 0 ? errno : EIO;
  got = static_cast<std::size_t>(count);
  return 0;
}

bool LineStream::Next(StreamedLine& line) {
  if (!error_.empty()) return false;
  line = StreamedLine();
  std::string_view bytes;
  const velmora::versioning::LineRead read = lines_.Next(bytes);
  // Progress goes with the lines handed out, not with the blocks read ahead of them.
  progress_.Advance(lines_.Offset() - handedOut_);
  handedOut_ = lines_.Offset();
  if (read == velmora::versioning::LineRead::kEnd) {
    if (lines_.Failure() != 0) {
      error_ =
          "cannot read " + path_ + " after line " + std::to_string(number_) + ": " + std::strerror(lines_.Failure());
    }
    return false;
  }
  line.number = ++number_;
  line.bytes = bytes;
  line.tooLong = read == velmora::versioning::LineRead::kTooLong;
  line.hasLineEnd = lines_.LineEnded();
  return true;
}

}  // namespace velmora_tool
