// SPDX-License-Identifier: Apache-2.0
// The live-object fixture shared by the tests of every folder: it remembers how many runtime
// objects were alive when a test started and checks, when it ends, that the test left as many.
#ifndef VELMORA_TESTING_LIVE_OBJECTS_H_
#define VELMORA_TESTING_LIVE_OBJECTS_H_

#include <gtest/gtest.h>

#include "velmora/platform/runtime/base_unknown.h"

namespace velmora_testing {

class LiveObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override { liveAtStart_ = ORVLiveObjectCount(); }
  void TearDown() override {
    EXPECT_EQ(ORVLiveObjectCount(), liveAtStart_ + expectedKept_) << "objects kept alive or lost";
  }

  // For a test that leaves objects alive on purpose (held by a singleton until unload, say).
  void ExpectKept(long count) { expectedKept_ = count; }
  // The objects alive now that were not when the test started.
  long LiveSinceStart() const { return ORVLiveObjectCount() - liveAtStart_; }

 private:
  long liveAtStart_ = 0;
  long expectedKept_ = 0;
};

}  // namespace velmora_testing

#endif  // VELMORA_TESTING_LIVE_OBJECTS_H_
