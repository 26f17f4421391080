// SPDX-License-Identifier: Apache-2.0
// LineReader: the whole lines of a table file, up to a length limit, cut out of the blocks that
// a byte source reads. The one line splitter of table files: the module's reader feeds it the
// table file, the velmora tool a file or standard input, so both see the same lines.
#ifndef VELMORA_VERSIONING_RECORDS_LINE_READER_H_
#define VELMORA_VERSIONING_RECORDS_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {
namespace versioning {

// The longest line that is read, its line end not counted: 1 MiB. A longer line is passed over
// in bounded memory and reading goes on after it.
constexpr std::size_t kMaxLineLength = std::size_t{1} << 20;

// What LineReader::Next found.
enum class LineRead { kLine, kTooLong, kEnd };

// Where the bytes come from.
class ByteSource {
 public:
  // Reads up to size bytes (what there is, at least one) into buffer: 0 with got the count read,
  // got 0 at the end of the input; else the failure, an errno value, never taken for the end.
  virtual int Read(char* buffer, std::size_t size, std::size_t& got) = 0;

 protected:
  ~ByteSource() = default;
};

class LineReader {
 public:
  explicit LineReader(ByteSource& source) : source_(source) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // The next line, its "\n" included when it has one (the last line may not), every byte kept:
  // kLine, line viewing the reader's buffer until the next call. A line longer than
  // kMaxLineLength (its line end not counted) is read over in bounded memory: kTooLong, line
  // empty. kEnd at the end of the input and when a read failed; Failure() then tells which.
  // A line that a failure cuts short is not handed out. Each read asks for one block and takes
  // what comes, so that lines from a pipe are handed out as they arrive.
  LineRead Next(std::string_view& line);
  // Whether the last line handed out, kLine or kTooLong, ended with "\n".
  bool LineEnded() const { return lineEnded_; }
  // The failure of the read that failed, 0 while none has.
  int Failure() const { return failure_; }
  // The bytes of the input handed out or read over so far: where the next line starts.
  std::uint64_t Offset() const { return read_ - (end_ - start_); }

 private:
  // Reads the next block after the bytes kept; false at the end or on a failure.
  bool Fill();
  // Reads over the rest of a line too long to keep.
  LineRead SkipRest();

  ByteSource& source_;
  std::string buffer_;
  std::size_t start_ = 0;  // the bytes [start_, end_) of buffer_ are not yet handed out
  std::size_t end_ = 0;
  std::uint64_t read_ = 0;  // bytes read from the source
  bool atEnd_ = false;
  bool lineEnded_ = false;
  int failure_ = 0;
};

}  // namespace versioning
}  // namespace velmora

#endif  // VELMORA_VERSIONING_RECORDS_LINE_READER_H_
