// SPDX-License-Identifier: Apache-2.0
// Tests of the mapping's record pool: records made empty at addresses that stay put, destroyed
// first to last across blocks when the pool goes, the last one given back on demand, and blocks
// that take little more memory than the records.
#include "velmora/mapping/internal/record_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <new>
#include <set>
#include <vector>

#include "velmora/mapping/mapping_testing.h"
#include "velmora/testing/allocation_failure_testing.h"
#include "velmora/testing/live_objects.h"

namespace {

using velmora::mapping::RecordPool;
using velmora::mapping::SpareMemory;

using mapping_testing::AttachLogged;

using RecordPoolTest = velmora_testing::LiveObjectsTest;

TEST_F(RecordPoolTest, RecordsAreDestroyedFirstToLastAcrossBlocks) {
  // Enough records for many blocks of every size up to the largest.
  const int count = 100000;
  std::vector<int> log;
  {
    RecordPool pool;
    std::set<const LocateElembyOstraID*> addresses;
    std::vector<LocateElembyOstraID*> records;
    for (int i = 0; i < count; ++i) {
      LocateElembyOstraID* record = pool.New();
      ASSERT_EQ(record->InputID.GetLengthInChar(), 0);
      ASSERT_EQ(record->PrimaryIDs.Size(), 0);
      ASSERT_EQ(record->Object, nullptr);
      ASSERT_TRUE(record->Handles.empty());
      record->InputID.BuildFromNum(i, "%d");
      addresses.insert(record);
      records.push_back(record);
      if (i % 1000 == 0) AttachLogged(*record, i, log);
    }
    EXPECT_EQ(addresses.size(), static_cast<std::size_t>(count)) << "each record has its own place";
    EXPECT_EQ(pool.Size(), static_cast<std::size_t>(count));
    // Every record is still where it was made, holding what was written to it.
    for (int i = 0; i < count; i += 997) {
      int read = -1;
      ASSERT_TRUE(records[static_cast<std::size_t>(i)]->InputID.ConvertToNum(&read, "%d"));
      EXPECT_EQ(read, i);
    }
    EXPECT_TRUE(log.empty());
  }
  std::vector<int> expected;
  for (int i = 0; i < count; i += 1000) expected.push_back(i);
  EXPECT_EQ(log, expected);
}

TEST_F(RecordPoolTest, TheLastRecordCanBeGivenBack) {
  std::vector<int> log;
  {
    RecordPool pool;
    AttachLogged(*pool.New(), 1, log);
    LocateElembyOstraID* refused = pool.New();
    AttachLogged(*refused, 2, log);
    pool.DiscardLast(refused);
    EXPECT_EQ(log, std::vector<int>{2}) << "the given-back record is destroyed at once";
    EXPECT_EQ(pool.Size(), 1u);
    LocateElembyOstraID* next = pool.New();
    EXPECT_EQ(next, refused) << "its place is the next record's";
    EXPECT_TRUE(next->Handles.empty());
    AttachLogged(*next, 3, log);
  }
  EXPECT_EQ(log, (std::vector<int>{2, 1, 3}));
}

TEST(RecordPoolMemoryTest, BlocksHoldLittleMoreThanTheRecords) {
  for (const std::size_t count : {std::size_t{1}, std::size_t{100}, std::size_t{10000}, std::size_t{300000}}) {
    RecordPool pool;
    for (std::size_t i = 0; i < count; ++i) pool.New();
    const std::size_t used = count * sizeof(LocateElembyOstraID);
    ASSERT_GE(pool.ReservedBytes(), used) << count;
    const std::size_t unused = pool.ReservedBytes() - used;
    // At most one block stands partly unused: the first block's size, or a sixteenth of the rest.
    EXPECT_LE(unused, std::max(RecordPool::kFirstBlockBytes, (pool.ReservedBytes() - unused) / 16 + 1))
        << count << " records";
  }
}

TEST(RecordPoolMemoryTest, WithoutMemoryForANewBlockNewThrowsAndThePoolStaysAsItWas) {
  if (!allocation_failure::kSeesLibraryAllocations) GTEST_SKIP() << "the library's allocations cannot be failed here";
  const std::size_t perBlock = RecordPool::kFirstBlockBytes / sizeof(LocateElembyOstraID);
  long failures = 0;
  allocation_failure::EachAllocationFails([&](long failing) {
    SpareMemory spare(0);  // holds nothing: every block is allocated
    RecordPool pool(spare);
    for (std::size_t i = 0; i < perBlock; ++i) pool.New();
    const std::uint32_t lastPlace = pool.LastPlace();
    allocation_failure::FailAllocation(failing);
    bool threw = false;
    try {
      pool.New();
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    const bool came = allocation_failure::StopFailing();
    if (threw) {
      EXPECT_EQ(perBlock, pool.Size());
      EXPECT_EQ(lastPlace, pool.LastPlace());
    }
    EXPECT_NE(nullptr, pool.New()) << "the pool takes the next record";
    failures += came ? 1 : 0;
    return came;
  });
  EXPECT_GT(failures, 0) << "a full pool allocates for its next record";
}

}  // namespace
