// SPDX-License-Identifier: Apache-2.0
// Tests of ORVHashTable and ORVHashCodeIter: a million elements through insert, locate and
// remove with consistent statistics, the three walks, duplicates, copies, moves and equality.
#include "velmora/platform/system/hash_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

// Elements are ints; the table holds pointers to them and probes are other ints of equal value.
int g_hashCalls = 0;

// The hash is the value itself, so equal ints hash the same wherever they are stored. The counter
// lets tests check how often the table calls this function.
unsigned int HashInt(const void* element) {
  ++g_hashCalls;
  return static_cast<unsigned int>(*static_cast<const int*>(element));
}

int CompareInts(const void* stored, const void* probe) {
  return *static_cast<const int*>(stored) == *static_cast<const int*>(probe) ? 0 : 1;
}

// Every element in one bucket, whatever the dimension.
unsigned int HashConstant(const void*) { return 7u; }

// Each value equals its index, so &values[i] is the element that a probe of value i must find.
// Tables keep these addresses, so the vector must not be resized while one refers to it.
std::vector<int> Sequence(int count) {
  std::vector<int> values(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) values[static_cast<std::size_t>(i)] = i;
  return values;
}

// The statistics checked against a positional walk over the buckets, which sees the real
// layout: the buckets it visits, the elements found at rank 2 or more in a bucket.
void ExpectConsistentStatistics(const ORVHashTable& table) {
  EXPECT_EQ(table.Size(), table.Dimension() - table.Unused() + table.Collisions());
  EXPECT_GE(table.Dimension(), table.Size()) << "buckets must grow with the content";
  // Bucket numbers start at 1, so one extra slot is needed to index by them directly.
  std::vector<bool> used(static_cast<std::size_t>(table.Dimension()) + 1, false);
  int usedBuckets = 0;
  int elements = 0;
  int collisions = 0;
  int bucket = 1;
  int position = 0;
  while (table.Next(bucket, position) != nullptr) {
    ++elements;
    // These two are assertions because the bucket is used as an index right after; a wrong number
    // ends the helper instead of reading outside the vector.
    ASSERT_GE(bucket, 1);
    ASSERT_LE(bucket, table.Dimension());
    if (!used[static_cast<std::size_t>(bucket)]) ++usedBuckets;
    used[static_cast<std::size_t>(bucket)] = true;
    // The position is the rank in the bucket, so 1 is its first element and anything higher is a
    // collision.
    if (position > 1) ++collisions;
  }
  EXPECT_EQ(table.Size(), elements);
  EXPECT_EQ(table.Collisions(), collisions);
  EXPECT_EQ(table.Unused(), table.Dimension() - usedBuckets);
}

// The parameter is the starting dimension, so the same run covers a table with no room asked for
// and one with the default.
class HashTableLarge : public ::testing::TestWithParam<int> {};

TEST_P(HashTableLarge, MillionElementsInsertLocateRemoveHalf) {
  const int count = 1000000;
  std::vector<int> values = Sequence(count);
  // The probes have equal values at other addresses, so a lookup succeeds only through the compare
  // function, and the result must be the address in values.
  std::vector<int> probes = Sequence(count);
  ORVHashTable table(HashInt, CompareInts, GetParam());
  ExpectConsistentStatistics(table);

  // The counter is shared by all tests in the file, so it is reset just before the inserts that
  // are measured.
  g_hashCalls = 0;
  for (int& v : values) ASSERT_EQ(1, table.Insert(&v));
  // One hash per insert: growing the buckets reuses the kept hashes.
  EXPECT_EQ(count, g_hashCalls);
  EXPECT_EQ(count, table.Size());
  ExpectConsistentStatistics(table);

  for (int i = 0; i < count; ++i) ASSERT_EQ(&values[i], table.Locate(&probes[i])) << i;

  // The even values go, which leaves 500000 elements and puts gaps between those that stay.
  for (int i = 0; i < count; i += 2) ASSERT_EQ(&values[i], table.Remove(&probes[i])) << i;
  EXPECT_EQ(count / 2, table.Size());
  ExpectConsistentStatistics(table);
  // Every value is looked up again: the even ones must be gone, and the odd ones must still be
  // reachable after the removals around them.
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(i % 2 == 0 ? nullptr : &values[i], table.Locate(&probes[i])) << i;
  }
  EXPECT_EQ(nullptr, table.Remove(&probes[0]));
  EXPECT_EQ(count / 2, table.Size());
}

