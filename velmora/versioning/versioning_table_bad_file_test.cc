// SPDX-License-Identifier: Apache-2.0
// Tests of the versioning table file against odd directories: links planted at the names the
// writer uses, files that cannot be opened or read, reads that fail part-way, FIFOs, devices,
// folders at the final name, names the system refuses, writes that fail, overlong lines. Each
// is one row of a table: what is planted, what the exchange does, and what it must leave.
#if defined(__linux__)
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "velmora/versioning/records/line_reader.h"
#include "velmora/versioning/versioning_mapping.h"
#include "velmora/versioning/versioning_testing.h"

// A disk that fails part-way through a file. The module reads its files with the system's read,
// which the definition below stands in front of: it passes every call on, until a test sets a
// byte budget; once that is spent, the next read fails with EIO.
namespace read_fault {
long budget = -1;  // bytes still readable; -1 for no fault
}  // namespace read_fault

extern "C" ssize_t read(int fd, void* buffer, size_t size) {
  using Read = ssize_t (*)(int, void*, size_t);
  static const Read real = reinterpret_cast<Read>(dlsym(RTLD_NEXT, "read"));
  if (read_fault::budget < 0) return real(fd, buffer, size);
  if (read_fault::budget == 0) {
    errno = EIO;
    return -1;
  }
  const ssize_t count = real(fd, buffer, std::min<size_t>(size, static_cast<size_t>(read_fault::budget)));
  if (count > 0) read_fault::budget -= count;
  return count;
}

