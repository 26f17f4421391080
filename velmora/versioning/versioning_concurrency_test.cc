// SPDX-License-Identifier: Apache-2.0
// Tests of exchanges of one table by several processes at once. A read takes no lock, so no
// exchange waits for another's conversion; a close takes the name's lock only while it writes,
// and a close that finds the table changed since its read writes the newer table with its own
// operations applied: every exchange that reports success keeps every record it stored. A lock
// held by someone else delays only a close, for a bounded time, which reports it; a lock file
// removed meanwhile loses nothing; a second user of a shared folder takes part in the same
// locks; and the temporaries of a close that was killed go with the next close.
#if !defined(_WIN32)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "velmora/testing/holder_testing.h"
#include "velmora/versioning/internal/table_exchange.h"
#include "velmora/versioning/records/table_paths.h"
#include "velmora/versioning/versioning_mapping.h"
#include "velmora/versioning/versioning_testing.h"

namespace {

using versioning_testing::LineOf;
using versioning_testing::VersioningTableTest;

const char kName[] = "shared";

using Clock = std::chrono::steady_clock;

std::string Numbered(const char* prefix, int value) {
  char text[32];
  std::snprintf(text, sizeof(text), "%s%08d", prefix, value);
  return text;
}

long long MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The generation every shared record of the table in memory holds, or -1 when they differ or
// any of records is missing.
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

// The source id of the record that only exchange `exchange` of process `process` stores.
std::string OwnId(int process, int exchange) {
  return Numbered(("P" + std::to_string(process) + "E").c_str(), exchange);
}

// One exchange that stores every shared record with the next generation and one record of its
// own: read, store, close. hold (after the read) stands for a long conversion. False when the
// table read was not whole or the close did not write it.
bool RunExchange(int records, const std::string& ownId, std::chrono::milliseconds hold = {}) {
  ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
  ORVUnicodeString type("");
  const HRESULT read = mapping->CreateVersioningTable(kName, type);
  const int generation = read == 0 ? WholeGeneration(mapping, records) : read == ENOENT ? 0 : -1;
  if (generation < 0) return false;
  std::this_thread::sleep_for(hold);
  const std::string next = Numbered("G", generation + 1);
  ORVUnicodeString target;
  for (int i = 0; i < records; ++i) {
    // Found outdated (or not at all): the store is taken.
    mapping->LocateInputElementInVersioningTable(Numbered("S", i).c_str(), next.c_str(), target);
    mapping->StoreElementInVersioningTable(Numbered("S", i).c_str(), next.c_str(),
                                           (Numbered("T", i) + "-" + next).c_str());
  }
  mapping->LocateInputElementInVersioningTable(ownId.c_str(), next.c_str(), target);
  if (mapping->StoreElementInVersioningTable(ownId.c_str(), "D", ("T" + ownId).c_str()) != S_OK) return false;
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

// Takes, on fd (a descriptor of the lock file, -1 for none), a lock of type (F_RDLCK, F_WRLCK) on
// the byte of the table file at tablePath, as anybody who can open the lock file could: true when
// taken.
bool LockNameByte(int fd, short type, const std::string& tablePath) {
  struct flock lock;
  std::memset(&lock, 0, sizeof(lock));
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(velmora::versioning::NameLockOffset(tablePath));
  lock.l_len = 1;
  return fd >= 0 && fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool EndedWell(pid_t child) {
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class ConcurrencyTest : public VersioningTableTest {
 protected:
  // True when the table file holds the record of each exchange of each process, and every shared
  // record of one generation.
  ::testing::AssertionResult HoldsEveryExchange(int processes, int exchanges, int records) {
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    if (Read(kName) != 0) return ::testing::AssertionFailure() << "no table";
    if (WholeGeneration(mapping_, records) < 1) return ::testing::AssertionFailure() << "shared records not whole";
    for (int p = 0; p < processes; ++p) {
      for (int e = 0; e < exchanges; ++e) {
        if (!HasSource(OwnId(p, e))) return ::testing::AssertionFailure() << OwnId(p, e) << " lost";
      }
    }
    return ::testing::AssertionSuccess();
  }
};

// Three processes each run their exchanges of one table at once: every exchange reports success,
// and the table afterwards holds the record that each of them stored alone.
TEST_F(ConcurrencyTest, ExchangesOfOneTableKeepEveryRecordOfEveryExchange) {
  constexpr int kProcesses = 3;
  constexpr int kExchanges = 40;
  constexpr int kRecords = 2000;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    children.push_back(Start([p] {
      for (int e = 0; e < kExchanges; ++e) {
        if (!RunExchange(kRecords, OwnId(p, e))) return false;
      }
      return true;
    }));
  }
  for (const pid_t child : children) EXPECT_TRUE(EndedWell(child));
  EXPECT_TRUE(HoldsEveryExchange(kProcesses, kExchanges, kRecords));
  Close(kName);
  EXPECT_EQ((std::vector<std::string>{"shared.txt"}), Tree());
}

// How long each of two long conversions holds the table between its read and its close: the
// environment variable VELMORA_TEST_HOLD_SECONDS, 3 s when it is not set, and never less than 32
// times one whole exchange of the table as this machine ran it just before (exchange), so that
// on a slow or loaded machine a read or a close still takes a small part of the hold.
std::chrono::milliseconds ConversionHold(long long exchange) {
  const char* value = std::getenv("VELMORA_TEST_HOLD_SECONDS");
  const double seconds = value != nullptr ? std::atof(value) : 3.0;
  return std::chrono::milliseconds(std::max(static_cast<long long>(seconds * 1000), 32 * exchange));
}

// Two converters read the table at once and convert for a long time each: neither read nor close
// waits for the other's conversion (each takes a small part of the hold), and both keep their
// records.
TEST_F(ConcurrencyTest, TwoLongConversionsNeitherWaitsForTheOther) {
  constexpr int kRecords = 2000;
  const auto first = Clock::now();
  ASSERT_TRUE(RunExchange(kRecords, "first"));
  const std::chrono::milliseconds hold = ConversionHold(MillisecondsSince(first));
  int times[2];
  ASSERT_EQ(0, pipe(times));
  std::vector<pid_t> children;
  for (int p = 0; p < 2; ++p) {
    children.push_back(Start([p, hold, &times] {
      const auto started = Clock::now();
      ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
      ORVUnicodeString type("");
      const HRESULT read = mapping->CreateVersioningTable(kName, type);
      long long waited[2] = {MillisecondsSince(started), 0};
      std::this_thread::sleep_for(hold);
      for (int i = 0; i < kRecords; ++i) {
        const std::string id = Numbered(("C" + std::to_string(p) + "-").c_str(), i);
        mapping->StoreElementInVersioningTable(id.c_str(), "D", ("T" + id).c_str());
      }
      const auto closing = Clock::now();
      mapping->CloseVersioningTable(kName, 0);
      waited[1] = MillisecondsSince(closing);
      if (write(times[1], waited, sizeof(waited)) != static_cast<ssize_t>(sizeof(waited))) return false;
      return read == 0 && mapping->GetLastCloseResult() == S_OK;
    }));
  }
  for (const pid_t child : children) EXPECT_TRUE(EndedWell(child));
  for (int p = 0; p < 2; ++p) {
    long long waited[2] = {-1, -1};
    ASSERT_EQ(static_cast<ssize_t>(sizeof(waited)), ::read(times[0], waited, sizeof(waited)));
    // A write of a few thousand lines takes milliseconds; the other's conversion takes the hold.
    EXPECT_LT(waited[0], hold.count() / 4) << "read of converter " << p;
    EXPECT_LT(waited[1], hold.count() / 4) << "close of converter " << p;
  }
  close(times[0]);
  close(times[1]);
  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  ASSERT_EQ(0, Read(kName));
  for (int p = 0; p < 2; ++p) {
    for (int i = 0; i < kRecords; ++i) {
      const std::string id = Numbered(("C" + std::to_string(p) + "-").c_str(), i);
      ASSERT_TRUE(HasSource(id)) << id;
    }
  }
  EXPECT_EQ(1, WholeGeneration(mapping_, kRecords));
}

// Somebody who can only read the lock file holds a read lock on the name's byte: the read does
// not wait, the close waits its bounded time and then reports EBUSY, writing nothing; once the
// holder is gone, a close writes.
TEST_F(ConcurrencyTest, LockHeldBySomeoneElseDelaysOnlyTheCloseAndIsReported) {
  WriteFile("shared.txt", LineOf({"S", "D1", "T1"}));
  WriteFile("velmora.lock", "");
  const pid_t holder = holder_testing::StartHolder([&] {
    return LockNameByte(open(PathOf("velmora.lock").c_str(), O_RDONLY | O_CLOEXEC), F_RDLCK, PathOf("shared.txt"));
  });
  ASSERT_GT(holder, 0);
  auto started = Clock::now();
  EXPECT_EQ(0, Read(kName));
  EXPECT_LT(MillisecondsSince(started), 1000);
  EXPECT_TRUE(Holds({"S", "D1", "T1"}));
  Store({"U", "D2", "TU"});
  started = Clock::now();
  Close(kName);
  const long long waited = MillisecondsSince(started);
  EXPECT_EQ(EBUSY, mapping_->GetLastCloseErrno());
  EXPECT_GE(waited, std::chrono::duration_cast<std::chrono::milliseconds>(velmora::versioning::kLockWait).count() - 50);
  EXPECT_LT(waited,
            std::chrono::duration_cast<std::chrono::milliseconds>(velmora::versioning::kLockWait).count() + 2000);
  EXPECT_EQ(LineOf({"S", "D1", "T1"}), ReadFile("shared.txt"));
  EXPECT_EQ((std::vector<std::string>{"shared.txt"}), Tree());

  holder_testing::StopHolder(holder);
  Close(kName);
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  EXPECT_EQ(LineOf({"S", "D1", "T1"}) + LineOf({"U", "D2", "TU"}), ReadFile("shared.txt"));
}

// A per-element close, which may write for long, does not take the folder's lock that single
// table closes hold while they write: a folder lock held elsewhere does not hold it up.
TEST_F(ConcurrencyTest, PerElementCloseDoesNotWaitForTheFolderLock) {
  const int elsewhere = open(directory_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(elsewhere, 0);
  ASSERT_EQ(0, flock(elsewhere, LOCK_EX));
  Store({"A", "D", "TA"});
  const auto started = Clock::now();
  Close("P", 1);
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  EXPECT_LT(MillisecondsSince(started),
            std::chrono::duration_cast<std::chrono::milliseconds>(velmora::versioning::kLockWait).count() / 2);
  EXPECT_EQ(LineOf({"A", "D", "TA"}), ReadFile("PA.txt"));
  close(elsewhere);
}

// A cleaner removes "velmora.lock" every 200 microseconds while three processes run exchanges:
// every successful exchange keeps its record. The folder's own lock, which the cleaner cannot
// remove, keeps the closes apart (without it, a removal between a close's last check and its
// rename lets a second close in, which replaces the first's write or renames the other's
// half-written temporary into place: most exchanges then lose their record).
TEST_F(ConcurrencyTest, LockFileRemovedWhileExchangesRunLosesNoRecord) {
  constexpr int kProcesses = 3;
  constexpr int kExchanges = 100;
  constexpr int kRecords = 200;
  int outcomes[2];
  ASSERT_EQ(0, pipe(outcomes));
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    children.push_back(Start([p, &outcomes] {
      char succeeded[kExchanges];
      for (int e = 0; e < kExchanges; ++e) succeeded[e] = RunExchange(kRecords, OwnId(p, e)) ? 1 : 0;
      return write(outcomes[1], succeeded, sizeof(succeeded)) == static_cast<ssize_t>(sizeof(succeeded));
    }));
  }
  std::atomic<bool> done{false};
  int removals = 0;
  std::thread cleaner([&] {
    while (!done) {
      if (std::remove(PathOf("velmora.lock").c_str()) == 0) ++removals;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  for (const pid_t child : children) EXPECT_TRUE(EndedWell(child));
  done = true;
  cleaner.join();
  EXPECT_GT(removals, 0);
  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  ASSERT_EQ(0, Read(kName));
  EXPECT_GE(WholeGeneration(mapping_, kRecords), 1);
  int successes = 0;
  int lost = 0;
  for (int p = 0; p < kProcesses; ++p) {
    char succeeded[kExchanges];
    ASSERT_EQ(static_cast<ssize_t>(sizeof(succeeded)), ::read(outcomes[0], succeeded, sizeof(succeeded)));
    for (int e = 0; e < kExchanges; ++e) {
      if (succeeded[e] == 0) continue;
      ++successes;
      lost += HasSource(OwnId(p, e)) ? 0 : 1;
    }
  }
  close(outcomes[0]);
  close(outcomes[1]);
  EXPECT_GT(successes, kProcesses * kExchanges / 2);
  EXPECT_EQ(0, lost) << lost << " of " << successes << " successful exchanges lost their record";
}

// A process runs exchanges of the table in a loop, each one right after the other: another
// process's closes are not starved by it.
TEST_F(ConcurrencyTest, LoopingExchangesDoNotStarveAnotherClose) {
  constexpr int kRecords = 2000;
  // One whole exchange of the table as this machine runs it, the looper not yet started.
  const auto solo = Clock::now();
  ASSERT_TRUE(RunExchange(kRecords, "solo"));
  const long long exchange = MillisecondsSince(solo);
  const pid_t looper = Start([] {
    for (int e = 0;; ++e) RunExchange(kRecords, OwnId(9, e));
    return true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  long long longest = 0;
  int written = 0;
  for (int e = 0; e < 20; ++e) {
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    const auto started = Clock::now();
    Read(kName);
    Store({OwnId(0, e), "D", "T" + OwnId(0, e)});
    Close(kName);
    longest = std::max(longest, MillisecondsSince(started));
    written += mapping_->GetLastCloseResult() == S_OK ? 1 : 0;
  }
  kill(looper, SIGKILL);
  waitpid(looper, nullptr, 0);
  EXPECT_EQ(20, written);
  // A few of the looper's writes at most, never its whole exchanges back to back: under 2 s, or
  // under 50 whole exchanges on a machine slow enough that those take longer.
  EXPECT_LT(longest, std::max(2000LL, 50 * exchange)) << "one exchange alone took " << exchange << " ms";
  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  ASSERT_EQ(0, Read(kName));
  for (int e = 0; e < 20; ++e) EXPECT_TRUE(HasSource(OwnId(0, e))) << e;
}

// A folder every user may write (mode 1777, as /tmp): root's exchanges made the lock file and a
// table, then another user's exchanges write their own tables there, and hold the same locks as
// root's: while that user holds a name, root's close of it waits and reports EBUSY.
TEST_F(ConcurrencyTest, SecondUserOfASharedFolderTakesPartInTheSameLocks) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to act as a second user (uid 65534)";
  ASSERT_EQ(0, chmod(directory_.c_str(), 01777));
  // As most users have it: new files readable by all, writable by their owner only.
  const mode_t umaskBefore = umask(022);
  Store({"R", "D", "TR"});
  Close("root");
  ASSERT_EQ(S_OK, mapping_->GetLastCloseResult());
  ASSERT_TRUE(std::filesystem::exists(PathOf("velmora.lock")));

  int ready[2];
  int proceed[2];
  ASSERT_EQ(0, pipe(ready));
  ASSERT_EQ(0, pipe(proceed));
  const pid_t other = fork();
  ASSERT_GE(other, 0);
  if (other == 0) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr || setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
    int failed = 0;
    ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
    ORVUnicodeString type("");
    // Root's table is readable; the user's own table is written beside it.
    if (mapping->CreateVersioningTable("root", type) != 0) failed |= 1;
    mapping = ORVMOVRVersioningMapping::CreateInstance();
    mapping->StoreElementInVersioningTable("N", "D", "TN");
    mapping->CloseVersioningTable("nobody", 0);
    if (mapping->GetLastCloseResult() != S_OK) failed |= 2;
    // The name "both" held as a close of this user holds it: a write lock on its byte of the
    // lock file, opened for writing.
    if (!LockNameByte(open(PathOf("velmora.lock").c_str(), O_RDWR | O_CLOEXEC), F_WRLCK, PathOf("both.txt"))) {
      failed |= 4;
    }
    const char report = static_cast<char>(failed);
    if (write(ready[1], &report, 1) != 1) _exit(101);
    char go = 0;
    if (::read(proceed[0], &go, 1) != 1) _exit(102);
    _exit(failed);
  }
  char report = -1;
  ASSERT_EQ(1, ::read(ready[0], &report, 1));
  EXPECT_EQ(0, report) << "bits of the checks that failed in the other user's process";
  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  Store({"B", "D", "TB"});
  Close("both");
  EXPECT_EQ(EBUSY, mapping_->GetLastCloseErrno());
  const char go = 'g';
  ASSERT_EQ(1, write(proceed[1], &go, 1));
  int status = 0;
  ASSERT_EQ(other, waitpid(other, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int fd : {ready[0], ready[1], proceed[0], proceed[1]}) close(fd);
  EXPECT_EQ(LineOf({"N", "D", "TN"}), ReadFile("nobody.txt"));
  struct stat status65534;
  ASSERT_EQ(0, stat(PathOf("nobody.txt").c_str(), &status65534));
  EXPECT_EQ(65534u, status65534.st_uid);
  Close("both");
  EXPECT_EQ(S_OK, mapping_->GetLastCloseResult());
  umask(umaskBefore);
}

// Exchanges killed while they write thousands of per-element files leave temporary files; the
// next per-element close of the table removes every one of them, whichever element names it
// writes itself.
TEST_F(ConcurrencyTest, KilledPerElementWritesLeaveNoTemporaryAfterTheNextClose) {
  constexpr int kRecords = 3000;
  int leftBehind = 0;
  for (int kill = 0; kill < 10; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    int closing[2];
    ASSERT_EQ(0, pipe(closing));
    const pid_t writer = Start([&closing] {
      ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
      for (int i = 0; i < kRecords; ++i) {
        mapping->StoreElementInVersioningTable(Numbered("S", i).c_str(), "D", Numbered("T", i).c_str());
      }
      // Said once the records are stored, so that the kill falls in the closes however long the
      // stores took.
      if (write(closing[1], "c", 1) != 1) return false;
      for (;;) mapping->CloseVersioningTable("P", 1);
      return true;
    });
    close(closing[1]);  // a writer that ends before it says so ends the read below
    char said = 0;
    const bool closes = ::read(closing[0], &said, 1) == 1;
    close(closing[0]);
    if (closes) std::this_thread::sleep_for(std::chrono::milliseconds(1 + 7 * kill));
    ::kill(writer, SIGKILL);
    waitpid(writer, nullptr, 0);
    ASSERT_TRUE(closes) << "the writer ended before its closes";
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
