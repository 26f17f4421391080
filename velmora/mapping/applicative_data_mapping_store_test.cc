// SPDX-License-Identifier: Apache-2.0
// Tests of ORVDXApplicativeDataMapping's StoreInputID overloads: each creates its record once,
// the list, array, handle-list and object updates with their edge cases and reference counts,
// and the stores carried along chains of old identifiers, loops included.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "velmora/mapping/applicative_data_mapping.h"
#include "velmora/mapping/mapping_testing.h"

namespace {

using mapping_testing::Ints;
using mapping_testing::MappingTest;
using mapping_testing::Values;

// Runs small closures, one for each way of storing, against tables of cases, then reads the
// records back and compares their lists, objects and reference counts. The fixture supplies the
// mapping; a chain test first links identifiers, then stores for one of them, then looks at the
// identifiers the store should or should not have reached. Objects from objects.Make() start with
// one reference, so a higher count shows that something else holds one. The tests that loop over
// chains delete and recreate the mapping for each case, which keeps one case's records and links
// out of the next.
class StoreTest : public MappingTest {
 protected:
  // The mapping's record of id, or null.
  LocateElembyOstraID* Record(int id) {
    LocateElembyOstraID* record = nullptr;
    // A failed lookup reads as null, so a test that dereferences the result directly relies on an
    // earlier store or link having made the record.
    return mapping->LocateInputID(id, record) == S_OK ? record : nullptr;
  }