INSTANTIATE_TEST_SUITE_P(StartingDimensions, HashTableLarge, ::testing::Values(0, 100));

TEST(HashTable, RefusesDuplicatesAndNull) {
  int a = 5;
  int b = 5;
  int c = 6;
  ORVHashTable table(HashInt, CompareInts);
  EXPECT_EQ(1, table.Insert(&a));
  // b is a different object with the same value, so it counts as a duplicate just as a itself does
  // on the next line.
  EXPECT_EQ(0, table.Insert(&b));
  EXPECT_EQ(0, table.Insert(&a));
  EXPECT_EQ(-1, table.Insert(nullptr));
  EXPECT_EQ(1, table.Size());
  // The answer is the stored pointer, not the probe.
  EXPECT_EQ(&a, table.Locate(&b));
  EXPECT_EQ(nullptr, table.Locate(&c));
  EXPECT_EQ(nullptr, table.Locate(nullptr));
  EXPECT_EQ(nullptr, table.Remove(nullptr));
  EXPECT_EQ(&a, table.Remove(&b));
  EXPECT_EQ(0, table.Size());
  // Once a is out, its equal b is no longer a duplicate and can be stored.
  EXPECT_EQ(1, table.Insert(&b));
}

TEST(HashTable, WithoutFunctionsStoresNothing) {
  int a = 1;
  // One missing function is enough for the table to refuse everything.
  ORVHashTable table(nullptr, CompareInts);
  EXPECT_EQ(-1, table.Insert(&a));
  EXPECT_EQ(nullptr, table.Locate(&a));
  EXPECT_EQ(0, table.Size());
}

TEST(HashTable, OneBucketForAllStillFindsEveryElement) {
  std::vector<int> values = Sequence(200);
  ORVHashTable table(HashConstant, CompareInts, 0);
  for (int& v : values) ASSERT_EQ(1, table.Insert(&v));
  // All 200 elements share one bucket: one is its first and the other 199 are collisions, while
  // every other bucket stays empty.
  EXPECT_EQ(199, table.Collisions());
  EXPECT_EQ(table.Dimension() - 1, table.Unused());
  ExpectConsistentStatistics(table);
  // Values 0, 3 and so on up to 198 are removed, 67 in all. The 133 that remain share their hash
  // with the removed ones, so a removal that cut the search short would lose some of them.
  for (int i = 0; i < 200; i += 3) EXPECT_EQ(&values[i], table.Remove(&values[i]));
  for (int i = 0; i < 200; ++i) EXPECT_EQ(i % 3 == 0 ? nullptr : &values[i], table.Locate(&values[i]));
  ExpectConsistentStatistics(table);
}

// The walks, over tables filled in different ways, including after removals that moved
// elements around.
class HashTableWalk : public ::testing::TestWithParam<int> {
 protected:
  // Every fifth value is removed again. With 7 values, 0 and 5 go and 1, 2, 3, 4 and 6 remain;
  // with 1 value the table ends up empty after having held an element.
  void SetUp() override {
    values_ = Sequence(GetParam());
    for (int& v : values_) table_.Insert(&v);
    for (int i = 0; i < GetParam(); i += 5) table_.Remove(&values_[i]);
    for (int i = 0; i < GetParam(); ++i) {
      if (i % 5 != 0) expected_.insert(&values_[i]);
    }
  }

  std::vector<int> values_;
  ORVHashTable table_{HashInt, CompareInts, 4};
  // A multiset, because a set would hide an element that a walk returned twice.
  std::multiset<void*> expected_;
};

TEST_P(HashTableWalk, PositionalWalkReturnsEveryElementOnce) {
  std::multiset<void*> seen;
  int bucket = 1;
  int position = 0;
  while (void* element = table_.Next(bucket, position)) seen.insert(element);
  EXPECT_EQ(expected_, seen);
  // Past the end it keeps answering null.
  EXPECT_EQ(nullptr, table_.Next(bucket, position));
}

TEST_P(HashTableWalk, WalkByPreviousReturnsEveryElementOnce) {
  std::multiset<void*> seen;
  for (void* element = table_.Next(nullptr); element != nullptr; element = table_.Next(element)) {
    seen.insert(element);
    // Each step starts from the element before it, so a walk that went back would never end; this
    // stops it as soon as it returns too many.
    ASSERT_LE(seen.size(), expected_.size());
  }
  EXPECT_EQ(expected_, seen);
}