namespace {

using versioning_testing::LineOf;
using versioning_testing::Record;
using versioning_testing::VersioningTableTest;

// What the exchange does after the planting.
enum class Step { kRead, kClose, kClosePerElement, kReadThenClose };

struct BadFileCase {
  const char* name;
  // Plants the odd files; root is the test's directory, the table directory is root + "/t".
  void (*plant)(const std::string& root);
  std::vector<Record> stored;  // stored before the step
  Step step;
  std::string tableName;
  bool readFails;            // a read gives a non-zero result
  std::vector<Record> held;  // records in the table after the step
  // Every entry under root afterwards, sorted, and the bytes of some of them.
  std::vector<std::string> tree;
  std::vector<std::pair<std::string, std::string>> contents;
  // When not 0, files may not grow past this many bytes during the step.
  rlim_t fileSizeLimit = 0;
};

void PrintTo(const BadFileCase& c, std::ostream* out) { *out << c.name; }

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

const std::string kThreeLines = "S1    D1    T1\nS2    D2    T2\nS3    D3    T3\n";
const std::string kLongName(300, 'n');

std::vector<BadFileCase> Cases() {
  const std::size_t limit = velmora::versioning::kMaxLineLength;
  const std::string atTheLimit = "Y    D    " + std::string(limit - 10, 'y');
  return {
      {"LinkAtTheTemporaryName",
       [](const std::string& root) {
         Write(root + "/victim.txt", "precious\n");
         std::filesystem::create_symlink(root + "/victim.txt", root + "/t/table.txt.tmp");
       },
       {{"S", "D", "T"}},
       Step::kClose,
       "table",
       false,
       {{"S", "D", "T"}},
       {"t", "t/table.txt", "t/table.txt.tmp", "victim.txt"},
       {{"victim.txt", "precious\n"}, {"t/table.txt", LineOf({"S", "D", "T"})}}},
      {"LinkAtTheFinalName",
       [](const std::string& root) {
         Write(root + "/victim.txt", "precious\n");
         std::filesystem::create_symlink(root + "/victim.txt", root + "/t/table.txt");
       },
       {{"S", "D", "T"}},
       Step::kClose,
       "table",
       false,
       {{"S", "D", "T"}},
       {"t", "t/table.txt", "victim.txt"},
       {{"victim.txt", "precious\n"}, {"t/table.txt", LineOf({"S", "D", "T"})}}},
      {"ReadFailsPartWay",
       [](const std::string& root) {
         Write(root + "/t/table.txt", kThreeLines);
         read_fault::budget = 30;  // the first two lines, 15 bytes each
       },
       {},
       Step::kRead,
       "table",
       true,
       {{"S1", "D1", "T1"}, {"S2", "D2", "T2"}},
       {"t", "t/table.txt"},
       {{"t/table.txt", kThreeLines}}},
      // Links planted at the table file or its recovery file lead to a file of someone else's:
      // nothing is read through them, the close writes nothing over them, the link stays.
      {"LinkAtTheTableFile",
       [](const std::string& root) {
         Write(root + "/victim.txt", "S    D    secret\n");
         std::filesystem::create_symlink(root + "/victim.txt", root + "/t/table.txt");
       },
       {},
       Step::kReadThenClose,
       "table",
       true,
       {},
       {"t", "t/table.txt", "victim.txt"},
       {{"victim.txt", "S    D    secret\n"}}},
      {"LinkAtTheRecoveryFile",
       [](const std::string& root) {
         Write(root + "/victim.txt", "S    D    secret\n");
         std::filesystem::create_symlink(root + "/victim.txt", root + "/t/table.txt.recovery");
       },
       {},
       Step::kReadThenClose,
       "table",
       true,
       {},
       {"t", "t/table.txt.recovery", "victim.txt"},
       {{"victim.txt", "S    D    secret\n"}}},
      {"HardLinkAtTheTableFile",
       [](const std::string& root) {
         Write(root + "/victim.txt", "S    D    secret\n");
         std::filesystem::create_hard_link(root + "/victim.txt", root + "/t/table.txt");
       },
       {},
       Step::kReadThenClose,
       "table",
       true,
       {},
       {"t", "t/table.txt", "victim.txt"},
       {{"victim.txt", "S    D    secret\n"}}},
      {"HardLinkAtTheRecoveryFile",
       [](const std::string& root) {
         Write(root + "/victim.txt", "S    D    secret\n");
         std::filesystem::create_hard_link(root + "/victim.txt", root + "/t/table.txt.recovery");
       },
       {},
       Step::kReadThenClose,
       "table",
       true,
       {},
       {"t", "t/table.txt.recovery", "victim.txt"},
       {{"victim.txt", "S    D    secret\n"}}},
      // The read stopped after two records: the close writes nothing over the whole file.
      {"ReadFailsPartWayThenClose",
       [](const std::string& root) {
         Write(root + "/t/table.txt", kThreeLines);
         read_fault::budget = 30;
       },
       {},
       Step::kReadThenClose,
       "table",
       true,
       {{"S1", "D1", "T1"}, {"S2", "D2", "T2"}},
       {"t", "t/table.txt"},
       {{"t/table.txt", kThreeLines}}},
      {"FileThatCannotBeOpened",
       [](const std::string& root) { std::filesystem::create_symlink("table.txt", root + "/t/table.txt"); },
       {{"K", "DK", "TK"}},
       Step::kRead,
       "table",
       true,
       {{"K", "DK", "TK"}},
       {"t", "t/table.txt"},
       {}},
      {"FileWhoseFirstReadFails",
       [](const std::string& root) { std::filesystem::create_symlink("/proc/self/mem", root + "/t/table.txt"); },
       {{"K", "DK", "TK"}},
       Step::kRead,
       "table",
       true,
       {{"K", "DK", "TK"}},
       {"t", "t/table.txt"},
       {}},
      {"FifoAtTheTablePath",
       [](const std::string& root) { mkfifo((root + "/t/table.txt").c_str(), 0600); },
       {{"K", "DK", "TK"}},
       Step::kRead,
       "table",
       true,
       {{"K", "DK", "TK"}},
       {"t", "t/table.txt"},
       {}},
      {"LinkToDevZero",
       [](const std::string& root) { std::filesystem::create_symlink("/dev/zero", root + "/t/table.txt"); },
       {},
       Step::kRead,
       "table",
       true,
       {},
       {"t", "t/table.txt"},
       {}},
      {"FolderAtTheTablePath",
       [](const std::string& root) { std::filesystem::create_directory(root + "/t/table.txt"); },
       {},
       Step::kRead,
       "table",
       true,
       {},
       {"t", "t/table.txt"},
       {}},
      {"FolderAtTheFinalName",
       [](const std::string& root) { std::filesystem::create_directory(root + "/t/table.txt"); },
       {{"S", "D", "T"}},
       Step::kClose,
       "table",
       false,
       {{"S", "D", "T"}},
       {"t", "t/table.txt"},
       {}},
      {"FinalNameTooLong",
       [](const std::string&) {},
       {{"S", "D", "T"}},
       Step::kClose,
       kLongName,
       false,
       {{"S", "D", "T"}},
       {"t"},
       {}},
      {"PerElementNameTooLong",
       [](const std::string&) {},
       {{kLongName, "D", "T"}, {"ok", "D2", "T2"}},
       Step::kClosePerElement,
       "N",
       false,
       {{kLongName, "D", "T"}, {"ok", "D2", "T2"}},
       {"t", "t/Nok.txt"},
       {{"t/Nok.txt", LineOf({"ok", "D2", "T2"})}}},
      {"WriteThatFails",
       [](const std::string& root) {
         Write(root + "/t/table.txt", "old    D    T\n");
         Write(root + "/t/table.txt.recovery", "older    D    T\n");
         // Files may not grow past 8 bytes while the table is written (see BadFileTest).
         signal(SIGXFSZ, SIG_IGN);
       },
       {{"S-of-a-long-line", "D", "T"}},
       Step::kClose,
       "table",
       false,
       {{"S-of-a-long-line", "D", "T"}},
       {"t", "t/table.txt", "t/table.txt.recovery"},
       {{"t/table.txt", "old    D    T\n"}, {"t/table.txt.recovery", "older    D    T\n"}},
       8},
      {"LineLongerThanTheLimit",
       [](const std::string& root) {
         const std::size_t limit = velmora::versioning::kMaxLineLength;
         Write(root + "/t/table.txt", "A    B    C\nX    D    " + std::string(limit - 9, 'x') + "\nY    D    " +
                                          std::string(limit - 10, 'y') + "\nS2    D2    T2\n");
       },
       {},
       Step::kRead,
       "table",
       false,
       {{"A", "B", "C"}, {"Y", "D", atTheLimit.substr(10)}, {"S2", "D2", "T2"}},
       {"t", "t/table.txt.recovery"},
       {}},
  };
}

class BadFileTest : public VersioningTableTest, public ::testing::WithParamInterface<BadFileCase> {
 protected:
  void SetUp() override {
    VersioningTableTest::SetUp();
    ASSERT_TRUE(std::filesystem::create_directory(PathOf("t")));
    ASSERT_TRUE(versioning_testing::SetEnvironment("ORVTemp", PathOf("t").c_str()));
  }
  void TearDown() override {
    read_fault::budget = -1;
    VersioningTableTest::TearDown();
  }

