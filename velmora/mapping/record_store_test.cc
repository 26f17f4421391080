// SPDX-License-Identifier: Apache-2.0
// Tests of the mapping's record store: records found and added by key text, one per exact text,
// the table made on the first addition, and nothing built for a text already held.
#include "velmora/mapping/internal/record_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using velmora::mapping::FindOrAddRecord;
using velmora::mapping::FindRecord;
using velmora::mapping::KeyText;

// Frees the table and its records at the end of a test.
struct TableOwner {
  ORVHashTabLocateElembyOstraID* table = nullptr;
  ~TableOwner() { velmora::mapping::DeleteMappingTable(table); }
};

TEST(RecordStoreTest, KeyTextIsTheDecimalWriting) {
  struct Case {
    int id;
    const char* text;
  };
  const Case cases[] = {{0, "0"}, {42, "42"}, {-7, "-7"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"}};
  for (const Case& c : cases) EXPECT_TRUE(KeyText(c.id) == c.text) << c.id;
}

TEST(RecordStoreTest, OneRecordPerExactKeyText) {
  TableOwner owner;
  EXPECT_EQ(nullptr, FindRecord(owner.table, "12"));
  struct Step {
    const char* text;
    bool added;        // a new record is expected
    const char* same;  // the text whose record it must be, when not added
    int size;
  };
  const Step steps[] = {
      {"12", true, nullptr, 1}, {"12", false, "12", 1},   {"012", true, nullptr, 2},
      {"", true, nullptr, 3},   {"012", false, "012", 3}, {"-12", true, nullptr, 4},
  };
  for (const Step& step : steps) {
    const LocateElembyOstraID* before = step.same != nullptr ? FindRecord(owner.table, step.same) : nullptr;
    bool added = !step.added;
    const LocateElembyOstraID* record = FindOrAddRecord(owner.table, step.text, added);
    ASSERT_NE(nullptr, record) << step.text;
    ASSERT_NE(nullptr, owner.table) << "the first addition makes the table";
    EXPECT_EQ(step.added, added) << step.text;
    EXPECT_TRUE(record->InputID == step.text) << step.text;
    if (!step.added) {
      EXPECT_EQ(before, record) << step.text;
    }
    EXPECT_EQ(record, FindRecord(owner.table, step.text)) << step.text;
    EXPECT_EQ(step.size, owner.table->Size()) << step.text;
  }
  EXPECT_EQ(nullptr, FindRecord(owner.table, "13"));
  EXPECT_EQ(nullptr, FindRecord(owner.table, "12 "));
}

TEST(RecordStoreTest, ByIdentifierUsesTheKeyText) {
  TableOwner owner;
  HRESULT result = E_FAIL;
  LocateElembyOstraID* record = FindOrAddRecord(owner.table, -7, result);
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(S_OK, result);
  EXPECT_TRUE(record->InputID == "-7");
  EXPECT_EQ(record, FindRecord(owner.table, -7));
  EXPECT_EQ(record, FindRecord(owner.table, "-7"));
  EXPECT_EQ(record, FindOrAddRecord(owner.table, -7, result));
  EXPECT_EQ(S_OK, result);
  EXPECT_EQ(1, owner.table->Size());
  EXPECT_EQ(nullptr, FindRecord(owner.table, 7));
}

// A search by identifier writes the key text itself: it must give the very text of KeyText, found
// both ways, at every digit count, sign and boundary where the writing changes (eight digits and
// more, a leading digit pair, zeros inside and at the end), and over identifiers spread across
// the whole range.
TEST(RecordStoreTest, IdentifierSearchesWriteTheKeyText) {
  std::vector<int> ids = {
      0,        1,         9,         10,        99,         100,         1000,        10000000,        12345678,
      99999999, 100000000, 100000001, 123456789, 999999999,  1000000000,  1234567890,  2000000000,      2147483647,
      -1,       -9,        -10,       -99999999, -100000000, -1000000000, -2147483647, -2147483647 - 1, 4200000,
      101010101};
  for (std::uint32_t i = 0; i < 20000; ++i) ids.push_back(static_cast<int>(i * 2654435761u));
  TableOwner owner;
  for (int id : ids) {
    HRESULT result = E_FAIL;
    const LocateElembyOstraID* record = FindOrAddRecord(owner.table, id, result);
    ASSERT_NE(nullptr, record) << id;
    const ORVUnicodeString text = KeyText(id);
    ASSERT_TRUE(record->InputID == text) << id << " gave " << record->InputID.ConvertToChar();
    ASSERT_EQ(record, FindRecord(owner.table, text)) << id;
    ASSERT_EQ(record, FindRecord(owner.table, id)) << id;
  }
}

// A record added by text is found by the table's own look-up with a probe record, and the other
// way round: both ways agree on the hash and the comparison.
TEST(RecordStoreTest, TextSearchesAndProbeSearchesAgree) {
  TableOwner owner;
  bool added = false;
  for (int id = -500; id < 500; ++id) ASSERT_NE(nullptr, FindOrAddRecord(owner.table, KeyText(id), added));
  // A record inserted from outside stays its maker's: the table frees only those it made.
  auto own = std::make_unique<LocateElembyOstraID>();
  own->InputID = "own";
  ASSERT_EQ(1, owner.table->Insert(own.get()));
  LocateElembyOstraID* ownRecord = own.get();
  for (int id = -500; id < 500; ++id) {
    LocateElembyOstraID probe;
    probe.InputID = KeyText(id);
    ASSERT_EQ(FindRecord(owner.table, id), owner.table->Locate(&probe)) << id;
    ASSERT_NE(nullptr, owner.table->Locate(&probe)) << id;
  }
  EXPECT_EQ(ownRecord, FindRecord(owner.table, "own"));
  EXPECT_EQ(ownRecord, FindOrAddRecord(owner.table, "own", added));
  EXPECT_FALSE(added);
}

}  // namespace
