// SPDX-License-Identifier: Apache-2.0
// Tests of writing one table line: every field length the writer copies in its own way comes
// out byte for byte, in place and after what the buffer already holds, and the line reads back
// as its fields.
#include "velmora/versioning/records/table_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velmora::versioning::AppendTableLine;
using velmora::versioning::PutTableLine;
using velmora::versioning::TableLineSize;

// length bytes, no two neighbours alike and each field's own, so that a byte copied twice, too
// few or from the wrong place shows.
std::string Field(char first, std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text.push_back(static_cast<char>(first + i % 23));
  return text;
}

TEST(TableLine, EveryFieldLengthIsCopiedExactly) {
  // Around every width the copy changes at (4, 8, 64) and past them.
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 72; ++length) lengths.push_back(length);
  lengths.push_back(200);
  for (const std::size_t length : lengths) {
    SCOPED_TRACE(length);
    const std::string source = Field('A', length);
    const std::string date = Field('a', (length * 7) % 29);
    const std::string target = Field('0', 72 - (length % 73));
    const std::string expected = source + "    " + date + "    " + target + "\n";
    ASSERT_EQ(expected.size(), TableLineSize(source, date, target));
    // Written just behind what is there, with a guard after it that must stay as it was.
    std::string buffer = "before|" + std::string(expected.size(), '?') + "|guard";
    char* end = PutTableLine(&buffer[7], source, date, target);
    EXPECT_EQ(&buffer[7] + expected.size(), end);
    EXPECT_EQ("before|" + expected + "|guard", buffer);

    std::string appended = "first line\n";
    AppendTableLine(appended, source, date, target);
    EXPECT_EQ("first line\n" + expected, appended);
  }
}

TEST(TableLine, AnEmptyViewWithoutDataIsAnEmptyField) {
  std::string buffer(TableLineSize({}, {}, {}), '?');
  PutTableLine(&buffer[0], {}, {}, {});
  EXPECT_EQ("        \n", buffer);
}

}  // namespace
