// SPDX-License-Identifier: Apache-2.0
// Tests of the versioning table's own index by SourceID: after any mix of additions and
// removals (removals move the records after them back), every record held is found by its text,
// and no text of a record taken out or never added finds one.
#include "velmora/versioning/internal/source_lookup.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

using velmora::versioning::KeyHash;
using velmora::versioning::SourceLookup;

TEST(SourceLookupTest, AdditionsAndRemovalsKeepEveryHeldRecordFoundAndNoOther) {
  constexpr int kTexts = 3000;
  std::vector<IFCMappingData*> records;
  std::vector<std::string> texts;
  for (int i = 0; i < kTexts; ++i) {
    texts.push_back("S" + std::to_string(i));
    records.push_back(IFCMappingData::Create(texts.back(), "2024-05-01", "#" + std::to_string(i), nullptr));
  }
  SourceLookup lookup;
  EXPECT_EQ(nullptr, lookup.Find(texts[0], KeyHash(texts[0]))) << "an empty index";
  std::unordered_map<int, bool> held;
  std::mt19937 random(7);
  // Runs of additions and removals, the index growing through several sizes and kept crowded,
  // so that removals keep meeting runs of records that share or pass their homes.
  for (int step = 0; step < 40000; ++step) {
    const int i = static_cast<int>(random() % kTexts);
    const bool add = random() % 3 != 0;
    if (add && !held[i]) {
      lookup.MakeRoom();
      lookup.Add(records[i]);
      held[i] = true;
    } else if (!add && held[i]) {
      lookup.Remove(records[i]);
      held[i] = false;
    }
    if (step % 4000 == 0 || step == 39999) {
      for (int j = 0; j < kTexts; ++j) {
        ASSERT_EQ(held[j] ? records[j] : nullptr, lookup.Find(texts[j], KeyHash(texts[j]))) << step << " " << j;
      }
    }
  }
  // A record taken out twice, or never held, changes nothing.
  lookup.Remove(records[0]);
  lookup.Remove(records[0]);
  const std::string absent = "S" + std::to_string(kTexts);
  EXPECT_EQ(nullptr, lookup.Find(absent, KeyHash(absent)));
  // Same hash, other text: a text that differs only in length or in its bytes finds nothing.
  EXPECT_EQ(nullptr, lookup.Find("S1 ", KeyHash(texts[1])));
  for (IFCMappingData* record : records) IFCMappingData::Free(record);
}

}  // namespace
