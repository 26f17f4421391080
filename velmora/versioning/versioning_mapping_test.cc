// SPDX-License-Identifier: Apache-2.0
// Tests of the versioning singleton's operations: its life and identity, the store state over a
// sequence of steps, placing by either key, replace and delete (one record or two), and the list
// of source ids. Run under the sanitizer build, they also show that no record is freed twice
// or used after it was freed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "velmora/versioning/versioning_mapping.h"
#include "velmora/versioning/versioning_testing.h"

namespace {

using versioning_testing::Record;
using versioning_testing::VersioningTableTest;

TEST(VersioningSingleton, LivesFromCreateInstanceToDeleteInstance) {
  EXPECT_EQ(nullptr, ORVMOVRVersioningMapping::GetInstance());
  ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
  ASSERT_NE(nullptr, mapping);
  EXPECT_EQ(mapping, ORVMOVRVersioningMapping::GetInstance());
  EXPECT_EQ(1, mapping->ReferenceCount());
  ORVMOVRVersioningMapping::DeleteInstance();
  EXPECT_EQ(nullptr, ORVMOVRVersioningMapping::GetInstance());
  ORVMOVRVersioningMapping::DeleteInstance();  // nothing left to delete
  EXPECT_EQ(nullptr, ORVMOVRVersioningMapping::GetInstance());
}

TEST(VersioningSingleton, ReleasingTheLastReferenceForgetsTheInstance) {
  ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
  ASSERT_EQ(S_OK, mapping->StoreElementInVersioningTable("S", "D", "T"));
  mapping->Release();
  EXPECT_EQ(nullptr, ORVMOVRVersioningMapping::GetInstance());
  // A new instance starts empty, from the state of construction.
  mapping = ORVMOVRVersioningMapping::CreateInstance();
  ORVUnicodeString target;
  EXPECT_EQ(E_FAIL, mapping->LocateInputElementInVersioningTable("S", "D", target));
  ORVMOVRVersioningMapping::DeleteInstance();
}

TEST(VersioningSingleton, AnswersItsIdentityFromItsMetaObject) {
  ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
  EXPECT_STREQ("ORVMOVRVersioningMapping", ORVMOVRVersioningMapping::ClassName());
  EXPECT_EQ(ORVMOVRVersioningMapping::ClassName(), mapping->IsA());
  EXPECT_EQ(ORVMOVRVersioningMapping::MetaObject(), mapping->GetMetaObject());
  EXPECT_NE(0, mapping->IsAKindOf("ORVMOVRVersioningMapping"));
  EXPECT_NE(0, mapping->IsAKindOf("ORVBaseUnknown"));
  EXPECT_EQ(0, mapping->IsAKindOf("ORVDXApplicativeDataMapping"));
  EXPECT_EQ(nullptr, ORVMOVRVersioningMapping::CreateItself());
  ORVMOVRVersioningMapping::DeleteInstance();
}

TEST_F(VersioningTableTest, CreateInstanceAgainKeepsTheInstanceAndStoreStateButEmptiesTheTables) {
  StoreAll({{"S1", "D2", "T1"}, {"S2", "D2", "T2"}});
  ORVUnicodeString target;
  ASSERT_EQ(S_OK, mapping_->LocateInputElementInVersioningTable("S1", "D1", target));
  EXPECT_EQ(mapping_, ORVMOVRVersioningMapping::CreateInstance());
  EXPECT_FALSE(HasTarget("T1"));
  EXPECT_TRUE(SourceIds().empty());
  unsigned char needToStore = 1;
  EXPECT_EQ(S_OK, mapping_->NeedToStore(needToStore));
  EXPECT_EQ(0, needToStore);
}

// One call and what it must answer; NeedToStore is asked after every step.
enum class Call { kStore, kLocateInput, kLocateOutput, kReplace, kDelete };
struct Step {
  Call call;
  const char* first;   // source id (target id for kLocateOutput, current target for kReplace/kDelete)
  const char* second;  // date (source id for kReplace/kDelete)
  const char* third;   // target id to store, or new target for kReplace
  HRESULT expected;
  const char* out;  // the out argument afterwards, for lookups
  int needToStore;
};

constexpr char kUntouched[] = "(untouched)";

TEST_F(VersioningTableTest, StoreStateFollowsTheLastElementLookedUp) {
  // Dates D1 < D2 < D3 in text order.
  const Step steps[] = {
      {Call::kStore, "S", "D2", "T", S_OK, nullptr, 1},                            // fresh: stores accepted
      {Call::kLocateInput, "S", "D1", nullptr, S_OK, "T", 0},                      // stored date later
      {Call::kStore, "S", "D3", "T9", S_FALSE, nullptr, 0},                        // refused while up to date
      {Call::kLocateOutput, "T9", nullptr, nullptr, E_FAIL, kUntouched, 0},        // ... and nothing stored
      {Call::kLocateInput, "S", "D2", nullptr, S_OK, "T", 0},                      // equal date is up to date
      {Call::kLocateInput, "S", "D3", nullptr, S_FALSE, "T", 1},                   // stored date earlier
      {Call::kLocateInput, "REP:SOURCE:k", "D1", nullptr, E_FAIL, kUntouched, 1},  // representation: unchanged
      {Call::kLocateInput, "S", "D1", nullptr, S_OK, "T", 0},
      {Call::kLocateInput, "xREP:y", "D1", nullptr, E_FAIL, kUntouched, 0},   // "REP:" anywhere
      {Call::kStore, "REP:SOURCE:k", "D1", "S", S_FALSE, nullptr, 0},         // refused like any store
      {Call::kLocateInput, "unknown", "D1", nullptr, E_FAIL, kUntouched, 1},  // not found
      {Call::kStore, "REP:SOURCE:k", "D1", "S", S_OK, nullptr, 1},
      {Call::kLocateInput, "S", "D1", nullptr, S_OK, "T", 0},
      {Call::kLocateInput, "REP:SOURCE:k", "D3", nullptr, S_FALSE, "S", 0},  // found outdated: unchanged
      {Call::kLocateOutput, "T", nullptr, nullptr, S_OK, "S", 0},            // lookup by target: unchanged
      {Call::kReplace, "T", "S", "T2", S_OK, nullptr, 0},                    // replace: unchanged
      {Call::kLocateInput, "S", "D3", nullptr, S_FALSE, "T2", 1},
      {Call::kStore, "S", "D3", "T2", S_OK, nullptr, 1},  // store: unchanged
      {Call::kLocateInput, "S", "D3", nullptr, S_OK, "T2", 0},
      {Call::kDelete, "T2", "S", nullptr, S_OK, nullptr, 0},  // delete: unchanged
      {Call::kDelete, "S", "REP:SOURCE:k", nullptr, S_OK, nullptr, 0},
      {Call::kLocateInput, "S", "D1", nullptr, E_FAIL, kUntouched, 1},  // empty table
  };
  for (std::size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
    const Step& step = steps[i];
    SCOPED_TRACE("step " + std::to_string(i));
    ORVUnicodeString out(kUntouched);
    ORVUnicodeString second(step.second);
    HRESULT result = E_NOTIMPL;
    switch (step.call) {
      case Call::kStore:
        result = mapping_->StoreElementInVersioningTable(step.first, step.second, step.third);
        break;
      case Call::kLocateInput:
        result = mapping_->LocateInputElementInVersioningTable(step.first, step.second, out);
        break;
      case Call::kLocateOutput:
        result = mapping_->LocateOutputElementInVersioningTable(step.first, out);
        break;
      case Call::kReplace:
        result = mapping_->ReplaceElementFromTable(step.first, step.second, step.third);
        break;
      case Call::kDelete:
        result = mapping_->DeleteElementFromTable(step.first, second);
        EXPECT_EQ(second, step.second);
        break;
    }
    EXPECT_EQ(step.expected, result);
    if (step.out != nullptr) {
      EXPECT_STREQ(step.out, out.ConvertToChar());
    }
    unsigned char needToStore = 7;
    EXPECT_EQ(S_OK, mapping_->NeedToStore(needToStore));
    EXPECT_EQ(step.needToStore, needToStore);
  }
}

TEST_F(VersioningTableTest, LookupMayWriteItsAnswerIntoItsOwnKey) {
  Store({"S", "D2", "T"});
  ORVUnicodeString key("S");
  EXPECT_EQ(S_OK, mapping_->LocateInputElementInVersioningTable(key, "D1", key));
  EXPECT_EQ(key, "T");
  unsigned char needToStore = 1;
  mapping_->NeedToStore(needToStore);
  EXPECT_EQ(0, needToStore);
}

// Records already stored, one more stored over them, and the table afterwards.
struct PlacingCase {
  const char* description;
  std::vector<Record> before;
  Record stored;
  std::vector<Record> after;  // in table order
  std::vector<const char*> goneTargets;
};

TEST_F(VersioningTableTest, StoreReplacesEveryRecordSharingEitherKey) {
  const PlacingCase cases[] = {
      {"new keys go after the others",
       {{"S1", "D1", "T1"}},
       {"S2", "D2", "T2"},
       {{"S1", "D1", "T1"}, {"S2", "D2", "T2"}},
       {}},
      {"same source id",
       {{"S", "D2", "T"}, {"S9", "D1", "T9"}},
       {"S", "D3", "T2"},
       {{"S9", "D1", "T9"}, {"S", "D3", "T2"}},
       {"T"}},
      {"same target id", {{"S", "D2", "T"}}, {"S2", "D1", "T"}, {{"S2", "D1", "T"}}, {}},
      {"source of one record, target of another",
       {{"S", "D1", "TA"}, {"SB", "D1", "T"}, {"S9", "D1", "T9"}},
       {"S", "D2", "T"},
       {{"S9", "D1", "T9"}, {"S", "D2", "T"}},
       {"TA"}},
      {"the same record again", {{"S", "D1", "T"}}, {"S", "D1", "T"}, {{"S", "D1", "T"}}, {}},
  };
  for (const PlacingCase& c : cases) {
    SCOPED_TRACE(c.description);
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    StoreAll(c.before);
    Store(c.stored);
    std::vector<std::string> expectedIds;
    for (const Record& record : c.after) expectedIds.push_back(record.source);
    EXPECT_EQ(expectedIds, SourceIds());
    for (const Record& record : c.after) EXPECT_TRUE(Holds(record));
    for (const char* target : c.goneTargets) EXPECT_FALSE(HasTarget(target)) << target;
  }
}

// A replace or delete, and the table afterwards.
struct ChangeCase {
  const char* description;
  std::vector<Record> before;
  const char* currentTarget;
  const char* source;
  const char* newTarget;      // null for a delete
  std::vector<Record> after;  // in table order
  std::vector<const char*> goneSources;
  std::vector<const char*> goneTargets;
};

class VersioningChangeTest : public VersioningTableTest {
 protected:
  void Check(const ChangeCase& c) {
    std::vector<std::string> expectedIds;
    for (const Record& record : c.after) expectedIds.push_back(record.source);
    EXPECT_EQ(expectedIds, SourceIds());
    for (const Record& record : c.after) EXPECT_TRUE(Holds(record));
    for (const char* source : c.goneSources) EXPECT_FALSE(HasSource(source)) << source;
    for (const char* target : c.goneTargets) EXPECT_FALSE(HasTarget(target)) << target;
    // Every record left is whole: storing over each of them and clearing the table touch all.
    for (const Record& record : c.after) Store({record.source, "D9", record.target + "x"});
    EXPECT_EQ(expectedIds.size(), SourceIds().size());
  }
};

TEST_F(VersioningChangeTest, ReplaceTakesOutTheRecordsOfBothKeys) {
  const ChangeCase cases[] = {
      {"one record: its target changes, its date stays",
       {{"S", "D2", "T"}, {"S9", "D1", "T9"}},
       "T",
       "S",
       "T2",
       {{"S9", "D1", "T9"}, {"S", "D2", "T2"}},
       {},
       {"T"}},
      {"two records: both go, the date is that of the current target's",
       {{"S", "D1", "TA"}, {"SB", "D2", "T"}, {"S9", "D1", "T9"}},
       "T",
       "S",
       "T2",
       {{"S9", "D1", "T9"}, {"S", "D2", "T2"}},
       {"SB"},
       {"TA", "T"}},
      {"no record of the current target: empty date",
       {{"S", "D1", "TA"}},
       "T",
       "S",
       "T2",
       {{"S", "", "T2"}},
       {},
       {"TA"}},
      {"no record of the source", {{"SB", "D2", "T"}}, "T", "S", "T2", {{"S", "D2", "T2"}}, {"SB"}, {"T"}},
      {"neither key stored", {{"S9", "D1", "T9"}}, "T", "S", "T2", {{"S9", "D1", "T9"}, {"S", "", "T2"}}, {}, {}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.description);
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    StoreAll(c.before);
    EXPECT_EQ(S_OK, mapping_->ReplaceElementFromTable(c.currentTarget, c.source, c.newTarget));
    Check(c);
  }
}

TEST_F(VersioningTableTest, ReplaceOntoATargetHeldElsewhereLeavesThatRecordIntact) {
  StoreAll({{"S", "D1", "T"}, {"SC", "D3", "T2"}});
  EXPECT_EQ(S_OK, mapping_->ReplaceElementFromTable("T", "S", "T2"));
  ORVUnicodeString target;
  EXPECT_EQ(S_OK, mapping_->LocateInputElementInVersioningTable("S", "D1", target));
  EXPECT_EQ(target, "T2");
  EXPECT_TRUE(Holds({"SC", "D3", "T2"}));
  EXPECT_FALSE(HasTarget("T"));
  // The new record, held by the source index only, goes when its source is stored again; the
  // record that holds T2 stays.
  Store({"S", "D4", "T4"});
  EXPECT_TRUE(Holds({"S", "D4", "T4"}));
  EXPECT_TRUE(Holds({"SC", "D3", "T2"}));
  ORVUnicodeString source("S");
  EXPECT_EQ(S_OK, mapping_->DeleteElementFromTable("T2", source));
  EXPECT_FALSE(HasSource("S"));
  EXPECT_FALSE(HasSource("SC"));
  EXPECT_TRUE(SourceIds().empty());

  // Once more, and the record held by the source index only is left for the teardown to free.
  StoreAll({{"S", "D1", "T"}, {"SC", "D3", "T2"}});
  EXPECT_EQ(S_OK, mapping_->ReplaceElementFromTable("T", "S", "T2"));
  EXPECT_EQ((std::vector<std::string>{"SC", "S"}), SourceIds());
}

TEST_F(VersioningChangeTest, DeleteTakesOutTheRecordsOfBothKeys) {
  const ChangeCase cases[] = {
      {"one record", {{"S", "D2", "T"}, {"S9", "D1", "T9"}}, "T", "S", nullptr, {{"S9", "D1", "T9"}}, {"S"}, {"T"}},
      {"two records",
       {{"S", "D1", "TA"}, {"SB", "D2", "T"}, {"S9", "D1", "T9"}},
       "T",
       "S",
       nullptr,
       {{"S9", "D1", "T9"}},
       {"S", "SB"},
       {"TA", "T"}},
      {"only the source stored", {{"S", "D1", "TA"}}, "T", "S", nullptr, {}, {"S"}, {"TA"}},
      {"only the target stored", {{"SB", "D1", "T"}}, "T", "S", nullptr, {}, {"SB"}, {"T"}},
      {"neither stored", {{"S9", "D1", "T9"}}, "T", "S", nullptr, {{"S9", "D1", "T9"}}, {}, {}},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.description);
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    StoreAll(c.before);
    ORVUnicodeString source(c.source);
    EXPECT_EQ(S_OK, mapping_->DeleteElementFromTable(c.currentTarget, source));
    EXPECT_EQ(source, c.source);
    EXPECT_EQ(S_OK, mapping_->DeleteElementFromTable(c.currentTarget, source));  // again: nothing left
    Check(c);
  }
}

