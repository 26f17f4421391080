// SPDX-License-Identifier: Apache-2.0
// Tests of the tables' own look-up index: the in-line byte comparison at every length and every
// differing position; after any mix of additions and removals (a removal moves the records after
// it back) every record held is found by its text and no other text finds one; and, through
// RecordTables, that the look-ups by SourceID answer what the platform's source index answers
// before the index is built and after, after stores that replace records by either key, removals
// and a rebuild of the indexes, and when the index cannot get its memory.
#include "velmora/versioning/records/key_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "velmora/testing/allocation_failure_testing.h"
#include "velmora/versioning/records/record_tables.h"

namespace {

using velmora::versioning::KeyHash;
using velmora::versioning::KeyIndex;
using velmora::versioning::PlacingForm;
using velmora::versioning::RecordTables;
using velmora::versioning::SameBytes;

TEST(KeyIndexTest, SameBytesTellsEveryDifferenceAtEveryLength) {
  for (std::size_t length = 0; length <= 40; ++length) {
    // Apart from each other, so that no comparison could read one text for the other.
    const std::string stored(length, 'a');
    std::string probe = stored;
    EXPECT_TRUE(SameBytes(stored.data(), probe.data(), length)) << length;
    for (std::size_t at = 0; at < length; ++at) {
      probe[at] = 'b';
      EXPECT_FALSE(SameBytes(stored.data(), probe.data(), length)) << length << " differ at " << at;
      probe[at] = 'a';
    }
  }
}

// Records whose source ids are "S0", "S1", ...: some share a prefix with others, some differ
// from others only in their last byte.
class KeyIndexRecords : public ::testing::Test {
 protected:
  static constexpr int kTexts = 3000;
  void SetUp() override {
    for (int i = 0; i < kTexts; ++i) {
      texts_.push_back("S" + std::to_string(i));
      records_.push_back(IFCMappingData::Create(texts_.back(), "2024-05-01", "#" + std::to_string(i)));
    }
  }
  void TearDown() override {
    for (IFCMappingData* record : records_) IFCMappingData::Free(record);
  }
  IFCMappingData* Find(const std::string& text) const { return index_.Find(text, KeyHash(text)); }

  std::vector<std::string> texts_;
  std::vector<IFCMappingData*> records_;
  KeyIndex<&IFCMappingData::SourceID, &IFCMappingData::SourceText> index_;
};

TEST_F(KeyIndexRecords, AdditionsAndRemovalsKeepEveryHeldRecordFoundAndNoOther) {
  EXPECT_EQ(nullptr, Find(texts_[0])) << "an empty index";
  std::vector<bool> held(kTexts, false);
  std::mt19937 random(7);
  // The index grows through several sizes and stays crowded, so that removals keep meeting runs
  // of records that share or pass their homes.
  for (int step = 0; step < 40000; ++step) {
    const int i = static_cast<int>(random() % kTexts);
    const bool add = random() % 3 != 0;
    if (add && !held[i]) {
      index_.MakeRoom();
      index_.Add(records_[i]);
      held[i] = true;
    } else if (!add && held[i]) {
      index_.Remove(records_[i]);
      held[i] = false;
    }
    if (step % 4000 == 0 || step == 39999) {
      for (int j = 0; j < kTexts; ++j) ASSERT_EQ(held[j] ? records_[j] : nullptr, Find(texts_[j])) << step << " " << j;
      ASSERT_EQ(static_cast<std::size_t>(std::count(held.begin(), held.end(), true)), index_.Size());
    }
  }
}

TEST_F(KeyIndexRecords, OnlyTheExactTextFindsARecord) {
  index_.MakeRoomFor(kTexts);
  for (IFCMappingData* record : records_) index_.Add(record);
  const std::uint32_t hash = KeyHash(texts_[12]);
  struct Probe {
    std::string text;
    std::uint32_t hash;
  };
  // The record's hash with other texts: longer, shorter, one byte changed; and a view with no
  // text, which is no key.
  const Probe probes[] = {{"S12 ", hash}, {"S1", hash}, {"S13", hash}, {"s12", hash}};
  for (const Probe& probe : probes) EXPECT_EQ(nullptr, index_.Find(probe.text, probe.hash)) << probe.text;
  EXPECT_EQ(nullptr, index_.Find(std::string_view(), KeyHash(std::string_view())));
  EXPECT_EQ(records_[12], index_.Find(texts_[12], hash));
  // Taken out twice, or never held: nothing else changes.
  index_.Remove(records_[0]);
  index_.Remove(records_[0]);
  EXPECT_EQ(nullptr, Find(texts_[0]));
  EXPECT_EQ(records_[1], Find(texts_[1]));
  EXPECT_EQ(static_cast<std::size_t>(kTexts - 1), index_.Size());
}

// Tables holding the records "S0" .. "S<count - 1>", each with the target "T<i>".
void PlaceNumbered(RecordTables& tables, int count) {
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    ASSERT_EQ(S_OK, tables.Place(IFCMappingData::Create("S" + n, "2024-05-01", "T" + n), PlacingForm::kStore));
  }
}

