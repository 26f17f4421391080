// Tests of the file services, each in a fresh temporary folder: lines written and read back
// byte for byte, long lines read in pieces, the sense of ORVFEof, bad handles, delete and
// rename.
#include "velmora/platform/system/files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "velmora/testing/scratch_testing.h"

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = scratch_testing::MakeTemporaryDirectory("velmora-files");
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override {
    for (unsigned int handle : open_) ORVFClose(handle);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  std::string Path(const char* name) const { return (std::filesystem::path(folder_) / name).string(); }

  // Writes bytes with the standard library, independently of the code under test.
  void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good());
  }

  std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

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

  std::string folder_;
  std::vector<unsigned int> open_;
};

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
  const std::string path = Path("nul.bin");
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
      {Path("missing.txt"), "r"},        {Path("exists.txt"), "a"},  {Path("exists.txt"), "r+"},
      {Path("exists.txt"), ""},          {Path("no/such/folder.txt"), "w"}, {folder_, "r"},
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

TEST_F(Files, DeleteAndExists) {
  const std::string path = Path("doomed.txt");
  EXPECT_EQ(0, ORVFileExists(path.c_str()));
  WriteBytes(path, "x");
  EXPECT_NE(0, ORVFileExists(path.c_str()));
  EXPECT_EQ(0, ORVDeleteFile(path.c_str()));
  EXPECT_EQ(0, ORVFileExists(path.c_str()));
  EXPECT_NE(0, ORVDeleteFile(path.c_str()));
  // A folder is not a file: it neither exists as one nor gets deleted.
  EXPECT_EQ(0, ORVFileExists(folder_.c_str()));
  const std::string sub = Path("sub");
  std::filesystem::create_directory(sub);
  EXPECT_NE(0, ORVDeleteFile(sub.c_str()));
  EXPECT_TRUE(std::filesystem::is_directory(sub));
  EXPECT_EQ(0, ORVFileExists(nullptr));
  EXPECT_NE(0, ORVDeleteFile(nullptr));
}

TEST_F(Files, RenameReplacesAnExistingTarget) {
  const std::string from = Path("new.txt");
  const std::string to = Path("current.txt");
  WriteBytes(from, "new content\n");
  WriteBytes(to, "old content, longer than the new one\n");
  EXPECT_EQ(0, ORVRenameFile(from.c_str(), to.c_str()));
  EXPECT_EQ(0, ORVFileExists(from.c_str()));
  EXPECT_EQ("new content\n", ReadBytes(to));
  // To a free name as well.
  const std::string moved = Path("moved.txt");
  EXPECT_EQ(0, ORVRenameFile(to.c_str(), moved.c_str()));
  EXPECT_EQ("new content\n", ReadBytes(moved));
  EXPECT_NE(0, ORVRenameFile(from.c_str(), to.c_str()));
  EXPECT_NE(0, ORVRenameFile(nullptr, to.c_str()));
  EXPECT_NE(0, ORVRenameFile(moved.c_str(), nullptr));
  EXPECT_NE(0, ORVFileExists(moved.c_str()));
}

}  // namespace
