// SPDX-License-Identifier: Apache-2.0
// The edge of the C surface: which texts it accepts (UTF-8 at the boundaries of each sequence
// length, and the length limit), that no exception passes Guarded, and the blocks it hands out.
#include "velmora/c_api/internal/c_boundary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using velmora::c_api::CopyOut;
using velmora::c_api::Guarded;
using velmora::c_api::IsAcceptedText;

// The accepted rows sit on the first and last code point of each sequence length and on both sides
// of the surrogates; the refused rows lie just outside those edges, so a range in SequenceLength
// that is off by one fails a row here.
TEST(CBoundary, AcceptsWellFormedUtf8AndRefusesEveryMalformedSequence) {
  struct Case {
    const char* text;
    bool accepted;
    const char* what;
  };
  const Case cases[] = {
      {"", true, "empty"},
      {"\x7F", true, "U+007F, the last one-byte"},
      {"\xC2\x80", true, "U+0080, the first two-byte"},
      {"\xDF\xBF", true, "U+07FF, the last two-byte"},
      {"\xE0\xA0\x80", true, "U+0800, the first three-byte"},
      {"\xED\x9F\xBF", true, "U+D7FF, just below the surrogates"},
      {"\xEE\x80\x80", true, "U+E000, just above the surrogates"},
      {"\xEF\xBF\xBF", true, "U+FFFF"},
      {"\xF0\x90\x80\x80", true, "U+10000, the first four-byte"},
      {"\xF4\x8F\xBF\xBF", true, "U+10FFFF, the last code point"},
      {"\xC0\x80", false, "overlong NUL"},
      {"\xC1\xBF", false, "overlong two-byte"},
      {"\xE0\x9F\xBF", false, "overlong three-byte"},
      {"\xF0\x8F\xBF\xBF", false, "overlong four-byte"},
      {"\xED\xA0\x80", false, "first surrogate"},
      {"\xED\xBF\xBF", false, "last surrogate"},
      {"\xF4\x90\x80\x80", false, "U+110000"},
      {"\xF5\x80\x80\x80", false, "lead byte F5"},
      {"\xFE", false, "byte FE"},
      {"\x80", false, "continuation alone"},
      {"a\xC3", false, "two-byte cut short at the end"},
      {"\xE2\x82z", false, "three-byte cut short by an ASCII byte"},
      {"\xF0\x9F\x8F", false, "four-byte cut short"},
      {"\xC3\xA9\xC3\xA9", true, "two sequences in a row"},
  };
  // Each row is its own expectation, so one failure does not hide the rest, and what names the row
  // in the report.
  for (const Case& c : cases) EXPECT_EQ(IsAcceptedText(c.text), c.accepted) << c.what;
  EXPECT_FALSE(IsAcceptedText(nullptr));
}

TEST(CBoundary, AcceptsTextsUpToTheLimitAndNoLonger) {
  const std::string longest(VELMORA_MAX_TEXT_BYTES, 'a');
  // The length check refuses only what exceeds the limit, so exactly VELMORA_MAX_TEXT_BYTES bytes
  // pass and one more does not.
  EXPECT_TRUE(IsAcceptedText(longest.c_str()));
  EXPECT_FALSE(IsAcceptedText((longest + "a").c_str()));
  // A multi-byte sequence that crosses the limit counts whole.
  const std::string crossing = std::string(VELMORA_MAX_TEXT_BYTES - 1, 'a') + "\xC3\xA9";
  // The two-byte character starts on the last permitted byte, which brings the total to the limit
  // plus one.
  EXPECT_FALSE(IsAcceptedText(crossing.c_str()));
}

TEST(CBoundary, GuardedTurnsEveryExceptionIntoAResult) {
  // A result that is returned normally passes through unchanged, even when it is not VELMORA_S_OK.
  EXPECT_EQ(Guarded([] { return VELMORA_S_FALSE; }), VELMORA_S_FALSE);
  // Allocation failure has a code of its own, so its handler must stay ahead of the general one.
  EXPECT_EQ(Guarded([]() -> std::int32_t { throw std::bad_alloc(); }), VELMORA_E_OUTOFMEMORY);
  EXPECT_EQ(Guarded([]() -> std::int32_t { throw std::out_of_range("position"); }), VELMORA_E_FAIL);
  // An int is not derived from std::exception; only a catch-all handler stops it.
  EXPECT_EQ(Guarded([]() -> std::int32_t { throw 42; }), VELMORA_E_FAIL);
}

TEST(CBoundary, TextsGoOutInOneBlockThatOneFreeReleases) {
  // The texts take 6, 1 and 12 bytes with their NULs, the accented letter counting two, so 19
  // bytes follow the three pointers. The empty text in the middle checks that a lone NUL still
  // gets its own place.
  const std::vector<const char*> texts = {"first", "", "Wand \xC3\xA9tage"};
  char** block = CopyOut(texts);
  ASSERT_NE(block, nullptr);
  for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_STREQ(block[i], texts[i]) << i;
  velmora_free(block);  // the sanitizer build reports a leak if the texts were allocated apart

  // An empty list must not look like lack of memory: the block is not null, holds no pointer that
  // may be read, and is still the caller's to free.
  char** none = CopyOut(std::vector<const char*>{});
  EXPECT_NE(none, nullptr);
  velmora_free(none);
}

}  // namespace