TEST_P(HashTableWalk, IteratorReturnsEveryElementOnce) {
  std::multiset<void*> seen;
  ORVHashCodeIter iter = table_.CreateIterator();
  // Before the first increment the iterator stands on no element.
  EXPECT_EQ(nullptr, table_[iter]);
  while (void* element = iter++) {
    // Unlike a usual post-increment, iter++ returns the element it moves to, so indexing with the
    // iterator gives that same element.
    EXPECT_EQ(element, table_[iter]);
    seen.insert(element);
  }
  EXPECT_EQ(expected_, seen);
  // Going on past the end must neither start again nor leave the iterator on an element.
  EXPECT_EQ(nullptr, iter++);
  EXPECT_EQ(nullptr, table_[iter]);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HashTableWalk, ::testing::Values(0, 1, 7, 1000));

TEST(HashTable, WalkByPreviousOfAnAbsentElementEnds) {
  int a = 1;
  int absent = 2;
  ORVHashTable table(HashInt, CompareInts);
  table.Insert(&a);
  // Null here means that the previous element was not found; on the next line it means that a was
  // the last one. The caller cannot tell these apart.
  EXPECT_EQ(nullptr, table.Next(&absent));
  EXPECT_EQ(nullptr, table.Next(&a));
}

TEST(HashTable, IteratorOfAnotherTableGivesNothing) {
  int a = 1;
  ORVHashTable first(HashInt, CompareInts);
  ORVHashTable second(HashInt, CompareInts);
  first.Insert(&a);
  // Both tables hold the same pointer, so the position of the iterator would be valid in either;
  // only the table it belongs to makes the second lookup null.
  second.Insert(&a);
  ORVHashCodeIter iter(first);
  ASSERT_EQ(&a, iter++);
  EXPECT_EQ(&a, first[iter]);
  EXPECT_EQ(nullptr, second[iter]);
}

TEST(HashTable, CopiesAreIndependentAndEqualityWantsSamePointers) {
  std::vector<int> values = Sequence(50);
  std::vector<int> twins = Sequence(50);
  ORVHashTable original(HashInt, CompareInts, 8);
  ORVHashTable twin(HashInt, CompareInts, 1000);
  for (int i = 0; i < 50; ++i) {
    original.Insert(&values[i]);
    twin.Insert(&twins[i]);
  }
  ORVHashTable copy(original);
  EXPECT_TRUE(copy == original);
  EXPECT_FALSE(copy != original);
  // Equal values at other addresses are not the same elements.
  EXPECT_FALSE(twin == original);
  EXPECT_TRUE(twin != original);

  // The copy has its own index, so taking an element out of it must leave the original with all
  // 50.
  copy.Remove(&values[3]);
  EXPECT_EQ(50, original.Size());
  EXPECT_EQ(&values[3], original.Locate(&values[3]));
  // The sizes are now 49 and 50, so the comparison fails in both directions before any element is
  // looked up.
  EXPECT_FALSE(copy == original);
  EXPECT_FALSE(original == copy);

  ORVHashTable assigned(HashInt, CompareInts);
  assigned = original;
  EXPECT_TRUE(assigned == original);
  const ORVHashTable& alias = assigned;
  // This is a self-assignment through a reference, which must keep the elements rather than free
  // the index it is about to copy.
  assigned = alias;
  EXPECT_TRUE(assigned == original);
  ExpectConsistentStatistics(assigned);
}

TEST(HashTable, MovesLeaveTheSourceEmptyAndUsable) {
  int context = 0;
  std::vector<int> values = Sequence(20);
  ORVHashTable source(HashInt, CompareInts, 10, &context);
  for (int& v : values) source.Insert(&v);

  ORVHashTable moved(std::move(source));
  EXPECT_EQ(20, moved.Size());
  EXPECT_EQ(&context, moved.GetContext());
  EXPECT_EQ(&values[4], moved.Locate(&values[4]));
  // NOLINTBEGIN(bugprone-use-after-move): the moved-from table stays usable.
  EXPECT_EQ(0, source.Size());
  // A table that was moved from has no bucket, so each term of the sum is 0.
  EXPECT_EQ(source.Dimension() - source.Unused() + source.Collisions(), source.Size());
  EXPECT_EQ(nullptr, source.Locate(&values[4]));
  EXPECT_EQ(nullptr, source.Next(nullptr));
  int bucket = 1;
  int position = 0;
  EXPECT_EQ(nullptr, source.Next(bucket, position));
  // The source kept its functions, so this insert makes it a new index.
  EXPECT_EQ(1, source.Insert(&values[4]));
  EXPECT_EQ(&values[4], source.Locate(&values[4]));

  ORVHashTable target(HashInt, CompareInts);
  target = std::move(moved);
  EXPECT_EQ(20, target.Size());
  EXPECT_EQ(0, moved.Size());
  ORVHashTable& alias = target;
  // A self-move through a reference must leave all 20 elements in place.
  target = std::move(alias);
  EXPECT_EQ(20, target.Size());
  // NOLINTEND(bugprone-use-after-move)
  ExpectConsistentStatistics(target);
}

