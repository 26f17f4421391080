// SPDX-License-Identifier: Apache-2.0
// Tests of the text hash: texts that differ anywhere, or only in length, hash apart; equal texts
// in different places hash the same.
#include "velmora/hashing/text_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using velmora::hashing::TextHash;

std::uint32_t HashOf(const std::string& text) { return TextHash(text.data(), text.size()); }

TEST(TextHash, DependsOnEveryByteAndTheLength) {
  // Pairs of texts that differ in one place only: a byte of a whole eight-byte word, of the last
  // partial word, the length alone; short decimal keys and long identifiers alike.
  const struct {
    std::string first;
    std::string second;
  } cases[] = {
      {"2kLrTQ9Uz8Xw7Y6V5U4T3S", "3kLrTQ9Uz8Xw7Y6V5U4T3S"},  // first byte
      {"2kLrTQ9Uz8Xw7Y6V5U4T3S", "2kLrTQ9Uz8Xw7Y6V5U4T3T"},  // last byte of the tail
      {"2kLrTQ9Uz8Xw7Y6V5U4T3S", "2kLrTQ9Uy8Xw7Y6V5U4T3S"},  // a middle word
      {"abcdefgh", "abcdefgi"},                              // one whole word
      {"abcdefgh", "abcdefgh\x01"},                          // a tail of one byte
      {"a", "a a"},
      {"", " "},
      {"#1", "#10"},
      {"12", "21"},                                 // a short key, bytes swapped
      {"-2147483648", "-2147483647"},               // the longest decimal key, last byte
      {std::string(8, 'x'), std::string(16, 'x')},  // same words, more of them
      {"\xFF\xFE", "\xFE\xFF"},                     // bytes above 0x7F, swapped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first + " / " + c.second);
    EXPECT_NE(HashOf(c.first), HashOf(c.second));
    const std::string copy = c.first;
    EXPECT_EQ(HashOf(c.first), HashOf(copy));
  }
}

}  // namespace
