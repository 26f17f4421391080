// SPDX-License-Identifier: Apache-2.0
// Tests of the file services, each in a fresh temporary folder: lines written and read back
// byte for byte, long lines read in pieces, the sense of ORVFEof, bad handles, delete, UTF-8
// and long paths, the error numbers, a file that a reader holds open, what opens at paths
// holding odd things, and read errors.
#include "velmora/platform/system/files.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "velmora/testing/allocation_failure_testing.h"
#include "velmora/testing/scratch_testing.h"
#include "velmora/testing/wine_testing.h"

#if defined(_WIN32)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(scratch_.ok()); }
  void TearDown() override {
    for (unsigned int handle : open_) ORVFClose(handle);
  }

  // Paths are UTF-8 text, as the file services take them.
  std::string Path(const std::string& name) const { return folder_ + "/" + name; }

  // Writes bytes with the standard library, independently of the code under test.
  void WriteBytes(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(scratch_testing::WriteBytes(path, bytes));
  }

  std::string ReadBytes(const std::string& path) { return scratch_testing::ReadBytes(path); }

  unsigned int Open(const std::string& path, const char* mode) {
    unsigned int handle = 0;
    EXPECT_EQ(0, ORVFOpen(path.c_str(), mode, handle)) << path << " " << mode;
    EXPECT_NE(0u, handle);
    if (handle != 0) open_.push_back(handle);
    return handle;
  }

  int Close(unsigned int handle) {
    for (auto it = open_.begin(); it != open_.end(); ++it) {
      if (*it == handle) {
        open_.erase(it);
        break;
      }
    }
    return ORVFClose(handle);
  }

  // The names in the scratch folder as the system lists them, in UTF-8, sorted.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().u8string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  scratch_testing::ScratchDirectory scratch_{"velmora-files"};
  std::string folder_ = scratch_.path();
  std::vector<unsigned int> open_;
};

// Creates the folder at path (UTF-8) and the missing ones above it, also past the 260 characters
// up to which Windows' plain paths reach, which the standard library does not pass there.
bool CreateFolders(const std::string& path) {
#if defined(_WIN32)
  std::wstring full = std::filesystem::absolute(std::filesystem::u8path(path)).make_preferred().wstring();
  const std::wstring prefix = L"\\\\?\\";
  for (std::size_t next = full.find(L'\\', 3);; next = full.find(L'\\', next + 1)) {
    const std::wstring part = prefix + full.substr(0, next);
    if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    if (next == std::wstring::npos) return true;
  }
#else
  std::error_code error;
  std::filesystem::create_directories(path, error);
  return !error;
#endif
}

// Removes the folders that CreateFolders made below base, deepest first.
void RemoveFolders(const std::string& base, const std::string& path) {
#if defined(_WIN32)
  std::wstring full = std::filesystem::absolute(std::filesystem::u8path(path)).make_preferred().wstring();
  const std::size_t baseLength =
      std::filesystem::absolute(std::filesystem::u8path(base)).make_preferred().wstring().size();
  while (full.size() > baseLength) {
    RemoveDirectoryW((L"\\\\?\\" + full).c_str());
    full.resize(full.find_last_of(L'\\'));
  }
#else
  (void)base;
  (void)path;
#endif
}

TEST_F(Files, LinesWrittenAndReadBackUnchanged) {
  const std::string path = Path("lines.txt");
  const unsigned int out = Open(path, "w");
  for (const char* line : {"first\n", "crlf\r\n", "\n", "caf\xC3\xA9 \xFF\n", "last without end"}) {
    EXPECT_EQ(0, ORVFPuts(line, out));
  }
  EXPECT_EQ(0, Close(out));
  const std::string expected = "first\ncrlf\r\n\ncaf\xC3\xA9 \xFF\nlast without end";
  EXPECT_EQ(expected, ReadBytes(path));

  const unsigned int in = Open(path, "r");
  char buffer[64];
  std::string joined;
  for (const char* line : {"first\n", "crlf\r\n", "\n", "caf\xC3\xA9 \xFF\n", "last without end"}) {
    SCOPED_TRACE(line);
    EXPECT_NE(0, ORVFEof(in)) << "data is left";
    EXPECT_EQ(static_cast<int>(std::strlen(line)), ORVFGets(buffer, sizeof buffer, in));
    EXPECT_STREQ(line, buffer);
    joined += buffer;
  }
  EXPECT_EQ(expected, joined);
  EXPECT_EQ(0, ORVFEof(in));
  EXPECT_EQ(0, ORVFGets(buffer, sizeof buffer, in));
  EXPECT_STREQ("", buffer);
  EXPECT_EQ(0, ORVFEof(in));
  EXPECT_EQ(0, Close(in));
}

