// SPDX-License-Identifier: Apache-2.0
// Tests of the placing rule over indexes that log what the rule asks of them: the order of the
// two indexes, a record held with either key or both let go once, and what each form does after
// an insertion fails.
#include "velmora/versioning/records/placing_rule.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using velmora::versioning::IndexSide;
using velmora::versioning::PlaceRecord;
using velmora::versioning::PlacingForm;

// PlaceRecord is a template over the record type and reads no member itself, so two plain strings
// are enough: the keys are read by LoggingIndexes alone.
struct Record {
  std::string source;
  std::string target;
};

// Two indexes by key, an insertion refused on the side named, and a log of every call.
class LoggingIndexes {
 public:
  // While set, Insert on that side answers -1 before touching the map, even when the key is free.
  bool failSource = false;
  bool failTarget = false;
  std::vector<std::string> log;
  // Both maps hold bare pointers to records on the test's stack; nothing here owns or frees them.
  std::map<std::string, Record*> bySource;
  std::map<std::string, Record*> byTarget;

  // Logs before it decides, so refused and failed tries show up too. emplace leaves an entry with
  // the same key as it is and reports false, which becomes the 0 that sends PlaceRecord to Remove
  // and a second Insert.
  int Insert(IndexSide side, Record* record) {
    log.push_back("insert " + Name(side) + " " + Key(side, record));
    if (side == IndexSide::kSource ? failSource : failTarget) return -1;
    return Index(side).emplace(Key(side, record), record).second ? 1 : 0;
  }
  // record serves as a probe: what comes back is the one stored under its key, often another
  // object. This side's entry alone is erased; the other side is left to LetGo.
  Record* Remove(IndexSide side, Record* record) {
    log.push_back("remove " + Name(side) + " " + Key(side, record));
    const auto found = Index(side).find(Key(side, record));
    if (found == Index(side).end()) return nullptr;
    Record* held = found->second;
    Index(side).erase(found);
    return held;
  }
  // Remove has already emptied side, so just the other index is searched, by held's own key there
  // and not the new record's.
  void LetGo(IndexSide side, Record* held) {
    log.push_back("let go " + held->source + "/" + held->target);
    const IndexSide other = side == IndexSide::kSource ? IndexSide::kTarget : IndexSide::kSource;
    const auto found = Index(other).find(Key(other, held));
    // Compares the pointer as well as the key, so a different record stored under the same key
    // stays.
    if (found != Index(other).end() && found->second == held) Index(other).erase(found);
  }
  void Failed(IndexSide side, Record*) { log.push_back("failed " + Name(side)); }

 private:
  static std::string Name(IndexSide side) { return side == IndexSide::kSource ? "source" : "target"; }
  static std::string Key(IndexSide side, const Record* record) {
    return side == IndexSide::kSource ? record->source : record->target;
  }
  std::map<std::string, Record*>& Index(IndexSide side) { return side == IndexSide::kSource ? bySource : byTarget; }
};

TEST(PlacingRuleTest, ARecordReplacesWhatSharesEitherKeyInBothIndexes) {
  // With S/T placed, sOld shares the source key alone and tOld the target key alone; both shares
  // the two keys of S3/T3. The cases and forms can reuse them because the indexes never change a
  // record.
  Record sOld{"S", "T1"};
  Record tOld{"S2", "T"};
  Record both{"S3", "T3"};
  const struct {
    const char* kind;
    std::vector<Record*> held;
    Record placed;
    std::vector<std::string> log;
    std::map<std::string, std::string> sourceToTarget;
  } cases[] = {
      {"nothing held", {}, {"S", "T"}, {"insert source S", "insert target T"}, {{"S", "T"}}},
      {"one with its source id",
       {&sOld},
       {"S", "T"},
       {"insert source S", "remove source S", "let go S/T1", "insert source S", "insert target T"},
       {{"S", "T"}}},
      {"one with its target id",
       {&tOld},
       {"S", "T"},
       {"insert source S", "insert target T", "remove target T", "let go S2/T", "insert target T"},
       {{"S", "T"}}},
      {"one with each",
       {&sOld, &tOld},
       {"S", "T"},
       {"insert source S", "remove source S", "let go S/T1", "insert source S", "insert target T", "remove target T",
        "let go S2/T", "insert target T"},
       {{"S", "T"}}},
      // Once let go by its source id, it is no longer held by its target id.
      {"one with both",
       {&both},
       {"S3", "T3"},
       {"insert source S3", "remove source S3", "let go S3/T3", "insert source S3", "insert target T3"},
       {{"S3", "T3"}}},
  };
  for (const auto& c : cases) {
    // No insertion fails here and the form matters only after a failure, so both forms must give
    // the same log.
    for (const PlacingForm form : {PlacingForm::kStore, PlacingForm::kReader}) {
      SCOPED_TRACE(std::string(c.kind) + (form == PlacingForm::kStore ? ", store" : ", reader"));
      LoggingIndexes indexes;
      // Fills the maps directly rather than through Insert, so the log holds nothing but the calls
      // PlaceRecord makes.
      for (Record* held : c.held) {
        indexes.bySource[held->source] = held;
        indexes.byTarget[held->target] = held;
      }
      Record placed = c.placed;
      EXPECT_TRUE(PlaceRecord(indexes, &placed, form));
      EXPECT_EQ(indexes.log, c.log);
      std::map<std::string, std::string> sourceToTarget;
      // Turned into text to compare by content; a tOld left behind would show as a second entry,
      // S2 to T.
      for (const auto& [source, record] : indexes.bySource) sourceToTarget[source] = record->target;
      EXPECT_EQ(sourceToTarget, c.sourceToTarget);
      // Stops the test here on an empty map, which begin() below must not be read from.
      ASSERT_EQ(indexes.byTarget.size(), 1u);
      // Compares addresses because in the case "one with both" the old and the new record have
      // equal texts.
      EXPECT_EQ(indexes.byTarget.begin()->second, &placed);
    }
  }
}

// The indexes start empty, so no key is ever taken. A -1 is not tried again: "failed" follows its
// insertion at once, with no removal between.
TEST(PlacingRuleTest, AStoreGivesUpAtTheFirstFailureTheReaderGoesOn) {
  const struct {
    const char* kind;
    bool failSource;
    bool failTarget;
    PlacingForm form;
    std::vector<std::string> log;
  } cases[] = {
      {"store, source fails", true, false, PlacingForm::kStore, {"insert source S", "failed source"}},
      {"reader, source fails",
       true,
       false,
       PlacingForm::kReader,
       {"insert source S", "failed source", "insert target T"}},
      {"store, target fails",
       false,
       true,
       PlacingForm::kStore,
       {"insert source S", "insert target T", "failed target"}},
      {"reader, both fail",
       true,
       true,
       PlacingForm::kReader,
       {"insert source S", "failed source", "insert target T", "failed target"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    LoggingIndexes indexes;
    indexes.failSource = c.failSource;
    indexes.failTarget = c.failTarget;
    Record placed{"S", "T"};
    // False even when the reader's record got into the target index, since one failed insertion is
    // enough.
    EXPECT_FALSE(PlaceRecord(indexes, &placed, c.form));
    EXPECT_EQ(indexes.log, c.log);
  }
}

}  // namespace