// Every record found by its SourceID, as the target index holds it, and a text no record has.
void ExpectEveryRecordFound(const RecordTables& tables, int count, const std::string& when) {
  for (int i = 0; i < count; ++i) {
    const std::string n = std::to_string(i);
    ASSERT_EQ(tables.FindByTarget("T" + n), tables.FindBySource("S" + n)) << when << " S" << n;
    ASSERT_NE(nullptr, tables.FindBySource("S" + n)) << when << " S" << n;
  }
  EXPECT_EQ(nullptr, tables.FindBySource("S" + std::to_string(count))) << when;
}

TEST(KeyIndexTablesTest, LookupsAnswerTheSameBeforeTheIndexIsBuiltAndAfter) {
  constexpr int kRecords = 1000;
  RecordTables tables;
  PlaceNumbered(tables, kRecords);
  // The first pass starts on the source index and builds the look-up index a quarter through.
  ExpectEveryRecordFound(tables, kRecords, "first pass");
  // Stores and removals after the build go into the look-up index too.
  for (int i = 0; i < kRecords; i += 2) tables.Discard(tables.FindBySource("S" + std::to_string(i)));
  ASSERT_EQ(S_OK, tables.Place(IFCMappingData::Create("S0", "2024-05-02", "T0"), PlacingForm::kStore));
  for (int i = 0; i < kRecords; ++i) {
    const std::string n = std::to_string(i);
    const bool held = i == 0 || i % 2 == 1;
    EXPECT_EQ(held, tables.FindBySource("S" + n) != nullptr) << "S" << n;
  }
  EXPECT_EQ("2024-05-02", tables.FindBySource("S0")->ModificationDate());
}

TEST(KeyIndexTablesTest, AnIndexWithoutMemoryLeavesTheSourceIndexAnswering) {
  if (!allocation_failure::kSeesLibraryAllocations) GTEST_SKIP() << "the library's allocations cannot be failed here";
  constexpr int kRecords = 200;
  RecordTables tables;
  PlaceNumbered(tables, kRecords);
  // The build's one allocation fails: the look-ups go on from the source index.
  allocation_failure::FailAllocation(0);
  ExpectEveryRecordFound(tables, kRecords, "build failed");
  EXPECT_TRUE(allocation_failure::StopFailing()) << "the index was never built";
  ExpectEveryRecordFound(tables, kRecords, "built later");
  // Built: the store that outgrows the index's 512 slots (three quarters of them in use) and
  // cannot have its new slots gives the index up, not the store.
  constexpr int kFull = 384;
  for (int i = kRecords; i < kFull; ++i) {
    const std::string n = std::to_string(i);
    ASSERT_EQ(S_OK, tables.Place(IFCMappingData::Create("S" + n, "2024-05-01", "T" + n), PlacingForm::kStore));
  }
  const std::string n = std::to_string(kFull);
  IFCMappingData* record = IFCMappingData::Create("S" + n, "2024-05-01", "T" + n);
  allocation_failure::FailAllocation(0);
  EXPECT_EQ(S_OK, tables.Place(record, PlacingForm::kStore));
  EXPECT_TRUE(allocation_failure::StopFailing()) << "the index did not grow";
  ExpectEveryRecordFound(tables, kFull + 1, "index given up");
}

TEST(KeyIndexTablesTest, LookupsBySourceAnswerWhatTheSourceIndexHolds) {
  constexpr int kKeys = 400;
  RecordTables tables;
  std::mt19937 random(11);
  const auto key = [&random](char side) { return side + std::to_string(random() % kKeys); };
  const auto check = [&tables](int step) {
    for (int i = 0; i < kKeys; ++i) {
      const std::string source = "S" + std::to_string(i);
      IFCMappingData probe = IFCMappingData::ProbeBySource(source);
      ASSERT_EQ(tables.Source().Locate(&probe), tables.FindBySource(source)) << step << " " << source;
    }
  };
  // Stores whose source, target or both are taken replace the records that hold them, in both
  // indexes; removals by target and a rebuild of the indexes in between.
  for (int step = 0; step < 6000; ++step) {
    const std::string source = key('S');
    const std::string target = key('T');
    if (random() % 5 == 0) {
      IFCMappingData* held = tables.FindByTarget(target);
      if (held != nullptr) tables.Discard(held);
    } else {
      ASSERT_EQ(S_OK, tables.Place(IFCMappingData::Create(source, "2024-05-01", target), PlacingForm::kStore));
    }
    if (step == 3000) tables.Reserve(4 * kKeys);
    if (step % 500 == 0) check(step);
  }
  check(6000);
  // A record kept in the target index alone (its source taken by a record kept first) is no
  // source record.
  tables.InsertKeeping(IFCMappingData::Create("S-only", "2024-05-01", "T-first"));
  tables.InsertKeeping(IFCMappingData::Create("S-only", "2024-05-01", "T-second"));
  EXPECT_STREQ("T-first", tables.FindBySource("S-only")->TargetID().text);
  check(6001);
}

}  // namespace
