// SPDX-License-Identifier: Apache-2.0
// Progress of reading a big file, shown on standard error while it is a terminal, so that a
// user waiting on a table of many megabytes sees the tool at work; pipes and files that
// capture standard error get nothing.
#ifndef TOOLS_VELMORA_PROGRESS_H_
#define TOOLS_VELMORA_PROGRESS_H_

#include <cstdint>
#include <string>

namespace velmora_tool {

// Files smaller than this are read too fast for progress to be worth showing.
constexpr std::uintmax_t kProgressThreshold = 4u * 1024u * 1024u;

class ReadProgress {
 public:
  // Shows "velmora: reading <path>: <percent>%" when the file at path is at least
  // kProgressThreshold bytes long and standard error is a terminal; otherwise does nothing.
  explicit ReadProgress(const std::string& path);
  // Ends the progress line, when one was shown.
  ~ReadProgress();
  ReadProgress(const ReadProgress&) = delete;
  ReadProgress& operator=(const ReadProgress&) = delete;

  // count more bytes were read; the line is rewritten when the whole percent changes.
  void Advance(std::uintmax_t count);

 private:
  void Show(int percent);

  std::string path_;
  std::uintmax_t total_ = 0;
  std::uintmax_t done_ = 0;
  int shown_ = -1;
  bool active_ = false;
};

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_PROGRESS_H_
