// SPDX-License-Identifier: Apache-2.0
// Where the table files go without "ORVTemp" (the folder set by SetTableFolder, and the read that
// finds what the close wrote when neither is set), and where the count line goes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "velmora/versioning/versioning_mapping.h"
#include "velmora/versioning/versioning_testing.h"

namespace {

using versioning_testing::CountMessage;
using versioning_testing::LineOf;
using versioning_testing::Record;
using versioning_testing::SetEnvironment;
using versioning_testing::VersioningTableTest;

class TableFolderTest : public VersioningTableTest {
 protected:
  void TearDown() override {
    ORVMOVRVersioningMapping::SetTableFolder("");
    VersioningTableTest::TearDown();
  }
};

TEST_F(TableFolderTest, TheFolderSetIsUsedWithoutORVTempAndORVTempWinsWhenSet) {
  const std::string folder = PathOf("set");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  ORVMOVRVersioningMapping::SetTableFolder(folder.c_str());
  ASSERT_TRUE(SetEnvironment("ORVTemp", nullptr));
  Store({"S", "D", "T"});
  Close("table");
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  EXPECT_EQ(LineOf({"S", "D", "T"}), ReadFile("set/table.txt"));

  // The next exchange reads it from there.
  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  EXPECT_EQ(0, Read("table"));
  EXPECT_TRUE(Holds({"S", "D", "T"}));
  mapping_->CloseVersioningTable("table", 0);

  // "ORVTemp" set: its folder, not the one set.
  ASSERT_TRUE(SetEnvironment("ORVTemp", directory_.c_str()));
  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  Store({"U", "D", "V"});
  Close("other");
  EXPECT_EQ(LineOf({"U", "D", "V"}), ReadFile("other.txt"));
  EXPECT_FALSE(std::filesystem::exists(PathOf("set/other.txt")));
}

#if !defined(_WIN32)
// Neither "ORVTemp" nor a folder: the close writes "E:/" + "/" + name + ".txt" (a folder "E:" of
// the current folder here), and the next read, finding nothing at "/" + name + ".txt", reads that
// file: the second export keeps the first one's targets. (On Windows "E:" is a drive.)
TEST_F(TableFolderTest, WithoutAnyFolderTheReadFindsWhatTheCloseWrote) {
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(directory_);
  ASSERT_TRUE(std::filesystem::create_directory("E:"));
  ASSERT_TRUE(SetEnvironment("ORVTemp", nullptr));
  // A name nobody has at the root.
  const std::string name = "velmora-test-" + std::filesystem::path(directory_).filename().string();
  ASSERT_FALSE(std::filesystem::exists("/" + name + ".txt"));
  EXPECT_EQ(ENOENT, Read(name));
  Store({"S", "D", "T"});
  Close(name);
  const HRESULT closed = mapping_->GetLastCloseResult();
  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  const HRESULT read = Read(name);
  const bool holds = Holds({"S", "D", "T"});
  Close(name);
  std::filesystem::current_path(before);
  EXPECT_EQ(S_OK, closed);
  EXPECT_EQ(0, read);
  EXPECT_TRUE(holds);
  EXPECT_EQ(LineOf({"S", "D", "T"}), ReadFile("E:/" + name + ".txt"));
  EXPECT_FALSE(std::filesystem::exists("/" + name + ".txt"));
}
// An empty folder sets none again.
TEST_F(TableFolderTest, AnEmptyFolderSetsNone) {
  const std::string folder = PathOf("set");
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  ORVMOVRVersioningMapping::SetTableFolder(folder.c_str());
  ORVMOVRVersioningMapping::SetTableFolder("");
  ASSERT_TRUE(SetEnvironment("ORVTemp", nullptr));
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(directory_);
  ASSERT_TRUE(std::filesystem::create_directory("E:"));
  Store({"S", "D", "T"});
  Close("table");
  std::filesystem::current_path(before);
  EXPECT_FALSE(std::filesystem::exists(PathOf("set/table.txt")));
  EXPECT_EQ(LineOf({"S", "D", "T"}), ReadFile("E:/table.txt"));
}

#endif

std::string Contents(std::FILE* stream) {
  std::rewind(stream);
  std::string text;
  for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) text.push_back(static_cast<char>(c));
  return text;
}

// The count line goes to standard output, to another stream, or nowhere; the table file is the
// same each time.
TEST_F(VersioningTableTest, TheCountLineGoesWhereItIsSentOrNowhere) {
  Store({"S", "D", "T"});
  std::FILE* log = std::tmpfile();
  ASSERT_NE(log, nullptr);
  ORVMOVRVersioningMapping::SetCountLineOutput(log);
  EXPECT_EQ("", Close("table"));
  EXPECT_EQ(CountMessage(1), Contents(log));

  ORVMOVRVersioningMapping::SetCountLineOutput(nullptr);
  EXPECT_EQ("", Close("table"));
  EXPECT_EQ(CountMessage(1), Contents(log));
  std::fclose(log);

  ORVMOVRVersioningMapping::SetCountLineOutput(stdout);
  EXPECT_EQ(CountMessage(1), Close("table"));
  EXPECT_EQ(LineOf({"S", "D", "T"}), ReadFile("table.txt"));
}

}  // namespace
