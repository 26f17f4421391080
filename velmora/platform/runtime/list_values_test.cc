// SPDX-License-Identifier: Apache-2.0
// Tests of the value lists: texts by value, and object handles owning one reference per entry.
#include "velmora/platform/runtime/list_values.h"
#include "velmora/testing/live_objects.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace {

// Checks both list types through their public calls. The text tests build lists with MakeTexts and
// compare the whole content with ExpectTexts, so a wrong shift, a copy that shares its texts or a
// change made by a refused call shows up. The handle tests run on a fixture that keeps one
// reference on each of two objects, and they read the reference counts after each step. A list in
// a test body is destroyed before TearDown runs, so the counts must be back at 1 there.
ORVListValORVUnicodeString MakeTexts(std::initializer_list<const char*> texts) {
  ORVListValORVUnicodeString list;
  for (const char* t : texts) list.Append(t);
  return list;
}

void ExpectTexts(std::initializer_list<const char*> expected, const ORVListValORVUnicodeString& actual) {
  // A size mismatch ends this helper, so the loop below can't index past the end and throw; the
  // calling test goes on.
  ASSERT_EQ(static_cast<int>(expected.size()), actual.Size());
  int position = 1;
  for (const char* t : expected) EXPECT_STREQ(t, actual[position++].ConvertToChar());
}

TEST(TextList, OutOfRangePositionsThrow) {
  ORVListValORVUnicodeString list = MakeTexts({"a", "b"});
  const ORVListValORVUnicodeString& constList = list;
  // For two entries, 0 and -1 lie below the first position and 3 is one past the last.
  for (int position : {0, -1, 3}) {
    SCOPED_TRACE(position);
    EXPECT_THROW(list[position], ORVCollectionRangeError);
    EXPECT_THROW(constList[position], ORVCollectionRangeError);
    EXPECT_THROW(list.RemovePosition(position), ORVCollectionRangeError);
  }
  // The refused removals must leave the entries as they were.
  ExpectTexts({"a", "b"}, list);
}

TEST(TextList, RemovePositionShiftsAndLocateSearchesFrom) {
  ORVListValORVUnicodeString list = MakeTexts({"x", "y", "x", "z"});
  EXPECT_EQ(1, list.Locate("x"));
  // Starting at 2 skips the match at 1 and finds the "x" at 3; from 4 on only "z" is left, which
  // gives 0.
  EXPECT_EQ(3, list.Locate("x", 2));
  EXPECT_EQ(0, list.Locate("x", 4));
  EXPECT_EQ(0, list.Locate("w"));
  // Dropping the first "x" moves the other one from position 3 to 2.
  list.RemovePosition(1);
  ExpectTexts({"y", "x", "z"}, list);
  EXPECT_EQ(2, list.Locate("x"));
  list[3] = "last";
  ExpectTexts({"y", "x", "last"}, list);
}

TEST(TextList, CopiesAreIndependentAndCompareByValue) {
  ORVListValORVUnicodeString original = MakeTexts({"a", "b"});
  ORVListValORVUnicodeString copy(original);
  EXPECT_TRUE(copy == original);
  // Changes the entry in place through the returned reference: the copy now starts with "a!", the
  // original still with "a".
  copy[1].Append("!");
  EXPECT_TRUE(copy != original);
  ExpectTexts({"a", "b"}, original);
  ORVListValORVUnicodeString assigned;
  assigned = copy;
  // Emptying the source after the assignment shows that the assigned list holds texts of its own.
  copy.RemoveAll();
  ExpectTexts({"a!", "b"}, assigned);
  EXPECT_FALSE(MakeTexts({"a", "b"}) == MakeTexts({"b", "a"}));
  EXPECT_FALSE(MakeTexts({"a"}) == MakeTexts({"a", "a"}));
}

TEST(TextList, RemoveAllInBothModes) {
  for (ORVCollec::MemoryHandling mode : {ORVCollec::KeepAllocatedMemory, ORVCollec::ReleaseAllocatedMemory}) {
    ORVListValORVUnicodeString list = MakeTexts({"a", "b", "c"});
    list.RemoveAll(mode);
    EXPECT_EQ(0, list.Size());
    // A refill must show "d" alone, even where the storage was kept.
    list.Append("d");
    ExpectTexts({"d"}, list);
  }
}

// Two objects that the test holds one reference on each, released at the end; the live-object
// count tells that every reference the lists took was given back.
class HandleList : public velmora_testing::LiveObjectsTest {
 protected:
  void SetUp() override {
    LiveObjectsTest::SetUp();
    first_ = new ORVBaseUnknown;
    second_ = new ORVBaseUnknown;
  }
  void TearDown() override {
    // Read before Release, since giving up the last reference may destroy the object.
    EXPECT_EQ(1, first_->ReferenceCount());
    EXPECT_EQ(1, second_->ReferenceCount());
    first_->Release();
    second_->Release();
    LiveObjectsTest::TearDown();
  }

