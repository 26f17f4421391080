// SPDX-License-Identifier: Apache-2.0
// Tests of SHA-256 against the published test vectors (one block, two blocks, the padding edges)
// and of the side names made from it.
#include "velmora/versioning/records/sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "velmora/versioning/records/table_paths.h"

namespace {

using velmora::versioning::HexPrefix;
using velmora::versioning::Sha256;

TEST(Sha256, MatchesThePublishedVectors) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrst"
       "u",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.digest, HexPrefix(Sha256(c.message), 32)) << c.message.substr(0, 20);
  }
}

// The short names of two table files that differ in one character differ, and a temporary name
// is told apart by its table and exchange.
TEST(SideNames, AreOwnedByOneNameEach) {
  using velmora::versioning::IsTemporaryOf;
  using velmora::versioning::RecoveryNames;
  using velmora::versioning::TemporaryNames;
  using velmora::versioning::TemporaryShortBase;
  EXPECT_NE(RecoveryNames("/d/" + std::string(250, 'a') + ".txt").shortForm,
            RecoveryNames("/d/" + std::string(249, 'a') + "b.txt").shortForm);
  EXPECT_EQ("/d/t.txt.recovery", RecoveryNames("/d/t.txt").longForm);

  const auto names = TemporaryNames("/d/t.txt", "t", 0x0123456789abcdefull, 7);
  EXPECT_EQ("/d/t.txt.0123456789abcdef00000007.tmp", names.longForm);
  const std::string shortName = names.shortForm.substr(3);
  // Only the exact names of one table's temporaries count as its own: not those of a longer
  // table name that starts with it, nor any other ".tmp" file beside it.
  const struct {
    std::string entry;
    const char* table;
    bool owned;
  } cases[] = {
      {"t.txt.0123456789abcdef00000007.tmp", "t", true},
      {shortName, "t", true},
      {shortName, "u", false},
      {"tS.txt.0123456789abcdef00000007.tmp", "t", false},
      {"tNOTES.0123456789abcdef01234567.tmp", "t", false},
      {"t.txt.tmp", "t", false},
      {"t.txt.0123456789abcdeX00000007.tmp", "t", false},
      {"t.txt.0123456789abcdef0000000.tmp", "t", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.owned, IsTemporaryOf(c.entry, std::string(c.table) + ".txt", TemporaryShortBase(c.table)))
        << c.entry << " of " << c.table;
  }
}

}  // namespace
