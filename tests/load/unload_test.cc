// SPDX-License-Identifier: Apache-2.0
// What the module does when it is unloaded: the program loads the module itself with the
// system's loader (dlopen, LoadLibrary on Windows), provides a counting report component through
// the platform library, and checks after unloading it (dlclose, FreeLibrary) that the report
// singleton gave the component back exactly once, or that nothing ran when the singleton was
// never created; and what it does when the process ends with it still loaded, and, on Windows,
// that the loader turned its thread notifications off. Each test runs in a process of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if !defined(_WIN32)
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "tests/load/loaded_library.h"
#include "tests/load/program_run.h"
#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/components.h"
#include "velmora/testing/holder_testing.h"

// Only named here, to call its GetInstance through the right function type.
class ORVDataExchangeReport;

namespace {

constexpr char kComponentName[] = "ORVEExchangeReport";
constexpr char kGetInstanceSymbol[] = "_ZN21ORVDataExchangeReport11GetInstanceEv";
constexpr char kReportIidSymbol[] = "IID_ORVIExchangeReport";

struct ProbeLog {
  int instantiations = 0;
  int destructions = 0;
  ORVBaseUnknown* last = nullptr;
  GUID reportIid{};  // the module's IID_ORVIExchangeReport, copied while it is loaded
};
ProbeLog probeLog;

// Stands for the report component. Only the module's reference counting reaches it in these
// tests (no message is sent), so answering the report's IID with a plain object is enough.
class ReportProbe : public ORVBaseUnknown {
 public:
  using ORVBaseUnknown::QueryInterface;
  ~ReportProbe() override { ++probeLog.destructions; }

  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (out != nullptr && iid == probeLog.reportIid) {
      AddRef();
      *out = this;
      return S_OK;
    }
    return ORVBaseUnknown::QueryInterface(iid, out);
  }
};

ORVBaseUnknown* MakeReportProbe() {
  ++probeLog.instantiations;
  probeLog.last = new ReportProbe();
  return probeLog.last;
}

// One load of the module.
class LoadedModule {
 public:
  LoadedModule() : handle_(loaded_library::Open(VELMORA_MODULE_PATH)) {
    if (handle_ == nullptr) return;
    const auto* iid = static_cast<const GUID*>(loaded_library::Symbol(handle_, kReportIidSymbol));
    if (iid != nullptr) probeLog.reportIid = *iid;
  }
  ~LoadedModule() {
    if (handle_ != nullptr) loaded_library::Close(handle_);
  }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  bool IsLoaded() const { return handle_ != nullptr; }
  loaded_library::Handle Get() const { return handle_; }

  // The report singleton, created on the first call; null when the symbol is missing.
  ORVDataExchangeReport* GetReportInstance() {
    void* symbol = loaded_library::Symbol(handle_, kGetInstanceSymbol);
    if (symbol == nullptr) return nullptr;
    auto getInstance = reinterpret_cast<ORVDataExchangeReport* (*)()>(symbol);
    return getInstance();
  }

  // Unloads the module, and tells whether it really left the process (rather than staying
  // mapped).
  bool Unload() {
    const bool closed = loaded_library::Close(handle_);
    handle_ = nullptr;
    return closed && !loaded_library::IsMapped(VELMORA_MODULE_PATH);
  }

 private:
  loaded_library::Handle handle_;
};

class ModuleUnload : public ::testing::Test {
 protected:
  void SetUp() override {
    probeLog = ProbeLog();
    liveBefore_ = ORVLiveObjectCount();
  }
  void TearDown() override { ORVUnregisterComponentFactory(kComponentName); }

  long liveBefore_ = 0;
};

struct UnloadCase {
  const char* name;
  bool componentAvailable;
  bool singletonCreated;
  int instantiations;  // and so destructions at unload
};

void PrintTo(const UnloadCase& c, std::ostream* out) { *out << c.name; }

class UnloadCases : public ModuleUnload, public ::testing::WithParamInterface<UnloadCase> {};

TEST_P(UnloadCases, ReleasesWhatTheSingletonHeldOnce) {
  const UnloadCase& c = GetParam();
  if (c.componentAvailable) {
    ASSERT_EQ(ORVRegisterComponentFactory(kComponentName, &MakeReportProbe), S_OK);
  }
  LoadedModule module;
  ASSERT_TRUE(module.IsLoaded()) << loaded_library::LastError();
  if (c.singletonCreated) {
    ORVDataExchangeReport* report = module.GetReportInstance();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(module.GetReportInstance(), report);
    if (c.componentAvailable) {
      ASSERT_NE(probeLog.last, nullptr);
      EXPECT_EQ(probeLog.last->ReferenceCount(), 1);  // held by the singleton alone
    }
  }
  EXPECT_EQ(probeLog.destructions, 0);

  ASSERT_TRUE(module.Unload());
  EXPECT_EQ(probeLog.instantiations, c.instantiations);
  EXPECT_EQ(probeLog.destructions, c.instantiations);
  EXPECT_EQ(ORVLiveObjectCount(), liveBefore_);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnloadCases,
                         ::testing::Values(UnloadCase{"SingletonWithComponent", true, true, 1},
                                           UnloadCase{"SingletonWithoutComponent", false, true, 0},
                                           UnloadCase{"SingletonNeverCreated", true, false, 0}),
                         [](const ::testing::TestParamInfo<UnloadCase>& info) { return std::string(info.param.name); });