struct PiecesCase {
  int size;
  std::vector<std::string> pieces;
};

TEST_F(Files, LongLineIsReadInPieces) {
  const std::string path = Path("long.txt");
  WriteBytes(path, "abcdefghijklmnopqrstuvwxy\nz\n");
  const PiecesCase cases[] = {
      {10, {"abcdefghi", "jklmnopqr", "stuvwxy\n", "z\n"}},
      {9, {"abcdefgh", "ijklmnop", "qrstuvwx", "y\n", "z\n"}},
      {27, {"abcdefghijklmnopqrstuvwxy\n", "z\n"}},
      {3, {"ab", "cd", "ef", "gh", "ij", "kl", "mn", "op", "qr", "st", "uv", "wx", "y\n", "z\n"}},
  };
  for (const PiecesCase& c : cases) {
    SCOPED_TRACE(c.size);
    const unsigned int in = Open(path, "r");
    std::vector<char> buffer(static_cast<std::size_t>(c.size));
    for (const std::string& piece : c.pieces) {
      EXPECT_EQ(static_cast<int>(piece.size()), ORVFGets(buffer.data(), c.size, in));
      EXPECT_EQ(piece, buffer.data());
    }
    EXPECT_EQ(0, ORVFGets(buffer.data(), c.size, in));
    EXPECT_EQ(0, ORVFEof(in));
    EXPECT_EQ(0, Close(in));
  }
}

TEST_F(Files, TinyBuffersAndNulBytes) {
  const std::string path = Path("zero-bytes.bin");
  WriteBytes(path, std::string("a\0b\n", 4));
  const unsigned int in = Open(path, "r");
  char buffer[8] = {'x', 'x'};
  EXPECT_EQ(0, ORVFGets(buffer, 1, in));  // room for the NUL only
  EXPECT_EQ('\0', buffer[0]);
  EXPECT_EQ(0, ORVFGets(nullptr, 8, in));
  EXPECT_EQ(0, ORVFGets(buffer, 0, in));
  // Nothing was consumed by those calls; the count tells the NUL byte from the text's end.
  EXPECT_EQ(4, ORVFGets(buffer, sizeof buffer, in));
  EXPECT_EQ(0, std::memcmp("a\0b\n", buffer, 5));
}

TEST_F(Files, EmptyFileHasNoDataFromTheStart) {
  const std::string path = Path("empty.txt");
  WriteBytes(path, "");
  const unsigned int in = Open(path, "r");
  char buffer[4];
  EXPECT_EQ(0, ORVFEof(in));
  EXPECT_EQ(0, ORVFGets(buffer, sizeof buffer, in));
}

TEST_F(Files, BadHandlesFailEverywhere) {
  const unsigned int out = Open(Path("w.txt"), "w");
  WriteBytes(Path("r.txt"), "data\n");
  const unsigned int in = Open(Path("r.txt"), "r");
  EXPECT_NE(out, in);
  unsigned int closed = Open(Path("c.txt"), "w");
  ASSERT_EQ(0, Close(closed));

  char buffer[16];
  for (unsigned int handle : {0u, closed, 0xFFFFFFFFu}) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(0, ORVFEof(handle));
    EXPECT_EQ(0, ORVFGets(buffer, sizeof buffer, handle));
    EXPECT_NE(0, ORVFPuts("x", handle));
    EXPECT_NE(0, ORVFClose(handle));
  }
  // Each handle does only what its mode allows.
  EXPECT_EQ(0, ORVFEof(out));
  EXPECT_EQ(0, ORVFGets(buffer, sizeof buffer, out));
  EXPECT_NE(0, ORVFPuts("x", in));
  EXPECT_NE(0, ORVFPuts(nullptr, out));
  EXPECT_EQ(5, ORVFGets(buffer, sizeof buffer, in));
}

