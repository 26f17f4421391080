// SPDX-License-Identifier: Apache-2.0
// Tests of the check that keeps out of the table file every record whose line would not read
// back as written: such a store or replace is answered as any other and serves the rest of the
// exchange from memory, the close leaves it out of the file and says so (EILSEQ), and every
// record written comes back from the file field for field.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "velmora/versioning/versioning_mapping.h"
#include "velmora/versioning/versioning_testing.h"

namespace {

using versioning_testing::LineOf;
using versioning_testing::Record;
using versioning_testing::VersioningTableTest;

struct StoreCase {
  const char* name;
  Record record;
  bool readsBack;
  // Whether (source, "D", target) reads back: the record that a replace makes carries the date
  // of the record it replaces.
  bool replaceReadsBack;
};

void PrintTo(const StoreCase& c, std::ostream* out) { *out << c.name; }

std::vector<StoreCase> Cases() {
  const std::string longest(1048576 - 10, 't');  // the line at the reader's 1 MiB limit
  return {
      {"FourSpacesInTheSourceId", {"a    b", "D", "T"}, false, false},
      {"FourSpacesInTheDate", {"S", "2024    01", "T"}, false, true},
      {"SourceIdEndingWithASpace", {"S ", "D", "T"}, false, false},
      {"DateEndingWithSpaces", {"S", "D   ", "T"}, false, true},
      {"LineFeedInTheSourceId", {"S\nX", "D", "T"}, false, false},
      {"CarriageReturnInTheDate", {"S", "D\r", "T"}, false, true},
      {"LineFeedInTheTarget", {"S", "D", "T\nU"}, false, false},
      {"TargetEndingWithACarriageReturn", {"S", "D", "T\r"}, false, false},
      {"LinePastTheLengthLimit", {"S", "D", longest + "t"}, false, false},
      {"ThreeSpacesInsideTheSourceId", {"a   b", "D", "T"}, true, true},
      {"LeadingSpacesInEveryField", {"  S", " D", "   T"}, true, true},
      {"FourSpacesInTheTarget", {"S", "D", "T    U "}, true, true},
      {"EmptyDateAndTarget", {"S", "", ""}, true, true},
      {"LineAtTheLengthLimit", {"S", "D", longest}, true, true},
  };
}

class StoreCheckTest : public VersioningTableTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreCheckTest, KeepsInMemoryWhatWouldNotReadBackAndLeavesItOutOfTheFile) {
  const StoreCase& c = GetParam();
  const Record& r = c.record;
  Store({"K", "DK", "TK"});
  EXPECT_EQ(S_OK, mapping_->StoreElementInVersioningTable(r.source.c_str(), r.date.c_str(), r.target.c_str()));
  // The rest of the exchange finds it either way.
  EXPECT_TRUE(Holds(r));
  Close("stored");
  EXPECT_EQ(c.readsBack ? 0 : EILSEQ, mapping_->GetLastCloseErrno());
  if (!c.readsBack) {
    EXPECT_EQ(LineOf({"K", "DK", "TK"}), ReadFile("stored.txt")) << "left out of the file";
  }
  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  ASSERT_EQ(0, Read("stored"));
  EXPECT_EQ(c.readsBack, HasTarget(r.target));
  if (c.readsBack) {
    EXPECT_TRUE(Holds(r));
  }
  EXPECT_TRUE(Holds({"K", "DK", "TK"}));

  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  Store({"R", "D", "TR"});
  EXPECT_EQ(S_OK, mapping_->ReplaceElementFromTable("TR", r.source.c_str(), r.target.c_str()));
  EXPECT_TRUE(Holds({r.source, "D", r.target}));
  EXPECT_FALSE(HasTarget("TR"));
  Close("replaced");
  EXPECT_EQ(c.replaceReadsBack ? 0 : EILSEQ, mapping_->GetLastCloseErrno());
  mapping_ = ORVMOVRVersioningMapping::CreateInstance();
  // A table whose only record was left out has no file at all.
  EXPECT_EQ(c.replaceReadsBack ? 0 : ENOENT, Read("replaced"));
  EXPECT_EQ(c.replaceReadsBack, HasTarget(r.target));
  if (c.replaceReadsBack) {
    EXPECT_TRUE(Holds({r.source, "D", r.target}));
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, StoreCheckTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<StoreCase>& info) { return info.param.name; });

}  // namespace
