// SPDX-License-Identifier: Apache-2.0
// Tests of ORVDXApplicativeDataMapping's read side: the LocateInputID overloads with their
// out-parameters and results, the handle-list locate's reference counts, GetAllMappedId with
// the complete-table flag, IsAllElementsNotMapped, and a million identifiers stored and located.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "velmora/mapping/applicative_data_mapping.h"
#include "velmora/mapping/mapping_testing.h"

namespace {

using mapping_testing::Ints;
using mapping_testing::MappingTest;
using mapping_testing::Values;

using LocateTest = MappingTest;

// Until a store there is no table. The record overloads then return before they write their
// out-parameter, while the list overloads go on and treat the identifier as one without a record.
TEST_F(LocateTest, NothingIsFoundBeforeTheFirstStore) {
  EXPECT_EQ(E_FAIL, mapping->LocateInputID(12));
  LocateElembyOstraID mine;
  // Starts at a known address, so a write of any other value, null included, would show. Once a
  // table exists, a miss does write null, as the next test checks.
  LocateElembyOstraID* record = &mine;
  EXPECT_EQ(E_FAIL, mapping->LocateInputID(12, record));
  EXPECT_EQ(&mine, record);
  EXPECT_EQ(E_FAIL, mapping->LocateInputID(ORVUnicodeString("12"), record));
  EXPECT_EQ(&mine, record);
  ORVRawCollint first = Ints({1, 2});
  ORVRawCollint second = Ints({3});
  ORVRawCollint* firstList = &first;
  ORVRawCollint* secondList = &second;
  std::vector<void*> array = {&mine};
  EXPECT_EQ(E_FAIL, mapping->LocateInputID(12, firstList, secondList, array));
  // Of the three outputs only the first list changes: it goes from {1, 2} to empty. The second
  // list and the array are written only when a record is found.
  EXPECT_EQ(0, first.Size());
  EXPECT_EQ(std::vector<int>{3}, Values(second));
  EXPECT_EQ(std::vector<void*>{&mine}, array);
}

// Records are keyed by the decimal text of the identifier, so 12 and "12" reach the same record,
// and -3 is found under "-3".
TEST_F(LocateTest, RecordOverloadsAnswerTheTablesOwnRecord) {
  ORVRawCollint ids = Ints({5});
  ORVRawCollint* list = &ids;
  ASSERT_EQ(S_OK, mapping->StoreInputID(12, list, list));
  ASSERT_EQ(S_OK, mapping->StoreInputID(-3, list, list));

  LocateElembyOstraID* byNumber = nullptr;
  ASSERT_EQ(S_OK, mapping->LocateInputID(12, byNumber));
  ASSERT_NE(nullptr, byNumber);
  EXPECT_STREQ("12", byNumber->InputID.ConvertToChar());
  LocateElembyOstraID* byText = nullptr;
  EXPECT_EQ(S_OK, mapping->LocateInputID(ORVUnicodeString("12"), byText));
  // Compares addresses, not contents: both overloads must hand out the table's own record rather
  // than a copy.
  EXPECT_EQ(byNumber, byText);
  LocateElembyOstraID* negative = nullptr;
  EXPECT_EQ(S_OK, mapping->LocateInputID(ORVUnicodeString("-3"), negative));
  EXPECT_NE(nullptr, negative);

  // The text is taken as it is.
  for (const char* text : {"012", " 12", "+12", "12.0", ""}) {
    // Non-null on entry, so the null checked after the call can only come from the miss itself.
    LocateElembyOstraID* missing = byNumber;
    EXPECT_EQ(E_FAIL, mapping->LocateInputID(ORVUnicodeString(text), missing)) << text;
    EXPECT_EQ(nullptr, missing) << text;
  }
  // Records are updated in place: the one handed out sees later stores.
  ORVRawCollint more = Ints({6, 7});
  ORVRawCollint* moreList = &more;
  // The store finds the record for 12 and assigns into it instead of replacing it, which is why
  // byNumber, taken before this call, can still be read.
  ASSERT_EQ(S_OK, mapping->StoreInputID(12, moreList, noList));
  EXPECT_EQ((std::vector<int>{6, 7}), Values(byNumber->PrimaryIDs));
}

// The out-parameter is only written: neither a caller's own record nor one the mapping handed
// out earlier is freed (the sanitizer build reports a double free or a use after free).
TEST_F(LocateTest, RecordOverloadsNeverFreeWhatTheOutParameterHeld) {
  ORVRawCollint ids = Ints({5});
  ORVRawCollint* list = &ids;
  ASSERT_EQ(S_OK, mapping->StoreInputID(12, list, list));
  auto* mine = new LocateElembyOstraID;
  mine->InputID = "mine";
  LocateElembyOstraID* record = mine;
  EXPECT_EQ(S_OK, mapping->LocateInputID(12, record));
  EXPECT_NE(mine, record);
  LocateElembyOstraID* handedOut = record;
  EXPECT_EQ(S_OK, mapping->LocateInputID(12, record));
  EXPECT_EQ(handedOut, record);
  // At this point record holds the table's own entry for 12. The miss overwrites the pointer with
  // null but must leave that entry in place; it is read again through handedOut below.
  EXPECT_EQ(E_FAIL, mapping->LocateInputID(99, record));
  EXPECT_EQ(nullptr, record);
  record = mine;
  EXPECT_EQ(E_FAIL, mapping->LocateInputID(ORVUnicodeString("99"), record));
  EXPECT_STREQ("mine", mine->InputID.ConvertToChar());
  EXPECT_EQ(std::vector<int>{5}, Values(handedOut->PrimaryIDs));
  // The test still owns this record. Had one of the calls above freed it, this would be the second
  // delete.
  delete mine;
}

// The three list overloads, reduced to one call shape; objectsOut tells what each gives back.
struct ListLocate {
  const char* name;
  // The vector is the common form for returned objects. The two-list overload has nothing to put
  // there and leaves it as it was, so tests that check objects must leave that entry out.
  std::function<HRESULT(ORVDXApplicativeDataMapping&, int, ORVRawCollint*&, ORVRawCollint*&, std::vector<void*>&)>
      locate;
};

std::vector<ListLocate> ListLocates() {
  return {
      {"two lists", [](ORVDXApplicativeDataMapping& m, int id, ORVRawCollint*& first, ORVRawCollint*& second,
                       std::vector<void*>&) { return m.LocateInputID(id, first, second); }},
      {"array", [](ORVDXApplicativeDataMapping& m, int id, ORVRawCollint*& first, ORVRawCollint*& second,
                   std::vector<void*>& objects) { return m.LocateInputID(id, first, second, objects); }},
      {"handle list",
       [](ORVDXApplicativeDataMapping& m, int id, ORVRawCollint*& first, ORVRawCollint*& second,
          std::vector<void*>& objects) {
         // This list holds references only until the lambda returns, and the raw pointers copied
         // out of it hold none. The objects must therefore be kept alive by the calling test.
         ORVListValORVBaseUnknown_var handles;
         const HRESULT result = m.LocateInputID(id, first, second, handles);
         objects.clear();
         // Handle lists count from 1, so the last valid position is Size() itself.
         for (int position = 1; position <= handles.Size(); ++position) {
           objects.push_back(handles[position].GetPointer());
         }
         return result;
       }},
  };
}

TEST_F(LocateTest, ListOverloadsCopyTheRecordsLists) {
  ORVRawCollint storedFirst = Ints({5, 6});
  ORVRawCollint storedSecond = Ints({9});
  ORVRawCollint* first = &storedFirst;
  ORVRawCollint* second = &storedSecond;
  ASSERT_EQ(S_OK, mapping->StoreInputID(12, first, second));

  for (const ListLocate& overload : ListLocates()) {
    // Both lists start with contents that differ in value and length from the stored {5, 6} and
    // {9}, so a list that was appended to or left alone would fail the checks.
    ORVRawCollint firstOut = Ints({1});
    ORVRawCollint secondOut = Ints({2, 3});
    ORVRawCollint* firstList = &firstOut;
    ORVRawCollint* secondList = &secondOut;
    std::vector<void*> objects;
    EXPECT_EQ(S_OK, overload.locate(*mapping, 12, firstList, secondList, objects)) << overload.name;
    // The lists are passed as references to pointers, yet the pointer must stay the caller's: the
    // values are copied into the caller's list, and the record's own list is not handed out.
    EXPECT_EQ(&firstOut, firstList) << overload.name;
    EXPECT_EQ((std::vector<int>{5, 6}), Values(firstOut)) << overload.name;
    EXPECT_EQ(std::vector<int>{9}, Values(secondOut)) << overload.name;

    // A null second list: only the first one is filled.
    firstOut = Ints({1});
    // The result depends on the first list alone, so leaving out the second still gives S_OK.
    secondList = nullptr;
    EXPECT_EQ(S_OK, overload.locate(*mapping, 12, firstList, secondList, objects)) << overload.name;
    EXPECT_EQ((std::vector<int>{5, 6}), Values(firstOut)) << overload.name;

    // A null first list: nothing is touched.
    ORVRawCollint* nullFirst = nullptr;
    secondOut = Ints({2, 3});
    secondList = &secondOut;
    EXPECT_EQ(E_FAIL, overload.locate(*mapping, 12, nullFirst, secondList, objects)) << overload.name;
    EXPECT_EQ((std::vector<int>{2, 3}), Values(secondOut)) << overload.name;

    // A missing identifier empties the first list only.
    firstOut = Ints({1, 2});
    // The table exists but has no record for 13. The first list goes from {1, 2} to empty, and the
    // second keeps {2, 3}.
    EXPECT_EQ(E_FAIL, overload.locate(*mapping, 13, firstList, secondList, objects)) << overload.name;
    EXPECT_EQ(0, firstOut.Size()) << overload.name;
    EXPECT_EQ((std::vector<int>{2, 3}), Values(secondOut)) << overload.name;
  }
}

// E_FAIL from a list overload has two meanings: no record, or a record whose PrimaryIDs is empty.
// In the second case the lists and objects are still copied out.
TEST_F(LocateTest, AnEmptyFirstListFailsButEverythingIsCopied) {
  ORVBaseUnknown* a = objects.Make();
  ORVBaseUnknown* b = objects.Make();
  ORVRawCollint second = Ints({9});
  ORVRawCollint* secondList = &second;
  // The objects have to be real ORVBaseUnknown instances, because the handle-list overload casts
  // each stored pointer to that type and takes a reference on it.
  ASSERT_EQ(S_OK, mapping->StoreInputID(12, noList, secondList, std::vector<void*>{a, b}));
  for (const ListLocate& overload : ListLocates()) {
    ORVRawCollint firstOut = Ints({1});
    ORVRawCollint secondOut;
    ORVRawCollint* firstList = &firstOut;
    ORVRawCollint* secondOutList = &secondOut;
    // Inside the loop this name hides the fixture's objects. The entry put in here must be gone
    // after the call, which shows that the array is replaced and not extended.
    std::vector<void*> objects = {&firstOut};
    EXPECT_EQ(E_FAIL, overload.locate(*mapping, 12, firstList, secondOutList, objects)) << overload.name;
    EXPECT_EQ(0, firstOut.Size()) << overload.name;
    EXPECT_EQ(std::vector<int>{9}, Values(secondOut)) << overload.name;
    // The two-list overload collects the objects in a vector of its own and drops it, so here the
    // vector still holds the entry it started with.
    if (std::string(overload.name) != "two lists") {
      EXPECT_EQ((std::vector<void*>{a, b}), objects) << overload.name;
    }
  }
  // Tells the two meanings of E_FAIL apart: the record overload succeeds for the same identifier,
  // so the record does exist.
  LocateElembyOstraID* record = nullptr;
  EXPECT_EQ(S_OK, mapping->LocateInputID(12, record));
}

// The array overload treats objects as plain addresses and does not dereference them, so pointers
// to an int and to a list will do. Null entries keep their position, and the four old entries give
// way to the three stored ones.
TEST_F(LocateTest, ArrayLocateKeepsNullEntries) {
  int x = 0;
  ORVRawCollint ids = Ints({1});
  ORVRawCollint* first = &ids;
  ASSERT_EQ(S_OK, mapping->StoreInputID(12, first, noList, std::vector<void*>{&x, nullptr, &ids}));
  std::vector<void*> objects = {&first, &first, &first, &first};
  EXPECT_EQ(S_OK, mapping->LocateInputID(12, first, noList, objects));
  EXPECT_EQ((std::vector<void*>{&x, nullptr, &ids}), objects);
}

TEST_F(LocateTest, HandleListLocateAddsOneReferencePerObject) {
  ORVBaseUnknown* a = objects.Make();
  ORVBaseUnknown* b = objects.Make();
  ORVRawCollint ids = Ints({1});
  ORVRawCollint* first = &ids;
  ASSERT_EQ(S_OK, mapping->StoreInputID(12, first, noList, std::vector<void*>{a, nullptr, b}));

  ORVListValORVBaseUnknown_var handles;
  handles.Append(ORVBaseUnknown_var(a));  // what the list held is released
  // One reference from the object's creation and one from the list.
  ASSERT_EQ(2, a->ReferenceCount());
  ASSERT_EQ(S_OK, mapping->LocateInputID(12, first, noList, handles));
  // The record holds {a, null, b}. The null is skipped, so b moves from third place to position 2.
  ASSERT_EQ(2, handles.Size());
  EXPECT_EQ(a, handles[1].GetPointer());
  EXPECT_EQ(b, handles[2].GetPointer());
  // Still 2: the new entry adds a reference and the replaced one gives its own back. A count of 3
  // would mean that the old entry was not released.
  EXPECT_EQ(2, a->ReferenceCount());
  EXPECT_EQ(2, b->ReferenceCount());
  // A locate that fails on the lists still gives the handles.
  ORVRawCollint* empty = &ids;
  ids.RemoveAll();
  // A non-null first list is stored even when empty, so PrimaryIDs becomes empty. This overload
  // takes no objects and leaves the record's Objects as they were, which is why the next locate
  // still finds two handles.
  ASSERT_EQ(S_OK, mapping->StoreInputID(12, empty, noList));
  EXPECT_EQ(E_FAIL, mapping->LocateInputID(12, first, noList, handles));
  EXPECT_EQ(2, handles.Size());
  EXPECT_EQ(2, a->ReferenceCount());
  handles.RemoveAll();
  EXPECT_EQ(1, a->ReferenceCount());
  EXPECT_EQ(1, b->ReferenceCount());
}

// The list passed in may hold the last reference on an object that the record also names; that
// object must survive the locate, now held by the new entry.
TEST_F(LocateTest, HandleListLocateKeepsObjectsThatOnlyTheListHeld) {
  // Made with new rather than through the fixture, whose objects still have a reference after the
  // list is emptied. Here the count must come down to the list's reference alone.
  auto* onlyInList = new ORVBaseUnknown;
  ORVRawCollint ids = Ints({1});
  ORVRawCollint* first = &ids;
  ASSERT_EQ(S_OK, mapping->StoreInputID(12, first, noList, std::vector<void*>{onlyInList}));
  ORVListValORVBaseUnknown_var handles;
  handles.Append(ORVBaseUnknown_var(onlyInList));
  onlyInList->Release();
  // The record stores the bare pointer and takes no reference. The count goes from 1 to 2 with the
  // append and back to 1 with the release, so the list's entry is all that keeps the object alive.
  ASSERT_EQ(1, onlyInList->ReferenceCount());
  ASSERT_EQ(S_OK, mapping->LocateInputID(12, first, noList, handles));
  ASSERT_EQ(1, handles.Size());
  EXPECT_EQ(onlyInList, handles[1].GetPointer());
  EXPECT_EQ(1, onlyInList->ReferenceCount());
}

// Lists that are the record's own receive the record's lists as they were, instead of being
// emptied first or read after being overwritten.
TEST_F(LocateTest, ListsThatAreTheRecordsOwnGetItsListsAsTheyWere) {
  ORVRawCollint storedFirst = Ints({5, 6});
  ORVRawCollint storedSecond = Ints({9});
  ORVRawCollint* first = &storedFirst;
  ORVRawCollint* second = &storedSecond;
  ASSERT_EQ(S_OK, mapping->StoreInputID(12, first, second, std::vector<void*>{first}));
  LocateElembyOstraID* record = nullptr;
  ASSERT_EQ(S_OK, mapping->LocateInputID(12, record));

  ORVRawCollint* own = &record->PrimaryIDs;
  ORVRawCollint* ownSecond = &record->SecondaryIDs;
  // Every output is the record's own member. The two lists are recognised by address and skipped,
  // and assigning the vector to itself leaves it unchanged.
  EXPECT_EQ(S_OK, mapping->LocateInputID(12, own, ownSecond, record->Objects));
  EXPECT_EQ((std::vector<int>{5, 6}), Values(record->PrimaryIDs));
  EXPECT_EQ(std::vector<int>{9}, Values(record->SecondaryIDs));
  EXPECT_EQ(std::vector<void*>{first}, record->Objects);

  // Each the other one: the caller asked for the two lists to trade places.
  EXPECT_EQ(S_OK, mapping->LocateInputID(12, ownSecond, own));
  // PrimaryIDs was {5, 6} and SecondaryIDs {9}. Written one after the other without copies,
  // SecondaryIDs would become {5, 6} and PrimaryIDs would then read that back, losing the 9.
  EXPECT_EQ((std::vector<int>{5, 6}), Values(record->SecondaryIDs));
  EXPECT_EQ(std::vector<int>{9}, Values(record->PrimaryIDs));
}

// GetAllMappedId needs both a non-zero complete-table flag and an existing table; each condition
// is tested here without the other.
TEST_F(LocateTest, GetAllMappedIdAnswersOnlyForACompleteTable) {
  ORVRawCollint ids;
  EXPECT_EQ(0, mapping->GetCompleteTable());
  mapping->SetCompleteTable(1);
  EXPECT_EQ(E_FAIL, mapping->GetAllMappedId(ids)) << "nothing stored yet";
  mapping->SetCompleteTable(0);
  for (int id : {12, 7, -3}) {
    int value = id;
    // The cast selects the single-object overload. Only the address is kept, and it outlives
    // value, which does no harm here because GetAllMappedId reads the keys and not Object.
    ASSERT_EQ(S_OK, mapping->StoreInputID(id, static_cast<void*>(&value)));
  }
  EXPECT_EQ(E_FAIL, mapping->GetAllMappedId(ids));
  EXPECT_EQ(0, ids.Size());

  // Any non-zero value turns the flag on, and the getter returns the value that was set, not a 1.
  const unsigned char complete = 7;
  mapping->SetCompleteTable(complete);
  EXPECT_EQ(7, mapping->GetCompleteTable());
  EXPECT_EQ(S_OK, mapping->GetAllMappedId(ids));
  std::vector<int> found = Values(ids);
  // Identifiers come out in the hash table's iteration order, which the test must not depend on.
  std::sort(found.begin(), found.end());
  EXPECT_EQ((std::vector<int>{-3, 7, 12}), found);

  // Appended after what the list holds.
  ORVRawCollint more = Ints({1});
  EXPECT_EQ(S_OK, mapping->GetAllMappedId(more));
  // The one identifier already in the list plus the three mapped ones.
  ASSERT_EQ(4, more.Size());
  EXPECT_EQ(1, more[1]);

  mapping->SetCompleteTable(0);
  EXPECT_EQ(E_FAIL, mapping->GetAllMappedId(more));
}

TEST_F(LocateTest, GetAllMappedIdSkipsKeysThatAreNotNumbers) {
  ORVRawCollint ids = Ints({1});
  ORVRawCollint* list = &ids;
  ASSERT_EQ(S_OK, mapping->StoreInputID(12, list, list));
  mapping->SetCompleteTable(1);
  LocateElembyOstraID* record = nullptr;
  ASSERT_EQ(S_OK, mapping->LocateInputID(12, record));
  // A caller that rewrote the key of the only record.
  record->InputID = "twelve";
  ORVRawCollint found;
  // S_FALSE says that the list is empty at the end. The key "twelve" does not convert to a number,
  // so its record is passed over without an error.
  EXPECT_EQ(S_FALSE, mapping->GetAllMappedId(found));
  EXPECT_EQ(0, found.Size());
  // The result looks at the list's final size, not at what was added: with a 4 already in it the
  // answer is S_OK, although no identifier was appended.
  ORVRawCollint notEmpty = Ints({4});
  EXPECT_EQ(S_OK, mapping->GetAllMappedId(notEmpty));
  EXPECT_EQ(std::vector<int>{4}, Values(notEmpty));
}

// Object, set by the single-object stores, and Objects, the array set along with the lists, are
// separate fields. Only a non-null Object makes a record count as mapped, and a mapping without a
// table has none.
TEST_F(LocateTest, IsAllElementsNotMappedLooksAtObjectOnly) {
  EXPECT_EQ(S_OK, mapping->IsAllElementsNotMapped());
  ORVRawCollint ids = Ints({1});
  ORVRawCollint* list = &ids;
  for (int id = 0; id < 50; ++id) ASSERT_EQ(S_OK, mapping->StoreInputID(id, list, list, std::vector<void*>{list}));
  EXPECT_EQ(S_OK, mapping->IsAllElementsNotMapped());
  // One record with an Object among the fifty is enough to change the answer.
  ASSERT_EQ(S_OK, mapping->StoreInputID(31, static_cast<void*>(&ids)));
  EXPECT_EQ(E_FAIL, mapping->IsAllElementsNotMapped());
}

TEST_F(LocateTest, AMillionIdentifiersStoredAndLocated) {
  const int count = 1000000;
  // Each identifier gets its own object: the address of its marker.
  std::vector<int> markers(static_cast<std::size_t>(count));
  // Spread over the int range, negatives included.
  auto idAt = [](int i) { return static_cast<int>(static_cast<unsigned int>(i) * 2654435761u); };
  // Failures are counted rather than asserted one by one, which would dominate the run time.
  int failedStores = 0;
  // The unsigned product wraps modulo 2^32, and because the multiplier is odd, different values of
  // i give different identifiers. For example, 0 gives 0, 1 gives -1640531535 and 2 gives
  // 1013904226.
  for (int i = 0; i < count; ++i) {
    if (mapping->StoreInputID(idAt(i), static_cast<void*>(&markers[static_cast<std::size_t>(i)])) != S_OK) {
      ++failedStores;
    }
  }
  EXPECT_EQ(0, failedStores);
  int firstWrong = -1;
  for (int i = 0; i < count && firstWrong < 0; ++i) {
    LocateElembyOstraID* record = nullptr;
    // The result is tested first, so record is dereferenced only after a successful locate.
    // Comparing marker addresses also catches an identifier that leads to another one's record.
    if (mapping->LocateInputID(idAt(i), record) != S_OK || record->Object != &markers[static_cast<std::size_t>(i)]) {
      firstWrong = i;
    }
  }
  EXPECT_EQ(-1, firstWrong) << "identifier " << idAt(firstWrong) << " not located";
  // The next identifier of the sequence differs from all the stored ones, so it must be missing.
  EXPECT_EQ(E_FAIL, mapping->LocateInputID(idAt(count)));
  mapping->SetCompleteTable(1);
  ORVRawCollint all;
  ASSERT_EQ(S_OK, mapping->GetAllMappedId(all));
  // An exact count shows that no two identifiers shared a record and that each key, negative ones
  // included, converted back to a number.
  EXPECT_EQ(count, all.Size());
}

}  // namespace