TEST_F(Files, FailedOpenLeavesHandleUntouched) {
  WriteBytes(Path("exists.txt"), "x");
  struct {
    std::string path;
    const char* mode;
  } const cases[] = {
      {Path("missing.txt"), "r"}, {Path("exists.txt"), "a"},         {Path("exists.txt"), "r+"},
      {Path("exists.txt"), ""},   {Path("no/such/folder.txt"), "w"}, {folder_, "r"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path + " " + c.mode);
    unsigned int handle = 12345;
    EXPECT_NE(0, ORVFOpen(c.path.c_str(), c.mode, handle));
    EXPECT_EQ(12345u, handle);
  }
  unsigned int handle = 12345;
  EXPECT_NE(0, ORVFOpen(nullptr, "r", handle));
  EXPECT_NE(0, ORVFOpen(Path("exists.txt").c_str(), nullptr, handle));
  EXPECT_EQ(12345u, handle);
}

TEST_F(Files, WriteModeEmptiesAnExistingFile) {
  const std::string path = Path("again.txt");
  WriteBytes(path, "old content that is long\n");
  const unsigned int out = Open(path, "wb");
  EXPECT_EQ(0, ORVFPuts("new", out));
  EXPECT_EQ(0, Close(out));
  EXPECT_EQ("new", ReadBytes(path));
}

TEST_F(Files, DeleteRemovesAFileAndNeverAFolder) {
  const std::string path = Path("doomed.txt");
  WriteBytes(path, "x");
  EXPECT_EQ(0, ORVDeleteFile(path.c_str()));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_NE(0, ORVDeleteFile(path.c_str()));
  const std::string sub = Path("sub");
  std::filesystem::create_directory(sub);
  EXPECT_NE(0, ORVDeleteFile(sub.c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(sub));
  EXPECT_NE(0, ORVDeleteFile(nullptr));
}

// Names are UTF-8 text on every system: what is written under a name is listed by the system under
// the same bytes, and found and deleted under them.
TEST_F(Files, Utf8NamesAreStoredAsSpelled) {
  const char* const names[] = {
      "table\xC3\xA9l\xC3\xA9ment.txt",     // two bytes a character
      "\xE2\x82\xAC and \xE6\x97\xA5.txt",  // three
      "clef \xF0\x9D\x84\x9E.txt",          // four: two UTF-16 units on Windows
  };
  for (const std::string name : names) {
    SCOPED_TRACE(name);
    const std::string path = Path(name);
    const unsigned int out = Open(path, "w");
    EXPECT_EQ(0, ORVFPuts(name.c_str(), out));
    EXPECT_EQ(0, Close(out));
    EXPECT_EQ(std::vector<std::string>{name}, Listing());
    EXPECT_EQ(name, ReadBytes(path));

    const unsigned int in = Open(path, "r");
    char buffer[64];
    EXPECT_EQ(static_cast<int>(name.size()), ORVFGets(buffer, sizeof buffer, in));
    EXPECT_EQ(0, Close(in));

    EXPECT_EQ(0, ORVDeleteFile(path.c_str()));
    EXPECT_TRUE(Listing().empty());
  }
}

// Paths longer than Windows' old limit of 260 characters, each part well within the limit of a
// name: every operation works on them.
TEST_F(Files, PathsPastTheOldWindowsLimitWork) {
  std::string deep = folder_;
  while (deep.size() < 300) deep += "/" + std::string(50, 'd');
  ASSERT_TRUE(CreateFolders(deep)) << deep;
  const std::string path = deep + "/table.txt";
  ASSERT_GT(path.size(), 300u);

  const unsigned int out = Open(path, "w");
  EXPECT_EQ(0, ORVFPuts("line\n", out));
  EXPECT_EQ(0, Close(out));
  const unsigned int in = Open(path, "r");
  char buffer[16];
  EXPECT_EQ(5, ORVFGets(buffer, sizeof buffer, in));
  EXPECT_STREQ("line\n", buffer);
  EXPECT_EQ(0, Close(in));
  EXPECT_EQ(0, ORVDeleteFile(path.c_str()));
  unsigned int gone = 0;
  EXPECT_EQ(ENOENT, ORVFOpen(path.c_str(), "r", gone));
  RemoveFolders(folder_, deep);
}

// Failures answer the errno value that Linux answers for them, on every system, so that callers
// can tell them apart (the versioning writer falls back to a short temporary name on
// ENAMETOOLONG).
TEST_F(Files, FailuresAnswerTheirErrnoValue) {
  WriteBytes(Path("exists.txt"), "x");
  ASSERT_TRUE(CreateFolders(Path("folder")));
  const std::string longPart(256, 'n');  // one more than a name may hold
  unsigned int handle = 0;
  const struct {
    const char* what;
    std::function<int()> call;
    int expected;
  } cases[] = {
      {"open a missing file", [&] { return ORVFOpen(Path("missing.txt").c_str(), "r", handle); }, ENOENT},
      {"open in a missing folder", [&] { return ORVFOpen(Path("no/such.txt").c_str(), "w", handle); }, ENOENT},
      {"open a folder", [&] { return ORVFOpen(Path("folder").c_str(), "r", handle); }, EISDIR},
      {"open a name too long", [&] { return ORVFOpen(Path(longPart).c_str(), "w", handle); }, ENAMETOOLONG},
      {"open below a name too long", [&] { return ORVFOpen(Path(longPart + "/x.txt").c_str(), "w", handle); },
       ENAMETOOLONG},
      {"delete a missing file", [&] { return ORVDeleteFile(Path("missing.txt").c_str()); }, ENOENT},
      {"delete in a missing folder", [&] { return ORVDeleteFile(Path("no/such.txt").c_str()); }, ENOENT},
      {"delete a folder", [&] { return ORVDeleteFile(Path("folder").c_str()); }, EISDIR},
      {"delete a name too long", [&] { return ORVDeleteFile(Path(longPart).c_str()); }, ENAMETOOLONG},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.expected, c.call());
  }
  EXPECT_EQ(0u, handle);
  EXPECT_EQ((std::vector<std::string>{"exists.txt", "folder"}), Listing());
}