  ORVBaseUnknown* first_ = nullptr;
  ORVBaseUnknown* second_ = nullptr;
};

TEST_F(HandleList, EveryEntryOwnsOneReference) {
  {
    ORVListValORVBaseUnknown_var list;
    list.Append(ORVBaseUnknown_var(first_));
    list.Append(ORVBaseUnknown_var(second_));
    list.Append(ORVBaseUnknown_var(first_));
    list.Append(ORVBaseUnknown_var());
    EXPECT_EQ(4, list.Size());
    // The fixture's one reference plus two entries; the temporary handles have given theirs back
    // by now.
    EXPECT_EQ(3, first_->ReferenceCount());
    EXPECT_EQ(2, second_->ReferenceCount());
    EXPECT_EQ(first_, list[1].GetPointer());
    // A null handle still takes up a position and counts in Size().
    EXPECT_TRUE(!list[4]);

    {
      const ORVListValORVBaseUnknown_var copy(list);
      EXPECT_EQ(5, first_->ReferenceCount());
      EXPECT_EQ(3, second_->ReferenceCount());
      EXPECT_EQ(second_, copy[2].GetPointer());
    }
    EXPECT_EQ(3, first_->ReferenceCount());

    // Replacing an entry releases what it held.
    list[1] = ORVBaseUnknown_var(second_);
    EXPECT_EQ(2, first_->ReferenceCount());
    EXPECT_EQ(3, second_->ReferenceCount());

    // The list held second, second, first, null; one reference on second goes, and first moves
    // from position 3 to 2.
    list.RemovePosition(2);
    EXPECT_EQ(2, second_->ReferenceCount());
    EXPECT_EQ(first_, list[2].GetPointer());
  }
  // The destructor released the rest.
}

TEST_F(HandleList, RemoveAllReleasesInBothModes) {
  // Each pass starts with both counts at 1, because the list of the previous pass was destroyed
  // with its entry.
  for (ORVCollec::MemoryHandling mode : {ORVCollec::KeepAllocatedMemory, ORVCollec::ReleaseAllocatedMemory}) {
    ORVListValORVBaseUnknown_var list;
    list.Append(ORVBaseUnknown_var(first_));
    list.Append(ORVBaseUnknown_var(second_));
    list.RemoveAll(mode);
    EXPECT_EQ(0, list.Size());
    EXPECT_EQ(1, first_->ReferenceCount());
    EXPECT_EQ(1, second_->ReferenceCount());
    list.Append(ORVBaseUnknown_var(first_));
    EXPECT_EQ(2, first_->ReferenceCount());
  }
}

TEST_F(HandleList, AssignmentReleasesOldEntriesAndReferencesNewOnes) {
  ORVListValORVBaseUnknown_var a;
  a.Append(ORVBaseUnknown_var(first_));
  ORVListValORVBaseUnknown_var b;
  b.Append(ORVBaseUnknown_var(second_));
  b.Append(ORVBaseUnknown_var(second_));
  a = b;
  EXPECT_EQ(1, first_->ReferenceCount());
  // One reference from the fixture, two from b and two from a.
  EXPECT_EQ(5, second_->ReferenceCount());
  const ORVListValORVBaseUnknown_var& alias = a;
  // A self-assignment: releasing the old entries before copying them would lose the objects.
  a = alias;
  EXPECT_EQ(5, second_->ReferenceCount());
  // Appending an entry of the list itself, which may move the storage, keeps both handles.
  for (int i = 0; i < 20; ++i) a.Append(a[1]);
  EXPECT_EQ(25, second_->ReferenceCount());
  // Of the 25 references, the 22 entries of a go here and the two of b next, which leaves the
  // fixture's one.
  a.RemoveAll();
  b.RemoveAll();
}

TEST_F(HandleList, OutOfRangePositionsThrow) {
  ORVListValORVBaseUnknown_var list;
  list.Append(ORVBaseUnknown_var(first_));
  const ORVListValORVBaseUnknown_var& constList = list;
  for (int position : {0, -1, 2}) {
    SCOPED_TRACE(position);
    EXPECT_THROW(list[position], ORVCollectionRangeError);
    EXPECT_THROW(constList[position], ORVCollectionRangeError);
    EXPECT_THROW(list.RemovePosition(position), ORVCollectionRangeError);
  }
  list.RemoveAll();
}

}  // namespace
