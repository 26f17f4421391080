// SPDX-License-Identifier: Apache-2.0
// Tests of GetLastCloseResult: S_OK when the close wrote every file it had to, the failure when
// it could not, one row per situation.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "velmora/versioning/versioning_mapping.h"
#include "velmora/versioning/versioning_testing.h"

namespace {

using versioning_testing::Record;
using versioning_testing::SetEnvironment;
using versioning_testing::VersioningTableTest;

struct CloseResultCase {
  const char* name;
  std::vector<Record> stored;
  // The directory given as "ORVTemp", relative to the test's directory ("" for itself).
  std::string tableDirectory;
  unsigned char perElement;
  HRESULT expected;
};

void PrintTo(const CloseResultCase& c, std::ostream* out) { *out << c.name; }

class CloseResultTest : public VersioningTableTest, public ::testing::WithParamInterface<CloseResultCase> {};

TEST_P(CloseResultTest, TellsWhetherEveryFileWasWritten) {
  const CloseResultCase& c = GetParam();
  StoreAll(c.stored);
  const std::string directory = c.tableDirectory.empty() ? directory_ : PathOf(c.tableDirectory);
  ASSERT_TRUE(SetEnvironment("ORVTemp", directory.c_str()));
  Close("table", c.perElement);
  EXPECT_EQ(c.expected, mapping_->GetLastCloseResult());
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CloseResultTest,
    ::testing::Values(CloseResultCase{"TableWritten", {{"S", "D", "T"}}, "", 0, S_OK},
                      CloseResultCase{"NothingToWrite", {}, "", 0, S_OK},
                      CloseResultCase{"PerElementFilesWritten", {{"S", "D", "T"}, {"U", "D", "V"}}, "", 1, S_OK},
                      CloseResultCase{"MissingDirectory", {{"S", "D", "T"}}, "missing", 0, ENOENT},
                      CloseResultCase{"MissingDirectoryPerElement", {{"S", "D", "T"}}, "missing", 1, ENOENT},
                      CloseResultCase{"SourceIdThatIsNoPlainName", {{"a/b", "D", "T"}}, "", 1, EINVAL}),
    [](const ::testing::TestParamInfo<CloseResultCase>& info) { return info.param.name; });

// A failed close is followed by one that succeeds: the result is the last close's.
TEST_F(VersioningTableTest, CloseResultIsTheLastClosesOwn) {
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  Store({"S", "D", "T"});
  ASSERT_TRUE(SetEnvironment("ORVTemp", PathOf("missing").c_str()));
  Close("table");
  EXPECT_EQ(ENOENT, mapping_->GetLastCloseResult());
  ASSERT_TRUE(SetEnvironment("ORVTemp", directory_.c_str()));
  Close("table");
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
}

}  // namespace
