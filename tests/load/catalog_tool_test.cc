// `velmora catalog`, run as a user runs it: every line it prints against the catalogue as the
// exchange contracts define it, place by place.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/load/program_run.h"
#include "velmora/interfaces/catalogue_testing.h"

namespace {

// Runs the tool as a separate process, parses the lines it prints and compares them with a table
// built from the expected interfaces and ties. RunCatalog gives the exit code and the output split
// into lines, and Parse turns a data line into an Entry. The place number joins the two sides,
// being both the index in the table and the index of the line.
std::vector<std::string> RunCatalog(int& exitCode) {
  const program_run::Result run = program_run::Run(VELMORA_TOOL_PATH, {"catalog"});
  exitCode = run.exitCode;
  std::vector<std::string> lines;
  std::istringstream stream(run.output);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

struct Entry {
  int place = 0;
  std::string kind;
  std::string name;
  std::string iid;
};

// A data line: place, kind, the name (for a tie "class -> interface"), the IID.
Entry Parse(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  Entry entry;
  // A line that is too short gives place 0, which matches no expected place from 1 to 67.
  if (words.size() < 4) return entry;
  entry.place = std::stoi(words[0]);
  entry.kind = words[1];
  entry.iid = words.back();
  // Joins the words between the kind and the IID with single spaces, so a tie's "A", "->" and "B"
  // become "A -> B".
  for (std::size_t i = 2; i + 1 < words.size(); ++i) entry.name += (i > 2 ? " " : "") + words[i];
  return entry;
}

TEST(CatalogCommand, PrintsEveryRegistrationInPlaceOrder) {
  int exitCode = -1;
  const std::vector<std::string> lines = RunCatalog(exitCode);
  EXPECT_EQ(exitCode, 0);
  ASSERT_EQ(lines.size(), 69u);  // a heading, 67 entries, a summary

  std::vector<Entry> expected(68);
  for (const auto& interface : catalogue_testing::ExpectedInterfaces()) {
    expected[static_cast<std::size_t>(interface.place)] =
        Entry{interface.place, "iface", interface.name, interface.iid};
  }
  for (const auto& tie : catalogue_testing::ExpectedTies()) {
    expected[static_cast<std::size_t>(tie.place)] =
        Entry{tie.place, "tie", std::string(tie.className) + " -> ORVIExchangeEffectivityElement",
              "{1D321DA1-F3AE-41AC-8A54-D110D0579EF7}"};
  }
  for (int place = 1; place <= 67; ++place) {
    SCOPED_TRACE(lines[static_cast<std::size_t>(place)]);
    const Entry printed = Parse(lines[static_cast<std::size_t>(place)]);
    const Entry& want = expected[static_cast<std::size_t>(place)];
    EXPECT_EQ(printed.place, want.place);
    EXPECT_EQ(printed.kind, want.kind);
    EXPECT_EQ(printed.name, want.name);
    EXPECT_EQ(printed.iid, want.iid);
  }
  EXPECT_EQ(lines.back(), "67 registration functions run, 67 entries registered");
}

}  // namespace
