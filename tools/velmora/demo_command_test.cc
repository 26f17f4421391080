// SPDX-License-Identifier: Apache-2.0
// `velmora demo`, run as a user runs it: what each exchange found, the report on standard error,
// the two exported tables (kept with --keep) differing in exactly the elements the model changed,
// and nothing left behind in the temporary directory.
#include <stdlib.h>
#include <nlohmann/json.hpp>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tools/velmora/demo_model.h"
#include "tools/velmora/tool_testing.h"

namespace {

using tool_testing::ToolRun;
using tool_testing::ToolTest;
using velmora_tool::DemoElement;
using velmora_tool::DemoModel;

using Ids = std::set<std::string>;

const DemoElement* Find(const std::vector<DemoElement>& model, const std::string& sourceId) {
  for (const DemoElement& element : model) {
    if (sourceId == element.sourceId) return &element;
  }
  return nullptr;
}

// The lines of one exchange's element list: "  <status>  <source id> ...".
std::vector<std::string> ElementLines(const std::string& out, int exchange) {
  const std::string heading = "Exchange " + std::to_string(exchange) + ":";
  std::istringstream stream(out.substr(out.find(heading)));
  std::vector<std::string> lines;
  std::string line;
  std::getline(stream, line);
  while (std::getline(stream, line) && line.rfind("  ", 0) == 0) lines.push_back(line);
  return lines;
}

std::string StatusOf(const std::string& elementLine, const std::string& sourceId) {
  std::istringstream words(elementLine);
  std::string status;
  std::string id;
  words >> status >> id;
  return id == sourceId ? status : "";
}

class DemoCommandTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    temp_ = File("tmp");
    keep_ = File("keep");
    ASSERT_TRUE(std::filesystem::create_directory(temp_));
    ASSERT_TRUE(std::filesystem::create_directory(keep_));
    // The demo's own temporary directory goes under one the test can look into: the systems name
    // it by one of these variables.
    for (const char* name : kTemporaryVariables) {
      const char* earlier = getenv(name);
      earlier_.push_back(earlier != nullptr ? std::make_pair(true, std::string(earlier)) : std::make_pair(false, ""));
      ASSERT_TRUE(scratch_testing::SetEnvironment(name, temp_.c_str()));
    }
  }
  void TearDown() override {
    for (std::size_t i = 0; i < earlier_.size(); ++i) {
      scratch_testing::SetEnvironment(kTemporaryVariables[i], earlier_[i].first ? earlier_[i].second.c_str() : nullptr);
    }
    ToolTest::TearDown();
  }

  static constexpr const char* kTemporaryVariables[] = {"TMPDIR", "TMP", "TEMP"};
  std::string temp_;
  std::string keep_;
  std::vector<std::pair<bool, std::string>> earlier_;
};

