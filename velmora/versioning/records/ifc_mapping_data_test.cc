// SPDX-License-Identifier: Apache-2.0
// Tests of the versioning record: its texts kept byte for byte in its one allocation, on the heap
// or in an arena, its keys' hash kept in it, probes by one key, which source ids make a
// representation record, and whether its line reads back.
#include "velmora/versioning/records/ifc_mapping_data.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "velmora/testing/allocation_failure_testing.h"
#include "velmora/versioning/records/line_reader.h"
#include "velmora/versioning/records/record_arena.h"
#include "velmora/versioning/records/table_line.h"

namespace {

using velmora::versioning::KeyHash;
using velmora::versioning::RecordArena;

struct TextsCase {
  const char* description;
  std::string source;
  std::string date;
  std::string target;
};

void ExpectTexts(const TextsCase& c, const IFCMappingData* record) {
  EXPECT_EQ(c.source, record->SourceID().View());
  EXPECT_EQ(c.date, record->ModificationDate());
  EXPECT_EQ(c.target, record->TargetID().View());
  // Each text ends with its NUL, so it can be handed on as a C string.
  EXPECT_EQ('\0', record->SourceID().text[c.source.size()]);
  EXPECT_EQ('\0', record->ModificationDate().data()[c.date.size()]);
  EXPECT_EQ('\0', record->TargetID().text[c.target.size()]);
  // Where the look-ups find the source id's text without the key's fields.
  EXPECT_EQ(record->SourceID().text, record->SourceText());
  EXPECT_EQ(KeyHash(c.source), record->SourceID().hash);
  EXPECT_EQ(KeyHash(c.target), record->TargetID().hash);
}

const TextsCase kTextsCases[] = {
    {"plain", "S1", "2024-05-01", "#12"},
    {"every field empty", "", "", ""},
    {"empty date between keys", "S", "", "T"},
    {"long fields", std::string(70000, 's'), std::string(300, 'd'), std::string(100000, 't')},
    {"bytes above 0x7F and spaces", "\xC3\xA9l \xFF", "d  d", "t    t"},
};

// On the heap and in an arena (where the long fields still go to the heap), every record
// freed as the table frees them.
class IFCMappingDataPlace : public ::testing::TestWithParam<bool> {};

TEST_P(IFCMappingDataPlace, KeepsItsThreeTextsByteForByte) {
  RecordArena arena;
  for (const TextsCase& c : kTextsCases) {
    SCOPED_TRACE(c.description);
    IFCMappingData* record = IFCMappingData::Create(c.source, c.date, c.target, GetParam() ? &arena : nullptr);
    ExpectTexts(c, record);
    IFCMappingData::Free(record);
  }
}

TEST_P(IFCMappingDataPlace, RecordsMadeOneAfterTheOtherKeepTheirOwnTexts) {
  // Enough records to fill several of an arena's blocks; any overlap would overwrite texts.
  RecordArena arena;
  std::vector<TextsCase> cases;
  std::vector<IFCMappingData*> records;
  for (int i = 0; i < 5000; ++i) {
    const std::string n = std::to_string(i);
    cases.push_back({"", "S" + n + std::string(static_cast<std::size_t>(i % 37), 'x'), "D" + n, "#" + n});
    if (i % 1000 == 0) cases.back().target = std::string(5000, 't');  // too large to share a block
    records.push_back(IFCMappingData::Create(cases.back().source, cases.back().date, cases.back().target,
                                             GetParam() ? &arena : nullptr));
  }
  // Freed in an order other than their making, as deletions from the table do.
  for (std::size_t i = 0; i < records.size(); i += 2) IFCMappingData::Free(records[i]);
  for (std::size_t i = 1; i < records.size(); i += 2) {
    ExpectTexts(cases[i], records[i]);
    IFCMappingData::Free(records[i]);
  }
}

INSTANTIATE_TEST_SUITE_P(HeapOrArena, IFCMappingDataPlace, ::testing::Bool());

TEST(IFCMappingDataRecord, ProbeCarriesOnlyItsOwnKey) {
  IFCMappingData* record = IFCMappingData::Create("S", "D", "T");
  const IFCMappingData bySource = IFCMappingData::ProbeBySource("S");
  const IFCMappingData byTarget = IFCMappingData::ProbeByTarget("T");
  EXPECT_TRUE(bySource.SourceID() == record->SourceID());
  EXPECT_FALSE(bySource.TargetID() == record->TargetID());
  EXPECT_TRUE(byTarget.TargetID() == record->TargetID());
  EXPECT_FALSE(byTarget.SourceID() == record->SourceID());
  // A missing key equals nothing, not even another missing key.
  EXPECT_FALSE(bySource.TargetID() == byTarget.SourceID());
  // Texts that differ are told apart even where they share a length.
  EXPECT_FALSE(IFCMappingData::ProbeBySource("X").SourceID() == record->SourceID());
  IFCMappingData::Free(record);
}

TEST(IFCMappingDataRecord, RepresentationRecordsHoldRepColonInTheirSourceId) {
  const struct {
    const char* source;
    bool representation;
  } cases[] = {
      {"REP:SOURCE:k", true}, {"xREP:", true},  {"aREP:b", true}, {"REP", false},
      {"rep:x", false},       {"RE P:", false}, {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    IFCMappingData* record = IFCMappingData::Create(c.source, "D", "T");
    EXPECT_EQ(c.representation, record->IsRepresentation());
    IFCMappingData::Free(record);
  }
}

// The writer asks the record, not the fields, whether its line reads back: the record must
// answer what the fields do, on the heap and in an arena alike.
TEST(IFCMappingDataRecord, KnowsWhetherItsLineReadsBack) {
  const struct {
    const char* description;
    std::string source;
    std::string date;
    std::string target;
    bool readsBack;
  } cases[] = {
      {"plain", "3vHkXqq0", "2024-05-01", "#12", true},
      {"spaces inside the target", "S", "D", "t    t ", true},
      {"three spaces inside the source", "a   b", "D", "T", true},
      {"separator in the source", "a    b", "D", "T", false},
      {"source ends with a space", "a ", "D", "T", false},
      {"separator in the date", "S", "d    d", "T", false},
      {"line feed in the target", "S", "D", "T\n", false},
      {"carriage return in the source", "S\r", "D", "T", false},
      {"longer than the reader takes", "S", "D", std::string(velmora::versioning::kMaxLineLength, 't'), false},
  };
  RecordArena arena;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    ASSERT_EQ(c.readsBack, velmora::versioning::LineReadsBack(c.source, c.date, c.target));
    for (RecordArena* place : {static_cast<RecordArena*>(nullptr), &arena}) {
      IFCMappingData* record = IFCMappingData::Create(c.source, c.date, c.target, place);
      EXPECT_EQ(c.readsBack, record->LineReadsBack());
      IFCMappingData::Free(record);
    }
  }
}

}  // namespace

