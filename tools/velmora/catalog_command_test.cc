// SPDX-License-Identifier: Apache-2.0
// `velmora catalog`, run as a user runs it: every entry it prints, in text and in JSON, against
// the catalogue as the exchange contracts define it, place by place.
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "tools/velmora/tool_testing.h"
#include "velmora/interfaces/catalogue_testing.h"

namespace {

using tool_testing::ToolRun;
using tool_testing::ToolTest;

// Both tests run the tool, turn its output back into Entry values and compare them with one
// expected list built from the catalogue tables. Text goes through ParseLine, while JSON fields
// are read by key. Comparing whole entries ties each name and IID to its place, so a swap of two
// lines fails as well.
struct Entry {
  int place = 0;
  std::string kind;
  std::string name;
  std::string iid;

  bool operator==(const Entry& other) const {
    return place == other.place && kind == other.kind && name == other.name && iid == other.iid;
  }
};

// GoogleTest finds this through the argument's namespace and uses it to show both entries when a
// comparison fails.
void PrintTo(const Entry& entry, std::ostream* out) {
  *out << entry.place << " " << entry.kind << " " << entry.name << " " << entry.iid;
}

// The 67 entries the module registers, in place order.
std::vector<Entry> ExpectedEntries() {
  // Slots are filled by place, so the order of the two tables does not matter. A place that
  // neither table names keeps place 0 and matches no printed entry.
  std::vector<Entry> expected(67);
  for (const auto& interface : catalogue_testing::ExpectedInterfaces()) {
    expected[static_cast<std::size_t>(interface.place - 1)] =
        Entry{interface.place, "iface", interface.name, interface.iid};
  }
  for (const auto& tie : catalogue_testing::ExpectedTies()) {
    expected[static_cast<std::size_t>(tie.place - 1)] =
        Entry{tie.place, "tie", std::string(tie.className) + " -> ORVIExchangeEffectivityElement",
              "{1D321DA1-F3AE-41AC-8A54-D110D0579EF7}"};
  }
  return expected;
}

// A text line: place, kind, the name (for a tie "class -> interface"), the IID.
Entry ParseLine(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  Entry entry;
  // A line too short to hold all four columns gives a default entry, whose place 0 fails the
  // comparison.
  if (words.size() < 4) return entry;
  entry.place = std::stoi(words[0]);
  entry.kind = words[1];
  entry.iid = words.back();
  // For "12 tie A -> B {IID}" the words at 2 to 4 are joined into "A -> B"; single spaces replace
  // the column padding.
  for (std::size_t i = 2; i + 1 < words.size(); ++i) entry.name += (i > 2 ? " " : "") + words[i];
  return entry;
}

class CatalogCommandTest : public ToolTest {};

TEST_F(CatalogCommandTest, TextPrintsEveryRegistrationInPlaceOrder) {
  const ToolRun run = Run({"catalog"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  std::vector<std::string> lines;
  std::istringstream stream(run.out);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  // Asserted rather than expected, because the loop below indexes lines by the expected count.
  ASSERT_EQ(lines.size(), 69u);  // a heading, 67 entries, a summary
  // The first two columns and their gaps take 5 + 2 + 8 + 2 = 17 characters, so 20 reach three
  // letters into the third heading.
  EXPECT_EQ(lines.front().substr(0, 20), "Place  Kind      Cla");
  const std::vector<Entry> expected = ExpectedEntries();
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(ParseLine(lines[i + 1]), expected[i]) << lines[i + 1];
  EXPECT_EQ(lines.back(), "67 registration functions run, 67 entries registered");
}

TEST_F(CatalogCommandTest, JsonHoldsTheSameEntries) {
  const ToolRun run = Run({"catalog", "--format", "json"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  const nlohmann::json document = nlohmann::json::parse(run.out);
  EXPECT_EQ(document.at("functions_run"), 67);
  const std::vector<Entry> expected = ExpectedEntries();
  ASSERT_EQ(document.at("entries").size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const nlohmann::json& entry = document.at("entries").at(i);
    // The extra parentheses keep the macro from splitting its argument at the commas inside the
    // braces.
    EXPECT_EQ((Entry{entry.at("place"), entry.at("kind"), entry.at("name"), entry.at("iid")}), expected[i]);
  }
}

}  // namespace
