// SPDX-License-Identifier: Apache-2.0
// The versioning table file: loading n records from it and saving n records to it, beside the
// C library doing the same reading or writing (fgets; fwrite from a buffer of its own, and the
// same with the flush to disk, the rename and the folder's flush that make a save safe, and a
// probe that adds the library's locks and checks to that) and beside a reader that splits
// each line and places it into two standard or Swiss maps. Every implementation reads or writes
// the same bytes in the same temporary directory, and does the same work: each load starts from
// an empty table, sized from the file as the library's reader sizes its own, and puts its
// records' texts in an arena, as the library's reader does; each save formats its lines while
// timed. The teardown of a loaded
// table is not timed.
//
// Each work runs with 22-character source ids (Work/Impl/N, N = 10^4 and 10^6) and with the
// identifiers converters store (Work/UuidToGlobalId/Impl/N, Work/StepToGlobalId/Impl/N,
// N = 10^3, 10^4 and 10^6), 10^5 and 10^7 among the long sizes.
#include <benchmark/benchmark.h>

#if !defined(_WIN32)
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <fcntl.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "bench/versioning_bench_data.h"
#include "velmora/testing/scratch_testing.h"
#include "velmora/versioning/versioning_mapping.h"

namespace {

using versioning_bench::AbslTable;
using versioning_bench::EstimatedRecords;
using versioning_bench::IdForm;
using versioning_bench::kLineBuffer;
using versioning_bench::kSampleLines;
using versioning_bench::PlaceLine;
using versioning_bench::Records;
using versioning_bench::StdTable;

// A temporary directory given as "ORVTemp" while the object lives.
class TableDirectory {
 public:
  bool ok() const { return scratch_.ok(); }
  std::string PathOf(const std::string& name) const { return scratch_.path() + "/" + name; }

 private:
  scratch_testing::ScratchDirectory scratch_{"velmora-bench", "ORVTemp"};
};

// Standard output sent to nowhere while the object lives, so that the count the table writer
// prints on every save does not run through the benchmark's report.
class SilencedStdout {
 public:
  SilencedStdout() {
#if !defined(_WIN32)
    std::fflush(stdout);
    saved_ = dup(1);
    std::FILE* nowhere = std::fopen("/dev/null", "w");
    if (nowhere != nullptr) {
      dup2(fileno(nowhere), 1);
      std::fclose(nowhere);
    }
#endif
  }
  ~SilencedStdout() {
#if !defined(_WIN32)
    std::fflush(stdout);
    if (saved_ >= 0) {
      dup2(saved_, 1);
      close(saved_);
    }
#endif
  }
  SilencedStdout(const SilencedStdout&) = delete;
  SilencedStdout& operator=(const SilencedStdout&) = delete;

 private:
  int saved_ = -1;
};

// The table file of the records, written once; each load gets it under the name "load.txt" as
// a new copy, since the table reader moves the file it has read aside (and reads no file that
// has a second link).
class LoadFile {
 public:
  LoadFile(const TableDirectory& directory, const Records& records)
      : master_(directory.PathOf("master")), path_(directory.PathOf("load.txt")) {
    std::FILE* file = std::fopen(master_.c_str(), "wb");
    if (file == nullptr) return;
    for (std::size_t i = 0; i < records.size(); ++i) std::fputs(records.Line(i).c_str(), file);
    ok_ = std::fclose(file) == 0;
  }
  bool ok() const { return ok_; }
  const std::string& path() const { return path_; }
  bool Restore() const {
    std::error_code error;
    std::filesystem::remove(path_, error);
    // The recovery file the last load left goes too, so that no load pays for freeing it.
    std::filesystem::remove(path_ + ".recovery", error);
    return std::filesystem::copy_file(master_, path_, error) && !error;
  }