// A reader does not keep others from deleting the file it reads: it goes on reading what it
// opened.
TEST_F(Files, FileThatAReaderHoldsOpenCanBeDeleted) {
  const std::string path = Path("held.txt");
  WriteBytes(path, "old line\n");
  const unsigned int in = Open(path, "r");
  EXPECT_EQ(0, ORVDeleteFile(path.c_str()));
  char buffer[32];
  EXPECT_EQ(9, ORVFGets(buffer, sizeof buffer, in));
  EXPECT_STREQ("old line\n", buffer);
  EXPECT_EQ(0, ORVFEof(in));
}

// Lines of every length from 1 to 300 bytes, "\r\n" and NUL bytes among them, and one line
// far longer than a block of the reader, so that line ends fall everywhere around the file
// layer's block boundaries.
std::string LinesAcrossBlocks() {
  std::string bytes;
  for (int i = 0; bytes.size() < 300000; ++i) {
    if (i == 700) bytes += std::string(150000, 'L') + "\n";
    const std::size_t length = static_cast<std::size_t>(i % 300) + 1;
    std::string line(length, static_cast<char>('a' + i % 26));
    if (i % 7 == 0) line[length / 2] = '\0';
    line.back() = '\n';
    if (i % 5 == 0 && length > 1) line[length - 2] = '\r';
    bytes += line;
  }
  return bytes + "last line without end";
}

