// SPDX-License-Identifier: Apache-2.0
// The versioning table survives a process killed at any moment of an exchange. A child process
// runs full exchanges over a large table (read, look up and store every element with a new
// generation, write back) and is killed with SIGKILL after a random delay, a few hundred times;
// every other time two such processes run exchanges of the same table at once.
// After each kill the next exchange must find the table of one generation, whole, no older than
// the last one seen, and once it has written the table back no temporary or recovery file may be
// left in the directory.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "velmora/versioning/versioning_mapping.h"
#include "velmora/versioning/versioning_testing.h"

namespace {

using versioning_testing::VersioningTableTest;

constexpr int kRecords = 5000;
constexpr int kKills = 300;
const char kName[] = "crash";

std::string Text(const char* prefix, int value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%s%08d", prefix, value);
  return text;
}
std::string SourceOf(int i) { return Text("S", i); }
std::string DateOf(int generation) { return Text("G", generation); }
std::string TargetOf(int i, int generation) { return Text("T", i) + "-" + DateOf(generation); }

// One exchange: read the table, look up every element, store it with the next generation when
// the table holds it (with generation 0 when it does not), write the table back. The table in
// memory afterwards is the one written.
void Exchange() {
  ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
  ORVUnicodeString type("MOVR_DSP_IFC");
  mapping->CreateVersioningTable(kName, type);
  ORVUnicodeString target;
  int generation = -1;
  if (mapping->LocateInputElementInVersioningTable(SourceOf(0).c_str(), "", target) != E_FAIL) {
    generation = std::stoi(std::string(target.ConvertToChar()).substr(target.GetLengthInChar() - 8));
  }
  const int next = generation + 1;
  for (int i = 0; i < kRecords; ++i) {
    mapping->LocateInputElementInVersioningTable(SourceOf(i).c_str(), DateOf(next).c_str(), target);
    mapping->StoreElementInVersioningTable(SourceOf(i).c_str(), DateOf(next).c_str(), TargetOf(i, next).c_str());
  }
  mapping->CloseVersioningTable(kName, 0);
}

class CrashTest : public VersioningTableTest {
 protected:
  // The generation of the table in memory when every record holds the same one, else -1.
  int WholeGeneration() {
    ORVUnicodeString target;
    if (mapping_->LocateInputElementInVersioningTable(SourceOf(0).c_str(), "", target) == E_FAIL) return -1;
    const int generation = std::stoi(std::string(target.ConvertToChar()).substr(target.GetLengthInChar() - 8));
    if (static_cast<int>(SourceIds().size()) != kRecords) return -1;
    for (int i = 0; i < kRecords; ++i) {
      if (!Holds({SourceOf(i), DateOf(generation), TargetOf(i, generation)})) return -1;
    }
    return generation;
  }

  // Runs exchanges in processes children of their own, count of them each or without end, all
  // on the same table at once, and kills them all after delay (none: waits for their end). The
  // status of the last child.
  static int RunExchanges(int count, std::chrono::microseconds delay, int children = 1) {
    std::vector<pid_t> started;
    for (int i = 0; i < children; ++i) {
      const pid_t child = fork();
      if (child < 0) return -1;
      if (child == 0) {
        // The count message of every write would fill the test's output.
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(2);
        for (int i = 0; count == 0 || i < count; ++i) Exchange();
        _exit(0);
      }
      started.push_back(child);
    }
    if (delay.count() > 0) {
      std::this_thread::sleep_for(delay);
      for (const pid_t child : started) kill(child, SIGKILL);
    }
    int status = 0;
    for (const pid_t child : started) waitpid(child, &status, 0);
    return status;
  }
};

TEST_F(CrashTest, KilledExchangesLeaveTheOldTableOrTheNewOneWhole) {
  ::testing::internal::CaptureStdout();
  Exchange();
  mapping_ = ORVMOVRVersioningMapping::GetInstance();
  ASSERT_EQ(0, WholeGeneration());
  // How long one exchange of a child takes, from its start to its end.
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(0, RunExchanges(1, std::chrono::microseconds(0)));
  const auto exchangeTime =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
  int seen = 1;

  // The delays cover a little more than one exchange, so kills fall in every phase of one.
  std::mt19937 random(20261224);
  std::uniform_int_distribution<long> delays(0, exchangeTime.count() * 3 / 2);
  int advanced = 0;
  int recoveryFound = 0;
  int temporaryFound = 0;
  int tableMissing = 0;
  for (int kill = 0; kill < kKills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    // Every other round, two exchanges of the table run at once, and both are killed.
    const int status = RunExchanges(0, std::chrono::microseconds(1 + delays(random)), 1 + kill % 2);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    bool recovery = false;
    bool temporary = false;
    bool table = false;
    for (const std::string& name : Tree()) {
      recovery = recovery || name == "crash.txt.recovery";
      temporary = temporary || name.find(".tmp") != std::string::npos;
      recovery = recovery || name.find(".recovery") != std::string::npos;
      table = table || name == "crash.txt";
    }
    recoveryFound += recovery ? 1 : 0;
    temporaryFound += temporary ? 1 : 0;
    tableMissing += table ? 0 : 1;

    // The next exchange reads the table whole, and writes it back.
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    ASSERT_EQ(0, Read(kName, "MOVR_DSP_IFC"));
    const int generation = WholeGeneration();
    ASSERT_GE(generation, seen) << "the table read is not one that was written whole";
    advanced += generation > seen ? 1 : 0;
    seen = generation;
    mapping_->CloseVersioningTable(kName, 0);
    ASSERT_EQ((std::vector<std::string>{"crash.txt"}), Tree()) << "files left over after a completed exchange";
  }
  ::testing::internal::GetCapturedStdout();
  std::cout << "crash test: " << kKills << " kills over " << kRecords << "-record exchanges of "
            << exchangeTime.count() / 1000 << " ms; found after the kill: the table advanced " << advanced
            << " times, a recovery file " << recoveryFound << " times, no table file " << tableMissing
            << " times, a temporary file " << temporaryFound << " times; last generation " << seen << "\n";
}

}  // namespace
#endif  // !_WIN32
