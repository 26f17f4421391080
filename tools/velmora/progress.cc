// SPDX-License-Identifier: Apache-2.0
// Progress on standard error, only when it is a terminal.
#include "tools/velmora/progress.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "tools/velmora/text_output.h"

namespace velmora_tool {

namespace {

bool StandardErrorIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(fileno(stderr)) != 0;
#endif
}

}  // namespace

ReadProgress::ReadProgress(const std::string& path) : path_(path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // Left inactive, the object makes Advance and the destructor do nothing; a size that cannot be
  // read ends up here too.
  if (error || size < kProgressThreshold || !StandardErrorIsTerminal()) return;
  total_ = size;
  active_ = true;
  Show(0);
}

ReadProgress::~ReadProgress() {
  if (!active_) return;
  Show(100);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void ReadProgress::Advance(std::uintmax_t count) {
  if (!active_) return;
  done_ += count;
  // Rounded down: 4,079,999 of 8,000,000 bytes gives 50. A file that grew after it was measured
  // stays at 100, and total_ is at least the threshold here, so never zero.
  const int percent = done_ >= total_ ? 100 : static_cast<int>(done_ * 100 / total_);
  if (percent != shown_) Show(percent);
}

void ReadProgress::Show(int percent) {
  if (percent == shown_) return;
  shown_ = percent;
  // The carriage return goes back over the old text, and the padded number keeps the line's length
  // the same.
  std::fprintf(stderr, "\rvelmora: reading %s: %3d%%", Printable(path_).c_str(), percent);
  std::fflush(stderr);
}

}  // namespace velmora_tool
