// SPDX-License-Identifier: Apache-2.0
// Tests of ORVDXApplicativeDataMapping's life and small stores: the singleton from creation to
// deletion, the class identity, a caller's own mapping, neutral fibres kept apart from input
// identifiers, old identifiers, and a full mapping freed without leaks.
#include "velmora/mapping/applicative_data_mapping.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "velmora/mapping/mapping_testing.h"

namespace {

using mapping_testing::Ints;
using mapping_testing::MappingTest;
using mapping_testing::TestObjects;
using mapping_testing::Values;

// Each test runs in a fresh process, so no singleton exists yet.
TEST(ApplicativeDataMappingSingletonTest, LivesFromCreateInstanceToDeleteInstance) {
  // Later counts are compared with this one, so objects already alive before the test do not
  // matter.
  const long live = ORVLiveObjectCount();
  EXPECT_EQ(nullptr, ORVDXApplicativeDataMapping::GetInstance());
  // Deleting when there is no singleton is allowed and changes nothing.
  ORVDXApplicativeDataMapping::DeleteInstance();
  EXPECT_EQ(nullptr, ORVDXApplicativeDataMapping::GetInstance());

  ORVDXApplicativeDataMapping* first = ORVDXApplicativeDataMapping::CreateInstance();
  ASSERT_NE(nullptr, first);
  // A second call hands back the same object; the live count below, up by exactly one, confirms
  // that no other was made.
  EXPECT_EQ(first, ORVDXApplicativeDataMapping::CreateInstance());
  EXPECT_EQ(first, ORVDXApplicativeDataMapping::GetInstance());
  EXPECT_EQ(live + 1, ORVLiveObjectCount());

  ORVRawCollint ids = Ints({1});
  ORVRawCollint* list = &ids;
  // Puts something into each kind of state, so that the checks on the next singleton can tell
  // whether any of it survived.
  ASSERT_EQ(S_OK, first->StoreInputID(12, list, list));
  ASSERT_EQ(S_OK, first->StoreNeutralFiberID(4));
  ASSERT_EQ(S_OK, first->AddOldIdOfModifiedEntity(9, 3));
  first->SetCompleteTable(1);
  // Deleted whatever references it carries.
  first->AddRef();
  // From here first dangles and must not be used. The extra reference does not delay the deletion,
  // so holding one is no protection for a caller.
  ORVDXApplicativeDataMapping::DeleteInstance();
  EXPECT_EQ(nullptr, ORVDXApplicativeDataMapping::GetInstance());
  EXPECT_EQ(live, ORVLiveObjectCount());

  // Only the contents are checked, not that the address differs from first, since the allocator
  // may reuse the freed memory.
  ORVDXApplicativeDataMapping* second = ORVDXApplicativeDataMapping::CreateInstance();
  EXPECT_EQ(E_FAIL, second->LocateInputID(12));
  EXPECT_EQ(E_FAIL, second->LocateNeutralFiberID(4));
  EXPECT_EQ(0, second->GetCorrespondingOldId(9));
  EXPECT_EQ(0, second->GetCompleteTable());
  ORVDXApplicativeDataMapping::DeleteInstance();
  EXPECT_EQ(live, ORVLiveObjectCount());
}

TEST(ApplicativeDataMappingSingletonTest, ACallersOwnMappingIsApartFromTheSingleton) {
  ORVDXApplicativeDataMapping* singleton = ORVDXApplicativeDataMapping::CreateInstance();
  // A mapping made with new belongs to its maker and is destroyed by Release, while the singleton
  // goes through DeleteInstance.
  auto* own = new ORVDXApplicativeDataMapping;
  EXPECT_NE(singleton, own);
  // Any address will do as the object; the void* variable selects the untyped overload.
  void* object = &singleton;
  ASSERT_EQ(S_OK, own->StoreInputID(5, object));
  EXPECT_EQ(S_OK, own->LocateInputID(5));
  EXPECT_EQ(E_FAIL, singleton->LocateInputID(5));
  own->Release();
  EXPECT_EQ(singleton, ORVDXApplicativeDataMapping::GetInstance());
  ORVDXApplicativeDataMapping::DeleteInstance();
}

TEST(ApplicativeDataMappingIdentityTest, AnswersThroughItsClassMetaObject) {
  ORVDXApplicativeDataMapping* mapping = ORVDXApplicativeDataMapping::CreateInstance();
  EXPECT_STREQ("ORVDXApplicativeDataMapping", ORVDXApplicativeDataMapping::ClassName());
  // Compares the pointers, not the characters, so both calls must return the very same string.
  EXPECT_EQ(ORVDXApplicativeDataMapping::ClassName(), mapping->IsA());
  ORVMetaClass* meta = ORVDXApplicativeDataMapping::MetaObject();
  ASSERT_NE(nullptr, meta);
  EXPECT_EQ(meta, mapping->GetMetaObject());
  EXPECT_EQ(ORVBaseUnknown::MetaObject(), meta->GetBaseMetaObject());
  EXPECT_EQ(TypeOfClassImplementation, meta->GetTypeOfClass());
  EXPECT_STREQ("Velmora", meta->GetFWname());
  EXPECT_EQ(sizeof(ORVDXApplicativeDataMapping), meta->GetObjectSize());
  EXPECT_TRUE(ORVDXApplicativeDataMapping::ClassId() == meta->GetClassId());
  EXPECT_TRUE(mapping->IsAKindOf("ORVDXApplicativeDataMapping"));
  EXPECT_TRUE(mapping->IsAKindOf(ORVBaseUnknown::MetaObject()->GetName()));
  EXPECT_FALSE(mapping->IsAKindOf("ORVMOVRVersioningMapping"));
  // The class gives no instance through CreateItself; one comes from CreateInstance or from new.
  EXPECT_EQ(nullptr, ORVDXApplicativeDataMapping::CreateItself());
  ORVDXApplicativeDataMapping::DeleteInstance();
}

using NeutralFiberTest = MappingTest;

TEST_F(NeutralFiberTest, StoredOnceAndLocated) {
  // Reports E_FAIL until the first neutral fibre is stored, then S_OK.
  EXPECT_EQ(E_FAIL, mapping->IsNeutralFiberMappingAvailable());
  EXPECT_EQ(E_FAIL, mapping->LocateNeutralFiberID(4));
  EXPECT_EQ(S_OK, mapping->StoreNeutralFiberID(4));
  EXPECT_EQ(S_OK, mapping->IsNeutralFiberMappingAvailable());
  // Unlike StoreInputID, which updates and succeeds, storing a neutral fibre a second time fails.
  // The sign counts, so -4 is a new identifier and not a repeat of 4.
  EXPECT_EQ(E_FAIL, mapping->StoreNeutralFiberID(4));
  EXPECT_EQ(S_OK, mapping->StoreNeutralFiberID(-4));
  EXPECT_EQ(S_OK, mapping->LocateNeutralFiberID(4));
  EXPECT_EQ(S_OK, mapping->LocateNeutralFiberID(-4));
  EXPECT_EQ(E_FAIL, mapping->LocateNeutralFiberID(5));
}

TEST_F(NeutralFiberTest, KeptApartFromInputIdentifiers) {
  ASSERT_EQ(S_OK, mapping->StoreNeutralFiberID(4));
  EXPECT_EQ(E_FAIL, mapping->LocateInputID(4));
  LocateElembyOstraID* record = nullptr;
  EXPECT_EQ(E_FAIL, mapping->LocateInputID(4, record));
  // A neutral fibre does not count as a mapped element, so with only 4 stored as one the mapping
  // still reports nothing mapped.
  EXPECT_EQ(S_OK, mapping->IsAllElementsNotMapped());

  void* object = &record;
  ASSERT_EQ(S_OK, mapping->StoreInputID(8, object));
  EXPECT_EQ(E_FAIL, mapping->LocateNeutralFiberID(8));
  // An input identifier equal to a stored neutral fibre is stored all the same, and the other
  // way round.
  EXPECT_EQ(S_OK, mapping->StoreInputID(4, object));
  EXPECT_EQ(S_OK, mapping->StoreNeutralFiberID(8));
  EXPECT_EQ(S_OK, mapping->LocateInputID(4));
  mapping->SetCompleteTable(1);
  ORVRawCollint ids;
  ASSERT_EQ(S_OK, mapping->GetAllMappedId(ids));
  // Input identifiers 8 and 4 only. The same two numbers were also stored as neutral fibres, which
  // would make four if the tables were shared.
  EXPECT_EQ(2, ids.Size());
}

using OldIdTest = MappingTest;

TEST_F(OldIdTest, AddOldIdGivesBothIdentifiersARecord) {
  EXPECT_EQ(S_OK, mapping->AddOldIdOfModifiedEntity(5, 2));
  EXPECT_EQ(2, mapping->GetCorrespondingOldId(5));
  // Zero means no old identifier: the link runs from 5 to 2 and gives 2 none of its own.
  EXPECT_EQ(0, mapping->GetCorrespondingOldId(2));
  for (int id : {5, 2}) {
    LocateElembyOstraID* record = nullptr;
    ASSERT_EQ(S_OK, mapping->LocateInputID(id, record)) << id;
    EXPECT_EQ(0, record->PrimaryIDs.Size()) << id;
    EXPECT_EQ(0, record->SecondaryIDs.Size()) << id;
    EXPECT_EQ(nullptr, record->Object) << id;
    EXPECT_TRUE(record->Objects.empty()) << id;
  }
  // Overwritten, never removed.
  EXPECT_EQ(S_OK, mapping->AddOldIdOfModifiedEntity(5, 8));
  // An entity has one old identifier at a time, so 8 replaces 2. The record made for 2 stays
  // behind, only no longer linked from 5.
  EXPECT_EQ(8, mapping->GetCorrespondingOldId(5));
  EXPECT_EQ(S_OK, mapping->LocateInputID(8));
  EXPECT_EQ(S_OK, mapping->LocateInputID(2));
}

TEST_F(OldIdTest, AddOldIdHandsTheEntitysObjectsDownTheChain) {
  const std::vector<void*> stored = {objects.Make(), nullptr};
  ORVRawCollint ids = Ints({1, 2});
  ORVRawCollint* list = &ids;
  ASSERT_EQ(S_OK, mapping->StoreInputID(7, list, noList, stored));
  // Identifier 3 gets an object of its own before the link, so that finding 7's objects there
  // afterwards proves they were replaced and not merely filled in.
  ASSERT_EQ(S_OK, mapping->StoreInputID(3, noList, noList, std::vector<void*>{&ids}));
  ASSERT_EQ(S_OK, mapping->AddOldIdOfModifiedEntity(7, 3));
  LocateElembyOstraID* old = nullptr;
  ASSERT_EQ(S_OK, mapping->LocateInputID(3, old));
  EXPECT_EQ(stored, old->Objects);
  // The lists are not part of it.
  EXPECT_EQ(0, old->PrimaryIDs.Size());
}

TEST_F(OldIdTest, AnOldIdentifierOfZeroReadsAsNone) {
  EXPECT_EQ(S_OK, mapping->AddOldIdOfModifiedEntity(6, 0));
  EXPECT_EQ(0, mapping->GetCorrespondingOldId(6));
  ORVBaseUnknown_var handle(objects.Make());
  // The store for 6 must treat the zero as the end of the chain; following it would make a record
  // for 0, which the last check rules out.
  ASSERT_EQ(S_OK, mapping->StoreInputID(6, handle));
  EXPECT_EQ(S_OK, mapping->LocateInputID(6));
  EXPECT_EQ(E_FAIL, mapping->LocateInputID(0));
}

using MappingMemoryTest = MappingTest;

// Every kind of record and store, then DeleteInstance: the sanitizer build reports anything that
// is not freed, and the fixture checks that no object kept a reference.
TEST_F(MappingMemoryTest, DeleteInstanceFreesEverything) {
  ORVListValORVBaseUnknown_var handles;
  // Each object then has two references, its own first one and that of the handle in the list.
  for (int i = 0; i < 3; ++i) handles.Append(ORVBaseUnknown_var(objects.Make()));
  ORVRawCollint ids = Ints({1, 2, 3});
  ORVRawCollint* list = &ids;
  // Identifier 0 is included: it reads as none only when it is an old identifier, and can have a
  // record like any other.
  for (int id = 0; id < 200; ++id) {
    ASSERT_EQ(S_OK, mapping->StoreInputID(id, list, list, handles));
    ASSERT_EQ(S_OK, mapping->StoreNeutralFiberID(id));
    if (id % 3 == 0) {
      // Links 0, 3, 6 and so on to 198 with identifiers from 1000 up, which adds 67 records that
      // no store made directly.
      ASSERT_EQ(S_OK, mapping->AddOldIdOfModifiedEntity(id, id + 1000));
    }
  }
  // A caller's handle attached to a record is released with it.
  LocateElembyOstraID* record = nullptr;
  ASSERT_EQ(S_OK, mapping->LocateInputID(5, record));
  ORVBaseUnknown* attached = objects.Make();
  // Handles holds real references, unlike Object and Objects, so the count goes from one to two
  // and must fall back when the record is destroyed.
  record->Handles.emplace_back(attached);
  ASSERT_EQ(2, attached->ReferenceCount());
  ORVListValORVBaseUnknown_var located;
  ASSERT_EQ(S_OK, mapping->LocateInputID(5, list, list, located));
  // Handles in this list hold references of their own and the list is still in scope at the end,
  // so it is emptied before the counts are read.
  located.RemoveAll();

  ORVDXApplicativeDataMapping::DeleteInstance();
  EXPECT_EQ(1, attached->ReferenceCount());
  // Positions in the platform's lists start at 1, hence the inclusive upper bound.
  for (int position = 1; position <= handles.Size(); ++position) {
    // The first reference and the one in handles; the 200 records pointing to each object have
    // added nothing.
    EXPECT_EQ(2, handles[position].GetPointer()->ReferenceCount());
  }
}

// The records go with the mapping in the order they were made, whatever their keys hash to:
// handles attached to them in another order are released in the order of the stores.
TEST_F(MappingMemoryTest, RecordsAreDestroyedInTheOrderTheyWereMade) {
  ORVRawCollint ids = Ints({7});
  ORVRawCollint* list = &ids;
  // Enough records for several of the pool's blocks.
  const int count = 5000;
  // Spreads the keys widely and across zero: -20000, -12081, -4162, 3757 and so on up to 39567081,
  // which still fits an int. The keys are all different, so each store makes a new record.
  for (int i = 0; i < count; ++i) ASSERT_EQ(S_OK, mapping->StoreInputID(i * 7919 - 20000, list, noList));
  std::vector<int> log;
  // Goes backwards in steps of 50, from 4999 down to 49, which attaches 100 handles in the reverse
  // of the order in which their records were made.
  for (int i = count - 1; i >= 0; i -= 50) {
    LocateElembyOstraID* record = nullptr;
    ASSERT_EQ(S_OK, mapping->LocateInputID(i * 7919 - 20000, record));
    mapping_testing::AttachLogged(*record, i, log);
  }
  // Nothing may be logged before the deletion, or the order below would not be that of the
  // records' destruction. The log is still in scope when DeleteInstance writes to it.
  ASSERT_TRUE(log.empty());
  ORVDXApplicativeDataMapping::DeleteInstance();
  std::vector<int> expected;
  // The same 100 numbers in rising order: 4999 % 50 is 49, so they run 49, 99, 149 up to 4999.
  for (int i = (count - 1) % 50; i < count; i += 50) expected.push_back(i);
  EXPECT_EQ(log, expected);
}

}  // namespace
