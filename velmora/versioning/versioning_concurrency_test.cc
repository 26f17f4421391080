// SPDX-License-Identifier: Apache-2.0
// Tests of exchanges of one table by several processes at once: each exchange waits for the one
// before it and reads what it wrote, so no exchange's records are lost; one that waits too long
// is refused, writes nothing over the other's table and says so; and the table of an exchange
// that is still alive is never taken for the debris of a dead one.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "velmora/versioning/internal/table_exchange.h"
#include "velmora/versioning/versioning_mapping.h"
#include "velmora/versioning/versioning_testing.h"

namespace {

using versioning_testing::LineOf;
using versioning_testing::VersioningTableTest;

const char kName[] = "shared";

std::string Numbered(const char* prefix, int value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%s%08d", prefix, value);
  return text;
}

// The generation every record of the table in memory holds, or -1 when they differ or any of
// records is missing.
int WholeGeneration(ORVMOVRVersioningMapping* mapping, int records) {
  ORVUnicodeString target;
  int generation = -1;
  for (int i = 0; i < records; ++i) {
    if (mapping->LocateInputElementInVersioningTable(Numbered("S", i).c_str(), "", target) == E_FAIL) return -1;
    const std::string text = target.ConvertToChar();
    const int found = std::stoi(text.substr(text.size() - 8));
    if (i > 0 && found != generation) return -1;
    generation = found;
  }
  return generation;
}

// One exchange that adds one to the table's generation: read, store every record anew, write.
// False when the table read was not whole or the close did not write it.
bool AdvanceOneGeneration(int records) {
  ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
  ORVUnicodeString type("");
  const HRESULT read = mapping->CreateVersioningTable(kName, type);
  const int generation = read == 0 ? WholeGeneration(mapping, records) : read == ENOENT ? 0 : -1;
  if (generation < 0) return false;
  const std::string next = Numbered("G", generation + 1);
  ORVUnicodeString target;
  for (int i = 0; i < records; ++i) {
    // Found outdated (or not at all): the store is taken.
    mapping->LocateInputElementInVersioningTable(Numbered("S", i).c_str(), next.c_str(), target);
    mapping->StoreElementInVersioningTable(Numbered("S", i).c_str(), next.c_str(),
                                           (Numbered("T", i) + "-" + next).c_str());
  }
  mapping->CloseVersioningTable(kName, 0);
  return mapping->GetLastCloseResult() == S_OK;
}

// Starts a process that runs body and ends with its result (0 for true).
template <class Body>
pid_t Start(Body body) {
  const pid_t child = fork();
  if (child == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(2);
    _exit(body() ? 0 : 1);
  }
  return child;
}

bool EndedWell(pid_t child) {
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class ConcurrencyTest : public VersioningTableTest {};

// Three processes each run their exchanges of one table at once; every exchange read the table
// whole and wrote it back, and the last generation counts every exchange of all of them.
TEST_F(ConcurrencyTest, ExchangesOfOneTableTakeTurnsAndLoseNothing) {
  constexpr int kProcesses = 3;
  constexpr int kExchanges = 40;
  constexpr int kRecords = 2000;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    children.push_back(Start([] {
      for (int i = 0; i < kExchanges; ++i) {
        if (!AdvanceOneGeneration(kRecords)) return false;
      }
      return true;
    }));
  }
  for (const pid_t child : children) EXPECT_TRUE(EndedWell(child));
  ASSERT_EQ(0, Read(kName));
  EXPECT_EQ(kProcesses * kExchanges, WholeGeneration(mapping_, kRecords));
  Close(kName);
  EXPECT_EQ((std::vector<std::string>{"shared.txt"}), Tree());
}

// An exchange holds the table (it has read it and not yet closed); another waits for it, gives
// up, is refused, and leaves the table and the living exchange's recovery file alone. Once the
// first exchange is killed, its recovery file is the next exchange's table.
TEST_F(ConcurrencyTest, ExchangeThatWaitsTooLongIsRefusedAndWritesNothing) {
  WriteFile("shared.txt", LineOf({"S", "D1", "T1"}));
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  const pid_t holder = fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(2);
    ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
    ORVUnicodeString type("");
    const char read = mapping->CreateVersioningTable(kName, type) == 0 ? 'y' : 'n';
    if (write(ready[1], &read, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char read = 0;
  ASSERT_EQ(1, ::read(ready[0], &read, 1));
  ASSERT_EQ('y', read);
  Store({"U", "D2", "TU"});
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(EBUSY, Read(kName));
  EXPECT_GE(std::chrono::steady_clock::now() - started, velmora::versioning::kLockWait);
  Close(kName);
  EXPECT_EQ(EBUSY, mapping_->GetLastCloseErrno());
  EXPECT_EQ((std::vector<std::string>{"shared.txt.recovery"}), Tree());
  EXPECT_EQ(LineOf({"S", "D1", "T1"}), ReadFile("shared.txt.recovery"));

  kill(holder, SIGKILL);
  waitpid(holder, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  EXPECT_EQ(0, Read(kName));
  EXPECT_TRUE(Holds({"S", "D1", "T1"}));
}

// Exchanges killed while they write thousands of per-element files leave temporary files; the
// next per-element close of the table removes every one of them, whichever element names it
// writes itself.
TEST_F(ConcurrencyTest, KilledPerElementWritesLeaveNoTemporaryAfterTheNextClose) {
  constexpr int kRecords = 3000;
  int leftBehind = 0;
  for (int kill = 0; kill < 10; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const pid_t writer = Start([] {
      ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
      for (int i = 0; i < kRecords; ++i) {
        mapping->StoreElementInVersioningTable(Numbered("S", i).c_str(), "D", Numbered("T", i).c_str());
      }
      for (;;) mapping->CloseVersioningTable("P", 1);
      return true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + 7 * kill));
    ::kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    for (const std::string& name : Tree()) leftBehind += name.find(".tmp") != std::string::npos ? 1 : 0;

    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    Store({"Z", "D", "TZ"});
    Close("P", 1);
    EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
    for (const std::string& name : Tree()) EXPECT_EQ(std::string::npos, name.find(".tmp")) << name;
  }
  // The kills fell while temporaries were there, or the test shows nothing.
  EXPECT_GT(leftBehind, 0);
}

}  // namespace
#endif  // !_WIN32
