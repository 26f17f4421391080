// SPDX-License-Identifier: Apache-2.0
// Tests of the Windows durable files' rules: the failures tried again and for how long, and the
// reparse points that count as links.
#include "velmora/durable_files/internal/windows_rules.h"

#include <gtest/gtest.h>

#include <cstdint>

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

using velmora::durable_files::IsLinkTag;
using velmora::durable_files::IsPassingFailure;
using velmora::durable_files::kRetries;
using velmora::durable_files::RetryPause;

// Checks the retry and link rules against tables of literal codes, so no file or reparse point is
// needed and the tests run on every system. Code serves two of the tests: its code field holds a
// Win32 error in one and a reparse tag in the other, with the answer expected for it. On Windows
// the link rule is also compared with the system's own macro.
struct Code {
  std::uint32_t code;
  const char* name;
  bool expected;
};

TEST(WindowsRules, PassingConflictsAndNetworkDropsAreTriedAgainOthersFailAtOnce) {
  const Code codes[] = {
      {5, "ERROR_ACCESS_DENIED", true},
      {32, "ERROR_SHARING_VIOLATION", true},
      {33, "ERROR_LOCK_VIOLATION", true},
      {55, "ERROR_DEV_NOT_EXIST", true},
      {64, "ERROR_NETNAME_DELETED", true},
      {121, "ERROR_SEM_TIMEOUT", true},
      {1231, "ERROR_NETWORK_UNREACHABLE", true},
      {2, "ERROR_FILE_NOT_FOUND", false},
      {3, "ERROR_PATH_NOT_FOUND", false},
      {80, "ERROR_FILE_EXISTS", false},
      {87, "ERROR_INVALID_PARAMETER", false},
      {112, "ERROR_DISK_FULL", false},
      {0, "no failure", false},
  };
  // The name goes into the failure message, since one loop covers all the rows.
  for (const Code& c : codes) EXPECT_EQ(c.expected, IsPassingFailure(c.code)) << c.name;
}

// The sum is 25 * (1 + 2 + ... + 10) = 25 * 55 = 1375, so a change to the step or to kRetries must
// change the total below too.
TEST(WindowsRules, PausesGrowBy25MillisecondsToAboutASecondAndAHalf) {
  std::uint32_t total = 0;
  for (int retry = 0; retry < kRetries; ++retry) {
    EXPECT_EQ(25u * static_cast<std::uint32_t>(retry + 1), RetryPause(retry)) << retry;
    total += RetryPause(retry);
  }
  EXPECT_EQ(1375u, total);
}

// The deciding bit is 0x20000000, visible in the first hex digit: 0xA has it, while 0x8 and 0x9 do
// not. The name is no guide, as IO_REPARSE_TAG_APPEXECLINK starts with 0x8 and is expected not to
// be a link.
TEST(WindowsRules, OnlyNameSurrogateReparsePointsAreLinks) {
  const Code tags[] = {
      {0xA000000Cu, "IO_REPARSE_TAG_SYMLINK", true},    {0xA0000003u, "IO_REPARSE_TAG_MOUNT_POINT", true},
      {0xA000001Du, "IO_REPARSE_TAG_LX_SYMLINK", true}, {0x9000001Au, "IO_REPARSE_TAG_CLOUD", false},
      {0x9000601Au, "IO_REPARSE_TAG_CLOUD_6", false},   {0x80000013u, "IO_REPARSE_TAG_DEDUP", false},
      {0x80000017u, "IO_REPARSE_TAG_WOF", false},       {0x8000001Bu, "IO_REPARSE_TAG_APPEXECLINK", false},
      {0x80000014u, "IO_REPARSE_TAG_NFS", false},
  };
  for (const Code& c : tags) {
    EXPECT_EQ(c.expected, IsLinkTag(c.code)) << c.name;
#if defined(_WIN32)
    EXPECT_EQ(IsReparseTagNameSurrogate(c.code) != 0, IsLinkTag(c.code)) << c.name << ", as the system tells";
#endif
  }
}

}  // namespace
