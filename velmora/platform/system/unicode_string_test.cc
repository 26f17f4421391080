// SPDX-License-Identifier: Apache-2.0
// Tests of ORVUnicodeString: byte-exact texts, positions in bytes, search and replace, equality,
// order and hash, number conversions and range errors.
#include "velmora/platform/system/unicode_string.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <utility>

namespace {

// "Zürich – 東京": two-, three- and three-byte UTF-8 characters among ASCII ones.
const char kMixed[] = "Z\xC3\xBCrich \xE2\x80\x93 \xE6\x9D\xB1\xE4\xBA\xAC";

// A stray continuation byte, a truncated sequence, an overlong NUL and a lone 0xFF.
const char kInvalid[] =
    "a\x80"
    "b\xE2\x82"
    "c\xC0\x80"
    "d\xFF";

// Sends each text through both the constructor and the assignment. strlen can give the expected
// length because none of the texts holds a zero byte: even the overlong NUL is written as two
// non-zero bytes.
TEST(UnicodeStringBytes, NarrowTextComesBackByteForByte) {
  for (const char* text : {"", "plain", kMixed, kInvalid}) {
    SCOPED_TRACE(text);
    const ORVUnicodeString s(text);
    EXPECT_STREQ(text, s.ConvertToChar());
    EXPECT_EQ(static_cast<int>(std::strlen(text)), s.GetLengthInChar());
    ORVUnicodeString assigned;
    assigned = text;
    EXPECT_STREQ(text, assigned.ConvertToChar());
    EXPECT_TRUE(assigned == text);
  }
}

TEST(UnicodeStringBytes, NullTextIsEmpty) {
  const ORVUnicodeString s(static_cast<const char*>(nullptr));
  EXPECT_TRUE(s.IsEmpty());
  EXPECT_STREQ("", s.ConvertToChar());
  EXPECT_TRUE(s == static_cast<const char*>(nullptr));
  ORVUnicodeString t("x");
  t = static_cast<const char*>(nullptr);
  EXPECT_TRUE(t.IsEmpty());
  // Null equals the empty text only, so the null branch of operator== must look at this string
  // before it answers.
  EXPECT_FALSE(ORVUnicodeString("x") == static_cast<const char*>(nullptr));
}

TEST(UnicodeStringBytes, PositionsOnNonAsciiTextAgreeWithConvertToChar) {
  const ORVUnicodeString s(kMixed);
  const std::string bytes(kMixed);
  const ORVUnicodeString dash("\xE2\x80\x93");
  // The dash starts at byte 8, though only seven characters stand before it, because the second
  // one takes two bytes. Counting characters would give 7 and cut the text in the wrong place.
  const int at = s.SearchSubString(dash);
  ASSERT_EQ(static_cast<int>(bytes.find("\xE2\x80\x93")), at);
  EXPECT_EQ(0, std::memcmp(s.ConvertToChar() + at, "\xE2\x80\x93", 3));
  // The substring from the found position is the dash itself, byte for byte.
  EXPECT_STREQ("\xE2\x80\x93", s.SubString(at, dash.GetLengthInChar()).ConvertToChar());
  // Asks for far more than is left: the length is cut at the end of the text instead of being
  // refused.
  EXPECT_STREQ(bytes.substr(at).c_str(), s.SubString(at, 1000).ConvertToChar());
  ORVUnicodeString removed(s);
  // Four bytes are the three of the dash and the space after it.
  removed.Remove(at, 4);
  EXPECT_STREQ((bytes.substr(0, at) + bytes.substr(at + 4)).c_str(), removed.ConvertToChar());
  const ORVUnicodeString invalid(kInvalid);
  // The d is at byte 8: the malformed sequences before it count byte by byte, neither dropped nor
  // replaced.
  EXPECT_EQ(static_cast<int>(std::string(kInvalid).find('d')), invalid.SearchSubString("d"));
}

TEST(UnicodeStringValue, CopyMoveAndConcatenationLeaveSourcesIntact) {
  ORVUnicodeString a("abc");
  ORVUnicodeString b(a);
  b.Append("def");
  EXPECT_STREQ("abc", a.ConvertToChar());
  EXPECT_STREQ("abcdef", b.ConvertToChar());

  // The first + makes a new string and the second works on that one, so neither a nor b changes.
  const ORVUnicodeString c = a + b + "!";
  EXPECT_STREQ("abcabcdef!", c.ConvertToChar());
  EXPECT_STREQ("abc", a.ConvertToChar());
  EXPECT_STREQ("abc", (a + static_cast<const char*>(nullptr)).ConvertToChar());

  ORVUnicodeString moved(std::move(b));
  EXPECT_STREQ("abcdef", moved.ConvertToChar());
  EXPECT_TRUE(b.IsEmpty());  // NOLINT(bugprone-use-after-move): moved-from strings are empty
  // A moved-from string can be assigned and used again like any other.
  b = "reused";
  EXPECT_STREQ("reused", b.ConvertToChar());

  // Appending a string to itself doubles it.
  a.Append(a);
  EXPECT_STREQ("abcabc", a.ConvertToChar());
  // The source lies inside a's own buffer, three bytes in, so the assignment must not destroy the
  // text before it has read it.
  a = a.ConvertToChar() + 3;
  EXPECT_STREQ("abc", a.ConvertToChar());
}

// One search for needle in text; expected is a byte position, or -1 for no answer.
struct SearchCase {
  const char* text;
  const char* needle;
  int start;
  int mode;
  int expected;
};

TEST(UnicodeStringSearch, BothModesAndBounds) {
  // In mode 2 start is a lower bound for the answer, not a point to search back from. The last
  // "bc" of "abcabc" is at 4, so a start of 4 still finds it and a start of 5 gives -1. A start
  // equal to the length is in range, one past it is not.
  const SearchCase cases[] = {
      {"abcabc", "bc", 0, 1, 1},
      {"abcabc", "bc", 2, 1, 4},
      {"abcabc", "bc", 5, 1, -1},
      {"abcabc", "bc", 0, 2, 4},
      {"abcabc", "bc", 4, 2, 4},
      {"abcabc", "bc", 5, 2, -1},
      {"abcabc", "x", 0, 1, -1},
      {"abcabc", "x", 0, 2, -1},
      {"abcabc", "abc", 6, 1, -1},
      {"abcabc", "bc", -1, 1, -1},
      {"abcabc", "bc", 7, 1, -1},
      {"abcabc", "bc", -1, 2, -1},
      {"abcabc", "bc", 0, 3, -1},
      {"abcabc", "bc", 0, 0, -1},
      {"aaaa", "aa", 1, 1, 1},
      {"aaaa", "aa", 0, 2, 2},
      {"", "a", 0, 1, -1},
      {"ab", "abc", 0, 1, -1},
      // The empty text: mode 1 finds it at start, mode 2 at the end.
      {"abc", "", 1, 1, 1},
      {"abc", "", 3, 1, 3},
      {"abc", "", 1, 2, 3},
      {"", "", 0, 1, 0},
      {"", "", 0, 2, 0},
      {"abc", "", 4, 1, -1},
  };
  for (const SearchCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.needle + " start " + std::to_string(c.start) + " mode " +
                 std::to_string(c.mode));
    EXPECT_EQ(c.expected, ORVUnicodeString(c.text).SearchSubString(c.needle, c.start, c.mode));
  }
}