TEST_F(DemoCommandTest, EachExchangeFindsWhatTheModelChanged) {
  const ToolRun run = Run({"demo"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err,
            "report: exchange 1 of velmora-demo: 0 unchanged, 0 outdated, 5 new, 0 removed\n"
            "report: exchange 2 of velmora-demo: 2 unchanged, 2 outdated, 1 new, 1 removed\n"
            "report status 1 (succeeded): 2 exchanges of velmora-demo [2]\n");

  // The first export finds an empty table; the second finds each element by what changed.
  const struct {
    int exchange;
    std::vector<std::pair<std::string, std::string>> statuses;
  } cases[] = {
      {1, {{"wall-01", "new"}, {"wall-02", "new"}, {"slab-01", "new"}, {"door-01", "new"}, {"window-01", "new"}}},
      {2,
       {{"wall-01", "unchanged"},
        {"wall-02", "outdated"},
        {"slab-01", "outdated"},
        {"window-01", "unchanged"},
        {"stair-01", "new"},
        {"door-01", "removed"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.exchange);
    const std::vector<std::string> lines = ElementLines(run.out, c.exchange);
    ASSERT_EQ(lines.size(), c.statuses.size() + 2);  // the elements, the counts, the mapping
    for (std::size_t i = 0; i < c.statuses.size(); ++i) {
      EXPECT_EQ(StatusOf(lines[i], c.statuses[i].first), c.statuses[i].second) << lines[i];
    }
  }
  // The effectivity of each element comes back through the applicative data mapping.
  EXPECT_NE(run.out.find("serials 150..199; a new target object"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("dates 2024-01-01..2025-06-30; was IfcSlab"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("6 entities mapped: #11 #12 #13 #15 #16 #17 (#13 is the old id of #17)"), std::string::npos);
}

TEST_F(DemoCommandTest, TheTwoExportsDifferInExactlyTheElementsTheModelChanged) {
  const ToolRun demo = Run({"demo", "--keep", keep_});
  ASSERT_EQ(demo.exitCode, 0) << demo.err;
  const std::string first = keep_ + "/velmora-demo-export-1.txt";
  const std::string second = keep_ + "/velmora-demo-export-2.txt";

  // What the model's two versions say must change, element by element.
  const std::vector<DemoElement>& before = DemoModel(1);
  const std::vector<DemoElement>& after = DemoModel(2);
  Ids added, removed, redated, retargeted;
  for (const DemoElement& element : after) {
    const DemoElement* old = Find(before, element.sourceId);
    if (old == nullptr) {
      added.insert(element.sourceId);
      continue;
    }
    if (std::string(old->date) != element.date) redated.insert(element.sourceId);
    if (element.formerType != nullptr) retargeted.insert(element.sourceId);
  }
  for (const DemoElement& element : before) {
    if (Find(after, element.sourceId) == nullptr) removed.insert(element.sourceId);
  }

  const ToolRun diff = Run({"table", "diff", "--format", "json", first, second});
  EXPECT_EQ(diff.exitCode, 1);  // slab-01 got a new target object
  const nlohmann::json changes = nlohmann::json::parse(diff.out);
  const auto ids = [&](const char* kind) {
    Ids found;
    for (const nlohmann::json& change : changes.at(kind)) found.insert(change.at("source_id").get<std::string>());
    return found;
  };
  EXPECT_EQ(ids("added"), added);
  EXPECT_EQ(ids("removed"), removed);
  EXPECT_EQ(ids("redated"), redated);
  EXPECT_EQ(ids("retargeted"), retargeted);

  // Both exports are sound IFC tables, and the demo showed the second through `table show`.
  for (const std::string& path : {first, second}) {
    SCOPED_TRACE(path);
    const ToolRun check = Run({"table", "check", "--ifc", path});
    EXPECT_EQ(check.exitCode, 0) << check.out;
  }
  const ToolRun show = Run({"table", "show", second});
  EXPECT_NE(demo.out.find(show.out), std::string::npos) << demo.out;
}

TEST_F(DemoCommandTest, LeavesNothingBehindInTheTemporaryDirectory) {
  const ToolRun run = Run({"demo"});
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(std::filesystem::is_empty(temp_));
}

// A --keep directory that cannot take the tables is found before the demo runs: nothing is
// exported, and the cause is named with exit 2.
TEST_F(DemoCommandTest, AKeepDirectoryThatCannotTakeTheTablesIsTroubleBeforeTheDemoRuns) {
  const std::string file = Write("a-file.txt", "not a directory\n");
  const struct {
    std::string keep;
    std::string cause;
  } cases[] = {
    {File("no-such-directory"), "No such file or directory"},
    {file, "Not a directory"},
#if defined(_WIN32)
    {file + "/below", "No such file or directory"},
#else
    {file + "/below", "Not a directory"},
#endif
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keep);
    const ToolRun run = Run({"demo", "--keep", c.keep});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "velmora demo: cannot keep the tables in " + c.keep + ": " + c.cause + "\n");
    EXPECT_TRUE(std::filesystem::is_empty(temp_));
  }
  // The check leaves a directory that can take them as it was.
  const ToolRun run = Run({"demo", "--keep", keep_});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(keep_)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, std::set<std::string>({"velmora-demo-export-1.txt", "velmora-demo-export-2.txt"}));
}

// Folder and file names in any script: the arguments, the temporary folder the demo makes and
// the files it reads and writes all keep their UTF-8 names (Windows takes them in UTF-16).
TEST_F(DemoCommandTest, WorksWithFoldersAndFilesNamedInAnyScript) {
  const std::string temp = File("tmp-\xC3\xBC\xE6\x97\xA5\xE6\x9C\xAC");
  const std::string keep = File("keep-\xC3\xA9t\xC3\xA9");
  ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path(temp)));
  ASSERT_TRUE(std::filesystem::create_directory(std::filesystem::u8path(keep)));
  for (const char* name : kTemporaryVariables) ASSERT_TRUE(scratch_testing::SetEnvironment(name, temp.c_str()));
  const ToolRun demo = Run({"demo", "--keep", keep});
  ASSERT_EQ(demo.exitCode, 0) << demo.err;
  EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::u8path(temp)));
  const std::string kept = keep + "/velmora-demo-export-2.txt";
  ASSERT_TRUE(std::filesystem::exists(std::filesystem::u8path(kept)));
  const ToolRun show = Run({"table", "show", "--format", "tsv", kept});
  EXPECT_EQ(show.exitCode, 0) << show.err;
  EXPECT_NE(show.out.find("\tstair-01\t"), std::string::npos) << show.out;
}

