// SPDX-License-Identifier: Apache-2.0
// Test fixture of the velmora tool: runs the built program as a user would (no shell between, the
// output streams kept apart), with a scratch directory for the files a test gives it.
#ifndef TOOLS_VELMORA_TOOL_TESTING_H_
#define TOOLS_VELMORA_TOOL_TESTING_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "tests/load/program_run.h"
#include "velmora/testing/scratch_testing.h"

namespace tool_testing {

struct ToolRun {
  int exitCode = -1;
  std::string out;
  std::string err;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

// The tool run with arguments, each passed as it is.
inline ToolRun RunTool(const std::vector<std::string>& arguments) {
  const program_run::Result result = program_run::Run(VELMORA_TOOL_PATH, arguments);
  return ToolRun{result.exitCode, result.output, result.errors};
}

// A scratch directory for the files a test gives the tool; File() names a file in it.
class ToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = scratch_testing::MakeTemporaryDirectory("velmora-tool");
    ASSERT_FALSE(directory_.empty());
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  std::string File(const std::string& name) const { return directory_ + "/" + name; }
  // Writes bytes to the file name and answers its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    WriteBytes(File(name), bytes);
    return File(name);
  }
  ToolRun Run(const std::vector<std::string>& arguments) const { return RunTool(arguments); }

  std::string directory_;
};

}  // namespace tool_testing

#endif  // TOOLS_VELMORA_TOOL_TESTING_H_