// count is the number of replacements the call must return, expected the text it must leave.
struct ReplaceCase {
  const char* text;
  const char* oldText;
  const char* newText;
  int count;
  const char* expected;
};

TEST(UnicodeStringReplace, EveryOccurrenceLeftToRightWithoutOverlap) {
  // In "aaa" the match at 0 uses up two bytes and the search goes on from 2, where a single "a" is
  // left: one replacement, giving "ba".
  const ReplaceCase cases[] = {
      {"a-b-c", "-", "+", 2, "a+b+c"},
      {"aaaa", "aa", "b", 2, "bb"},
      {"aaa", "aa", "b", 1, "ba"},
      {"abc", "abc", "", 1, ""},
      {"abc", "x", "y", 0, "abc"},
      {"abc", "", "y", 0, "abc"},
      {"", "a", "b", 0, ""},
      // A replacement containing the old text is not searched again.
      {"aXa", "a", "aa", 2, "aaXaa"},
      {"x\xC3\xBCx\xC3\xBC", "\xC3\xBC", "ue", 2, "xuexue"},
  };
  for (const ReplaceCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " : " + c.oldText + " -> " + c.newText);
    ORVUnicodeString s(c.text);
    EXPECT_EQ(c.count, s.ReplaceSubString(c.oldText, c.newText));
    EXPECT_STREQ(c.expected, s.ConvertToChar());
  }
}

