// SPDX-License-Identifier: Apache-2.0
// Tests of GetLastCloseResult: S_OK when the close wrote every file it had to, the failure when
// it could not, one row per situation.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <signal.h>
#include <sys/resource.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "velmora/versioning/versioning_mapping.h"
#include "velmora/versioning/versioning_testing.h"

namespace {

using versioning_testing::Record;

// HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND) and E_INVALIDARG.
constexpr HRESULT kFileNotFound = static_cast<HRESULT>(0x80070002L);
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057L);
using versioning_testing::SetEnvironment;
using versioning_testing::VersioningTableTest;

struct CloseResultCase {
  const char* name;
  std::vector<Record> stored;
  // The directory given as "ORVTemp", relative to the test's directory ("" for itself).
  std::string tableDirectory;
  unsigned char perElement;
  int expectedErrno;
  // The same failure as GetLastCloseResult gives it, the same on every system.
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
  EXPECT_EQ(c.expectedErrno, mapping_->GetLastCloseErrno());
  // A message exactly when the close failed, naming the table.
  const std::string message = mapping_->GetLastCloseMessage();
  EXPECT_EQ(c.expected != S_OK, message.find("\"table\"") != std::string::npos) << message;
  EXPECT_EQ(c.expected == S_OK, message.empty()) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CloseResultTest,
    ::testing::Values(
        CloseResultCase{"TableWritten", {{"S", "D", "T"}}, "", 0, 0, S_OK},
        CloseResultCase{"NothingToWrite", {}, "", 0, 0, S_OK},
        CloseResultCase{"PerElementFilesWritten", {{"S", "D", "T"}, {"U", "D", "V"}}, "", 1, 0, S_OK},
        CloseResultCase{"MissingDirectory", {{"S", "D", "T"}}, "missing", 0, ENOENT, kFileNotFound},
        CloseResultCase{"MissingDirectoryPerElement", {{"S", "D", "T"}}, "missing", 1, ENOENT, kFileNotFound},
        CloseResultCase{"SourceIdThatIsNoPlainName", {{"a/b", "D", "T"}}, "", 1, EINVAL, kInvalidArgument}),
    [](const ::testing::TestParamInfo<CloseResultCase>& info) { return info.param.name; });

// A failed close is followed by one that succeeds: the result is the last close's.
TEST_F(VersioningTableTest, CloseResultIsTheLastClosesOwn) {
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  Store({"S", "D", "T"});
  ASSERT_TRUE(SetEnvironment("ORVTemp", PathOf("missing").c_str()));
  Close("table");
  EXPECT_EQ(ENOENT, mapping_->GetLastCloseErrno());
  ASSERT_TRUE(SetEnvironment("ORVTemp", directory_.c_str()));
  Close("table");
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  EXPECT_EQ(0, mapping_->GetLastCloseErrno());
  EXPECT_STREQ("", mapping_->GetLastCloseMessage());
}

// The message of a failed close says which table, what failed and what the disk still holds.
TEST_F(VersioningTableTest, CloseMessageNamesTheTableTheFailureAndWhatWasKept) {
  struct Case {
    const char* what;
    std::string folder;  // given as "ORVTemp"
    Record stored;
    HRESULT result;
    const char* failure;
    const char* kept;
  };
  const Case cases[] = {
      {"missing folder",
       PathOf("missing"),
       {"S", "D", "T"},
       kFileNotFound,
       "no such file or folder",
       "the table as the last completed exchange left it"},
      {"record left out",
       directory_,
       {"S    x", "D", "T"},
       static_cast<HRESULT>(0x8007000DL),
       "a record that would not read back was left out of the file",
       "the new table, without the records"},
  };
  for (const Case& c : cases) {
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    ASSERT_TRUE(SetEnvironment("ORVTemp", c.folder.c_str()));
    Store(c.stored);
    Close("tab le");
    EXPECT_EQ(c.result, mapping_->GetLastCloseResult()) << c.what;
    const std::string message = mapping_->GetLastCloseMessage();
    EXPECT_NE(message.find("\"tab le\" in the folder \"" + c.folder + "\""), std::string::npos) << message;
    EXPECT_NE(message.find(c.failure), std::string::npos) << message;
    EXPECT_NE(message.find(std::string("Kept on disk: ") + c.kept), std::string::npos) << message;
  }
}

// The names of the fixed temporary slots that earlier writers used, all taken by entries
// somebody planted: the close writes its table all the same and leaves them alone.
TEST_F(VersioningTableTest, EntriesAtFormerTemporarySlotsDoNotStopTheClose) {
  std::vector<std::string> planted = {"table.txt.tmp"};
  for (int slot = 1; slot < 8; ++slot) planted.push_back("table.txt." + std::to_string(slot) + ".tmp");
  for (const std::string& name : planted) ASSERT_TRUE(std::filesystem::create_directory(PathOf(name)));
  Store({"S", "D", "T"});
  Close("table");
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  EXPECT_EQ(versioning_testing::LineOf({"S", "D", "T"}), ReadFile("table.txt"));
  planted.push_back("table.txt");
  std::sort(planted.begin(), planted.end());
  EXPECT_EQ(planted, Tree());
}

#if !defined(_WIN32)
// A write that the system refuses part-way (here the file size limit; a full disk or a quota
// alike): the old table stays and the close says why.
TEST_F(VersioningTableTest, WriteThatFailsIsReported) {
  WriteFile("table.txt", "old    D    T\n");
  Store({"S-of-a-long-enough-line", "D", "T"});
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit before;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &before));
  struct rlimit limited = before;
  limited.rlim_cur = 8;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &limited));
  Close("table");
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &before));
  EXPECT_EQ(EFBIG, mapping_->GetLastCloseErrno());
  EXPECT_EQ("old    D    T\n", ReadFile("table.txt"));
  EXPECT_EQ((std::vector<std::string>{"table.txt"}), Tree());
}

// A link planted at the directory's lock file: no exchange is had through it, nothing is read
// or written, and both ends say so.
TEST_F(VersioningTableTest, LinkAtTheLockFileRefusesTheExchange) {
  WriteFile("table.txt", "S    D    T\n");
  std::filesystem::create_symlink(PathOf("table.txt"), PathOf("velmora.lock"));
  EXPECT_EQ(ELOOP, Read("table"));
  Store({"U", "D", "TU"});
  Close("table");
  EXPECT_EQ(ELOOP, mapping_->GetLastCloseErrno());
  EXPECT_EQ("S    D    T\n", ReadFile("table.txt"));
  EXPECT_TRUE(std::filesystem::is_symlink(PathOf("velmora.lock")));
}
#endif

}  // namespace