TEST_F(Files, LinesAcrossReadBlocksComeBackWhole) {
  const std::string path = Path("blocks.txt");
  const std::string bytes = LinesAcrossBlocks();
  WriteBytes(path, bytes);
  for (int size : {2, 257, 70000, 200000}) {
    SCOPED_TRACE(size);
    const unsigned int in = Open(path, "r");
    std::vector<char> buffer(static_cast<std::size_t>(size));
    std::string joined;
    while (ORVFEof(in) != 0) {
      const int count = ORVFGets(buffer.data(), size, in);
      ASSERT_GT(count, 0);
      const std::string piece(buffer.data(), static_cast<std::size_t>(count));
      // A piece ends at its line end, at the buffer's limit, or at the end of the file.
      const bool atLineEnd = piece.back() == '\n' && piece.find('\n') == piece.size() - 1;
      const bool full = count == size - 1 && piece.find('\n') == std::string::npos;
      EXPECT_TRUE(atLineEnd || full || joined.size() + piece.size() == bytes.size()) << joined.size();
      EXPECT_EQ('\0', buffer[static_cast<std::size_t>(count)]);
      joined += piece;
    }
    EXPECT_EQ(bytes, joined);
    EXPECT_EQ(0, ORVFGets(buffer.data(), size, in));
    EXPECT_EQ(0, Close(in));
  }
}

TEST_F(Files, StaleHandleNeverReachesALaterFile) {
  WriteBytes(Path("r.txt"), "data\n");
  std::vector<unsigned int> closed;
  char buffer[16];
  for (int i = 0; i < 1000; ++i) {
    const unsigned int handle = Open(Path("r.txt"), "r");
    for (unsigned int old : closed) ASSERT_NE(old, handle);
    ASSERT_EQ(0, Close(handle));
    closed.push_back(handle);
  }
  // Every slot that those handles named now holds this file, or none.
  const unsigned int live = Open(Path("r.txt"), "r");
  for (unsigned int old : closed) {
    ASSERT_EQ(0, ORVFEof(old));
    ASSERT_EQ(0, ORVFGets(buffer, sizeof buffer, old));
    ASSERT_NE(0, ORVFClose(old));
  }
  EXPECT_EQ(5, ORVFGets(buffer, sizeof buffer, live));
}

// An open whose allocation fails answers ENOMEM and leaves the table as it was: the next open
// works. The first open of the process makes the table; after 128 files the slots' use counts
// grow; after 256 a new block of slots begins and the use counts grow again.
class FilesWhenMemoryRunsOut : public Files, public ::testing::WithParamInterface<int> {};

TEST_P(FilesWhenMemoryRunsOut, FailedOpenLeavesTheTableUsable) {
  if (!allocation_failure::kSeesLibraryAllocations) GTEST_SKIP() << "the library's allocations cannot be failed here";
  const std::string kept = Path("kept.txt");
  WriteBytes(kept, "kept\n");
  for (int i = 0; i < GetParam(); ++i) Open(kept, "r");
  const std::string failed = Path("failed.txt");
  const std::string next = Path("next.txt");
  allocation_failure::EachAllocationFails([&](long failing) {
    unsigned int handle = 0;
    allocation_failure::FailAllocation(failing);
    const int result = ORVFOpen(failed.c_str(), "w", handle);
    const bool came = allocation_failure::StopFailing();
    if (result == 0) {
      EXPECT_EQ(0, Close(handle));
    } else {
      EXPECT_EQ(ENOMEM, result);
      EXPECT_EQ(0u, handle);
    }
    const unsigned int written = Open(next, "w");
    EXPECT_LE(0, ORVFPuts("line\n", written));
    EXPECT_EQ(0, Close(written));
    EXPECT_EQ("line\n", ReadBytes(next));
    return came;
  });
}

INSTANTIATE_TEST_SUITE_P(FilesOpenBefore, FilesWhenMemoryRunsOut, ::testing::Values(0, 128, 256));