TEST_F(VersioningTableTest, SourceIdListFollowsInsertionOrderAndSkipsRepresentations) {
  StoreAll({{"S3", "D", "T3"}, {"REP:SOURCE:k", "D", "S3"}, {"S1", "D", "T1"}, {"S2", "D", "T2"}});
  EXPECT_EQ((std::vector<std::string>{"S3", "S1", "S2"}), SourceIds());
  Store({"S1", "D2", "T1b"});  // stored anew: goes last
  EXPECT_EQ((std::vector<std::string>{"S3", "S2", "S1"}), SourceIds());

  ORVListValORVUnicodeString list;
  list.Append("kept");
  EXPECT_EQ(S_OK, mapping_->GetListOFSourceUIDs(list));
  ASSERT_EQ(4, list.Size());
  EXPECT_EQ(list[1], "kept");
  EXPECT_EQ(list[2], "S3");
}

TEST_F(VersioningTableTest, SourceIdListOfRepresentationsOnlyIsAFailure) {
  StoreAll({{"REP:SOURCE:k", "D", "S"}, {"REP:TARGET:k", "D", "U"}});
  ORVListValORVUnicodeString list;
  EXPECT_EQ(E_FAIL, mapping_->GetListOFSourceUIDs(list));
  EXPECT_EQ(0, list.Size());
  list.Append("given");
  EXPECT_EQ(S_OK, mapping_->GetListOFSourceUIDs(list));
  EXPECT_EQ(1, list.Size());
}

}  // namespace
