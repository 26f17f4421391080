// SPDX-License-Identifier: Apache-2.0
// Tests of ORVHashTabLocateElembyOstraID: locating the stored record through a probe, the walks,
// ApplyDelete against RemoveAll, copies and moves sharing records, tables built on a caller's
// own hash and comparison (nested use included), and the insertion of a new record that frees
// it when the table refuses it.
#include "velmora/mapping/located_element_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "velmora/mapping/mapping_testing.h"

namespace {

using mapping_testing::TestObjects;

LocateElembyOstraID* NewRecord(const char* text) {
  auto* record = new LocateElembyOstraID;
  record->InputID = text;
  return record;
}

LocateElembyOstraID Probe(const char* text) {
  LocateElembyOstraID probe;
  probe.InputID = text;
  return probe;
}

ORVHashTabLocateElembyOstraID KeyTable() {
  return ORVHashTabLocateElembyOstraID(LocateElembyOstraID_GetHashKey_InputID, LocateElembyOstraID_Compare_InputID,
                                       100);
}

// A record that holds a handle on its own watched object: the object's count drops back to 1
// exactly when the record is destroyed.
LocateElembyOstraID* NewWatchedRecord(const char* text, ORVBaseUnknown* watched) {
  LocateElembyOstraID* record = NewRecord(text);
  record->Handles.emplace_back(watched);
  return record;
}

using Walk = std::set<LocateElembyOstraID*> (*)(const ORVHashTabLocateElembyOstraID&);

std::set<LocateElembyOstraID*> WalkByPosition(const ORVHashTabLocateElembyOstraID& table) {
  std::set<LocateElembyOstraID*> seen;
  int bucket = 1;
  int position = 0;
  while (LocateElembyOstraID* record = table.Next(bucket, position)) EXPECT_TRUE(seen.insert(record).second);
  return seen;
}

std::set<LocateElembyOstraID*> WalkByPrevious(const ORVHashTabLocateElembyOstraID& table) {
  std::set<LocateElembyOstraID*> seen;
  for (LocateElembyOstraID* record = table.Next(nullptr); record != nullptr; record = table.Next(record)) {
    EXPECT_TRUE(seen.insert(record).second);
  }
  return seen;
}

std::set<LocateElembyOstraID*> WalkByIterator(const ORVHashTabLocateElembyOstraID& table) {
  std::set<LocateElembyOstraID*> seen;
  ORVHashCodeIter iter = table.CreateIterator();
  while (iter++ != nullptr) EXPECT_TRUE(seen.insert(table[iter]).second);
  return seen;
}

class LocatedElementTableTest : public ::testing::Test {
 protected:
  void TearDown() override {
    table.ApplyDelete();
    EXPECT_EQ(0, table.Size());
  }

  // Inserts new records for texts; returns them in order.
  std::vector<LocateElembyOstraID*> Fill(std::initializer_list<const char*> texts) {
    std::vector<LocateElembyOstraID*> records;
    for (const char* text : texts) {
      records.push_back(NewRecord(text));
      EXPECT_EQ(1, table.Insert(records.back())) << text;
    }
    return records;
  }

