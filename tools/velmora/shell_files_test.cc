// SPDX-License-Identifier: Apache-2.0
// The manual page and the bash completion installed with the tool: each names every command
// and option the tool's own help lists, and the completion offers what a user can type next.
#include <string>
#include <vector>

#include "tools/velmora/tool_testing.h"

namespace {

using tool_testing::ToolRun;
using tool_testing::ToolTest;

// Both files are installed for Unix-like systems, where man and bash read them.
#if !defined(_WIN32)
class ShellFilesTest : public ToolTest {};

const std::string kManual = std::string(VELMORA_TOOL_SOURCE_DIR) + "/velmora.1";
const std::string kCompletion = std::string(VELMORA_TOOL_SOURCE_DIR) + "/velmora.bash-completion";

// The entries of one section of a help text ("Options:", "Subcommands:"): each line's first
// word, "-h,--help" given as its two names.
std::vector<std::string> SectionEntries(const std::string& help, const std::string& section) {
  std::vector<std::string> entries;
  std::size_t at = help.find("\n" + section + "\n");
  if (at == std::string::npos) return entries;
  at += section.size() + 2;
  while (at < help.size() && help.compare(at, 2, "  ") == 0) {
    const std::size_t end = help.find('\n', at);
    const std::string line = help.substr(at, end - at);
    at = end == std::string::npos ? help.size() : end + 1;
    const std::size_t first = line.find_first_not_of(' ');
    if (first > 2) continue;  // a wrapped description
    std::string word = line.substr(first, line.find(' ', first) - first);
    for (std::size_t comma; (comma = word.find(',')) != std::string::npos; word = word.substr(comma + 1)) {
      entries.push_back(word.substr(0, comma));
    }
    entries.push_back(word);
  }
  return entries;
}

// In roff a "-" typed for the user is written "\-".
std::string AsRoff(const std::string& text) {
  std::string out;
  for (const char c : text) out += c == '-' ? std::string("\\-") : std::string(1, c);
  return out;
}

TEST_F(ShellFilesTest, ManualAndCompletionNameEveryCommandAndOption) {
  const std::string manual = tool_testing::ReadBytes(kManual);
  const std::string completion = tool_testing::ReadBytes(kCompletion);
  ASSERT_FALSE(manual.empty()) << kManual;
  ASSERT_FALSE(completion.empty()) << kCompletion;
  std::vector<std::vector<std::string>> commands = {{}};
  for (std::size_t i = 0; i < commands.size(); ++i) {
    std::vector<std::string> arguments = commands[i];
    arguments.push_back("--help");
    const ToolRun help = Run(arguments);
    ASSERT_EQ(help.exitCode, 0);
    for (const std::string& sub : SectionEntries(help.out, "Subcommands:")) {
      std::vector<std::string> deeper = commands[i];
      deeper.push_back(sub);
      commands.push_back(deeper);
      EXPECT_NE(manual.find(sub), std::string::npos) << "manual lacks command " << sub;
      EXPECT_NE(completion.find(sub), std::string::npos) << "completion lacks command " << sub;
    }
    for (const std::string& option : SectionEntries(help.out, "Options:")) {
      SCOPED_TRACE(testing::PrintToString(commands[i]));
      EXPECT_NE(manual.find(AsRoff(option)), std::string::npos) << "manual lacks option " << option;
      EXPECT_NE(completion.find(option), std::string::npos) << "completion lacks option " << option;
    }
  }
  // The tool, table and its three commands, and the other four.
  EXPECT_EQ(commands.size(), 9u);
}

// The completion run by bash as it completes a line: the words typed, the one being completed
// last.
TEST_F(ShellFilesTest, CompletionOffersWhatMayComeNext) {
  Write("table.txt", "");
  std::filesystem::create_directory(File("folder"));
  const struct {
    std::string typed;
    std::string offered;
  } cases[] = {
      {"velmora ''", "catalog report table demo help -h --help --version"},
      {"velmora ta", "table"},
      {"velmora table ''", "show check diff -h --help"},
      {"velmora table show --format ''", "text tsv json jsonl"},
      {"velmora table check --format ''", "text json jsonl"},
      {"velmora table diff --format js", "json jsonl"},
      {"velmora demo --format ''", "text json"},
      {"velmora table check -", "-h --help --format --ifc"},
      {"velmora demo --", "--help --format --keep"},
      {"velmora demo --keep fol", "folder"},
      {"velmora table diff ta", "table.txt"},
      // After "--" the words are the command's own: nothing is offered.
      {"velmora report -- ''", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string script = "cd '" + directory_ + "' && source '" + kCompletion + "' && COMP_WORDS=(" + c.typed +
                               ") && COMP_CWORD=$((${#COMP_WORDS[@]} - 1)) && _velmora && echo \"${COMPREPLY[*]}\"";
    const ToolRun run = tool_testing::RunProgram("/bin/bash", {"-c", script});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, c.offered + "\n");
  }
}
#endif

}  // namespace