 private:
  std::string master_;
  std::string path_;
  bool ok_ = false;
};

std::size_t CountOf(const benchmark::State& state) { return static_cast<std::size_t>(state.range(0)); }

void LoadVelmora(benchmark::State& state, IdForm form) {
  const Records records(CountOf(state), form);
  TableDirectory directory;
  const LoadFile file(directory, records);
  if (!directory.ok() || !file.ok()) return state.SkipWithError("no table file");
  const ORVUnicodeString name("load");
  ORVUnicodeString exchangeType("MOVR_DSP_IFC");
  for (auto _ : state) {
    state.PauseTiming();
    ORVMOVRVersioningMapping::DeleteInstance();
    ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
    const bool restored = file.Restore();
    state.ResumeTiming();
    if (!restored) return state.SkipWithError("table file not restored");
    if (mapping->CreateVersioningTable(name, exchangeType) != S_OK) return state.SkipWithError("table not loaded");
  }
  ORVMOVRVersioningMapping::DeleteInstance();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void LoadFgetsAlone(benchmark::State& state, IdForm form) {
  const Records records(CountOf(state), form);
  TableDirectory directory;
  const LoadFile file(directory, records);
  if (!directory.ok() || !file.ok() || !file.Restore()) return state.SkipWithError("no table file");
  char line[kLineBuffer];
  for (auto _ : state) {
    std::FILE* stream = std::fopen(file.path().c_str(), "rb");
    if (stream == nullptr) return state.SkipWithError("cannot open");
    while (std::fgets(line, kLineBuffer, stream) != nullptr) benchmark::DoNotOptimize(line[0]);
    std::fclose(stream);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <class Table>
void LoadFgetsSplitMaps(benchmark::State& state, IdForm form) {
  const Records records(CountOf(state), form);
  TableDirectory directory;
  const LoadFile file(directory, records);
  if (!directory.ok() || !file.ok() || !file.Restore()) return state.SkipWithError("no table file");
  char line[kLineBuffer];
  Table* table = nullptr;
  for (auto _ : state) {
    state.PauseTiming();
    delete table;
    table = new Table;
    state.ResumeTiming();
    std::error_code unknown;
    const std::uintmax_t fileBytes = std::filesystem::file_size(file.path(), unknown);
    std::FILE* stream = std::fopen(file.path().c_str(), "rb");
    if (stream == nullptr) return state.SkipWithError("cannot open");
    std::size_t lines = 0;
    std::size_t bytes = 0;
    while (std::fgets(line, kLineBuffer, stream) != nullptr) {
      const std::string_view text(line);
      bytes += text.size();
      if (++lines == kSampleLines && !unknown) table->Reserve(EstimatedRecords(fileBytes, lines, bytes));
      PlaceLine(*table, text);
    }
    std::fclose(stream);
  }
  delete table;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SaveVelmora(benchmark::State& state, IdForm form) {
  const Records records(CountOf(state), form);
  TableDirectory directory;
  if (!directory.ok()) return state.SkipWithError("no temporary directory");
  ORVMOVRVersioningMapping* mapping = ORVMOVRVersioningMapping::CreateInstance();
  for (std::size_t i = 0; i < records.size(); ++i) {
    mapping->StoreElementInVersioningTable(records.sourceTexts[i], records.dateTexts[i], records.targetTexts[i]);
  }
  const ORVUnicodeString name("save");
  {
    const SilencedStdout silenced;
    for (auto _ : state) mapping->CloseVersioningTable(name, 0);
  }
  ORVMOVRVersioningMapping::DeleteInstance();
  if (!std::filesystem::exists(directory.PathOf("save.txt"))) state.SkipWithError("no table file written");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#if !defined(_WIN32)
// Puts the directory's entries on the disk; false when it cannot.
bool SyncDirectory(const std::string& path) {
  const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY);
  if (folder < 0) return false;
  const bool synced = fsync(folder) == 0;
  close(folder);
  return synced;
}
#endif

#if !defined(_WIN32)
// The system calls of the library's close around a durable write, made as plain calls with no
// work between them: the name's byte lock in the folder's lock file and the check that the
// lock file is still at its name, the folder's lock (whose descriptor also flushes the folder),
// the identity of the table file before the write, the file written held by a second
// descriptor, the checks of both names before the rename and of the table's after it, and the
// locks' release. Added to the baseline's durable write, they make the probe that tells the
// cost of those calls (the probe against the baseline) from the rest of the library's close
// (the library against the probe).
class CloseProtocolCalls {
 public:
  explicit CloseProtocolCalls(const std::string& folder) : folder_(folder), lockPath_(folder + "velmora.lock") {
    const int made = open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (made >= 0) close(made);
  }
  // Before the write: both locks taken, the lock file checked, the table's identity read.
  bool Lock(const std::string& path) {
    struct stat status;
    lock_ = open(lockPath_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    bool done = lock_ >= 0 && fstat(lock_, &status) == 0 && S_ISREG(status.st_mode);
    struct flock byte = {};
    byte.l_type = F_WRLCK;
    byte.l_whence = SEEK_SET;
    byte.l_start = 12345;
    byte.l_len = 1;
    done = done && fcntl(lock_, F_OFD_SETLK, &byte) == 0;
    struct stat named;
    done = done && lstat(lockPath_.c_str(), &named) == 0 && named.st_ino == status.st_ino;
    folder_fd_ = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    done = done && folder_fd_ >= 0 && flock(folder_fd_, LOCK_EX | LOCK_NB) == 0;
    return done && lstat(path.c_str(), &base_) == 0;
  }
  // After the flush of the file written on fd and before its close: the file held.
  bool Hold(int fd) {
    held_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    return held_ >= 0;
  }
  // After the close: the file held, the table and the temporary checked, the rename, the table
  // checked again, the folder flushed through its lock, the locks dropped.
  bool RenameAndRelease(const std::string& temporary, const std::string& path) {
    struct stat written;
    struct stat now;
    bool done = fstat(held_, &written) == 0 && lstat(path.c_str(), &now) == 0 && now.st_ino == base_.st_ino;
    done = done && lstat(temporary.c_str(), &now) == 0 && now.st_ino == written.st_ino;
    done = done && rename(temporary.c_str(), path.c_str()) == 0;
    done = done && lstat(path.c_str(), &now) == 0 && now.st_ino == written.st_ino;
    close(held_);
    done = done && fsync(folder_fd_) == 0;
    flock(folder_fd_, LOCK_UN);
    close(folder_fd_);
    struct flock all = {};
    all.l_type = F_UNLCK;
    all.l_whence = SEEK_SET;
    fcntl(lock_, F_OFD_SETLK, &all);
    close(lock_);
    return done;
  }

 private:
  std::string folder_;
  std::string lockPath_;
  int lock_ = -1;
  int folder_fd_ = -1;
  int held_ = -1;
  struct stat base_ = {};
};
#endif

// How a save baseline writes: to the final name at once; as a safe save must, under a new
// temporary name, flushed to disk, renamed into place and the folder's new entry flushed; or
// that with the library's locks and checks (the probe, POSIX only).
enum class SaveKind { kPlain, kDurable, kDurableLocked };

// The C library writing the same lines as a converter team would: each formatted from the
// record's texts straight into a 1 MiB buffer of the program's own, written out whenever it is
// full, then written as kind says.
void SaveFputs(benchmark::State& state, IdForm form, SaveKind kind) {
  const Records records(CountOf(state), form);
  TableDirectory directory;
  if (!directory.ok()) return state.SkipWithError("no temporary directory");
  const bool safe = kind != SaveKind::kPlain;
  const std::string folder = directory.PathOf("");
  const std::string path = directory.PathOf("save.txt");
  const std::string written = safe ? path + ".tmp" : path;
  constexpr std::size_t kBuffer = std::size_t{1} << 20;
  std::vector<char> buffer(kBuffer);
#if !defined(_WIN32)
  CloseProtocolCalls protocol(folder);
  const bool locked = kind == SaveKind::kDurableLocked;
  if (locked) {
    // The table file the first check finds, as the library's close finds the one before.
    std::FILE* first = std::fopen(path.c_str(), "wb");
    if (first == nullptr || std::fclose(first) != 0) return state.SkipWithError("cannot open");
  }
#endif
  for (auto _ : state) {
#if !defined(_WIN32)
    if (locked && !protocol.Lock(path)) return state.SkipWithError("not locked");
#endif
    std::FILE* stream = std::fopen(written.c_str(), safe ? "wbx" : "wb");
    if (stream == nullptr) return state.SkipWithError("cannot open");
    std::setvbuf(stream, nullptr, _IONBF, 0);
    bool done = true;
    std::size_t used = 0;
    auto put = [&](std::string_view text) {
      if (used + text.size() > kBuffer) {
        done = std::fwrite(buffer.data(), 1, used, stream) == used && done;
        used = 0;
      }
      std::memcpy(buffer.data() + used, text.data(), text.size());
      used += text.size();
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
      put(records.sources[i]);
      put("    ");
      put(records.dates[i]);
      put("    ");
      put(records.targets[i]);
      put("\n");
    }
    done = std::fwrite(buffer.data(), 1, used, stream) == used && done;
    done = std::fflush(stream) == 0 && done;
#if !defined(_WIN32)
    if (safe) done = fsync(fileno(stream)) == 0 && done;
    if (locked) done = protocol.Hold(fileno(stream)) && done;
#endif
    done = std::fclose(stream) == 0 && done;
#if !defined(_WIN32)
    if (locked) {
      done = protocol.RenameAndRelease(written, path) && done;
    } else if (safe) {
      done = std::rename(written.c_str(), path.c_str()) == 0 && done;
      done = SyncDirectory(folder) && done;
    }
#else
    if (safe) done = std::rename(written.c_str(), path.c_str()) == 0 && done;
#endif
    if (!done) return state.SkipWithError("not written");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every work of one id form: Work + suffix + "/" + Impl.
void RegisterForm(IdForm form, const std::string& suffix, void (*sizes)(benchmark::internal::Benchmark*)) {
  const auto add = [&](const std::string& work, const char* impl, auto function, auto... arguments) {
    benchmark::RegisterBenchmark((work + suffix + "/" + impl).c_str(), function, form, arguments...)
        ->Apply(sizes)
        ->Unit(benchmark::kMillisecond);
  };
  add("VersioningLoad", "Velmora", LoadVelmora);
  add("VersioningLoad", "FgetsAlone", LoadFgetsAlone);
  add("VersioningLoad", "FgetsSplitStdMaps", LoadFgetsSplitMaps<StdTable>);
  add("VersioningLoad", "FgetsSplitAbslMaps", LoadFgetsSplitMaps<AbslTable>);
  add("VersioningSave", "Velmora", SaveVelmora);
  add("VersioningSave", "Fputs", SaveFputs, SaveKind::kPlain);
  add("VersioningSave", "FputsFsyncRename", SaveFputs, SaveKind::kDurable);
#if !defined(_WIN32)
  add("VersioningSave", "FputsFsyncRenameLocked", SaveFputs, SaveKind::kDurableLocked);
#endif
}

const bool registered = [] {
  RegisterForm(IdForm::kGlobalIdSources, "", versioning_bench::TableSizes);
  for (const versioning_bench::ConverterForm& converter : versioning_bench::kConverterForms) {
    RegisterForm(converter.form, converter.suffix, versioning_bench::ConverterSizes);
  }
  return true;
}();

}  // namespace