  ORVHashTabLocateElembyOstraID table = KeyTable();
};

TEST_F(LocatedElementTableTest, LocateAnswersTheStoredRecordNotTheProbe) {
  const std::vector<LocateElembyOstraID*> records = Fill({"12", "7", "-3"});
  EXPECT_EQ(3, table.Size());
  const LocateElembyOstraID probe = Probe("12");
  EXPECT_EQ(records[0], table.Locate(&probe));
  const LocateElembyOstraID other = Probe("-3");
  EXPECT_EQ(records[2], table.Locate(&other));
  const LocateElembyOstraID padded = Probe("012");
  EXPECT_EQ(nullptr, table.Locate(&padded));
  EXPECT_EQ(nullptr, table.Locate(nullptr));
}

TEST_F(LocatedElementTableTest, InsertRefusesEqualAndNullRecords) {
  Fill({"12"});
  LocateElembyOstraID equal = Probe("12");
  EXPECT_EQ(0, table.Insert(&equal));
  EXPECT_EQ(-1, table.Insert(nullptr));
  EXPECT_EQ(1, table.Size());
}

TEST_F(LocatedElementTableTest, EveryWalkVisitsEachRecordOnce) {
  std::vector<LocateElembyOstraID*> records;
  std::vector<std::string> texts;
  for (int i = -50; i < 250; ++i) texts.push_back(std::to_string(i));
  for (const std::string& text : texts) {
    records.push_back(NewRecord(text.c_str()));
    ASSERT_EQ(1, table.Insert(records.back()));
  }
  const std::set<LocateElembyOstraID*> expected(records.begin(), records.end());
  for (Walk walk : {WalkByPosition, WalkByPrevious, WalkByIterator}) EXPECT_EQ(expected, walk(table));
}

TEST_F(LocatedElementTableTest, ApplyDeleteFreesEveryRecordAndEmptiesTheTable) {
  for (int count : {0, 1, 3, 1000}) {
    TestObjects objects;
    std::vector<ORVBaseUnknown*> watched;
    for (int i = 0; i < count; ++i) {
      watched.push_back(objects.Make());
      ASSERT_EQ(1, table.Insert(NewWatchedRecord(std::to_string(i).c_str(), watched.back())));
    }
    table.ApplyDelete();
    EXPECT_EQ(0, table.Size()) << count;
    for (ORVBaseUnknown* object : watched) ASSERT_EQ(1, object->ReferenceCount()) << count;
    // Still usable afterwards.
    LocateElembyOstraID* again = NewRecord("again");
    EXPECT_EQ(1, table.Insert(again));
    table.ApplyDelete();
  }
}

TEST_F(LocatedElementTableTest, RemoveAllAndDestructionFreeNoRecord) {
  TestObjects objects;
  ORVBaseUnknown* watched = objects.Make();
  LocateElembyOstraID* kept = NewWatchedRecord("1", watched);
  LocateElembyOstraID* alsoKept = NewWatchedRecord("2", watched);
  {
    ORVHashTabLocateElembyOstraID local = KeyTable();
    ASSERT_EQ(1, local.Insert(kept));
    ASSERT_EQ(1, local.Insert(alsoKept));
    ASSERT_EQ(1, table.Insert(alsoKept));
    local.RemoveAll();
    EXPECT_EQ(0, local.Size());
    ASSERT_EQ(1, local.Insert(kept));
  }
  EXPECT_EQ(3, watched->ReferenceCount());
  delete kept;  // the only owner left; alsoKept goes with the fixture's table
}

TEST_F(LocatedElementTableTest, CopiesHoldTheSameRecords) {
  const std::vector<LocateElembyOstraID*> records = Fill({"12", "7", "-3"});
  ORVHashTabLocateElembyOstraID copied(table);
  ORVHashTabLocateElembyOstraID assigned = KeyTable();
  assigned = table;
  const ORVHashTabLocateElembyOstraID& itself = assigned;
  assigned = itself;
  for (const ORVHashTabLocateElembyOstraID* copy : {&copied, &assigned}) {
    EXPECT_EQ(3, copy->Size());
    EXPECT_TRUE(*copy == table);
    EXPECT_FALSE(*copy != table);
    for (LocateElembyOstraID* record : records) EXPECT_EQ(record, copy->Locate(record));
  }
  // An equal text in a different record makes the tables differ.
  ORVHashTabLocateElembyOstraID lookalike = KeyTable();
  LocateElembyOstraID twins[3];
  for (int i = 0; i < 3; ++i) {
    twins[i].InputID = records[static_cast<std::size_t>(i)]->InputID;
    ASSERT_EQ(1, lookalike.Insert(&twins[i]));
  }
  EXPECT_FALSE(lookalike == table);
  EXPECT_TRUE(lookalike != table);
  // One table frees the shared records; the others are only emptied, never walked.
  copied.RemoveAll();
  assigned.RemoveAll();
  lookalike.RemoveAll();
}

TEST_F(LocatedElementTableTest, MovesTakeTheRecordsAndLeaveAUsableTable) {
  const std::vector<LocateElembyOstraID*> records = Fill({"12", "7"});
  ORVHashTabLocateElembyOstraID moved(std::move(table));
  EXPECT_EQ(2, moved.Size());
  EXPECT_EQ(records[1], moved.Locate(records[1]));
  EXPECT_EQ(0, table.Size());
  ORVHashTabLocateElembyOstraID assigned = KeyTable();
  assigned = std::move(moved);
  EXPECT_EQ(records[0], assigned.Locate(records[0]));
  // The emptied tables keep their functions.
  Fill({"5"});
  const LocateElembyOstraID probe = Probe("5");
  EXPECT_NE(nullptr, table.Locate(&probe));
  EXPECT_EQ(1, moved.Insert(NewRecord("6")));
  moved.ApplyDelete();
  assigned.ApplyDelete();
}

TEST_F(LocatedElementTableTest, StatisticsForward) {
  Fill({"1", "2", "3", "4"});
  EXPECT_EQ(table.Size(), table.Dimension() - table.Unused() + table.Collisions());
  EXPECT_GE(table.Dimension(), 100);
}

// A caller's own functions: keys compared without regard to case, and hashed alike.
std::string Lower(const ORVUnicodeString& text) {
  std::string lower = text.ConvertToChar();
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}
unsigned int HashIgnoringCase(LocateElembyOstraID* record) {
  return ORVUnicodeString(Lower(record->InputID).c_str()).ComputeHashKey();
}
int CompareIgnoringCase(LocateElembyOstraID* stored, LocateElembyOstraID* probe) {
  return Lower(stored->InputID) == Lower(probe->InputID) ? 0 : 1;
}

TEST(LocatedElementTableFunctionsTest, TablesUseTheirOwnFunctions) {
  ORVHashTabLocateElembyOstraID exact = KeyTable();
  ORVHashTabLocateElembyOstraID caseless(HashIgnoringCase, CompareIgnoringCase, 10);
  LocateElembyOstraID upper = Probe("AB");
  ASSERT_EQ(1, exact.Insert(&upper));
  ASSERT_EQ(1, caseless.Insert(&upper));
  LocateElembyOstraID lower = Probe("ab");
  EXPECT_EQ(nullptr, exact.Locate(&lower));
  EXPECT_EQ(&upper, caseless.Locate(&lower));
  EXPECT_EQ(0, caseless.Insert(&lower));
  EXPECT_EQ(1, exact.Insert(&lower));
  // A copy keeps the functions of its original.
  ORVHashTabLocateElembyOstraID copy(caseless);
  const LocateElembyOstraID mixed = Probe("aB");
  EXPECT_EQ(&upper, copy.Locate(&mixed));
  EXPECT_EQ(&upper, caseless.Next(nullptr));
  EXPECT_EQ(nullptr, caseless.Next(&mixed));
}

TEST(LocatedElementTableFunctionsTest, TableWithoutFunctionsHoldsNothing) {
  ORVHashTabLocateElembyOstraID table(nullptr, nullptr, 100);
  LocateElembyOstraID record = Probe("1");
  EXPECT_EQ(-1, table.Insert(&record));
  EXPECT_EQ(nullptr, table.Locate(&record));
  EXPECT_EQ(0, table.Size());
}

TEST(LocatedElementTableFunctionsTest, ARecordIsAlwaysEqualToItself) {
  // A comparison that never matches would otherwise let one record in twice, and ApplyDelete
  // would free it twice.
  ORVHashTabLocateElembyOstraID table([](LocateElembyOstraID*) { return 1u; },
                                      [](LocateElembyOstraID*, LocateElembyOstraID*) { return 1; }, 100);
  LocateElembyOstraID* record = NewRecord("1");
  EXPECT_EQ(1, table.Insert(record));
  EXPECT_EQ(0, table.Insert(record));
  EXPECT_EQ(1, table.Size());
  table.ApplyDelete();
}

// Nested use: the comparison of one table searches another table with other functions. Every
// record of the outer table sits in one bucket, so each search compares several of them, and
// a comparison made after an inner search must still be the outer table's exact one.
ORVHashTabLocateElembyOstraID* g_inner = nullptr;
int g_innerSearches = 0;
int CompareAfterInnerSearch(LocateElembyOstraID* stored, LocateElembyOstraID* probe) {
  const LocateElembyOstraID innerProbe = Probe("X");
  if (g_inner->Locate(&innerProbe) != nullptr) ++g_innerSearches;
  return stored->InputID == probe->InputID ? 0 : 1;
}

TEST(LocatedElementTableFunctionsTest, NestedSearchesKeepEachTablesFunctions) {
  ORVHashTabLocateElembyOstraID inner(HashIgnoringCase, CompareIgnoringCase, 10);
  LocateElembyOstraID innerRecord = Probe("x");
  ASSERT_EQ(1, inner.Insert(&innerRecord));
  g_inner = &inner;
  g_innerSearches = 0;

  ORVHashTabLocateElembyOstraID outer([](LocateElembyOstraID*) { return 7u; }, CompareAfterInnerSearch, 10);
  LocateElembyOstraID records[4];
  const char* texts[] = {"AB", "Ab", "aB", "ab"};
  for (int i = 0; i < 4; ++i) {
    records[i].InputID = texts[i];
    ASSERT_EQ(1, outer.Insert(&records[i])) << texts[i];
  }
  for (int i = 0; i < 4; ++i) {
    const LocateElembyOstraID probe = Probe(texts[i]);
    EXPECT_EQ(&records[i], outer.Locate(&probe)) << texts[i];
  }
  EXPECT_GT(g_innerSearches, 4);
  g_inner = nullptr;
}

// Tables on different functions used from two threads at once: each search must run its own
// table's functions, never the other thread's.
TEST(LocatedElementTableFunctionsTest, TablesOnTheirOwnFunctionsWorkFromSeveralThreadsAtOnce) {
  constexpr int kRecords = 200;
  constexpr int kRounds = 200;
  std::vector<LocateElembyOstraID> records(kRecords);
  for (int i = 0; i < kRecords; ++i) records[i].InputID = ("Key" + std::to_string(i)).c_str();
  ORVHashTabLocateElembyOstraID caseless(HashIgnoringCase, CompareIgnoringCase, 10);
  ORVHashTabLocateElembyOstraID exact(
      [](LocateElembyOstraID* r) { return HashIgnoringCase(r) + 1u; },
      [](LocateElembyOstraID* stored, LocateElembyOstraID* probe) { return stored->InputID == probe->InputID ? 0 : 1; },
      10);
  for (LocateElembyOstraID& record : records) {
    ASSERT_EQ(1, caseless.Insert(&record));
    ASSERT_EQ(1, exact.Insert(&record));
  }
  std::vector<LocateElembyOstraID> lowered(kRecords);
  for (int i = 0; i < kRecords; ++i) lowered[i].InputID = ("key" + std::to_string(i)).c_str();

  // Counted per thread and compared after the join, so that no assertion runs off the main one.
  auto search = [&](const ORVHashTabLocateElembyOstraID& table, bool expectFound, int& wrong) {
    for (int round = 0; round < kRounds; ++round) {
      for (int i = 0; i < kRecords; ++i) {
        const LocateElembyOstraID* found = table.Locate(&lowered[i]);
        if (found != (expectFound ? &records[i] : nullptr)) ++wrong;
      }
    }
  };
  int wrongCaseless = 0;
  int wrongExact = 0;
  std::thread first([&] { search(caseless, true, wrongCaseless); });
  std::thread second([&] { search(exact, false, wrongExact); });
  first.join();
  second.join();
  EXPECT_EQ(0, wrongCaseless);
  EXPECT_EQ(0, wrongExact);
}

// A hash of its own per instance: Distinct<k> are different functions with the same result.
template <int k>
unsigned int Distinct(LocateElembyOstraID* record) {
  return HashIgnoringCase(record) + static_cast<unsigned int>(k);
}

// The same for comparisons: Same<k> are different functions that all ignore case.
template <int k>
int Same(LocateElembyOstraID* stored, LocateElembyOstraID* probe) {
  return CompareIgnoringCase(stored, probe) + 0 * k;
}

template <int... k>
std::vector<ORVHashTabLocateElembyOstraID::HashFunction> DistinctHashes(std::integer_sequence<int, k...>) {
  return {&Distinct<k>...};
}

template <int... k>
std::vector<ORVHashTabLocateElembyOstraID::CompareFunction> DistinctCompares(std::integer_sequence<int, k...>) {
  return {&Same<k>...};
}

// Many functions of the caller's own, each pair in a table, all living at once: every one of
// them holds and finds its record, from this thread and from another at the same time.
TEST(LocatedElementTableFunctionsTest, TwoHundredFunctionsOfTheCallersOwnAllWork) {
  constexpr int kFunctions = 200;
  const auto hashes = DistinctHashes(std::make_integer_sequence<int, kFunctions>());
  const auto compares = DistinctCompares(std::make_integer_sequence<int, kFunctions>());
  LocateElembyOstraID record = Probe("AB");
  LocateElembyOstraID lower = Probe("ab");
  std::vector<std::unique_ptr<ORVHashTabLocateElembyOstraID>> tables;
  for (int i = 0; i < kFunctions; ++i) {
    tables.push_back(std::make_unique<ORVHashTabLocateElembyOstraID>(hashes[i], compares[i], 10));
    ASSERT_EQ(1, tables.back()->Insert(&record)) << i;
    ASSERT_EQ(0, tables.back()->Insert(&lower)) << i;
  }
  int wrongHere = 0;
  int wrongThere = 0;
  auto locateAll = [&](int& wrong) {
    for (const auto& table : tables) {
      if (table->Locate(&lower) != &record) ++wrong;
    }
  };
  std::thread other([&] { locateAll(wrongThere); });
  locateAll(wrongHere);
  other.join();
  EXPECT_EQ(0, wrongHere);
  EXPECT_EQ(0, wrongThere);

  // Equality looks for this table's records with the other table's functions: Distinct<0>'s
  // hash is not Distinct<150>'s.
  EXPECT_EQ(1, *tables[0] == *tables[150]);
  EXPECT_EQ(0, *tables[0] != *tables[150]);
}

}  // namespace