  void AddOldIds(const std::vector<std::pair<int, int>>& oldIds) {
    // A failing ASSERT_EQ leaves only this helper, not the test that called it. The pair is entity
    // first, old identifier second: {7, 3} makes 3 the old identifier of 7.
    for (const auto& entry : oldIds) ASSERT_EQ(S_OK, mapping->AddOldIdOfModifiedEntity(entry.first, entry.second));
  }
};

// One store of each overload, for any identifier.
struct Overload {
  const char* name;
  std::function<HRESULT(ORVDXApplicativeDataMapping&, int)> store;
};

// The closures capture the bare pointer and take no reference, so object must outlive them. The
// type of the last argument selects the overload: a handle, a list of handles, a vector or a plain
// pointer.
std::vector<Overload> EveryOverload(ORVBaseUnknown* object) {
  return {
      {"two lists",
       [](ORVDXApplicativeDataMapping& m, int id) {
         ORVRawCollint ids = Ints({1});
         // The same list goes in both positions, through a named pointer because the list
         // parameters are references to pointers.
         ORVRawCollint* list = &ids;
         return m.StoreInputID(id, list, list);
       }},
      {"lists and array",
       [object](ORVDXApplicativeDataMapping& m, int id) {
         ORVRawCollint* none = nullptr;
         return m.StoreInputID(id, none, none, std::vector<void*>{object});
       }},
      {"lists and handle list",
       [object](ORVDXApplicativeDataMapping& m, int id) {
         ORVListValORVBaseUnknown_var handles;
         // The list holds its reference only until the closure returns; what the record keeps
         // afterwards is a plain pointer.
         handles.Append(ORVBaseUnknown_var(object));
         ORVRawCollint* none = nullptr;
         return m.StoreInputID(id, none, none, handles);
       }},
      {"handle",
       [object](ORVDXApplicativeDataMapping& m, int id) {
         ORVBaseUnknown_var handle(object);
         return m.StoreInputID(id, handle);
       }},
      {"untyped object", [object](ORVDXApplicativeDataMapping& m, int id) { return m.StoreInputID(id, object); }},
  };
}

TEST_F(StoreTest, EveryOverloadCreatesItsRecordOnce) {
  // All five overloads share one object, but each gets a mapping of its own, so the count of
  // records below belongs to that overload alone.
  for (const Overload& overload : EveryOverload(objects.Make())) {
    auto* own = new ORVDXApplicativeDataMapping;
    EXPECT_EQ(E_FAIL, own->LocateInputID(12)) << overload.name;
    EXPECT_EQ(S_OK, overload.store(*own, 12)) << overload.name;
    EXPECT_EQ(S_OK, own->LocateInputID(12)) << overload.name;
    // Storing again for 12 must succeed by updating the record that is there; the negative
    // identifier after it shows that the sign is no obstacle.
    EXPECT_EQ(S_OK, overload.store(*own, 12)) << overload.name;
    EXPECT_EQ(S_OK, overload.store(*own, -7)) << overload.name;
    own->SetCompleteTable(1);
    ORVRawCollint ids;
    ASSERT_EQ(S_OK, own->GetAllMappedId(ids)) << overload.name;
    // Three stores for the two identifiers 12 and -7 leave two records; a second record for 12
    // would make it three.
    EXPECT_EQ(2, ids.Size()) << overload.name << ": storing again must not add a record";
    own->Release();
  }
}

// The list rules shared by the three list overloads, each case run through each of them.
enum class List { Null, Empty, Values };

struct ListCase {
  const char* name;
  // Null is a null pointer, while Empty is a valid pointer to a list without values. The mapping
  // treats the two differently in the first position.
  List first;
  List second;
  // Compared with PrimaryIDs, and expectedSecond with SecondaryIDs. The record starts as {1, 2}
  // and {3}, so those values in a case mean that the list was kept.
  std::vector<int> expectedFirst;
  std::vector<int> expectedSecond;
};

using ListStore = std::function<HRESULT(ORVDXApplicativeDataMapping&, ORVRawCollint*&, ORVRawCollint*&)>;

TEST_F(StoreTest, ListsReplaceOrKeepTheRecordsLists) {
  // The two positions are not symmetric: an empty first list clears PrimaryIDs, but an empty
  // second list leaves SecondaryIDs alone. From {1, 2} and {3}, storing Empty and Null gives {}
  // and {3}, whereas Values and Empty gives {5, 6} and {3}.
  const ListCase cases[] = {
      {"values replace both", List::Values, List::Values, {5, 6}, {9}},
      {"an empty first list clears", List::Empty, List::Null, {}, {3}},
      {"a null first list keeps", List::Null, List::Null, {1, 2}, {3}},
      {"an empty second list keeps", List::Values, List::Empty, {5, 6}, {3}},
      {"a null second list keeps", List::Values, List::Null, {5, 6}, {3}},
      {"a second list alone", List::Null, List::Values, {1, 2}, {9}},
  };
  // The array and handle-list variants pass no objects, so that only their handling of the two
  // lists is compared with the two-list overload.
  const std::pair<const char*, ListStore> overloads[] = {
      {"two lists", [](ORVDXApplicativeDataMapping& m, ORVRawCollint*& first,
                       ORVRawCollint*& second) { return m.StoreInputID(12, first, second); }},
      {"array", [](ORVDXApplicativeDataMapping& m, ORVRawCollint*& first,
                   ORVRawCollint*& second) { return m.StoreInputID(12, first, second, std::vector<void*>()); }},
      {"handle list",
       [](ORVDXApplicativeDataMapping& m, ORVRawCollint*& first, ORVRawCollint*& second) {
         return m.StoreInputID(12, first, second, ORVListValORVBaseUnknown_var());
       }},
  };
  for (const auto& overload : overloads) {
    for (const ListCase& c : cases) {
      // A new mapping for each pair of overload and case, so that every run starts from the same
      // lists.
      ORVDXApplicativeDataMapping own;
      ORVRawCollint initialFirst = Ints({1, 2});
      ORVRawCollint initialSecond = Ints({3});
      ORVRawCollint* first = &initialFirst;
      ORVRawCollint* second = &initialSecond;
      ASSERT_EQ(S_OK, own.StoreInputID(12, first, second));

      ORVRawCollint empty;
      ORVRawCollint newFirst = Ints({5, 6});
      ORVRawCollint newSecond = Ints({9});
      // Turns a case's kind into the pointer to pass; values is used only for List::Values.
      auto pick = [&](List kind, ORVRawCollint* values) -> ORVRawCollint* {
        return kind == List::Null ? nullptr : kind == List::Empty ? &empty : values;
      };
      first = pick(c.first, &newFirst);
      second = pick(c.second, &newSecond);
      // The overload receives the pointer itself by reference and could reassign it, so a copy is
      // needed to notice a change.
      ORVRawCollint* const firstBefore = first;
      EXPECT_EQ(S_OK, overload.second(own, first, second)) << overload.first << ", " << c.name;
      EXPECT_EQ(firstBefore, first) << "the list pointers are never changed";
      LocateElembyOstraID* record = nullptr;
      ASSERT_EQ(S_OK, own.LocateInputID(12, record));
      EXPECT_EQ(c.expectedFirst, Values(record->PrimaryIDs)) << overload.first << ", " << c.name;
      EXPECT_EQ(c.expectedSecond, Values(record->SecondaryIDs)) << overload.first << ", " << c.name;
    }
  }
}

TEST_F(StoreTest, ArraysAndHandleListsKeepNullsAndTakeNoReference) {
  ORVBaseUnknown* a = objects.Make();
  ORVBaseUnknown* b = objects.Make();
  // The null between the two objects must keep its place: the comparison covers length and order
  // as well as the pointers.
  const std::vector<void*> expected = {a, nullptr, b};

  ASSERT_EQ(S_OK, mapping->StoreInputID(1, noList, noList, expected));
  EXPECT_EQ(expected, Record(1)->Objects);
  {
    // The inner scope ends the handle list's life before the counts are read again. Inside it each
    // object has two references, its own first one and the list's; a reference taken by the record
    // would make three.
    ORVListValORVBaseUnknown_var handles;
    handles.Append(ORVBaseUnknown_var(a));
    handles.Append(ORVBaseUnknown_var());
    handles.Append(ORVBaseUnknown_var(b));
    ASSERT_EQ(S_OK, mapping->StoreInputID(2, noList, noList, handles));
    EXPECT_EQ(2, a->ReferenceCount());
    EXPECT_EQ(2, b->ReferenceCount());
  }
  // The record still holds the pointers once the handles are gone. They stay valid here only
  // because the objects' first references remain, so whoever stores an object has to keep it
  // alive.
  EXPECT_EQ(expected, Record(2)->Objects);
  EXPECT_EQ(1, a->ReferenceCount());
  EXPECT_EQ(1, b->ReferenceCount());

  // An empty array or handle list empties Objects; the two-list store keeps them.
  ASSERT_EQ(S_OK, mapping->StoreInputID(1, noList, noList));
  EXPECT_EQ(expected, Record(1)->Objects);
  ASSERT_EQ(S_OK, mapping->StoreInputID(1, noList, noList, std::vector<void*>()));
  EXPECT_TRUE(Record(1)->Objects.empty());
  ASSERT_EQ(S_OK, mapping->StoreInputID(2, noList, noList, ORVListValORVBaseUnknown_var()));
  EXPECT_TRUE(Record(2)->Objects.empty());
}

TEST_F(StoreTest, ObjectStoresIgnoreNull) {
  ORVBaseUnknown* first = objects.Make();
  ORVBaseUnknown* second = objects.Make();
  // This handle accounts for the second reference of first; the store adds none, so the count
  // stays at two.
  ORVBaseUnknown_var handle(first);
  ORVBaseUnknown_var nullHandle;
  ASSERT_EQ(S_OK, mapping->StoreInputID(3, handle));
  EXPECT_EQ(first, Record(3)->Object);
  EXPECT_EQ(2, first->ReferenceCount()) << "only the test's handle holds a reference";
  EXPECT_EQ(S_OK, mapping->StoreInputID(3, nullHandle));
  EXPECT_EQ(first, Record(3)->Object);
  // The cast picks the untyped overload. Null leaves the object already stored in place, so a
  // record's Object cannot be reset this way.
  EXPECT_EQ(S_OK, mapping->StoreInputID(3, static_cast<void*>(nullptr)));
  EXPECT_EQ(first, Record(3)->Object);
  EXPECT_EQ(S_OK, mapping->StoreInputID(3, static_cast<void*>(second)));
  EXPECT_EQ(second, Record(3)->Object);
  EXPECT_EQ(1, second->ReferenceCount());
  // A null store still gives a new identifier its record.
  EXPECT_EQ(S_OK, mapping->StoreInputID(4, nullHandle));
  // Stops the test before the next line would dereference a missing record.
  ASSERT_NE(nullptr, Record(4));
  EXPECT_EQ(nullptr, Record(4)->Object);
}

// Old-identifier chains, each run through every overload that follows them.
struct ChainCase {
  const char* name;
  std::vector<std::pair<int, int>> oldIds;  // entity, old identifier, added in order
  int storeFor;
  // Includes storeFor itself. The order in which the records are written is not checked, only that
  // each one ends up with the stored data.
  std::vector<int> reached;
  // Identifiers the store must leave alone: those newer than storeFor, those on another branch, or
  // one with no link at all.
  std::vector<int> notReached;
};

// Pairs a store with the check that recognises its result in a record. The untyped object overload
// is absent because it writes one record only, which a test of its own covers.
struct ChainingOverload {
  const char* name;
  std::function<HRESULT(ORVDXApplicativeDataMapping&, int, ORVBaseUnknown*)> store;
  std::function<bool(const LocateElembyOstraID&, ORVBaseUnknown*)> carries;
};

std::vector<ChainingOverload> ChainingOverloads() {
  return {
      {"handle",
       [](ORVDXApplicativeDataMapping& m, int id, ORVBaseUnknown* object) {
         ORVBaseUnknown_var handle(object);
         return m.StoreInputID(id, handle);
       },
       [](const LocateElembyOstraID& r, ORVBaseUnknown* object) { return r.Object == object; }},
      {"array",
       [](ORVDXApplicativeDataMapping& m, int id, ORVBaseUnknown* object) {
         ORVRawCollint* none = nullptr;
         // The trailing null shows that null entries travel down the chain with the rest of the
         // array.
         return m.StoreInputID(id, none, none, std::vector<void*>{object, nullptr});
       },
       [](const LocateElembyOstraID& r, ORVBaseUnknown* object) {
         return r.Objects == std::vector<void*>{object, nullptr};
       }},
      {"handle list",
       [](ORVDXApplicativeDataMapping& m, int id, ORVBaseUnknown* object) {
         ORVListValORVBaseUnknown_var handles;
         handles.Append(ORVBaseUnknown_var(object));
         ORVRawCollint* none = nullptr;
         return m.StoreInputID(id, none, none, handles);
       },
       [](const LocateElembyOstraID& r, ORVBaseUnknown* object) { return r.Objects == std::vector<void*>{object}; }},
      {"two lists",
       [](ORVDXApplicativeDataMapping& m, int id, ORVBaseUnknown*) {
         // Different values in the two lists, so that swapping them on the way down the chain
         // would be noticed. The object plays no part in this overload.
         ORVRawCollint first = Ints({42});
         ORVRawCollint second = Ints({43});
         ORVRawCollint* firstList = &first;
         ORVRawCollint* secondList = &second;
         return m.StoreInputID(id, firstList, secondList);
       },
       [](const LocateElembyOstraID& r, ORVBaseUnknown*) {
         return Values(r.PrimaryIDs) == std::vector<int>{42} && Values(r.SecondaryIDs) == std::vector<int>{43};
       }},
  };
}

TEST_F(StoreTest, StoresFollowOldIdentifiersAndEndOnLoops) {
  // Links are followed from an entity to its old identifier, never back. With {7, 3} and {9, 7}, a
  // store for 9 visits 9, 7 and 3, while a store for 7 visits 7 and 3 and leaves 9 alone. In a
  // loop the walk ends when it meets an identifier it has already visited: from 10 it goes to 1, 2
  // and 3, and stops on coming back to 1.
  const ChainCase cases[] = {
      {"depth 0", {}, 7, {7}, {3}},
      {"depth 1", {{7, 3}}, 7, {7, 3}, {}},
      {"depth 2 from the newest", {{7, 3}, {9, 7}}, 9, {9, 7, 3}, {}},
      {"depth 2 from the middle", {{7, 3}, {9, 7}}, 7, {7, 3}, {9}},
      {"the oldest has no chain", {{7, 3}, {9, 7}}, 3, {3}, {7, 9}},
      {"an entity that is its own old identifier", {{5, 5}}, 5, {5}, {}},
      {"a loop of three", {{1, 2}, {2, 3}, {3, 1}}, 1, {1, 2, 3}, {}},
      {"a loop of three entered in the middle", {{1, 2}, {2, 3}, {3, 1}}, 2, {2, 3, 1}, {}},
      {"a tail into a loop", {{1, 2}, {2, 3}, {3, 1}, {10, 1}}, 10, {10, 1, 2, 3}, {}},
      {"a branch beside the chain", {{7, 3}, {8, 3}}, 8, {8, 3}, {7}},
      {"a loop of twenty",
       {{100, 101}, {101, 102}, {102, 103}, {103, 104}, {104, 105}, {105, 106}, {106, 107},
        {107, 108}, {108, 109}, {109, 110}, {110, 111}, {111, 112}, {112, 113}, {113, 114},
        {114, 115}, {115, 116}, {116, 117}, {117, 118}, {118, 119}, {119, 100}},
       105,
       {100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119},
       {}},
  };
  ORVBaseUnknown* object = objects.Make();
  for (const ChainingOverload& overload : ChainingOverloads()) {
    for (const ChainCase& c : cases) {
      ORVDXApplicativeDataMapping::DeleteInstance();
      // The deletion leaves the fixture's pointer dangling, so it must be set again before Record
      // or AddOldIds uses it.
      mapping = ORVDXApplicativeDataMapping::CreateInstance();
      AddOldIds(c.oldIds);
      EXPECT_EQ(S_OK, overload.store(*mapping, c.storeFor, object)) << overload.name << ", " << c.name;
      for (int id : c.reached) {
        LocateElembyOstraID* record = Record(id);
        ASSERT_NE(nullptr, record) << overload.name << ", " << c.name << ": " << id;
        EXPECT_TRUE(overload.carries(*record, object)) << overload.name << ", " << c.name << ": " << id;
      }
      for (int id : c.notReached) {
        LocateElembyOstraID* record = Record(id);
        // Both outcomes are right: with depth 0 identifier 3 has no record, while in the linked
        // cases AddOldIdOfModifiedEntity made one that must not carry the data.
        EXPECT_TRUE(record == nullptr || !overload.carries(*record, object))
            << overload.name << ", " << c.name << ": " << id;
      }
      // However many records of the chain point to the object, none of them adds a reference.
      EXPECT_EQ(1, object->ReferenceCount());
    }
  }
}

TEST_F(StoreTest, AnUntypedObjectIsStoredForTheIdentifierAlone) {
  AddOldIds({{7, 3}, {9, 7}});
  // The mapping keeps the address as it is, so anything can be stored through void*, even a local
  // that is no ORVBaseUnknown.
  int value = 0;
  ASSERT_EQ(S_OK, mapping->StoreInputID(7, static_cast<void*>(&value)));
  EXPECT_EQ(&value, Record(7)->Object);
  // Identifier 3 lies below 7 in the chain 9, 7, 3 and would have received a handle; the untyped
  // store stops at 7.
  EXPECT_EQ(nullptr, Record(3)->Object);
  EXPECT_EQ(nullptr, Record(9)->Object);
}

TEST_F(StoreTest, TheTwoListStoreHandsTheEntitysObjectsDownTheChain) {
  int mine = 0;
  int theirs = 0;
  ASSERT_EQ(S_OK, mapping->StoreInputID(7, noList, noList, std::vector<void*>{&mine}));
  AddOldIds({{7, 3}});
  // Comes after the link because linking also hands 7's objects to 3. Giving 3 other objects now
  // makes the two records differ, so that only the list store below can make them equal again.
  ASSERT_EQ(S_OK, mapping->StoreInputID(3, noList, noList, std::vector<void*>{&theirs}));
  ORVRawCollint ids = Ints({1});
  ORVRawCollint* first = &ids;
  ASSERT_EQ(S_OK, mapping->StoreInputID(7, first, noList));
  EXPECT_EQ(std::vector<void*>{&mine}, Record(7)->Objects);
  EXPECT_EQ(std::vector<void*>{&mine}, Record(3)->Objects);
  EXPECT_EQ(std::vector<int>{1}, Values(Record(3)->PrimaryIDs));
}

// Lists handed in may be a record's own. Every record of the store receives them as they were
// at the call, whichever records the store writes first.
TEST_F(StoreTest, ListsThatAreARecordsOwnAreStoredAsTheyWere) {
  struct Case {
    const char* name;
    int storeFor;
    // Together with storeFor this decides which record is both read and overwritten during the
    // store.
    int listsOf;   // the record whose lists are handed in
    bool crossed;  // its SecondaryIDs as the first list and its PrimaryIDs as the second
    std::vector<int> expectedFirst;
    std::vector<int> expectedSecond;
  };
  const Case cases[] = {
      {"the entity's own, in place", 7, 7, false, {4, 5}, {6}},
      {"the entity's own, crossed", 7, 7, true, {6}, {4, 5}},
      {"the old identifier's, in place", 9, 3, false, {4, 5}, {6}},
      {"the old identifier's, crossed", 9, 3, true, {6}, {4, 5}},
      {"the middle one's, crossed", 9, 7, true, {6}, {4, 5}},
  };
  for (const Case& c : cases) {
    ORVDXApplicativeDataMapping::DeleteInstance();
    mapping = ORVDXApplicativeDataMapping::CreateInstance();
    // Builds the chain 9, 7, 3. A store for 9 writes all three records, one for 7 only the last
    // two.
    AddOldIds({{9, 7}, {7, 3}});
    ORVRawCollint primary = Ints({4, 5});
    ORVRawCollint secondary = Ints({6});
    ORVRawCollint* first = &primary;
    ORVRawCollint* second = &secondary;
    ASSERT_EQ(S_OK, mapping->StoreInputID(c.listsOf, first, second));
    LocateElembyOstraID* source = Record(c.listsOf);
    // The pointers now refer to lists inside a record that the store will overwrite. Crossed, with
    // {4, 5} and {6}, the result must be {6} and {4, 5}; writing PrimaryIDs first and then reading
    // the second list from it would give {6} twice.
    first = c.crossed ? &source->SecondaryIDs : &source->PrimaryIDs;
    second = c.crossed ? &source->PrimaryIDs : &source->SecondaryIDs;
    // The source's Objects are passed from the record too, so this argument may also be
    // overwritten during the store.
    ASSERT_EQ(S_OK, mapping->StoreInputID(c.storeFor, first, second, source->Objects)) << c.name;
    // Follows the links just as the store does; the zero returned for an identifier without an old
    // one ends the loop. This is only possible because the chain here has no cycle.
    for (int id = c.storeFor; id != 0; id = mapping->GetCorrespondingOldId(id)) {
      EXPECT_EQ(c.expectedFirst, Values(Record(id)->PrimaryIDs)) << c.name << ": " << id;
      EXPECT_EQ(c.expectedSecond, Values(Record(id)->SecondaryIDs)) << c.name << ": " << id;
    }
  }
}

TEST_F(StoreTest, LongChainsAndLongLoopsEnd) {
  // Long enough that a walk recursing once for each link would risk exhausting the stack.
  const int depth = 100000;
  // Added from the newest entity down, so that each addition finds a chain of depth 0.
  for (int id = 1; id < depth; ++id) ASSERT_EQ(S_OK, mapping->AddOldIdOfModifiedEntity(id, id + 1));
  int value = 0;
  ORVBaseUnknown_var handle(objects.Make());
  ASSERT_EQ(S_OK, mapping->StoreInputID(1, handle));
  // Samples both ends, the second record and the middle rather than looking at every record.
  for (int id : {1, 2, depth / 2, depth}) EXPECT_EQ(handle.GetPointer(), Record(id)->Object) << id;
  // Closing the chain into a loop of every identifier.
  ASSERT_EQ(S_OK, mapping->AddOldIdOfModifiedEntity(depth, 1));
  // Starts in the middle of the loop: from 50000 up to 100000, then from 1 up to 49999. That makes
  // depth / 2 - 1 the last identifier reached, the one missed if the walk ended a step early.
  ASSERT_EQ(S_OK, mapping->StoreInputID(depth / 2, noList, noList, std::vector<void*>{&value}));
  for (int id : {1, depth / 2 - 1, depth / 2, depth}) {
    EXPECT_EQ(std::vector<void*>{&value}, Record(id)->Objects) << id;
  }
}

}  // namespace
