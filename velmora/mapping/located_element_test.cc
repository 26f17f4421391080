// SPDX-License-Identifier: Apache-2.0
// Tests of LocateElembyOstraID: its state after construction, what its destruction releases and
// what it leaves alone, and the hash and comparison by key text.
#include "velmora/mapping/located_element.h"

#include <gtest/gtest.h>

#include <memory>

#include "velmora/mapping/mapping_testing.h"

namespace {

using mapping_testing::TestObjects;

// Checks the record type that the mapping's tables hold, using plain objects and no table. The
// ownership test compares reference counts before and after a record dies. The last two tests call
// the free functions that a mapping table is constructed with, so a failure there means look-ups
// by key would go wrong too.
TEST(LocatedElementTest, NewRecordIsEmpty) {
  LocateElembyOstraID record;
  EXPECT_TRUE(record.InputID.IsEmpty());
  EXPECT_EQ(0, record.PrimaryIDs.Size());
  EXPECT_EQ(0, record.SecondaryIDs.Size());
  EXPECT_EQ(nullptr, record.Object);
  EXPECT_TRUE(record.Objects.empty());
  // Zero capacity, not just zero size: an empty record has no vector storage allocated.
  EXPECT_EQ(0u, record.Objects.capacity());
  EXPECT_TRUE(record.Handles.empty());
  EXPECT_EQ(0u, record.Handles.capacity());
}

TEST(LocatedElementTest, DestructionReleasesEachHandleOnceAndLeavesObjectsAlone) {
  TestObjects objects;
  ORVBaseUnknown* first = objects.Make();
  ORVBaseUnknown* second = objects.Make();
  ORVBaseUnknown* pointed = objects.Make();
  ORVBaseUnknown* single = objects.Make();
  // Taken after the four objects are made, so an equal count at the end means that none was
  // destroyed or left over.
  const long live = ORVLiveObjectCount();
  {
    auto record = std::make_unique<LocateElembyOstraID>();
    record->Handles.emplace_back(first);
    record->Handles.emplace_back(second);
    // The same object twice: each handle holds its own reference, so the count is 1 from Make plus
    // 2, which is 3, and must fall back to 1.
    record->Handles.emplace_back(second);
    record->Handles.emplace_back();  // a null handle owns nothing
    record->Objects = {pointed, nullptr, single};
    record->Object = single;
    ASSERT_EQ(2, first->ReferenceCount());
    ASSERT_EQ(3, second->ReferenceCount());
  }
  EXPECT_EQ(1, first->ReferenceCount());
  EXPECT_EQ(1, second->ReferenceCount());
  // These two were only in Objects and Object, so a count of 1 shows that plain pointers are not
  // released.
  EXPECT_EQ(1, pointed->ReferenceCount());
  EXPECT_EQ(1, single->ReferenceCount());
  EXPECT_EQ(live, ORVLiveObjectCount());
}

TEST(LocatedElementTest, CompareByKeyText) {
  struct Case {
    const char* first;  // null: a null record
    const char* second;
    int expected;
  };
  // The result is 0 for equal and 1 for different in either order, so it gives no sorting order. A
  // null record equals nothing, not even another null.
  const Case cases[] = {
      {"12", "12", 0}, {"12", "012", 1},   {"012", "12", 1},   {"-7", "-7", 0},       {"12", "", 1},
      {"", "", 0},     {nullptr, "12", 1}, {"12", nullptr, 1}, {nullptr, nullptr, 1},
  };
  for (const Case& c : cases) {
    LocateElembyOstraID first;
    LocateElembyOstraID second;
    first.InputID = c.first;
    second.InputID = c.second;
    EXPECT_EQ(c.expected, LocateElembyOstraID_Compare_InputID(c.first ? &first : nullptr, c.second ? &second : nullptr))
        << (c.first ? c.first : "(null)") << " vs " << (c.second ? c.second : "(null)");
  }
}

TEST(LocatedElementTest, HashByKeyText) {
  EXPECT_EQ(0u, LocateElembyOstraID_GetHashKey_InputID(nullptr));
  LocateElembyOstraID first;
  LocateElembyOstraID second;
  for (const char* text : {"12", "-7", "", "2147483647"}) {
    first.InputID = text;
    second.InputID = text;
    // Other members never take part.
    second.PrimaryIDs.Append(5);
    second.Object = &second;
    EXPECT_EQ(LocateElembyOstraID_GetHashKey_InputID(&first), LocateElembyOstraID_GetHashKey_InputID(&second)) << text;
    // Searches by key text hash the text without a record, so both hashes must agree.
    EXPECT_EQ(ORVUnicodeString(text).ComputeHashKey(), LocateElembyOstraID_GetHashKey_InputID(&first)) << text;
  }
  first.InputID = "12";
  second.InputID = "13";
  EXPECT_NE(LocateElembyOstraID_GetHashKey_InputID(&first), LocateElembyOstraID_GetHashKey_InputID(&second));
}

}  // namespace
