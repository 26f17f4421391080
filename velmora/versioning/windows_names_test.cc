// Tests of the names that Windows does not take as file names, the same on every system.
#include "velmora/versioning/internal/windows_names.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using velmora::versioning::IsWindowsReservedName;

TEST(WindowsNames, DevicesStreamsAndAlteredNamesAreReserved) {
  // A device name counts up to its first dot, so "NUL.tar.gz" is reserved through "NUL". The bytes
  // C2 B9 and C2 B3 are superscript one and three in UTF-8, which count as port digits.
  const char* const reserved[] = {
      "CON", "con", "Con.txt", "PRN.log", "AUX", "NUL", "nul.txt", "NUL.tar.gz",  // devices
      "COM1", "com9.txt", "LPT1", "Lpt9", "COM\xC2\xB9", "lpt\xC2\xB3.txt",          // ports
      "CON .txt", "nul  .x", "COM1 ",                                                // spaces dropped
      "a:b", "a:b.txt", ":", "t:stream:$DATA",                                       // streams
      "a<b", "a>b", "a\"b", "a|b", "a?b", "a*b",                                     // refused
      "a.", "table.txt.", "a ", "...", ".",                                          // altered
  };
  for (const std::string name : reserved) {
    // The quotes make trailing spaces visible, as in 'COM1 ', when a failed check prints its
    // entry.
    SCOPED_TRACE("'" + name + "'");
    EXPECT_TRUE(IsWindowsReservedName(name));
  }
}

TEST(WindowsNames, OtherNamesAreFileNames) {
  // Near misses guard against matching too much: "COM10" has one digit too many, C2 B4 is an
  // accent rather than a superscript digit, and a leading space, unlike a trailing one, is
  // accepted.
  const char* const plain[] = {
      "table.txt", "tableNUL.txt", "xCON", "CONSOLE.txt", "NULL.txt", "aux-data.txt", "NUL-bytes.bin",
      "CON1", "COM0", "COM10", "LPT", "COM\xC2\xB4", "LPT\xC2\xB9x",  // not devices
      "caf\xC3\xA9.txt", " a.txt", "a b.txt", ".hidden", "a.b.c", "",
  };
  for (const std::string name : plain) {
    SCOPED_TRACE("'" + name + "'");
    EXPECT_FALSE(IsWindowsReservedName(name));
  }
}

}  // namespace
