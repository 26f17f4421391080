// SPDX-License-Identifier: Apache-2.0
// Tests of the names that Windows does not take as file names, the same on every system.
#include "velmora/versioning/records/windows_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using velmora::versioning::IsWindowsReservedName;

struct NameGroup {
  const char* what;
  std::vector<std::string> names;
};

TEST(WindowsNames, DevicesStreamsAndAlteredNamesAreReserved) {
  const NameGroup groups[] = {
      {"devices", {"CON", "con", "Con.txt", "PRN.log", "AUX", "NUL", "nul.txt", "NUL.tar.gz"}},
      {"ports", {"COM1", "com9.txt", "LPT1", "Lpt9", "COM\xC2\xB9", "lpt\xC2\xB3.txt"}},
      {"devices with the spaces that are dropped", {"CON .txt", "nul  .x", "COM1 "}},
      {"streams", {"a:b", "a:b.txt", ":", "t:stream:$DATA"}},
      {"refused characters", {"a<b", "a>b", "a\"b", "a|b", "a?b", "a*b"}},
      {"trailing dots and spaces", {"a.", "table.txt.", "a ", "...", "."}},
  };
  for (const NameGroup& group : groups) {
    for (const std::string& name : group.names) {
      SCOPED_TRACE(std::string(group.what) + ": '" + name + "'");
      EXPECT_TRUE(IsWindowsReservedName(name));
    }
  }
}

TEST(WindowsNames, OtherNamesAreFileNames) {
  const NameGroup groups[] = {
      {"device names inside longer names", {"tableNUL.txt", "xCON", "CONSOLE.txt", "NULL.txt", "aux-data.txt"}},
      {"device names before other punctuation", {"NUL-bytes.bin", "CON_1", "AUX(1)"}},
      {"not ports", {"CON1", "COM0", "COM10", "LPT", "COM\xC2\xB4", "LPT\xC2\xB9x"}},
      {"plain names", {"table.txt", "caf\xC3\xA9.txt", " a.txt", "a b.txt", ".hidden", "a.b.c", ""}},
  };
  for (const NameGroup& group : groups) {
    for (const std::string& name : group.names) {
      SCOPED_TRACE(std::string(group.what) + ": '" + name + "'");
      EXPECT_FALSE(IsWindowsReservedName(name));
    }
  }
}

}  // namespace
