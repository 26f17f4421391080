// SPDX-License-Identifier: Apache-2.0
// Tests of the environment services against variables set and unset by the test itself.
#include "velmora/platform/system/environment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "velmora/testing/scratch_testing.h"

namespace {

void SetVariable(const char* name, const char* value) { ASSERT_TRUE(scratch_testing::SetEnvironment(name, value)); }

void UnsetVariable(const char* name) { ASSERT_TRUE(scratch_testing::SetEnvironment(name, nullptr)); }

const char kName[] = "VELMORA_ENVIRONMENT_TEST_VARIABLE";

class Environment : public ::testing::Test {
 protected:
  void TearDown() override { UnsetVariable(kName); }
};

TEST_F(Environment, SetVariableIsReadAndCopied) {
  SetVariable(kName, "value with spaces \xC3\xA9");
  ASSERT_NE(nullptr, ORVGetEnv(kName));
  EXPECT_STREQ("value with spaces \xC3\xA9", ORVGetEnv(kName));

  char* copy = nullptr;
  ASSERT_EQ(0, ORVGetEnvValue(kName, copy));
  ASSERT_NE(nullptr, copy);
  EXPECT_STREQ("value with spaces \xC3\xA9", copy);
  // The copy is the caller's: changing the variable leaves it alone.
  SetVariable(kName, "other");
  EXPECT_STREQ("value with spaces \xC3\xA9", copy);
  EXPECT_STREQ("other", ORVGetEnv(kName));
  std::free(copy);
}

TEST_F(Environment, UnsetVariableIsNullAndLeavesValueUntouched) {
  SetVariable(kName, "x");
  UnsetVariable(kName);
  EXPECT_EQ(nullptr, ORVGetEnv(kName));
  char marker = 'm';
  char* value = &marker;
  EXPECT_NE(0, ORVGetEnvValue(kName, value));
  EXPECT_EQ(&marker, value);
  EXPECT_EQ(nullptr, ORVGetEnv(nullptr));
  EXPECT_NE(0, ORVGetEnvValue(nullptr, value));
  EXPECT_EQ(&marker, value);
}

// Values as a host sets them in the process environment come back byte for byte: UTF-8 text
// through the system's wide form (a character outside the first plane is two UTF-16 units), and
// values longer than a first read of the variable takes.
TEST_F(Environment, ValuesComeBackByteForByte) {
  const std::string values[] = {
      "x",
      "C:/Temp/tables \xC3\xA9t\xC3\xA9",
      "clef \xF0\x9D\x84\x9E and \xE2\x82\xAC",
      std::string(255, 'a') + "\xC3\xA9",
      std::string(5000, 'b'),
  };
  for (const std::string& value : values) {
    SCOPED_TRACE(value.substr(0, 40));
    SetVariable(kName, value.c_str());
    ASSERT_NE(nullptr, ORVGetEnv(kName));
    EXPECT_EQ(value, ORVGetEnv(kName));
    char* copy = nullptr;
    ASSERT_EQ(0, ORVGetEnvValue(kName, copy));
    EXPECT_EQ(value, copy);
    std::free(copy);
  }
}

TEST_F(Environment, EmptyValueIsSetNotMissing) {
  SetVariable(kName, "");
  EXPECT_STREQ("", ORVGetEnv(kName));
  char* copy = nullptr;
  ASSERT_EQ(0, ORVGetEnvValue(kName, copy));
  EXPECT_STREQ("", copy);
  std::free(copy);
}

}  // namespace
