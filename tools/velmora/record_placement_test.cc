// SPDX-License-Identifier: Apache-2.0
// The placing rule over streamed records, against the rule written out plainly: with few ids and
// many repeats, every replacement path is taken (by source, by target, both at once, one record
// for both), and the index's removals shift the runs of colliding slots.
#include "tools/velmora/record_placement.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Plain {
  int line;
  std::string source;
  std::string target;
};

// The rule as stated: a record replaces every earlier kept one with its source id or target id.
std::vector<Plain> PlacePlainly(const std::vector<Plain>& records, std::vector<std::pair<int, int>>& replaced) {
  std::vector<Plain> kept;
  for (const Plain& record : records) {
    std::pair<int, int> lines{0, 0};
    std::vector<Plain> next;
    for (const Plain& old : kept) {
      const bool sameSource = old.source == record.source;
      const bool sameTarget = old.target == record.target;
      if (sameSource) lines.first = old.line;
      if (sameTarget) lines.second = old.line;
      if (!sameSource && !sameTarget) next.push_back(old);
    }
    next.push_back(record);
    kept.swap(next);
    replaced.push_back(lines);
  }
  return kept;
}

TEST(RecordPlacementTest, KeepsWhatThePlainRuleKeeps) {
  const struct {
    int records;
    int ids;
  } cases[] = {{50, 3}, {2000, 40}, {4000, 1000}, {4000, 6000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.records) + " records over " + std::to_string(c.ids) + " ids");
    std::mt19937 random(static_cast<unsigned>(c.records * 31 + c.ids));
    std::uniform_int_distribution<int> id(0, c.ids - 1);
    std::vector<Plain> records;
    for (int line = 1; line <= c.records; ++line) {
      records.push_back({line, "s" + std::to_string(id(random)), "t" + std::to_string(id(random))});
    }
    std::vector<std::pair<int, int>> expectedReplaced;
    const std::vector<Plain> expected = PlacePlainly(records, expectedReplaced);

    velmora_tool::PlacedRecords placed;
    for (std::size_t i = 0; i < records.size(); ++i) {
      const auto replaced = placed.Place(records[i].line, records[i].source, "2024-03-01", records[i].target);
      ASSERT_EQ(replaced.sameSource, expectedReplaced[i].first) << "line " << records[i].line;
      ASSERT_EQ(replaced.sameTarget, expectedReplaced[i].second) << "line " << records[i].line;
    }
    std::vector<int> keptLines;
    placed.ForEach([&](const velmora_tool::PlacedRecord& record) { keptLines.push_back(record.line()); });
    ASSERT_EQ(placed.size(), expected.size());
    ASSERT_EQ(keptLines.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(keptLines[i], expected[i].line);
      const velmora_tool::PlacedRecord* bySource = placed.WithSource(expected[i].source);
      const velmora_tool::PlacedRecord* byTarget = placed.WithTarget(expected[i].target);
      ASSERT_NE(bySource, nullptr);
      EXPECT_EQ(bySource, byTarget);
      EXPECT_EQ(bySource->line(), expected[i].line);
      EXPECT_EQ(bySource->targetId(), expected[i].target);
      EXPECT_EQ(bySource->date(), "2024-03-01");
    }
  }
}

TEST(RecordPlacementTest, CountsTheRepresentationRecordsKept) {
  velmora_tool::PlacedRecords placed;
  placed.Place(1, "REP:SOURCE:k1", "0000000000", "wall-01");
  placed.Place(2, "wall-01", "2024-03-01", "t1");
  placed.Place(3, "REP:TARGET:k1", "0000000000", "rep-1");
  EXPECT_EQ(placed.representations(), 2u);
  // Replaced by an element record with its target id.
  placed.Place(4, "wall-02", "2024-03-01", "rep-1");
  EXPECT_EQ(placed.representations(), 1u);
  EXPECT_EQ(placed.size(), 3u);
  EXPECT_EQ(placed.WithSource("REP:TARGET:k1"), nullptr);
}

}  // namespace
