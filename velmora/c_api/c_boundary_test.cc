// SPDX-License-Identifier: Apache-2.0
// The edge of the C surface: which texts it accepts (any bytes, up to the length limit), that no
// exception passes Guarded and every failure leaves a message, and the blocks it hands out.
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

TEST(CBoundary, AcceptsEveryByteStringUpToTheLimit) {
  // Byte strings the C++ classes take as they are: not UTF-8 (Latin-1, stray continuation
  // bytes, overlong forms, surrogates) as much as UTF-8.
  const char* const accepted[] = {
      "",
      "Wand-\xE9tage",
      "\x80",
      "ab\xFF",
      "\xC0\xAF",
      "\xED\xA0\x80",
      "\xF4\x90\x80\x80",
      "\xC3\xA9\xC3",
      "W\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8F\xA0",
  };
  for (const char* text : accepted) EXPECT_TRUE(IsAcceptedText(text)) << text;
  EXPECT_FALSE(IsAcceptedText(nullptr));
  const std::string longest(VELMORA_MAX_TEXT_BYTES, '\xE9');
  EXPECT_TRUE(IsAcceptedText(longest.c_str()));
  EXPECT_FALSE(IsAcceptedText((longest + "a").c_str()));
}

TEST(CBoundary, GuardedTurnsEveryExceptionIntoAResultAndNamesTheFailure) {
  struct Case {
    std::int32_t (*body)();
    std::int32_t result;
    const char* message;  // what the thread's last failure says afterwards
  };
  const Case cases[] = {
      {[]() -> std::int32_t { return VELMORA_S_FALSE; }, VELMORA_S_FALSE, ""},
      {[]() -> std::int32_t { throw std::bad_alloc(); }, VELMORA_E_OUTOFMEMORY, "velmora_probe: out of memory"},
      {[]() -> std::int32_t { throw std::out_of_range("position"); }, VELMORA_E_FAIL, "velmora_probe: failed"},
      {[]() -> std::int32_t { throw 42; }, VELMORA_E_FAIL, "velmora_probe: failed"},
      {[]() -> std::int32_t { return velmora::c_api::Failed(VELMORA_E_FAIL, "not there"); }, VELMORA_E_FAIL,
       "velmora_probe: not there"},
      {[]() -> std::int32_t {
         return velmora::c_api::CheckTexts({"a", nullptr});
       },
       VELMORA_E_INVALIDARG, "velmora_probe: a text argument is a null pointer"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Guarded("velmora_probe", c.body), c.result) << c.message;
    EXPECT_STREQ(velmora::c_api::LastErrorMessage(), c.message);
    EXPECT_EQ(velmora::c_api::LastErrno(), 0);
  }
}

TEST(CBoundary, ALongFailureIsCutWithinItsBuffer) {
  const std::string text(10000, 'x');
  EXPECT_EQ(Guarded("velmora_probe", [&] { return velmora::c_api::Failed(VELMORA_E_FAIL, text.c_str()); }),
            VELMORA_E_FAIL);
  const std::string message = velmora::c_api::LastErrorMessage();
  EXPECT_EQ(message.size(), 4095u);
  EXPECT_EQ(message.substr(0, 15), "velmora_probe: ");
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
