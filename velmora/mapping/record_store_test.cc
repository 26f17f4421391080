// SPDX-License-Identifier: Apache-2.0
// Tests of the mapping's record store: records found and added by identifier, found by their
// exact key text, walked in the order they were added, and the table made on the first addition.
#include "velmora/mapping/internal/record_store.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace {

using velmora::mapping::FindOrAddRecord;
using velmora::mapping::FindRecord;
using velmora::mapping::KeyText;
using velmora::mapping::LocateRecord;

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

// Only the exact decimal writing of an int names an identifier.
TEST(RecordStoreTest, IdOfKeyTextTakesOnlyTheExactWriting) {
  struct Case {
    const char* text;
    bool named;
    int id;
  };
  const Case cases[] = {
      {"0", true, 0},
      {"12", true, 12},
      {"-7", true, -7},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, -2147483647 - 1},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999", false, 0},
      {"012", false, 0},
      {"00", false, 0},
      {"-0", false, 0},
      {"-012", false, 0},
      {"+12", false, 0},
      {" 12", false, 0},
      {"12 ", false, 0},
      {"1.5", false, 0},
      {"", false, 0},
      {"-", false, 0},
      {"own", false, 0},
      {"1e3", false, 0},
  };
  for (const Case& c : cases) {
    int id = 12345;
    EXPECT_EQ(c.named, velmora::mapping::IdOfKeyText(c.text, id)) << c.text;
    if (c.named) {
      EXPECT_EQ(c.id, id) << c.text;
    }
  }
}

// One record per identifier, its InputID the key text; found by identifier and by that text
// alone, and the table made on the first addition.
TEST(RecordStoreTest, OneRecordPerIdentifierFoundByItsKeyText) {
  TableOwner owner;
  EXPECT_EQ(nullptr, FindRecord(owner.table, "12"));
  EXPECT_EQ(nullptr, FindRecord(owner.table, 12));
  bool added = false;
  LocateElembyOstraID* record = FindOrAddRecord(owner.table, -7, added);
  ASSERT_NE(nullptr, owner.table) << "the first addition makes the table";
  ASSERT_NE(nullptr, record);
  EXPECT_TRUE(added);
  EXPECT_TRUE(record->InputID == "-7");
  EXPECT_EQ(record, FindRecord(owner.table, -7));
  EXPECT_EQ(record, FindRecord(owner.table, "-7"));
  EXPECT_EQ(record, FindOrAddRecord(owner.table, -7, added));
  EXPECT_FALSE(added);
  HRESULT result = E_FAIL;
  EXPECT_EQ(record, FindOrAddRecord(owner.table, -7, result));
  EXPECT_EQ(S_OK, result);
  EXPECT_EQ(1u, velmora::mapping::RecordCount(owner.table));
  EXPECT_EQ(nullptr, FindRecord(owner.table, 7));
  EXPECT_EQ(nullptr, FindRecord(owner.table, "-07"));
  EXPECT_EQ(nullptr, FindRecord(owner.table, "-7 "));
}

// Identifiers at their home slot and identifiers pushed past it (a common stride shares homes,
// ids spread over the range collide) answer alike; their neighbours answer E_FAIL with null.
TEST(RecordStoreTest, LocateRecordAnswersAtHomeAndPastIt) {
  for (const std::uint32_t step : {1u, 4096u, 2654435761u}) {
    SCOPED_TRACE(step);
    TableOwner owner;
    const auto callersOwn = std::make_unique<LocateElembyOstraID>();
    LocateElembyOstraID* const untouched = callersOwn.get();
    LocateElembyOstraID* record = untouched;
    EXPECT_EQ(E_FAIL, LocateRecord(owner.table, 1, record));
    EXPECT_EQ(untouched, record) << "no table: the record is left as it was";
    std::vector<std::pair<int, LocateElembyOstraID*>> stored;
    bool added = false;
    for (std::uint32_t i = 1; i <= 3000; ++i) {
      const int id = static_cast<int>(i * step);
      stored.emplace_back(id, FindOrAddRecord(owner.table, id, added));
    }
    for (const auto& [id, expected] : stored) {
      ASSERT_EQ(S_OK, LocateRecord(owner.table, id, record)) << id;
      ASSERT_EQ(expected, record) << id;
      if (step != 1) {
        record = untouched;
        ASSERT_EQ(E_FAIL, LocateRecord(owner.table, id + 1, record)) << id + 1;
        ASSERT_EQ(nullptr, record);
      }
    }
  }
}

// Every record, once, in the order the records were added.
TEST(RecordStoreTest, ForEachRecordWalksTheRecordsInTheOrderTheyWereAdded) {
  TableOwner owner;
  std::vector<int> ids;
  for (int i = 0; i < 5000; ++i) ids.push_back(static_cast<int>(static_cast<std::uint32_t>(i) * 2654435761u));
  bool added = false;
  for (int id : ids) FindOrAddRecord(owner.table, id, added);
  for (int id : ids) FindOrAddRecord(owner.table, id, added);
  std::vector<int> walked;
  velmora::mapping::ForEachRecord(
      owner.table,
      [](const LocateElembyOstraID& record, void* list) {
        int id = 0;
        ASSERT_TRUE(velmora::mapping::IdOfKeyText(record.InputID.ConvertToChar(), id));
        static_cast<std::vector<int>*>(list)->push_back(id);
      },
      &walked);
  EXPECT_EQ(ids, walked);
  EXPECT_EQ(ids.size(), velmora::mapping::RecordCount(owner.table));
}

// A new record's key text is written in place: it must be the very text of KeyText, found
// both ways, at every digit count, sign and boundary where the writing changes (eight digits and
// more, a leading digit pair, zeros inside and at the end), and over identifiers spread across
// the whole range.
TEST(RecordStoreTest, NewRecordsGetTheKeyText) {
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

}  // namespace
