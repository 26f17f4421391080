// SPDX-License-Identifier: Apache-2.0
// Tests of the normalising of "\\?\" paths, which the system takes verbatim.
#include <gtest/gtest.h>

#include <string>

#include "velmora/durable_files/internal/windows_paths.h"

namespace {

struct PathCase {
  const char* given;
  const char* expected;
};

TEST(VerbatimPathNormalised, JoinsWithBackslashesAndResolvesDots) {
  const PathCase cases[] = {
      // A table path joined under "ORVTemp=\\?\C:\tables".
      {"\\\\?\\C:\\tables/name.txt", "\\\\?\\C:\\tables\\name.txt"},
      {"\\\\?\\C:\\tables\\/name.txt", "\\\\?\\C:\\tables\\name.txt"},
      {"\\\\?\\C:/a/./b/../name.txt", "\\\\?\\C:\\a\\name.txt"},
      {"\\\\?\\C:\\..\\..\\name.txt", "\\\\?\\C:\\name.txt"},
      {"\\\\?\\UNC\\server\\share\\..\\x.txt", "\\\\?\\UNC\\server\\share\\x.txt"},
      {"\\\\?\\C:\\", "\\\\?\\C:\\"},
      {"\\\\?\\C:\\tables\\", "\\\\?\\C:\\tables\\"},
      // Other paths are the system's to normalise, and left as they are.
      {"C:/tables//name.txt", "C:/tables//name.txt"},
      {"/tmp/a/../b.txt", "/tmp/a/../b.txt"},
      {"", ""},
  };
  for (const PathCase& c : cases) {
    EXPECT_EQ(c.expected, velmora::durable_files::VerbatimPathNormalised(c.given)) << c.given;
  }
}

}  // namespace
