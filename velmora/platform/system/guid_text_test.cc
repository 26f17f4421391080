// SPDX-License-Identifier: Apache-2.0
// Tests of the registry form of identifiers: round trip, case, and the texts refused.
#include <gtest/gtest.h>

#include <cstring>

#include "velmora/platform/system/guid_text.h"

namespace {

// {3E1A7C52-9B04-4D6F-8A21-5C7E0B9D4F13}
constexpr GUID kSampleIid = {0x3E1A7C52, 0x9B04, 0x4D6F, {0x8A, 0x21, 0x5C, 0x7E, 0x0B, 0x9D, 0x4F, 0x13}};

TEST(GuidText, RegistryFormRoundTripAndRejects) {
  GUID parsed{};
  // The text mixes zero and non-zero groups, so a group put in the wrong place shows up in the
  // byte comparison below.
  ASSERT_TRUE(ORVGuidFromString("{80A14E0B-8C20-0000-0280-030B9D000000}", parsed));
  // The first three fields are integers stored low byte first, so 80A14E0B becomes 0B 4E A1 80 and
  // 8C20 becomes 20 8C. The last eight bytes keep the order of the text.
  const unsigned char expected[16] = {0x0B, 0x4E, 0xA1, 0x80, 0x20, 0x8C, 0x00, 0x00,
                                      0x02, 0x80, 0x03, 0x0B, 0x9D, 0x00, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(&parsed, expected, 16), 0);
  EXPECT_EQ(ORVGuidToString(parsed), "{80A14E0B-8C20-0000-0280-030B9D000000}");
  // Lower-case digits must give the same value as the upper-case form.
  ASSERT_TRUE(ORVGuidFromString("{3e1a7c52-9b04-4d6f-8a21-5c7e0b9d4f13}", parsed));
  EXPECT_EQ(parsed, kSampleIid);
  for (const char* bad : {"", "{80A14E0B-8C20-0000-0280-030B9D00000}", "80A14E0B-8C20-0000-0280-030B9D000000",
                          "{80A14E0B-8C20-0000-0280-030B9D00000G}", "{80A14E0B-8C20-0000-0280-030B9D000000}x"}) {
    // The target starts with a known non-zero value, so a refused text that was partly written to
    // it would be noticed.
    GUID untouched = kSampleIid;
    EXPECT_FALSE(ORVGuidFromString(bad, untouched)) << bad;
    EXPECT_EQ(untouched, kSampleIid);
  }
}

}  // namespace