  HRESULT closeResult_ = S_OK;

  // Runs the step under the case's file size limit.
  HRESULT RunStep(const BadFileCase& c) {
    struct rlimit before;
    getrlimit(RLIMIT_FSIZE, &before);
    if (c.fileSizeLimit != 0) {
      struct rlimit limited = before;
      limited.rlim_cur = c.fileSizeLimit;
      setrlimit(RLIMIT_FSIZE, &limited);
    }
    HRESULT result = S_OK;
    switch (c.step) {
      case Step::kRead:
        result = Read(c.tableName);
        break;
      case Step::kClose:
        Close(c.tableName);
        break;
      case Step::kClosePerElement:
        Close(c.tableName, 1);
        break;
      case Step::kReadThenClose:
        result = Read(c.tableName);
        read_fault::budget = -1;
        Close(c.tableName);
        closeResult_ = mapping_->GetLastCloseErrno();
        break;
    }
    read_fault::budget = -1;
    setrlimit(RLIMIT_FSIZE, &before);
    return result;
  }
};

TEST_P(BadFileTest, LeavesNothingLostAndNothingWrittenElsewhere) {
  const BadFileCase& c = GetParam();
  c.plant(directory_);
  StoreAll(c.stored);
  const HRESULT result = RunStep(c);
  if (c.step == Step::kRead || c.step == Step::kReadThenClose) {
    EXPECT_EQ(c.readFails, result != 0) << "result " << result;
  }
  // A close after a failed read writes nothing and reports the read's failure.
  if (c.step == Step::kReadThenClose) {
    EXPECT_EQ(c.readFails ? result : S_OK, closeResult_);
  }
  std::vector<std::string> held;
  for (const Record& record : c.held) held.push_back(record.source);
  EXPECT_EQ(held, SourceIds());
  for (const Record& record : c.held) EXPECT_TRUE(Holds(record));
  EXPECT_EQ(c.tree, Tree());
  for (const auto& file : c.contents) EXPECT_EQ(file.second, ReadFile(file.first)) << file.first;
  // The table file, whatever was planted there before, is never a link after a write.
  if ((c.step == Step::kClose || c.step == Step::kClosePerElement) &&
      std::filesystem::is_regular_file(PathOf("t/table.txt"))) {
    EXPECT_FALSE(std::filesystem::is_symlink(PathOf("t/table.txt")));
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, BadFileTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<BadFileCase>& info) { return info.param.name; });

}  // namespace
#endif  // __linux__