TEST(HashTable, ContextIsKeptAndRemoveAllEmpties) {
  int context = 0;
  std::vector<int> values = Sequence(1000);
  ORVHashTable table(HashInt, CompareInts, 16, &context);
  EXPECT_EQ(&context, table.GetContext());
  EXPECT_EQ(nullptr, ORVHashTable(HashInt, CompareInts).GetContext());
  // Taken while the table is empty, as the value that RemoveAll has to bring back.
  const int startingDimension = table.Dimension();
  EXPECT_GE(startingDimension, 16);
  for (int& v : values) table.Insert(&v);
  table.RemoveAll();
  EXPECT_EQ(0, table.Size());
  // A thousand elements need at least as many buckets by the rule checked in
  // ExpectConsistentStatistics, so going back to the start undoes real growth.
  EXPECT_EQ(startingDimension, table.Dimension());
  EXPECT_EQ(nullptr, table.Locate(&values[0]));
  ExpectConsistentStatistics(table);
  EXPECT_EQ(1, table.Insert(&values[0]));
  // The elements themselves were left alone.
  EXPECT_EQ(999, values[999]);
}

// Searching by key: the key is an int value standing for the element that holds it.
int MatchesValue(const void* stored, const void* key) {
  return *static_cast<const int*>(stored) == *static_cast<const int*>(key) ? 1 : 0;
}
// This must stay equal to what HashInt gives for the same value: a different hash would make the
// key searches miss stored elements.
unsigned int KeyHash(int value) { return static_cast<unsigned int>(value); }

// Builds from a pool given as context: the next int of the pool, set to the key's value.
struct Pool {
  // Eight slots from the start, so the addresses given to a table stay valid as the pool is used.
  // One pool serves at most eight builds.
  std::vector<int> values = std::vector<int>(8, -1);
  int used = 0;
  int builds = 0;
};
void* BuildFromPool(const void* key, void* context) {
  Pool& pool = *static_cast<Pool*>(context);
  ++pool.builds;
  int& element = pool.values[static_cast<std::size_t>(pool.used++)];
  element = *static_cast<const int*>(key);
  return &element;
}
// The call is counted even though nothing is built, so a test can tell a build that answered null
// from one that was not called.
void* BuildNothing(const void*, void* context) {
  ++static_cast<Pool*>(context)->builds;
  return nullptr;
}
void* BuildThrowing(const void*, void*) { throw std::runtime_error("no element"); }