// The JSON form holds what the text form tells: each exchange's elements and counts, the table
// the second exchange wrote and the diff of the two exports; the module's own line about the
// records it writes goes to standard error, so standard output is JSON alone.
TEST_F(DemoCommandTest, JsonFormHoldsEachExchangeTheTableAndTheDiff) {
  const ToolRun run = Run({"demo", "--format", "json"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const nlohmann::json demo = nlohmann::json::parse(run.out);
  ASSERT_EQ(demo.at("exchanges").size(), 2u);
  const struct {
    int unchanged, outdated, added, removed;
    std::size_t elements;
  } counts[] = {{0, 0, 5, 0, 5}, {2, 2, 1, 1, 6}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i + 1);
    const nlohmann::json& exchange = demo.at("exchanges")[i];
    EXPECT_EQ(exchange.at("exchange"), i + 1);
    EXPECT_EQ(exchange.at("table_read"), i == 1);
    EXPECT_EQ(exchange.at("counts").at("unchanged"), counts[i].unchanged);
    EXPECT_EQ(exchange.at("counts").at("outdated"), counts[i].outdated);
    EXPECT_EQ(exchange.at("counts").at("new"), counts[i].added);
    EXPECT_EQ(exchange.at("counts").at("removed"), counts[i].removed);
    EXPECT_EQ(exchange.at("elements").size(), counts[i].elements);
  }
  EXPECT_EQ(demo.at("exchanges")[1].at("elements")[5].at("status"), "removed");
  EXPECT_EQ(demo.at("exchanges")[1].at("mapped_entities"), nlohmann::json({11, 12, 13, 15, 16, 17}));
  // The table holds the second export's elements; the diff tells the one that left and the one added.
  EXPECT_EQ(demo.at("table").at("records").size(), DemoModel(2).size());
  EXPECT_EQ(demo.at("diff").at("removed").size(), 1u);
  EXPECT_EQ(demo.at("diff").at("removed")[0].at("source_id"), "door-01");
  EXPECT_EQ(demo.at("diff").at("added").size(), 1u);
  EXPECT_EQ(demo.at("diff").at("added")[0].at("source_id"), "stair-01");
  EXPECT_NE(run.err.find("Nb ELEMS in the VERSIONING MAPPING TABLE"), std::string::npos) << run.err;
}

}  // namespace
