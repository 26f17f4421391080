// SPDX-License-Identifier: Apache-2.0
// Tests of the mapping's spare memory: pieces come back only to a request of the same size,
// release function and rank, the spare never holds more than its bound, and every piece is freed exactly
// once; record pools and identifier indexes reuse what the ones before them gave back, the
// index's arrays emptied first.
#include "velmora/mapping/internal/spare_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "velmora/mapping/internal/id_index.h"
#include "velmora/mapping/internal/record_pool.h"

namespace {

using velmora::mapping::IdIndex;
using velmora::mapping::RecordPool;
using velmora::mapping::SpareMemory;

// Pieces of this test, freed through two release functions that count what they free.
std::vector<void*> freedByFirst;
std::vector<void*> freedBySecond;
void FreeFirst(void* memory) {
  freedByFirst.push_back(memory);
  std::free(memory);
}
void FreeSecond(void* memory) {
  freedBySecond.push_back(memory);
  std::free(memory);
}

class SpareMemoryTest : public ::testing::Test {
 protected:
  // The two lists are globals that outlive a test, so pointers left by an earlier test in the same
  // process would otherwise enter the next one's comparisons.
  void SetUp() override {
    freedByFirst.clear();
    freedBySecond.clear();
  }
};

TEST_F(SpareMemoryTest, APieceComesBackOnlyForItsSizeReleaseFunctionAndRank) {
  void* const piece = std::malloc(1000);
  {
    // The inner block ends the spare's life before the lists are checked, so its destructor has by
    // then released the piece given back last.
    SpareMemory spare(4096);
    spare.Give(piece, 1000, FreeFirst, 0);
    EXPECT_EQ(1000u, spare.HeldBytes());
    // Each of these three requests differs from the held piece in one key only and leaves it in
    // place, so the exact request after them still finds it.
    EXPECT_EQ(nullptr, spare.Take(999, FreeFirst, 0));
    EXPECT_EQ(nullptr, spare.Take(1000, FreeSecond, 0));
    EXPECT_EQ(nullptr, spare.Take(1000, FreeFirst, 1)) << "another rank";
    EXPECT_EQ(piece, spare.Take(1000, FreeFirst, 0));
    EXPECT_EQ(0u, spare.HeldBytes());
    EXPECT_EQ(nullptr, spare.Take(1000, FreeFirst, 0)) << "taken once only";
    spare.Give(piece, 1000, FreeFirst, 0);
  }
  EXPECT_EQ(std::vector<void*>{piece}, freedByFirst) << "the spare frees what it still holds when it goes";
  EXPECT_TRUE(freedBySecond.empty());
}

TEST_F(SpareMemoryTest, WhatDoesNotFitTheBoundIsFreedAtOnce) {
  SpareMemory spare(2500);
  void* const first = std::malloc(1000);
  void* const second = std::malloc(1000);
  void* const third = std::malloc(1000);
  spare.Give(first, 1000, FreeFirst, 0);
  spare.Give(second, 1000, FreeSecond, 0);
  EXPECT_TRUE(freedByFirst.empty() && freedBySecond.empty());
  spare.Give(third, 1000, FreeFirst, 0);
  EXPECT_EQ(std::vector<void*>{third}, freedByFirst) << "beyond the bound";
  EXPECT_EQ(2000u, spare.HeldBytes());
  // Take hands ownership to the test, which frees the piece itself and so bypasses FreeSecond; the
  // first piece stays for the spare's destructor.
  EXPECT_EQ(second, spare.Take(1000, FreeSecond, 0));
  std::free(second);
}

TEST_F(SpareMemoryTest, ItHoldsOnePieceOfEachSizeAndAtMostItsNumberOfPieces) {
  SpareMemory spare(std::size_t{1} << 20);
  void* const first = std::malloc(64);
  void* const again = std::malloc(64);
  spare.Give(first, 64, FreeFirst, 0);
  spare.Give(again, 64, FreeFirst, 0);
  EXPECT_EQ(std::vector<void*>{again}, freedByFirst) << "a second piece of a size held";
  spare.Give(std::malloc(64), 64, FreeSecond, 0);
  EXPECT_TRUE(freedBySecond.empty()) << "the same size freed another way is another piece";
  spare.Give(std::malloc(64), 64, FreeFirst, 1);
  EXPECT_EQ(std::vector<void*>{again}, freedByFirst) << "the same size of another rank is another piece";
  freedByFirst.clear();
  std::size_t bytes = 0;
  // Three 64-byte pieces are held by now, so i equals the number held before each accepted piece.
  // The sizes start at 300 and all differ, so none is refused as a duplicate. The loop offers
  // kMostPieces + 3 pieces to kMostPieces - 3 free slots, which leaves 6 to be freed at once.
  for (std::size_t i = 3; i < SpareMemory::kMostPieces + 6; ++i) {
    spare.Give(std::malloc(i * 100), i * 100, FreeFirst, 0);
    if (i < SpareMemory::kMostPieces) bytes += i * 100;
  }
  EXPECT_EQ(6u, freedByFirst.size()) << "beyond the number of pieces";
  EXPECT_EQ(bytes + 3 * 64, spare.HeldBytes());
}

TEST_F(SpareMemoryTest, TheProcessSpareIsBounded) {
  EXPECT_EQ(&SpareMemory::OfProcess(), &SpareMemory::OfProcess());
  // A pool far larger than the bound leaves no more than the bound behind it.
  {
    RecordPool pool;
    for (int i = 0; i < 100000; ++i) pool.New();
  }
  EXPECT_LE(SpareMemory::OfProcess().HeldBytes(), SpareMemory::kProcessBytes);
  EXPECT_GT(SpareMemory::OfProcess().HeldBytes(), 0u);
}

TEST(SpareMemoryReuseTest, ANewPoolTakesTheBlocksOfTheOneBefore) {
  // The bound must take in all the blocks of 10000 records: a refused block would be freed, and
  // the held bytes would fall short of what the pool had reserved.
  SpareMemory spare(std::size_t{4} << 20);
  std::set<const LocateElembyOstraID*> firstOfBlocks;
  std::size_t reserved = 0;
  {
    RecordPool pool(spare);
    for (int i = 0; i < 10000; ++i) {
      LocateElembyOstraID* record = pool.New();
      // The mask keeps the low kPositionBits of the place, the position within a block; zero marks
      // a block's first record, whose address stands for the block. With 4 bits, for example,
      // place 32 gives 32 & 15 = 0 and place 33 gives 1.
      if ((pool.LastPlace() & ((std::uint32_t{1} << RecordPool::kPositionBits) - 1)) == 0) firstOfBlocks.insert(record);
      record->InputID.BuildFromNum(i, "%d");
    }
    reserved = pool.ReservedBytes();
  }
  EXPECT_EQ(reserved, spare.HeldBytes()) << "every block went to the spare";
  // Declared after the spare, this pool is destroyed before it and can still give its blocks back.
  RecordPool next(spare);
  std::set<const LocateElembyOstraID*> reused;
  for (int i = 0; i < 10000; ++i) {
    LocateElembyOstraID* record = next.New();
    EXPECT_TRUE(record->InputID.IsEmpty()) << "made empty, whatever the block held";
    if ((next.LastPlace() & ((std::uint32_t{1} << RecordPool::kPositionBits) - 1)) == 0) reused.insert(record);
  }
  EXPECT_EQ(firstOfBlocks, reused) << "the same blocks, none allocated again";
  EXPECT_EQ(0u, spare.HeldBytes());
}

TEST(SpareMemoryReuseTest, AnIndexOnAReusedArrayHoldsOnlyItsOwnIdentifiers) {
  SpareMemory spare(std::size_t{4} << 20);
  {
    IdIndex index(spare);
    for (int id = 1; id <= 10000; ++id) index.Add(id, static_cast<std::uint32_t>(id));
  }
  ASSERT_GT(spare.HeldBytes(), 0u);
  const std::size_t held = spare.HeldBytes();
  IdIndex index(spare);
  // Only odd identifiers go in, with 7 instead of their own number: an entry left over from the
  // first index would show as a found even identifier, such as 2 giving 2, where kNone is
  // expected.
  for (int id = 1; id <= 10000; id += 2) index.Add(id, 7);
  EXPECT_LT(spare.HeldBytes(), held) << "the arrays came from the spare";
  for (int id = 1; id <= 10000; ++id) {
    ASSERT_EQ(id % 2 == 1 ? 7u : IdIndex::kNone, index.Find(id)) << id;
  }
}

// Pools made and destroyed on several threads at once share the process's spare: each gets
// blocks of its own, whatever the others take and give back meanwhile.
TEST(SpareMemoryReuseTest, PoolsOnSeveralThreadsShareTheProcessSpare) {
  std::vector<std::thread> threads;
  // One counter per thread, sized before any thread starts, lets the workers count without a lock;
  // the test reads them only after the joins.
  std::vector<int> wrong(4, 0);
  for (std::size_t t = 0; t < wrong.size(); ++t) {
    threads.emplace_back([t, &wrong] {
      for (int round = 0; round < 20; ++round) {
        RecordPool pool;
        std::vector<LocateElembyOstraID*> records;
        for (int i = 0; i < 3000; ++i) {
          records.push_back(pool.New());
          // Thread 2 writes 200005 into its record 5. As i stays below 3000, no two threads write
          // the same text, so a block handed to two pools at once can show up when the records are
          // read back.
          records.back()->InputID.BuildFromNum(static_cast<int>(t) * 100000 + i, "%d");
        }
        for (int i = 0; i < 3000; ++i) {
          const std::string expected = std::to_string(static_cast<int>(t) * 100000 + i);
          if (expected != records[static_cast<std::size_t>(i)]->InputID.ConvertToChar()) ++wrong[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(std::vector<int>(4, 0), wrong);
}

}  // namespace