// The process ends with the module loaded (the host returns from main). On Windows the module
// then releases no component of another module: its entry point learns that the process is
// ending (a detach with a non-null reserved argument), when the host's own teardown may have
// run. Elsewhere the C runtime runs the module's exit callbacks at exit, before the host's
// static destructors, and the singleton gives the component back once.
TEST(ProcessEnd, WithTheModuleLoaded) {
  const program_run::Result run = program_run::Run(VELMORA_PROCESS_END_HOST, {});
  ASSERT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_NE(run.output.find("held"), std::string::npos) << run.output;
  std::size_t releases = 0;
  for (std::size_t at = run.output.find("released"); at != std::string::npos;
       at = run.output.find("released", at + 1)) {
    ++releases;
  }
#if defined(_WIN32)
  EXPECT_EQ(releases, 0u) << run.output;
#else
  EXPECT_EQ(releases, 1u) << run.output;
#endif
}

#if defined(__GLIBC__)
// The bytes the heap hands out at this moment, small blocks and mapped ones alike.
std::size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// A mapping's tables keep the memory of the tables that went before them for the next ones to
// take; a host that unloads the module gets that memory back with it.
TEST(MappingMemory, GoesWithTheModule) {
  constexpr int kRecords = 10000;  // enough for the kept memory to reach its bound of about 2 MiB
  const std::size_t before = HeapInUse();
  {
    LoadedModule module;
    ASSERT_TRUE(module.IsLoaded()) << loaded_library::LastError();
    const auto create = reinterpret_cast<int32_t (*)()>(loaded_library::Symbol(module.Get(), "velmora_mapping_create"));
    const auto store =
        reinterpret_cast<int32_t (*)(int32_t, const int32_t*, int32_t, const int32_t*, int32_t, void* const*, int32_t)>(
            loaded_library::Symbol(module.Get(), "velmora_mapping_store"));
    const auto remove = reinterpret_cast<void (*)()>(loaded_library::Symbol(module.Get(), "velmora_mapping_delete"));
    ASSERT_TRUE(create != nullptr && store != nullptr && remove != nullptr);
    ASSERT_EQ(0, create());
    for (int32_t id = 1; id <= kRecords; ++id) ASSERT_EQ(0, store(id, &id, 1, nullptr, 0, nullptr, 0));
    remove();
    ASSERT_TRUE(module.Unload());
  }
  const std::size_t after = HeapInUse();
  EXPECT_LT(after, before + (std::size_t{256} << 10))
      << "heap in use " << before << " before the load, " << after << " after the unload";
}
#endif

#if !defined(_WIN32)
// A close that gave up waiting for a lock leaves a thread blocked in the system for it, which
// runs the module's code when the lock comes, however late: the module then stays loaded to
// the end of the process (an unload leaves it mapped), so that the lock's coming, after the
// host unloaded it, neither crashes the process nor keeps the lock.
TEST(UnloadAfterAWaitRanOut, KeepsTheModuleForTheThreadLeftWaiting) {
  char folderTemplate[] = "/tmp/velmora-unload-XXXXXX";
  ASSERT_NE(mkdtemp(folderTemplate), nullptr);
  const std::string folder = folderTemplate;
  ASSERT_EQ(0, setenv("ORVTemp", folder.c_str(), 1));
  // Another process holds the folder's lock, which a close of a table file takes after its
  // name's lock.
  const pid_t holder = holder_testing::StartHolder([&] {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    return fd >= 0 && flock(fd, LOCK_EX) == 0;
  });
  ASSERT_GT(holder, 0);
  LoadedModule module;
  ASSERT_TRUE(module.IsLoaded()) << loaded_library::LastError();
  const auto setCountLine =
      reinterpret_cast<int32_t (*)(int32_t)>(loaded_library::Symbol(module.Get(), "velmora_versioning_set_count_line"));
  const auto create =
      reinterpret_cast<int32_t (*)()>(loaded_library::Symbol(module.Get(), "velmora_versioning_create"));
  const auto store = reinterpret_cast<int32_t (*)(const char*, const char*, const char*)>(
      loaded_library::Symbol(module.Get(), "velmora_versioning_store"));
  const auto close = reinterpret_cast<int32_t (*)(const char*, int32_t)>(
      loaded_library::Symbol(module.Get(), "velmora_versioning_close"));
  ASSERT_TRUE(setCountLine != nullptr && create != nullptr && store != nullptr && close != nullptr);
  setCountLine(0);
  ASSERT_GE(create(), 0);
  ASSERT_EQ(0, store("S", "D", "T"));
  EXPECT_LT(close("table", 0), 0);  // the wait ran out
  EXPECT_FALSE(module.Unload());
  EXPECT_TRUE(loaded_library::IsMapped(VELMORA_MODULE_PATH));
  holder_testing::StopHolder(holder);
  // The thread left waiting gets the lock and drops it at once.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  int locked = -1;
  for (int tries = 0; tries < 500 && locked != 0; ++tries) {
    locked = flock(fd, LOCK_EX | LOCK_NB);
    if (locked != 0) usleep(10000);
  }
  EXPECT_EQ(0, locked);
  ::close(fd);
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
#endif

#if defined(_WIN32)
// The loader turns a module's thread notifications off only when the module has no static TLS:
// the module has no TLS directory, and the call its entry point makes on attach succeeds.
TEST(ModuleOnWindows, HasNoStaticTlsSoItsThreadNotificationsAreOff) {
  LoadedModule module;
  ASSERT_TRUE(module.IsLoaded()) << loaded_library::LastError();
  const auto* base = reinterpret_cast<const unsigned char*>(module.Get());
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  EXPECT_EQ(nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_TLS].Size, 0u);
  EXPECT_NE(DisableThreadLibraryCalls(module.Get()), 0) << "system error " << GetLastError();
}
#endif

}  // namespace
