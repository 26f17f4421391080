// SPDX-License-Identifier: Apache-2.0
// Tests of the raw collections ORVRawCollPV and ORVRawCollint and of their range error.
#include "velmora/platform/system/collections.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

namespace {

// Exercises the collections mostly through int values built by MakeInts and checked by ExpectInts,
// with the pointer collection checked beside them where its element type matters. The tests cover
// range errors, writing, removal, search, emptying, copying and equality. The static_asserts
// settle the base classes at compile time, so a handler for std::out_of_range is known to accept
// the range error too.
static_assert(std::is_base_of<ORVCollecRoot, ORVRawCollPV>::value, "collections derive from the root");
static_assert(std::is_base_of<ORVCollecRoot, ORVRawCollint>::value, "collections derive from the root");
static_assert(std::is_base_of<std::out_of_range, ORVCollectionRangeError>::value, "range errors are out_of_range");

ORVRawCollint MakeInts(std::initializer_list<int> values) {
  ORVRawCollint collection;
  for (int v : values) collection.Append(v);
  return collection;
}

void ExpectInts(std::initializer_list<int> expected, const ORVRawCollint& actual) {
  // A fatal assertion returns from this helper only, not from the calling test. It stops a size
  // mismatch here, before the loop could index past the end and throw.
  ASSERT_EQ(static_cast<int>(expected.size()), actual.Size());
  int position = 1;
  // position has already advanced when a failure message is built, so position - 1 names the
  // element just compared.
  for (int v : expected) EXPECT_EQ(v, actual[position++]) << "at position " << position - 1;
}

TEST(RawCollectionRange, EveryAccessOutsideOneToSizeThrows) {
  const ORVRawCollint ints = MakeInts({10, 20, 30});
  // The const and the mutable collection select different operator[] overloads, and both have to
  // check the range.
  ORVRawCollint mutableInts = ints;
  ORVRawCollPV pointers;
  int a = 0;
  int b = 0;
  pointers.Append(&a);
  pointers.Append(&b);
  const ORVRawCollPV& constPointers = pointers;
  // With three values, 0 and 4 are the nearest positions outside the range; 0 would be accepted if
  // positions were zero-based.
  for (int position : {0, -1, 4, 1000}) {
    SCOPED_TRACE(position);
    EXPECT_THROW(ints[position], ORVCollectionRangeError);
    EXPECT_THROW(mutableInts[position], ORVCollectionRangeError);
    EXPECT_THROW(mutableInts.RemovePosition(position), ORVCollectionRangeError);
  }
  // Only two pointers are stored, so here 3 is already the first position past the end.
  for (int position : {0, -1, 3}) {
    SCOPED_TRACE(position);
    EXPECT_THROW(pointers[position], ORVCollectionRangeError);
    EXPECT_THROW(constPointers[position], ORVCollectionRangeError);
    EXPECT_THROW(pointers.RemovePosition(position), ORVCollectionRangeError);
  }
  // A failed removal changes nothing.
  ExpectInts({10, 20, 30}, mutableInts);
  EXPECT_EQ(&b, constPointers[2]);
  // An empty collection has no position at all.
  const ORVRawCollint empty;
  EXPECT_THROW(empty[1], ORVCollectionRangeError);
}

TEST(RawCollectionRange, ErrorNamesPositionAndSize) {
  const ORVRawCollint ints = MakeInts({1, 2});
  try {
    // The cast discards the result, which is never produced because the range check throws first.
    static_cast<void>(ints[7]);
    FAIL() << "no exception";
  } catch (const ORVCollectionRangeError& error) {
    EXPECT_EQ(7, error.Position());
    EXPECT_EQ(2, error.Size());
    const std::string message = error.what();
    EXPECT_NE(std::string::npos, message.find('7')) << message;
    EXPECT_NE(std::string::npos, message.find('2')) << message;
  }
}

TEST(RawCollection, WritesThroughIndexAndRemovePositionShiftsLaterValues) {
  ORVRawCollint ints = MakeInts({1, 2, 3, 4, 5});
  ints[2] = 20;
  // The write made {1, 20, 3, 4, 5}; removing the first value moves 20 down to position 1.
  ints.RemovePosition(1);
  ExpectInts({20, 3, 4, 5}, ints);
  // Position 4 is now the last one, so this removal shifts nothing.
  ints.RemovePosition(4);
  ExpectInts({20, 3, 4}, ints);
  ints.RemovePosition(2);
  ExpectInts({20, 4}, ints);
}

TEST(RawCollection, LocateFindsFirstAtOrAfterFrom) {
  const ORVRawCollint ints = MakeInts({7, 8, 7, 9});
  EXPECT_EQ(1, ints.Locate(7));
  // The search starts past the match at position 1, so it finds the second 7; starting at 3 shows
  // that from itself is included.
  EXPECT_EQ(3, ints.Locate(7, 2));
  EXPECT_EQ(3, ints.Locate(7, 3));
  EXPECT_EQ(0, ints.Locate(7, 4));
  // 5 lies past the four values, which gives 0 and not a range error.
  EXPECT_EQ(0, ints.Locate(7, 5));
  EXPECT_EQ(1, ints.Locate(7, -3));
  EXPECT_EQ(0, ints.Locate(6));
  int x = 0;
  ORVRawCollPV pointers;
  pointers.Append(nullptr);
  pointers.Append(&x);
  EXPECT_EQ(2, pointers.Locate(&x));
  // A null pointer is stored and found like any other value.
  EXPECT_EQ(1, pointers.Locate(nullptr));
}

TEST(RawCollection, RemoveAllEmptiesInBothModesAndStaysUsable) {
  for (ORVCollec::MemoryHandling mode : {ORVCollec::KeepAllocatedMemory, ORVCollec::ReleaseAllocatedMemory}) {
    SCOPED_TRACE(mode);
    ORVRawCollint ints(4);
    // A hundred values outgrow the reserved four, so emptying is tried on storage that has been
    // reallocated.
    for (int i = 0; i < 100; ++i) ints.Append(i);
    ints.RemoveAll(mode);
    EXPECT_EQ(0, ints.Size());
    EXPECT_THROW(ints[1], ORVCollectionRangeError);
    ints.Append(42);
    ExpectInts({42}, ints);
  }
  ORVRawCollPV pointers(-5);  // a negative capacity counts as none
  pointers.RemoveAll();
  EXPECT_EQ(0, pointers.Size());
}

TEST(RawCollection, CopiesAreIndependent) {
  ORVRawCollint original = MakeInts({1, 2, 3});
  ORVRawCollint copy(original);
  // Changing a value and appending to the copy would both show up in the original if the two
  // shared storage.
  copy[1] = 100;
  copy.Append(4);
  ExpectInts({1, 2, 3}, original);
  ExpectInts({100, 2, 3, 4}, copy);

  ORVRawCollint assigned;
  assigned = original;
  original.RemoveAll();
  ExpectInts({1, 2, 3}, assigned);
  // Assigning through a reference hides the self-assignment from compilers that warn about it.
  const ORVRawCollint& alias = assigned;
  assigned = alias;  // self-assignment keeps the values
  ExpectInts({1, 2, 3}, assigned);

  int x = 0;
  ORVRawCollPV pointers;
  pointers.Append(&x);
  ORVRawCollPV pointerCopy = pointers;
  // The copy holds its own pointer, so clearing this slot leaves the address in pointerCopy
  // intact.
  pointers[1] = nullptr;
  EXPECT_EQ(&x, pointerCopy[1]);
}

TEST(RawCollection, EqualityComparesValuesInOrder) {
  EXPECT_TRUE(MakeInts({1, 2}) == MakeInts({1, 2}));
  EXPECT_FALSE(MakeInts({1, 2}) != MakeInts({1, 2}));
  EXPECT_FALSE(MakeInts({1, 2}) == MakeInts({2, 1}));
  // One list is a prefix of the other, so only the size tells them apart.
  EXPECT_FALSE(MakeInts({1, 2}) == MakeInts({1, 2, 3}));
  EXPECT_TRUE(MakeInts({1, 2}) != MakeInts({1}));
  // Reserved room is not content: an empty collection with capacity for ten equals one with none
  // requested.
  EXPECT_TRUE(MakeInts({}) == ORVRawCollint(10));
}

}  // namespace