TEST(HashTableKeys, LocateOrInsertKeyBuildsOnlyWhatIsMissing) {
  int stored = 5;
  struct Case {
    const char* name;
    int key;
    ORVHashTable::BuildFunction build;
    bool expectStored;  // the result is the element already stored
    bool expectBuilt;   // the result is a new element from the pool
    int builds;
    int size;
  };
  // In the last row build is called once, yet the size stays at 1: a null answer must not leave an
  // entry behind.
  const Case cases[] = {
      {"stored key", 5, BuildFromPool, true, false, 0, 1},
      {"missing key", 6, BuildFromPool, false, true, 1, 2},
      {"missing key, nothing built", 6, BuildNothing, false, false, 1, 1},
  };
  for (const Case& c : cases) {
    // Each case gets a new table and pool, so the counts expected in one row do not depend on the
    // rows before it.
    ORVHashTable table(HashInt, CompareInts, 0);
    ASSERT_EQ(1, table.Insert(&stored));
    Pool pool;
    // A value the call does not give, so the check below also shows that inserted was written.
    int inserted = -1;
    // The insert above has already hashed once, so the count starts again here.
    g_hashCalls = 0;
    void* result = table.LocateOrInsertKey(&c.key, KeyHash(c.key), MatchesValue, c.build, &pool, inserted);
    EXPECT_EQ(0, g_hashCalls) << c.name << ": the key's hash is given, none is computed";
    EXPECT_EQ(c.builds, pool.builds) << c.name;
    EXPECT_EQ(c.size, table.Size()) << c.name;
    EXPECT_EQ(c.expectBuilt ? 1 : 0, inserted) << c.name;
    if (c.expectStored) {
      EXPECT_EQ(&stored, result) << c.name;
    }
    if (c.expectBuilt) {
      EXPECT_EQ(&pool.values[0], result) << c.name;
      // The new element was placed under the hash given by the caller; Locate computes its own, so
      // finding it shows that the two agree.
      EXPECT_EQ(result, table.Locate(&c.key)) << c.name << ": found by the table's own functions";
    }
    if (!c.expectStored && !c.expectBuilt) {
      EXPECT_EQ(nullptr, result) << c.name;
    }
    // The element that was there first must still be found by key, whatever the case did.
    EXPECT_EQ(&stored, table.LocateKey(&stored, KeyHash(stored), MatchesValue)) << c.name;
    ExpectConsistentStatistics(table);
  }
}

TEST(HashTableKeys, RefusedArgumentsFindAndStoreNothing) {
  int stored = 5;
  const int key = 5;
  Pool pool;
  // The table holds the very value the key stands for, so the null results below come from the
  // refused arguments and not from a missing element.
  ORVHashTable table(HashInt, CompareInts, 0);
  ASSERT_EQ(1, table.Insert(&stored));
  ORVHashTable withoutFunctions(nullptr, CompareInts, 0);
  int inserted = -1;
  EXPECT_EQ(nullptr, table.LocateKey(nullptr, 5u, MatchesValue));
  EXPECT_EQ(nullptr, table.LocateKey(&key, 5u, nullptr));
  EXPECT_EQ(nullptr, table.LocateOrInsertKey(nullptr, 5u, MatchesValue, BuildFromPool, &pool, inserted));
  EXPECT_EQ(0, inserted);
  EXPECT_EQ(nullptr, table.LocateOrInsertKey(&key, 5u, MatchesValue, nullptr, &pool, inserted));
  EXPECT_EQ(nullptr, withoutFunctions.LocateOrInsertKey(&key, 5u, MatchesValue, BuildFromPool, &pool, inserted));
  EXPECT_EQ(0, inserted);
  // Arguments are checked before any search, so the one usable build function was not called in
  // any of these cases.
  EXPECT_EQ(0, pool.builds);
  EXPECT_EQ(0, withoutFunctions.Size());
  EXPECT_EQ(1, table.Size());
}

TEST(HashTableKeys, AThrowingBuildLeavesTheElementsAsTheyWere) {
  std::vector<int> values = Sequence(100);
  ORVHashTable table(HashInt, CompareInts, 0);
  for (int& v : values) ASSERT_EQ(1, table.Insert(&v));
  // The stored values are 0 to 99, so this key is missing and the search does reach the build
  // function.
  const int key = 1000;
  int inserted = -1;
  EXPECT_THROW(table.LocateOrInsertKey(&key, KeyHash(key), MatchesValue, BuildThrowing, nullptr, inserted),
               std::runtime_error);
  EXPECT_EQ(100, table.Size());
  // The failed insert must leave no trace under this hash, and the loop below checks that the
  // other elements kept their places in the search.
  EXPECT_EQ(nullptr, table.LocateKey(&key, KeyHash(key), MatchesValue));
  for (int& v : values) EXPECT_EQ(&v, table.Locate(&v));
  ExpectConsistentStatistics(table);
}

// The dimension is a hint: memory follows the content.
TEST(HashTable, AHugeDimensionAllocatesOnlyWhatTheContentNeeds) {
  int a = 1;
  // All three dimensions are above the 1024 limit, from far too large down to moderately so, and a
  // single insert must stay within it for each.
  for (int dimension : {INT_MAX, 1 << 30, 5000}) {
    ORVHashTable table(HashInt, CompareInts, dimension);
    ASSERT_EQ(1, table.Insert(&a));
    EXPECT_LE(table.Dimension(), 1024) << dimension;
    EXPECT_EQ(&a, table.Locate(&a)) << dimension;
    ExpectConsistentStatistics(table);
  }
}

}  // namespace
