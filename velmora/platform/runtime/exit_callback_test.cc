// SPDX-License-Identifier: Apache-2.0
// Tests of exit callbacks: each recorded callback runs once.
#include <gtest/gtest.h>

#include <vector>
#include "velmora/platform/runtime/exit_callback.h"
#include "velmora/testing/runtime_testing.h"

using namespace runtime_testing;

namespace {

// Records callbacks, runs them by identifier and checks order and single execution. The callback
// is a plain function without captures, so it reports through this global vector.
std::vector<int> g_exitCalls;
int RecordExit(int value) {
  g_exitCalls.push_back(value);
  return 0;
}

TEST(RuntimeExitCallbacks, EachRecordedCallbackRunsOnce) {
  qel::internal::exit_callback first(&RecordExit, 3);
  qel::internal::exit_callback second(&RecordExit, 7);
  qel::internal::exit_callback none(nullptr, 1);
  EXPECT_FALSE(first.flag);
  EXPECT_TRUE(none.flag);
  EXPECT_NE(first.identifier, second.identifier);
  // List order decides, not recording order: 7 runs before 3. The unknown identifier is skipped.
  qel::internal::exit_callback::call({second.identifier, first.identifier, 12345});
  EXPECT_EQ(g_exitCalls, (std::vector<int>{7, 3}));
  qel::internal::exit_callback::call({first.identifier});
  EXPECT_EQ(g_exitCalls.size(), 2u);
}

}  // namespace
