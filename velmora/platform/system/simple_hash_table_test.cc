// SPDX-License-Identifier: Apache-2.0
// Tests of ORVSysSimpleHashTable: insertion order kept across removals (checked against a
// plain model), positional access, duplicates, and a million elements.
#include "velmora/platform/system/simple_hash_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <vector>

namespace {

// Exercises the table with pointers to ints that are hashed and compared by value, so two ints
// holding the same number count as one element, and the pointer handed back tells which of them
// was stored. ExpectOrder compares a whole table with a list of pointers, which the tests write
// out, collect while walking or keep as a model changed in step with the table. The vectors of
// values must not be resized while a table is in use, because it holds pointers into them.
unsigned int HashInt(void* element) { return static_cast<unsigned int>(*static_cast<int*>(element)); }

// 1 for equal, as this table's compare functions answer.
int CompareInts(void* stored, void* probe) { return *static_cast<int*>(stored) == *static_cast<int*>(probe) ? 1 : 0; }

// Element i holds i, so an element's value, its hash and its place in the first insertion all
// agree. count must not be negative, as the cast would turn it into a huge size.
std::vector<int> Sequence(int count) {
  std::vector<int> values(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) values[static_cast<std::size_t>(i)] = i;
  return values;
}

// The size is checked first, which keeps the index into expected within bounds. A failed ASSERT
// leaves only this helper, so the calling test runs on after it.
void ExpectOrder(const std::vector<int*>& expected, const ORVSysSimpleHashTable& table) {
  ASSERT_EQ(static_cast<int>(expected.size()), table.Size());
  for (int i = 0; i < table.Size(); ++i) ASSERT_EQ(expected[static_cast<std::size_t>(i)], table.Get(i)) << i;
}

TEST(SimpleHashTable, InsertAnswersAndEqualityByCompareOne) {
  int a = 3;
  int b = 3;
  int c = 4;
  ORVSysSimpleHashTable table(0, HashInt, CompareInts);
  EXPECT_EQ(1, table.Insert(&a));
  EXPECT_EQ(0, table.Insert(&b));
  EXPECT_EQ(-1, table.Insert(nullptr));
  EXPECT_EQ(1, table.Insert(&c));
  EXPECT_EQ(2, table.Size());
  // b serves only as a probe: the answer is the stored &a, not the equal pointer that was passed
  // in.
  EXPECT_EQ(&a, table.Locate(&b));
  EXPECT_EQ(nullptr, table.Locate(nullptr));
  EXPECT_EQ(&a, table.Remove(&b));
  EXPECT_EQ(nullptr, table.Remove(&b));
  EXPECT_EQ(nullptr, table.Locate(&a));
  ExpectOrder({&c}, table);
}

TEST(SimpleHashTable, GetOutsideRangeIsNull) {
  std::vector<int> values = Sequence(3);
  ORVSysSimpleHashTable table(10, HashInt, CompareInts);
  EXPECT_EQ(nullptr, table.Get(0));
  for (int& v : values) table.Insert(&v);
  for (int position : {-1, 3, 4, INT_MAX, INT_MIN}) EXPECT_EQ(nullptr, table.Get(position)) << position;
  table.Remove(&values[0]);
  // Two elements are left after the removal, so position 2, filled a moment ago, must now be null.
  for (int position : {-1, 2, INT_MAX}) EXPECT_EQ(nullptr, table.Get(position)) << position;
}

TEST(SimpleHashTable, OrderSurvivesRemovalsAndReinsertions) {
  std::vector<int> values = Sequence(10);
  ORVSysSimpleHashTable table(4, HashInt, CompareInts);
  for (int& v : values) table.Insert(&v);
  // Takes out the first, a middle and the last element, since each leaves its gap in a different
  // place.
  table.Remove(&values[0]);
  table.Remove(&values[5]);
  table.Remove(&values[9]);
  ExpectOrder({&values[1], &values[2], &values[3], &values[4], &values[6], &values[7], &values[8]}, table);
  // A reinserted element goes to the end.
  table.Insert(&values[5]);
  ExpectOrder({&values[1], &values[2], &values[3], &values[4], &values[6], &values[7], &values[8], &values[5]}, table);
  // Refusing a duplicate leaves the order alone.
  int twin = 2;
  // twin equals values[2] but lives at another address. The old pointer must stay, at position 1,
  // because values[0] is gone and only values[1] comes before it.
  EXPECT_EQ(0, table.Insert(&twin));
  EXPECT_EQ(&values[2], table.Get(1));
}

// Removing while walking by position: after a removal the same position holds the next one.
TEST(SimpleHashTable, RemovingDuringAPositionalWalk) {
  std::vector<int> values = Sequence(1000);
  ORVSysSimpleHashTable table(0, HashInt, CompareInts);
  for (int& v : values) table.Insert(&v);
  std::vector<int*> expected;
  // Size is read again on each round because the body shrinks the table, and i moves on only past
  // a kept element. At position 0 the value 0 is removed, 1 takes its place and is kept, then
  // position 1 holds 2, which is removed in turn. An increment after a removal would skip an
  // element.
  for (int i = 0; i < table.Size();) {
    int* element = static_cast<int*>(table.Get(i));
    if (*element % 3 != 1) {
      table.Remove(element);
    } else {
      expected.push_back(element);
      ++i;
    }
  }
  ExpectOrder(expected, table);
}

// Random inserts, removals and reads at random and consecutive positions, checked against a
// vector that keeps insertion order the plain way.
TEST(SimpleHashTable, MatchesAnOrderedModelUnderRandomOperations) {
  const int kValues = 2000;
  std::vector<int> values = Sequence(kValues);
  std::vector<int*> model;
  ORVSysSimpleHashTable table(0, HashInt, CompareInts);
  // The seed is fixed, so a failure comes back at the same step on every run.
  std::mt19937 random(12345);
  for (int step = 0; step < 40000; ++step) {
    int* element = &values[static_cast<std::size_t>(random() % kValues)];
    const auto found = std::find(model.begin(), model.end(), element);
    // Inserts and removals get two draws in five each, so the model neither fills up nor stays
    // empty for long, and both their successes and their refusals are met.
    switch (random() % 5) {
      case 0:
      case 1:
        ASSERT_EQ(found == model.end() ? 1 : 0, table.Insert(element));
        if (found == model.end()) model.push_back(element);
        break;
      case 2:
      case 3:
        ASSERT_EQ(found == model.end() ? nullptr : element, table.Remove(element));
        if (found != model.end()) model.erase(found);
        break;
      default: {
        ASSERT_EQ(static_cast<int>(model.size()), table.Size());
        // With an empty model the remainder below would divide by zero. This break leaves the
        // switch, not the loop over the steps.
        if (model.empty()) break;
        // A few reads around a random position, forwards then backwards.
        const int start = static_cast<int>(random() % model.size());
        // From 7 in a long enough table this reads positions 7 to 11, and the next loop 7 down to
        // 2, so the table is asked for steps in both directions and for a jump between steps.
        for (int p = start; p < std::min(start + 5, table.Size()); ++p) ASSERT_EQ(model[p], table.Get(p)) << p;
        for (int p = start; p >= std::max(0, start - 5); --p) ASSERT_EQ(model[p], table.Get(p)) << p;
        break;
      }
    }
  }
  ExpectOrder(model, table);
}

TEST(SimpleHashTable, ReserveKeepsElementsAndTheirOrder) {
  // Reserved before, between and after insertions, more or less than the table holds.
  const struct {
    const char* description;
    int dimension;
    int before;  // elements inserted before the reservation
    // The total asked for, not an addition to before: 3000 inserted with 10 reserved asks for less
    // than is there.
    int reserve;
  } cases[] = {
      {"empty table, no dimension", 0, 0, 5000}, {"less than it holds", 0, 3000, 10},
      {"across a growth", 16, 9, 2000},          {"nothing", 100, 50, 0},
      {"a negative count", 0, 20, -7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    std::vector<int> values = Sequence(4000);
    std::vector<int*> expected;
    ORVSysSimpleHashTable table(c.dimension, HashInt, CompareInts);
    for (int i = 0; i < c.before; ++i) {
      ASSERT_EQ(1, table.Insert(&values[static_cast<std::size_t>(i)]));
      expected.push_back(&values[static_cast<std::size_t>(i)]);
    }
    table.Reserve(c.reserve);
    ExpectOrder(expected, table);
    for (int i = c.before; i < 4000; ++i) {
      ASSERT_EQ(1, table.Insert(&values[static_cast<std::size_t>(i)]));
      expected.push_back(&values[static_cast<std::size_t>(i)]);
    }
    ExpectOrder(expected, table);
    // The probe is a local copy, so a hit proves a match by value and the answer must still be the
    // pointer that was inserted.
    for (int i = 0; i < 4000; ++i) {
      int probe = i;
      ASSERT_EQ(&values[static_cast<std::size_t>(i)], table.Locate(&probe)) << i;
    }
  }
}

TEST(SimpleHashTable, RemoveAllEmptiesAndStaysUsable) {
  std::vector<int> values = Sequence(100);
  ORVSysSimpleHashTable table(16, HashInt, CompareInts);
  for (int& v : values) table.Insert(&v);
  // Removes one first, so that RemoveAll also meets an index that has already lost an element.
  table.Remove(&values[50]);
  table.RemoveAll();
  EXPECT_EQ(0, table.Size());
  EXPECT_EQ(nullptr, table.Get(0));
  EXPECT_EQ(nullptr, table.Locate(&values[1]));
  EXPECT_EQ(1, table.Insert(&values[7]));
  ExpectOrder({&values[7]}, table);
}

// The parameter is the dimension the table starts with.
class SimpleHashTableLarge : public ::testing::TestWithParam<int> {};

TEST_P(SimpleHashTableLarge, MillionElementsKeepTheirOrder) {
  const int count = 1000000;
  std::vector<int> values = Sequence(count);
  // Same numbers at other addresses, so no search below can succeed by comparing pointers.
  std::vector<int> probes = Sequence(count);
  ORVSysSimpleHashTable table(GetParam(), HashInt, CompareInts);
  for (int& v : values) ASSERT_EQ(1, table.Insert(&v));
  for (int i = 0; i < count; ++i) ASSERT_EQ(&values[i], table.Locate(&probes[i])) << i;
  // Remove the first half in an order that leaves holes all over before they are squeezed out.
  for (int i = 0; i < count; i += 2) ASSERT_EQ(&values[i], table.Remove(&probes[i])) << i;
  ASSERT_EQ(count / 2, table.Size());
  // Only odd values remain, so position p holds 2p + 1: position 0 gives 1 and the last, 499999,
  // gives 999999.
  for (int p = 0; p < table.Size(); ++p) ASSERT_EQ(&values[2 * p + 1], table.Get(p)) << p;
  // Takes out 1, 5, 9 and so on, which leaves 3, 7, 11: hence 4p + 3 at position p below.
  for (int i = 1; i < count; i += 4) ASSERT_EQ(&values[i], table.Remove(&probes[i])) << i;
  ASSERT_EQ(count / 4, table.Size());
  for (int p = 0; p < table.Size(); ++p) ASSERT_EQ(&values[4 * p + 3], table.Get(p)) << p;
  // Removed values are probed too, and must not be found.
  for (int i = 0; i < count; ++i) ASSERT_EQ(i % 4 == 3 ? &values[i] : nullptr, table.Locate(&probes[i])) << i;
}

// Runs the test twice: once from a dimension of 0, growing all the way, and once from 100.
INSTANTIATE_TEST_SUITE_P(StartingDimensions, SimpleHashTableLarge, ::testing::Values(0, 100));

}  // namespace