TEST(UnicodeStringReplace, OwnTextAsArgument) {
  ORVUnicodeString s("ab");
  // s is both the text searched and the text looked for. The bracketed argument is a string of its
  // own, built before the call, and the result is assembled aside, so s stays readable until the
  // end.
  EXPECT_EQ(1, s.ReplaceSubString(s, ORVUnicodeString("[") + s + "]"));
  EXPECT_STREQ("[ab]", s.ConvertToChar());
  ORVUnicodeString t("xy");
  // The replacement is t itself: "x" becomes "xy" and the remaining "y" follows, giving "xyy".
  // Writing into t during the pass would change the replacement as well.
  EXPECT_EQ(1, t.ReplaceSubString(ORVUnicodeString("x"), t));
  EXPECT_STREQ("xyy", t.ConvertToChar());
}

// Takes each text with each other and with itself, in both orders, so that equality, Compare, the
// hash and the order are held to one reference.
TEST(UnicodeStringCompare, EqualityCompareAndHashAgree) {
  const char* const texts[] = {"", "a", "b", "ab", "ba", kMixed, kInvalid, "A"};
  for (const char* x : texts) {
    for (const char* y : texts) {
      SCOPED_TRACE(std::string(x) + " vs " + y);
      const ORVUnicodeString a(x);
      const ORVUnicodeString b(y);
      // strcmp can be that reference because the texts contain no embedded NUL.
      const bool same = std::strcmp(x, y) == 0;
      EXPECT_EQ(same, a == b);
      EXPECT_EQ(same, a == y);
      EXPECT_EQ(!same, a != b);
      EXPECT_EQ(!same, a != y);
      EXPECT_EQ(same ? 2 : 0, a.Compare(b));
      // Nothing is asked of the keys of different texts, since two of them may share a key.
      if (same) {
        EXPECT_EQ(a.ComputeHashKey(), b.ComputeHashKey());
      }
      // Byte order, high bytes after ASCII: the same as strcmp on unsigned chars.
      EXPECT_EQ(std::strcmp(x, y) < 0, a < b);
    }
  }
}

TEST(UnicodeStringCompare, LessThanOrdersDatesAndTreatsBytesAsUnsigned) {
  // The fourth byte decides, '3' against '4'. The month and day, which would order the other way,
  // are not reached.
  EXPECT_TRUE(ORVUnicodeString("2023-12-31") < ORVUnicodeString("2024-01-01"));
  EXPECT_FALSE(ORVUnicodeString("2024-01-01") < ORVUnicodeString("2023-12-31"));
  // The order is strict: a text is not less than itself, as sorted containers and std::sort
  // require.
  EXPECT_FALSE(ORVUnicodeString("2024-01-01") < ORVUnicodeString("2024-01-01"));
  EXPECT_TRUE(ORVUnicodeString("z") < ORVUnicodeString("\xC3\xA9"));  // 0x7A < 0xC3
  EXPECT_TRUE(ORVUnicodeString("ab") < ORVUnicodeString("abc"));
}

