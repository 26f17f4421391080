// SPDX-License-Identifier: Apache-2.0
// Tests of the runtime's guard: nested acquisition on one thread, exclusion of the others.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include "velmora/platform/runtime/om_guard.h"
#include "velmora/testing/runtime_testing.h"

using namespace runtime_testing;

namespace {

TEST(RuntimeGuard, AllowsNestedAcquisitionAndExcludesOtherThreads) {
  std::atomic<bool> otherEntered{false};
  std::thread other;
  {
    qel::internal::om_guard outer;
    {
      qel::internal::om_guard nested;  // building a tie's meta-object nests the guard
    }
    other = std::thread([&] {
      qel::internal::om_guard guard;
      otherEntered = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(otherEntered.load());
  }
  other.join();
  EXPECT_TRUE(otherEntered.load());
}

}  // namespace
