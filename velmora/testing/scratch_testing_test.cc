// SPDX-License-Identifier: Apache-2.0
// Tests of the scratch folder that the tests and benchmarks share: a new empty folder for each
// object, gone with what it holds when the object goes, and given as an environment variable
// only while the object lives.
#include "velmora/testing/scratch_testing.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

TEST(ScratchDirectory, IsANewEmptyFolderRemovedWithItsFilesAfterwards) {
  std::string kept;
  {
    const scratch_testing::ScratchDirectory scratch("velmora-scratch-test");
    const scratch_testing::ScratchDirectory other("velmora-scratch-test");
    ASSERT_TRUE(scratch.ok());
    ASSERT_TRUE(other.ok());
    EXPECT_NE(scratch.path(), other.path());
    ASSERT_TRUE(std::filesystem::is_directory(scratch.path()));
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
    kept = scratch.path();
    ASSERT_TRUE(std::filesystem::create_directories(kept + "/inner/deeper"));
    std::ofstream(kept + "/inner/deeper/file.txt") << "held";
    ASSERT_TRUE(std::filesystem::exists(kept + "/inner/deeper/file.txt"));
  }
  EXPECT_FALSE(std::filesystem::exists(kept)) << kept;
}

#if !defined(_WIN32)
// The C runtime's copy of the environment follows only on POSIX systems (see SetEnvironment).
constexpr char kVariable[] = "VELMORA_SCRATCH_TEST_FOLDER";

// The variable's value as the process environment holds it, "(unset)" when it has none.
std::string ValueOf(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "(unset)";
}

TEST(ScratchDirectory, IsTheVariableOnlyWhileItLives) {
  ASSERT_TRUE(scratch_testing::SetEnvironment(kVariable, nullptr));
  {
    const scratch_testing::ScratchDirectory scratch("velmora-scratch-test", kVariable);
    ASSERT_TRUE(scratch.ok());
    EXPECT_EQ(scratch.path(), ValueOf(kVariable));
  }
  EXPECT_EQ("(unset)", ValueOf(kVariable));
  {
    const scratch_testing::ScratchDirectory scratch("velmora-scratch-test");
    EXPECT_EQ("(unset)", ValueOf(kVariable)) << "no variable named, none set";
  }
}
#endif

}  // namespace
