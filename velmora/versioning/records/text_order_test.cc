// SPDX-License-Identifier: Apache-2.0
// Tests of SortsBefore: it answers what std::string_view's operator< answers for texts of every
// length up to past three words, differing at every position, by bytes above 0x7F, and one a
// prefix of the other.
#include "velmora/versioning/records/text_order.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

using velmora::versioning::SortsBefore;

void ExpectSameOrder(const std::string& first, const std::string& second) {
  EXPECT_EQ(std::string_view(first) < std::string_view(second), SortsBefore(first, second))
      << '"' << first << "\" < \"" << second << '"';
  EXPECT_EQ(std::string_view(second) < std::string_view(first), SortsBefore(second, first))
      << '"' << second << "\" < \"" << first << '"';
}

TEST(TextOrderTest, SortsAsStringViewsAtEveryLengthAndPosition) {
  // Bytes below, at and above 0x80 against 'm', so that a signed comparison would get some wrong.
  const char kOthers[] = {'\x01', 'a', 'z', '\x7F', '\x80', '\xFF'};
  for (std::size_t length = 0; length <= 27; ++length) {
    const std::string text(length, 'm');
    ExpectSameOrder(text, text);
    // A prefix sorts first; an empty text before all others.
    for (std::size_t shorter = 0; shorter < length; ++shorter) ExpectSameOrder(text.substr(0, shorter), text);
    for (std::size_t at = 0; at < length; ++at) {
      for (const char other : kOthers) {
        std::string changed = text;
        changed[at] = other;
        ExpectSameOrder(text, changed);
        // Also when the changed text is the longer or the shorter one.
        ExpectSameOrder(text, changed + "m");
        ExpectSameOrder(text + "m", changed);
        // A later difference does not outweigh the first.
        if (at + 1 < length) {
          std::string later = changed;
          later[length - 1] = text[length - 1] == 'a' ? 'z' : 'a';
          ExpectSameOrder(text, later);
        }
      }
    }
  }
}

TEST(TextOrderTest, DatesSortInTheirNaturalOrder) {
  struct Case {
    const char* earlier;
    const char* later;
  };
  const Case cases[] = {
      {"2024-05-01T10:00:00", "2024-05-01T10:00:01"},
      {"2024-05-01T10:00:00", "2024-06-01T10:00:00"},
      {"2023-12-31T23:59:59", "2024-01-01T00:00:00"},
      {"2024-05-01", "2024-05-01T00:00:00"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(SortsBefore(c.earlier, c.later)) << c.earlier << " " << c.later;
    EXPECT_FALSE(SortsBefore(c.later, c.earlier)) << c.later << " " << c.earlier;
  }
}

}  // namespace
