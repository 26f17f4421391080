// SPDX-License-Identifier: Apache-2.0
// Tests of the line reader that the module and the velmora tool share: the same lines whatever
// blocks the source hands over, lines at and beyond the length limit, the last line without its
// line end, and a failed read that is never taken for the end.
#include "velmora/versioning/records/line_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

namespace {

using velmora::versioning::ByteSource;
using velmora::versioning::kMaxLineLength;
using velmora::versioning::LineRead;
using velmora::versioning::LineReader;

// Hands bytes over in blocks of at most blockSize, then fails with failure once failAfter bytes
// were handed over (no failure when failAfter is past the end).
class FakeSource final : public ByteSource {
 public:
  FakeSource(std::string bytes, std::size_t blockSize, std::size_t failAfter = std::string::npos, int failure = EIO)
      : bytes_(std::move(bytes)), blockSize_(blockSize), failAfter_(failAfter), failure_(failure) {}

  int Read(char* buffer, std::size_t size, std::size_t& got) override {
    got = 0;
    if (at_ >= failAfter_) return failure_;
    got = std::min({size, blockSize_, bytes_.size() - at_, failAfter_ - at_});
    std::copy_n(bytes_.data() + at_, got, buffer);
    at_ += got;
    return 0;
  }

 private:
  std::string bytes_;
  std::size_t blockSize_;
  std::size_t failAfter_;
  int failure_;
  std::size_t at_ = 0;
};

// What the reader handed out, one entry a call: "line:<bytes>" with "$" when it ended with
// "\n", "too long" (with "$" likewise), or "end".
// The offset after each line is checked against the bytes handed out, lines read over included.
std::vector<std::string> ReadAll(ByteSource& source, int& failure, const std::string& bytes = "") {
  LineReader reader(source);
  std::vector<std::string> got;
  for (;;) {
    std::string_view line;
    const LineRead read = reader.Next(line);
    if (read != LineRead::kEnd && !bytes.empty()) {
      const std::size_t offset = static_cast<std::size_t>(reader.Offset());
      EXPECT_TRUE(offset == bytes.size() || bytes[offset - 1] == '\n') << "offset " << offset;
      if (read == LineRead::kLine) {
        EXPECT_EQ(bytes.compare(offset - line.size(), line.size(), line), 0);
      }
    }
    if (read == LineRead::kEnd) {
      got.push_back("end");
      break;
    }
    const std::string ended = reader.LineEnded() ? "$" : "";
    if (read == LineRead::kTooLong) {
      EXPECT_TRUE(line.empty());
      got.push_back("too long" + ended);
    } else {
      got.push_back("line:" + std::string(line) + ended);
    }
  }
  failure = reader.Failure();
  return got;
}

TEST(LineReaderTest, CutsTheSameLinesWhateverBlocksTheSourceHandsOver) {
  const std::string atLimit(kMaxLineLength, 'a');
  const std::string overLimit(kMaxLineLength + 1, 'b');
  const struct {
    const char* kind;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"nothing", "", {"end"}},
      {"lines, every byte kept",
       std::string("a    b\r\n\nc\0d\n", 13),
       {"line:a    b\r\n$", "line:\n$", std::string("line:c\0d\n$", 10), "end"}},
      {"a last line without its line end", "x\ny", {"line:x\n$", "line:y", "end"}},
      {"a line at the limit", atLimit + "\nz\n", {"line:" + atLimit + "\n$", "line:z\n$", "end"}},
      {"a line over the limit, then the next",
       "x\n" + overLimit + "\nz\n",
       {"line:x\n$", "too long$", "line:z\n$", "end"}},
      {"a line over the limit that ends the input", "x\n" + overLimit, {"line:x\n$", "too long", "end"}},
      {"two lines over the limit in a row", overLimit + "\n" + overLimit + "\n", {"too long$", "too long$", "end"}},
  };
  for (const auto& c : cases) {
    for (const std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{65536}, kMaxLineLength * 4}) {
      // One byte a block costs a read a byte: the long cases go in larger blocks only.
      if (block == 1 && c.bytes.size() > 4096) continue;
      SCOPED_TRACE(std::string(c.kind) + ", blocks of " + std::to_string(block));
      FakeSource source(c.bytes, block);
      int failure = -1;
      EXPECT_EQ(ReadAll(source, failure, c.bytes), c.lines);
      EXPECT_EQ(failure, 0);
    }
  }
}

// A read that fails ends the lines with its failure; the line it cut short is not handed out,
// and neither is a line too long that it cut short.
TEST(LineReaderTest, AFailedReadIsTheEndWithItsFailureNeverALine) {
  const std::string overLimit(kMaxLineLength + 10, 'b');
  const struct {
    const char* kind;
    std::string bytes;
    std::size_t failAfter;
    std::vector<std::string> lines;
  } cases[] = {
      {"before anything", "x\n", 0, {"end"}},
      {"inside a line", "x\nyz\n", 3, {"line:x\n$", "end"}},
      {"right after a line end", "x\nyz\n", 2, {"line:x\n$", "end"}},
      {"inside a line over the limit", "x\n" + overLimit + "\n", kMaxLineLength + 5, {"line:x\n$", "end"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    FakeSource source(c.bytes, 4096, c.failAfter, EIO);
    int failure = 0;
    EXPECT_EQ(ReadAll(source, failure), c.lines);
    EXPECT_EQ(failure, EIO);
  }
}

}  // namespace