TEST(UnicodeStringCompare, HashSpreadsShortTextsAndNeverAnswersNoKey) {
  // 26 * 26 * 26 three-letter texts plus their numbered variants: a good 32-bit hash gives
  // (nearly) all different keys.
  std::set<unsigned int> keys;
  int count = 0;
  for (char a = 'a'; a <= 'z'; ++a) {
    for (char b = 'a'; b <= 'z'; ++b) {
      for (char c = 'a'; c <= 'z'; ++c) {
        // The closing NUL is needed because the constructor reads up to it.
        const char text[] = {a, b, c, '\0'};
        const unsigned int key = ORVUnicodeString(text).ComputeHashKey();
        EXPECT_NE(0xFFFFFFFFu, key);
        keys.insert(key);
        ++count;
      }
    }
  }
  // Allows two lost keys among 17576 texts. Evenly spread 32-bit keys would give about 17576 *
  // 17576 / 2 / 2^32, or 0.04, colliding pairs, so the bound leaves ample room.
  EXPECT_GE(static_cast<int>(keys.size()), count - 2);
}

// Every byte of a text reaches its key, whatever its value and its place: the last bytes are
// gathered apart from the eight-byte steps, so each length up to two steps and a tail is tried,
// each byte changed to values that a slip in that gathering (a byte dropped, high bits spread
// over its neighbours) would confuse. The key of the bytes alone is the string's.
TEST(UnicodeStringCompare, HashReachesEveryByteOfEveryLength) {
  const char bases[] = {'a', '\xFF'};
  const char changes[] = {'\0', 'b', '\x80', '\xFF'};
  // Length 17 is two steps of eight and a tail of one. Lengths 1 to 3 gather single bytes, while 4
  // to 7 use two four-byte loads that overlap: for 6 they cover bytes 0 to 3 and 2 to 5.
  for (std::size_t length = 1; length <= 17; ++length) {
    for (char base : bases) {
      const std::string text(length, base);
      // Passing by c_str keeps the full length, as neither base is a NUL.
      const unsigned int key = ORVUnicodeString(text.c_str()).ComputeHashKey();
      EXPECT_EQ(key, orv_internal::HashKey(text.data(), text.size())) << length;
      for (std::size_t at = 0; at < length; ++at) {
        for (char change : changes) {
          // Writing the byte that is already there would leave the text, and so its key,
          // unchanged.
          if (change == base) continue;
          std::string changed = text;
          changed[at] = change;
          // Hashed from bytes and size, because a change to NUL would cut the text short in the
          // constructor that takes a const char*.
          EXPECT_NE(key, orv_internal::HashKey(changed.data(), changed.size()))
              << "length " << length << ", byte " << at << " set to " << static_cast<int>(change);
        }
      }
    }
  }
}

struct FromNumCase {
  int value;
  const char* text;
};

TEST(UnicodeStringNumbers, BuildFromNumWritesDecimal) {
  // INT_MIN is the longest case, eleven characters with its sign, and has no positive int
  // counterpart, so negating before writing would fail on it.
  const FromNumCase cases[] = {{0, "0"}, {42, "42"}, {-7, "-7"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const FromNumCase& c : cases) {
    // Starts with a text, so that digits added to it instead of replacing it would show.
    ORVUnicodeString s("old");
    EXPECT_NE(0, s.BuildFromNum(c.value));
    EXPECT_STREQ(c.text, s.ConvertToChar());
  }
}

TEST(UnicodeStringNumbers, BuildFromNumRefusesOtherFormats) {
  // "%5d" is refused although it is also a decimal format: only the exact "%d" is accepted. The
  // cast gives the list one element type, which a bare nullptr would prevent.
  for (const char* format : {"%x", "%5d", "", static_cast<const char*>(nullptr)}) {
    ORVUnicodeString s("old");
    EXPECT_EQ(0, s.BuildFromNum(12, format));
    EXPECT_STREQ("old", s.ConvertToChar());
  }
}

// value counts only when ok is true; a refused text must leave the caller's number alone.
struct ToNumCase {
  const char* text;
  bool ok;
  int value;
};

TEST(UnicodeStringNumbers, ConvertToNumTakesOnlyWholeIntegers) {
  // The limits turn on the last digit. After 214748364 the running result is -214748364; an 8
  // brings it to INT_MIN, which is kept with a minus sign and refused without one. A 9 is stopped
  // earlier, since -214748364 is below (INT_MIN + 9) / 10, which is -214748363.
  const ToNumCase cases[] = {
      {"0", true, 0},
      {"42", true, 42},
      {"-7", true, -7},
      {"+7", true, 7},
      {"-0", true, 0},
      {"007", true, 7},
      {"2147483647", true, INT_MAX},
      {"-2147483648", true, INT_MIN},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"+", false, 0},
      {" 1", false, 0},
      {"1 ", false, 0},
      {"12a", false, 0},
      {"a12", false, 0},
      {"1.5", false, 0},
      {"--1", false, 0},
      {"0x10", false, 0},
  };
  for (const ToNumCase& c : cases) {
    SCOPED_TRACE(c.text);
    // No case expects 12345, so finding it afterwards shows that nothing was written.
    int value = 12345;
    const int ok = ORVUnicodeString(c.text).ConvertToNum(&value);
    EXPECT_EQ(c.ok, ok != 0);
    EXPECT_EQ(c.ok ? c.value : 12345, value);
  }
}

