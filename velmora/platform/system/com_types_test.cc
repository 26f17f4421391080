// SPDX-License-Identifier: Apache-2.0
// Tests of the base types as callers see them: the result codes and their values, the layout and
// comparison of GUID, and, on Windows, that they are the system's own types while none of the
// general macros of <windows.h> comes along with them.
#include "velmora/platform/system/com_types.h"

#include <cstddef>
#include <type_traits>

// These declarations compile only while the header leaves the names alone: <objbase.h> makes
// interface a macro for struct, <windows.h> makes near and far empty macros and min and max
// function-like ones.
namespace names_left_alone {
struct interface {};
int near = 1;
int far = 2;
constexpr int min(int a, int b) { return a < b ? a : b; }
constexpr int max(int a, int b) { return a < b ? b : a; }
}  // namespace names_left_alone

#include <gtest/gtest.h>

namespace {

TEST(ComTypes, ResultCodesHaveTheirValues) {
  static_assert(sizeof(HRESULT) == 4, "HRESULT is 32 bits");
  static_assert(std::is_signed<HRESULT>::value, "HRESULT is signed");
  const struct {
    const char* name;
    HRESULT code;
    std::uint32_t bits;
    bool succeeded;
  } codes[] = {
      {"S_OK", S_OK, 0x00000000u, true},
      {"S_FALSE", S_FALSE, 0x00000001u, true},
      {"E_NOTIMPL", E_NOTIMPL, 0x80004001u, false},
      {"E_NOINTERFACE", E_NOINTERFACE, 0x80004002u, false},
      {"E_FAIL", E_FAIL, 0x80004005u, false},
  };
  for (const auto& c : codes) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.bits, static_cast<std::uint32_t>(c.code));
    EXPECT_EQ(c.succeeded, SUCCEEDED(c.code));
    EXPECT_EQ(!c.succeeded, FAILED(c.code));
  }
}

TEST(ComTypes, GuidHasTheUsualLayoutAndComparesByValue) {
  static_assert(sizeof(GUID) == 16, "GUID is 16 bytes");
  static_assert(offsetof(GUID, Data2) == 4 && offsetof(GUID, Data3) == 6 && offsetof(GUID, Data4) == 8,
                "a 32-bit, two 16-bit and eight 8-bit fields");
  static_assert(std::is_same<IID, GUID>::value && std::is_same<CLSID, GUID>::value, "IID and CLSID are GUID");
#if defined(_WIN32)
  static_assert(std::is_same<GUID, ::_GUID>::value, "the system's own GUID");
#endif
  const GUID a = {0x1D321DA1, 0xF3AE, 0x41AC, {0x8A, 0x54, 0xD1, 0x10, 0xD0, 0x57, 0x9E, 0xF7}};
  GUID b = a;
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  b.Data4[7] = 0xF6;
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a != b);
}

TEST(ComTypes, NamesThatWindowsHeadersTakeAreLeftToTheCaller) {
  names_left_alone::interface declared;
  (void)declared;
  EXPECT_EQ(1, names_left_alone::min(names_left_alone::near, names_left_alone::far));
  EXPECT_EQ(2, names_left_alone::max(names_left_alone::near, names_left_alone::far));
}

}  // namespace