namespace {

// The allocations an arena makes for pieces of bytes each: the first allocation that, made to
// fail, never comes.
long ArenaAllocations(int pieces, std::size_t bytes) {
  long low = 0;
  long high = 4096;
  while (low < high) {
    const long failing = (low + high) / 2;
    allocation_failure::FailAllocation(failing);
    try {
      RecordArena arena;
      for (int i = 0; i < pieces; ++i) arena.Allocate(bytes);
    } catch (const std::bad_alloc&) {
    }
    if (allocation_failure::StopFailing()) {
      low = failing + 1;
    } else {
      high = failing;
    }
  }
  return low;
}

// Blocks of 16 KiB doubling to 1 MiB, then 1 MiB each: 4 KiB pieces fill 7 + 33 blocks. Each
// block is one allocation, and the list of blocks grows now and then, not at every block.
TEST(RecordArenaTest, EachNewBlockCostsOneAllocation) {
  constexpr std::size_t kPiece = 4 << 10;
  constexpr int kPieces = (4 + 8 + 16 + 32 + 64 + 128 + 256) + 33 * 256;
  const long allocations = ArenaAllocations(kPieces, kPiece);
  EXPECT_GE(allocations, 40) << allocations;
  EXPECT_LE(allocations, 45);
}

}  // namespace