TEST(UnicodeStringNumbers, ConvertToNumRefusesBadArguments) {
  int value = 5;
  // The text is a valid number, so the 0 can come only from the format.
  EXPECT_EQ(0, ORVUnicodeString("12").ConvertToNum(&value, "%x"));
  EXPECT_EQ(5, value);
  EXPECT_EQ(0, ORVUnicodeString("12").ConvertToNum(nullptr));
}

// One span tried on "abcd"; sub and remain are not looked at when throws is true.
struct SpanCase {
  int position;
  int length;
  bool throws;
  const char* sub;     // SubString's answer
  const char* remain;  // the text after Remove
};

TEST(UnicodeStringRange, SubStringAndRemoveShareTheirBounds) {
  // Position 4, the length itself, is allowed and gives nothing, while 5 throws. From position 1 a
  // length of INT_MAX is cut to the three bytes left; adding the two as ints would overflow.
  const SpanCase cases[] = {
      {0, 4, false, "abcd", ""}, {0, 0, false, "", "abcd"}, {1, 2, false, "bc", "ad"},       {2, 10, false, "cd", "ab"},
      {4, 0, false, "", "abcd"}, {4, 5, false, "", "abcd"}, {1, INT_MAX, false, "bcd", "a"}, {-1, 1, true, "", ""},
      {5, 0, true, "", ""},      {0, -1, true, "", ""},     {INT_MAX, 1, true, "", ""},      {INT_MIN, 0, true, "", ""},
  };
  for (const SpanCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.position) + ", " + std::to_string(c.length));
    const ORVUnicodeString s("abcd");
    // Remove changes its string, so it gets a copy and SubString keeps reading the whole "abcd".
    ORVUnicodeString removed(s);
    if (c.throws) {
      EXPECT_THROW(s.SubString(c.position, c.length), ORVStringRangeError);
      EXPECT_THROW(removed.Remove(c.position, c.length), ORVStringRangeError);
      // The bounds are checked before anything is erased, so a refused Remove leaves the text
      // whole.
      EXPECT_STREQ("abcd", removed.ConvertToChar());
    } else {
      EXPECT_STREQ(c.sub, s.SubString(c.position, c.length).ConvertToChar());
      EXPECT_STREQ(c.remain, removed.Remove(c.position, c.length).ConvertToChar());
    }
  }
}

TEST(UnicodeStringRange, ErrorIsAnOutOfRangeNamingTheSpan) {
  try {
    ORVUnicodeString("abc").SubString(5, 1);
    // Reached only if SubString returns; without it a missing exception would let the test pass.
    FAIL() << "no exception";
  } catch (const std::out_of_range& error) {
    // The 5 can only be the position, as the other numbers in the message are the length 1 and the
    // size 3.
    EXPECT_NE(nullptr, std::strstr(error.what(), "5"));
  }
}

}  // namespace
