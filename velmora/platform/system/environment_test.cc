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

#if !defined(_WIN32)
// Windows cannot hold a variable set to "": setting it so removes it.
TEST_F(Environment, EmptyValueIsSetNotMissing) {
  SetVariable(kName, "");
  EXPECT_STREQ("", ORVGetEnv(kName));
  char* copy = nullptr;
  ASSERT_EQ(0, ORVGetEnvValue(kName, copy));
  EXPECT_STREQ("", copy);
  std::free(copy);
}
#endif

}  // namespace
