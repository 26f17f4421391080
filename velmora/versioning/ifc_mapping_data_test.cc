// Tests of the versioning record: its texts kept byte for byte in its one allocation, its keys'
// hash (which must tell apart texts that differ anywhere), probes by one key, and which source
// ids make a representation record.
#include "velmora/versioning/internal/ifc_mapping_data.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using velmora::versioning::KeyHash;

TEST(RecordKeyHash, DependsOnEveryByteAndTheLength) {
  // Pairs of texts that differ in one place only: a byte of a whole eight-byte word, of the last
  // partial word, the length alone.
  const struct {
    std::string first;
    std::string second;
  } cases[] = {
      {"2kLrTQ9Uz8Xw7Y6V5U4T3S", "3kLrTQ9Uz8Xw7Y6V5U4T3S"},  // first byte
      {"2kLrTQ9Uz8Xw7Y6V5U4T3S", "2kLrTQ9Uz8Xw7Y6V5U4T3T"},  // last byte of the tail
      {"2kLrTQ9Uz8Xw7Y6V5U4T3S", "2kLrTQ9Uy8Xw7Y6V5U4T3S"},  // a middle word
      {"abcdefgh", "abcdefgi"},                              // one whole word
      {"abcdefgh", "abcdefgh\x01"},                          // a tail of one byte
      {"a", "a a"},
      {"", " "},
      {"#1", "#10"},
      {std::string(8, 'x'), std::string(16, 'x')},  // same words, more of them
      {"\xFF\xFE", "\xFE\xFF"},                     // bytes above 0x7F, swapped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first + " / " + c.second);
    EXPECT_NE(KeyHash(c.first), KeyHash(c.second));
    // Equal texts in different places hash the same.
    const std::string copy = c.first;
    EXPECT_EQ(KeyHash(c.first), KeyHash(copy));
  }
}

struct TextsCase {
  const char* description;
  std::string source;
  std::string date;
  std::string target;
};

TEST(IFCMappingDataRecord, KeepsItsThreeTextsByteForByte) {
  const TextsCase cases[] = {
      {"plain", "S1", "2024-05-01", "#12"},
      {"every field empty", "", "", ""},
      {"empty date between keys", "S", "", "T"},
      {"long fields", std::string(70000, 's'), std::string(300, 'd'), std::string(100000, 't')},
      {"bytes above 0x7F and spaces", "\xC3\xA9l \xFF", "d  d", "t    t"},
  };
  for (const TextsCase& c : cases) {
    SCOPED_TRACE(c.description);
    IFCMappingData* record = IFCMappingData::Create(c.source, c.date, c.target);
    EXPECT_EQ(c.source, record->SourceID().View());
    EXPECT_EQ(c.date, record->ModificationDate());
    EXPECT_EQ(c.target, record->TargetID().View());
    // Each text ends with its NUL, so it can be handed on as a C string.
    EXPECT_EQ('\0', record->SourceID().text[c.source.size()]);
    EXPECT_EQ('\0', record->ModificationDate().data()[c.date.size()]);
    EXPECT_EQ('\0', record->TargetID().text[c.target.size()]);
    EXPECT_EQ(KeyHash(c.source), record->SourceID().hash);
    EXPECT_EQ(KeyHash(c.target), record->TargetID().hash);
    IFCMappingData::Free(record);
  }
}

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

}  // namespace
