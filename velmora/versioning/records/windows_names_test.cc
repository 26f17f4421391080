// SPDX-License-Identifier: Apache-2.0
// Tests of the names that Windows does not take as file names, the same on every system, and of
// the case that Windows folds in names.
#include "velmora/versioning/records/windows_names.h"

#include <gtest/gtest.h>

#include "velmora/versioning/records/table_paths.h"

#include <string>
#include <vector>

namespace {

using velmora::versioning::CaseFoldedHere;
using velmora::versioning::IsWindowsReservedName;
using velmora::versioning::IsWindowsTableName;
using velmora::versioning::NameLockOffset;

struct NameGroup {
  const char* what;
  std::vector<std::string> names;
};

TEST(WindowsNames, DevicesStreamsAndAlteredNamesAreReserved) {
  const NameGroup groups[] = {
      {"devices", {"CON", "con", "Con.txt", "PRN.log", "AUX", "NUL", "nul.txt", "NUL.tar.gz"}},
      {"consoles", {"CONIN$", "conin$.txt", "CONOUT$", "ConOut$ .txt"}},
      {"ports", {"COM1", "com9.txt", "LPT1", "Lpt9", "COM\xC2\xB9", "lpt\xC2\xB3.txt"}},
      {"devices with the spaces that are dropped", {"CON .txt", "nul  .x", "COM1 "}},
      {"streams", {"a:b", "a:b.txt", ":", "t:stream:$DATA"}},
      {"refused characters", {"a<b", "a>b", "a\"b", "a|b", "a?b", "a*b"}},
      {"control characters", {"a\tb", "\x01", "line\nend.txt", "a\x1f.txt", "\rx"}},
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
      {"not consoles", {"CONIN", "CONIN$x", "xCONOUT$", "CONOUT"}},
      {"plain names", {"table.txt", "caf\xC3\xA9.txt", " a.txt", "a b.txt", ".hidden", "a.b.c", ""}},
  };
  for (const NameGroup& group : groups) {
    for (const std::string& name : group.names) {
      SCOPED_TRACE(std::string(group.what) + ": '" + name + "'");
      EXPECT_FALSE(IsWindowsReservedName(name));
    }
  }
}

// A table name gives its file's path one part or more: each must be a name of a file, the last
// with ".txt" after it.
TEST(WindowsNames, TableNamesAreCheckedPartByPart) {
  const struct {
    const char* name;
    bool takenAsItIs;
  } cases[] = {
      {"NUL", false},     {"con", false},   {"COM1", false},     {"CONIN$", false},   {"conout$", false},
      {"NUL ", false},    {"nul.", false},  {"Aux.old", false},  {"a:b", false},      {"a\tb", false},
      {"sub/CON", false}, {"CON/t", false}, {"sub\\nul", false}, {"a./t", false},     {"a /t", false},
      {"table", true},    {"t.", true},     {"t ", true},        {"sub/table", true}, {"../t", true},
      {"./t", true},      {"a\\b", true},   {"NULL", true},      {"CONSOLE", true},   {"", true},
  };
  for (const auto& c : cases) EXPECT_EQ(c.takenAsItIs, IsWindowsTableName(c.name)) << "'" << c.name << "'";
}

// "Ätab" and "ätab" are one file on Windows, as "Tab" and "tab" are:
// one lock position each; elsewhere two files, two positions.
TEST(WindowsNames, LockNamesFoldCaseWhereTheFileSystemDoes) {
  const std::string upper = "dir/\xC3\x84tab.txt";
  const std::string lower = "dir/\xC3\xA4tab.txt";
  EXPECT_NE(NameLockOffset("dir/Btab.txt"), NameLockOffset(upper));
#if defined(_WIN32)
  EXPECT_EQ(NameLockOffset(upper), NameLockOffset(lower));
  EXPECT_EQ(NameLockOffset("dir/TAB.txt"), NameLockOffset("dir/tab.txt"));
  // ASCII letters keep the form of every other spelling: lower case.
  EXPECT_EQ("tab.txt", CaseFoldedHere("TaB.TXT"));
  EXPECT_EQ(CaseFoldedHere("\xC3\xA9l\xC3\xA9ment"), CaseFoldedHere("\xC3\x89L\xC3\x89MENT"));
  EXPECT_NE(CaseFoldedHere("\xC3\xA9"), CaseFoldedHere("e"));
  // Text that is not UTF-8 stays as it is.
  EXPECT_EQ("\xFF\xFE", CaseFoldedHere("\xFF\xFE"));
#else
  EXPECT_NE(NameLockOffset(upper), NameLockOffset(lower));
  EXPECT_NE(NameLockOffset("dir/TAB.txt"), NameLockOffset("dir/tab.txt"));
  EXPECT_EQ("TaB.TXT", CaseFoldedHere("TaB.TXT"));
#endif
}

}  // namespace
