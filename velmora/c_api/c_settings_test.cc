// SPDX-License-Identifier: Apache-2.0
// The C surface's process-wide settings: the table folder set by a call beside "ORVTemp", and
// where the count line goes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "velmora/testing/scratch_testing.h"
#include "velmora/velmora_c.h"

namespace {

// The folder, the count line and "ORVTemp" belong to the whole process, so each test starts with
// "ORVTemp" unset and puts the surface's settings back at the end.
class CSurfaceSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = scratch_testing::MakeTemporaryDirectory("velmora-c-settings");
    ASSERT_FALSE(directory_.empty());
    ASSERT_TRUE(scratch_testing::SetEnvironment("ORVTemp", nullptr));
    ASSERT_EQ(velmora_versioning_create(), VELMORA_S_OK);
  }
  void TearDown() override {
    velmora_versioning_delete();
    // Null clears the folder; without this, later tests in the process would still point at the
    // directory removed below.
    velmora_versioning_set_folder(nullptr);
    velmora_versioning_set_count_line(VELMORA_COUNT_LINE_STDOUT);
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, so cleanup cannot fail
    // the test.
    std::filesystem::remove_all(directory_, ignored);
  }
  std::string Read(const std::string& path) const { return scratch_testing::ReadBytes(path); }
  std::string directory_;
};

TEST_F(CSurfaceSettings, TheFolderSetHoldsTheTablesUntilORVTempIsSetOrItIsCleared) {
  ASSERT_EQ(velmora_versioning_set_folder(directory_.c_str()), VELMORA_S_OK);
  // No model.txt exists yet: that gives VELMORA_S_FALSE rather than a failure, and the store that
  // follows still works.
  EXPECT_EQ(velmora_versioning_read("model", "MOVR_DSP_IFC"), VELMORA_S_FALSE);
  ASSERT_EQ(velmora_versioning_store("S", "D", "T"), VELMORA_S_OK);
  EXPECT_EQ(velmora_versioning_close("model", 0), VELMORA_S_OK);
  EXPECT_EQ(Read(directory_ + "/model.txt"), "S    D    T\n");

  ASSERT_EQ(velmora_versioning_create(), VELMORA_S_OK);
  // The same read now answers VELMORA_S_OK, because the close above wrote model.txt into the
  // folder.
  EXPECT_EQ(velmora_versioning_read("model", "MOVR_DSP_IFC"), VELMORA_S_OK);
  char* target = nullptr;
  EXPECT_EQ(velmora_versioning_locate_input("S", "D", &target), VELMORA_S_OK);
  EXPECT_STREQ(target, "T");
  velmora_free(target);
  EXPECT_EQ(velmora_versioning_close("model", 0), VELMORA_S_OK);

  // "ORVTemp" wins: a folder of its own, which does not exist here.
  ASSERT_TRUE(scratch_testing::SetEnvironment("ORVTemp", (directory_ + "/elsewhere").c_str()));
  // The folder set by the call still exists, so a close that used it would succeed; this failure
  // shows that "ORVTemp" was used instead.
  EXPECT_EQ(velmora_versioning_close("model", 0), VELMORA_E_FILE_NOT_FOUND);
  ASSERT_TRUE(scratch_testing::SetEnvironment("ORVTemp", nullptr));
  // One byte over the limit, the shortest text that is refused for its length.
  const std::string overlong(VELMORA_MAX_TEXT_BYTES + 1, 'a');
  EXPECT_EQ(velmora_versioning_set_folder(overlong.c_str()), VELMORA_E_INVALIDARG);
  EXPECT_EQ(velmora_versioning_close("model", 0), VELMORA_S_OK) << "a refused folder changes nothing";
}

TEST_F(CSurfaceSettings, TheCountLineGoesToStandardOutputStandardErrorOrNowhere) {
  ASSERT_EQ(velmora_versioning_set_folder(directory_.c_str()), VELMORA_S_OK);
  ASSERT_EQ(velmora_versioning_store("S", "D", "T"), VELMORA_S_OK);
  // The single record stored above gives the 1. Closing does not empty the table, so the same line
  // is expected in every round.
  const std::string line = "\n\n --------------------->>>   Nb ELEMS in the VERSIONING MAPPING TABLE = 1 \n\n";
  struct Case {
    int32_t where;
    const char* out;
    const char* err;
  };
  // VELMORA_COUNT_LINE_OFF must stay last: the checks after the loop rely on the count line being
  // off when the refused numbers arrive.
  const Case cases[] = {
      {VELMORA_COUNT_LINE_STDOUT, line.c_str(), ""},
      {VELMORA_COUNT_LINE_STDERR, "", line.c_str()},
      {VELMORA_COUNT_LINE_OFF, "", ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(velmora_versioning_set_count_line(c.where), VELMORA_S_OK);
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(velmora_versioning_close("model", 0), VELMORA_S_OK);
    // Fetching the text also ends the capture, which lets the next round start a new one. Both
    // streams are captured in each round, so a line sent to the wrong one, or to both, is noticed.
    const std::string out = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, c.out) << c.where;
    EXPECT_EQ(err, c.err) << c.where;
  }
  EXPECT_EQ(velmora_versioning_set_count_line(3), VELMORA_E_INVALIDARG);
  EXPECT_EQ(velmora_versioning_set_count_line(-1), VELMORA_E_INVALIDARG);
  // Refused numbers left it off.
  ::testing::internal::CaptureStdout();
  // Had a refused number switched the line back to standard output, this close would print it and
  // the capture would not be empty.
  EXPECT_EQ(velmora_versioning_close("model", 0), VELMORA_S_OK);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

}  // namespace
