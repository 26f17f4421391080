// SPDX-License-Identifier: Apache-2.0
// Tests of the mapping's identifier index: every identifier of a pattern finds its own place and
// no other identifier finds one, whether the identifiers keep their own homes (dense runs,
// identifiers spread over the range) or pile up on few of them (a common stride, runs far apart)
// and make the index hash them.
#include "velmora/mapping/internal/id_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace {

using velmora::mapping::IdIndex;

struct Pattern {
  const char* name;
  std::vector<int> (*ids)();
  bool spreads;  // whether the pattern makes the index hash its identifiers
};

std::vector<int> Dense() {
  std::vector<int> ids;
  for (int id = 1; id <= 100000; ++id) ids.push_back(id);
  return ids;
}

std::vector<int> SpreadOverTheRange() {
  std::vector<int> ids;
  for (std::uint32_t i = 0; i < 100000; ++i) ids.push_back(static_cast<int>(i * 2654435761u));
  return ids;
}

std::vector<int> CommonStride() {
  std::vector<int> ids;
  for (int i = 0; i < 50000; ++i) ids.push_back(i * 4096);
  return ids;
}

// Two runs whose homes meet: the second one starts where the array wraps onto the first.
std::vector<int> RunsFarApart() {
  std::vector<int> ids;
  for (int id = 0; id < 20000; ++id) ids.push_back(id);
  for (int id = 0; id < 20000; ++id) ids.push_back((1 << 20) + id);
  return ids;
}

std::vector<int> NegativesAndBounds() {
  std::vector<int> ids = {0, -1, 2147483647, -2147483647 - 1, 1, -2};
  for (int id = -3; id > -3000; --id) ids.push_back(id);
  return ids;
}

const Pattern kPatterns[] = {
    {"dense", Dense, false},
    {"spread over the range", SpreadOverTheRange, false},
    {"common stride", CommonStride, true},
    {"runs far apart", RunsFarApart, true},
    {"negatives and bounds", NegativesAndBounds, false},
};

TEST(IdIndexTest, EveryIdentifierFindsItsOwnPlaceAndNoOtherFindsOne) {
  for (const Pattern& pattern : kPatterns) {
    SCOPED_TRACE(pattern.name);
    const std::vector<int> ids = pattern.ids();
    IdIndex index;
    EXPECT_EQ(IdIndex::kNone, index.Find(ids.front())) << "an empty index";
    for (std::size_t i = 0; i < ids.size(); ++i) {
      index.Add(ids[i], static_cast<std::uint32_t>(i));
      ASSERT_EQ(i, index.Find(ids[i])) << ids[i];
    }
    EXPECT_EQ(ids.size(), index.Size());
    EXPECT_EQ(pattern.spreads, index.Spread());
    // Through every growth and every move of the others, each kept its place.
    for (std::size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(i, index.Find(ids[i])) << ids[i];
    // Identifiers next to the stored ones, and ones that share their homes, find nothing.
    const std::unordered_set<int> stored(ids.begin(), ids.end());
    for (int id : ids) {
      for (const std::int64_t near : {std::int64_t{id} + 1, std::int64_t{id} - 1,
                                      std::int64_t{id} + static_cast<std::int64_t>(index.Capacity())}) {
        const int other = static_cast<int>(static_cast<std::uint32_t>(near));
        if (stored.count(other) == 0) {
          ASSERT_EQ(IdIndex::kNone, index.Find(other)) << other;
        }
      }
    }
    // Three quarters of the slots at most are taken.
    EXPECT_LE(4 * index.Size(), 3 * index.Capacity());
  }
}

}  // namespace