TEST_F(Files, ThreadsOpenReadAndCloseTheirOwnFilesAtOnce) {
  constexpr int kThreads = 8;
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t, &failures] {
      const std::string path = Path(("thread" + std::to_string(t) + ".txt").c_str());
      const std::string line = "thread " + std::to_string(t) + "\n";
      char buffer[64];
      for (int round = 0; round < 200 && failures[t].empty(); ++round) {
        unsigned int out = 0;
        if (ORVFOpen(path.c_str(), "w", out) != 0 || ORVFPuts(line.c_str(), out) != 0 || ORVFClose(out) != 0) {
          failures[t] = "write failed";
        }
        unsigned int in = 0;
        if (ORVFOpen(path.c_str(), "r", in) != 0) failures[t] = "open failed";
        if (ORVFGets(buffer, sizeof buffer, in) != static_cast<int>(line.size()) || line != buffer) {
          failures[t] = "read another file's line";
        }
        if (ORVFEof(in) != 0 || ORVFClose(in) != 0) failures[t] = "end or close failed";
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ("", failures[t]) << t;
}

#if !defined(_WIN32)
// What sits at a path, for the rows of the tests below; each plants it at path.
struct PathCase {
  const char* name;
  void (*plant)(const std::string& path, const std::string& folder);
  int openForReading;  // ORVFOpen(path, "r"): 0 or the error expected
  int openForWriting;  // ORVFOpen(path, "w")
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

void Bytes(const std::string& path, const char* bytes) { std::ofstream(path, std::ios::binary) << bytes; }

class FilesAtPath : public Files, public ::testing::WithParamInterface<PathCase> {};

// Only regular files open, at once (a FIFO without writer would block an ordinary open).
TEST_P(FilesAtPath, OpensOnlyRegularFiles) {
  const PathCase& c = GetParam();
  const std::string path = Path("entry");
  Bytes(Path("victim"), "precious\n");
  c.plant(path, folder_);
  unsigned int handle = 0;
  const int read = ORVFOpen(path.c_str(), "r", handle);
  if (read == 0) ORVFClose(handle);
  EXPECT_EQ(c.openForReading, read);
  const int write = ORVFOpen(path.c_str(), "w", handle);
  if (write == 0) ORVFClose(handle);
  EXPECT_EQ(c.openForWriting, write);
  if (std::string(c.name) != "LinkToAFile") {
    EXPECT_EQ("precious\n", ReadBytes(Path("victim"))) << "written through a link";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, FilesAtPath,
    ::testing::Values(
        PathCase{"Nothing", [](const std::string&, const std::string&) {}, ENOENT, 0},
        PathCase{"RegularFile", [](const std::string& path, const std::string&) { Bytes(path, "x\n"); }, 0, 0},
        PathCase{"Folder", [](const std::string& path, const std::string&) { std::filesystem::create_directory(path); },
                 EISDIR, EISDIR},
        PathCase{"Fifo", [](const std::string& path, const std::string&) { mkfifo(path.c_str(), 0600); }, EINVAL,
                 ENXIO},
        PathCase{
            "LinkToADevice",
            [](const std::string& path, const std::string&) { std::filesystem::create_symlink("/dev/zero", path); },
            EINVAL, EINVAL},
        PathCase{"LinkToAFile",
                 [](const std::string& path, const std::string& folder) {
                   std::filesystem::create_symlink(folder + "/victim", path);
                 },
                 0, 0},
        PathCase{"LinkLeadingNowhere",
                 [](const std::string& path, const std::string& folder) {
                   std::filesystem::create_symlink(folder + "/absent", path);
                 },
                 ENOENT, 0}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; });

// A read that fails is told apart from the end of the file.
TEST_F(Files, ReadErrorIsToldApartFromTheEnd) {
  const std::string path = Path("lines.txt");
  WriteBytes(path, "one line\n");
  const unsigned int file = Open(path, "r");
  char buffer[64];
  EXPECT_EQ(9, ORVFGets(buffer, sizeof(buffer), file));
  EXPECT_EQ(0, ORVFGets(buffer, sizeof(buffer), file));
  EXPECT_EQ(0, ORVFError(file)) << "the end of the file is no error";
  // Reading this process's memory from address 0 fails at once.
  const unsigned int failing = Open("/proc/self/mem", "r");
  EXPECT_EQ(0, ORVFGets(buffer, sizeof(buffer), failing));
  EXPECT_EQ(EIO, ORVFError(failing));
  EXPECT_EQ(-1, ORVFError(0));
}

#endif  // !_WIN32

}  // namespace
