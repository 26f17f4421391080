// SPDX-License-Identifier: Apache-2.0
// Tests of the representation lines written under the lifecycle flag, which the module samples
// once at load from "ORVDX_LifecycleWithShapeRep". Each test runs only in a process started
// with the flag as it expects (CMakeLists.txt starts one with it set) and skips itself
// otherwise; each also flips the variable before writing, to show that only the value at load
// counts.
#include <gtest/gtest.h>
#include <stdlib.h>  // getenv

#include <string>
#include <vector>

#include "velmora/versioning/versioning_mapping.h"
#include "velmora/versioning/versioning_testing.h"

namespace {

using versioning_testing::LineOf;
using versioning_testing::Record;
using versioning_testing::VersioningTableTest;

constexpr char kFlag[] = "ORVDX_LifecycleWithShapeRep";

// Sampled when the test program is loaded, like the module's own flag.
const bool startedWithFlag = getenv(kFlag) != nullptr;

struct LifecycleCase {
  const char* description;
  std::vector<Record> records;
  std::string withFlag;     // the table file written under the flag
  std::string withoutFlag;  // and without it
};

std::vector<LifecycleCase> LifecycleCases() {
  const Record element{"S", "B", "T"};
  const Record other{"S2", "B2", "T2"};
  return {
      {"element, its representation and the partner",
       {element, {"REP:SOURCE:k", "B", "S"}, {"REP:TARGET:k", "B", "U"}},
       LineOf(element) + LineOf({"REP:SOURCE:k", "0000000000", "S"}) + LineOf({"REP:TARGET:k", "0000000000", "U"}),
       LineOf(element)},
      {"representations follow their own element, in table order",
       {{"REP:TARGET:k2", "B", "U2"},
        other,
        {"REP:SOURCE:k", "B", "S"},
        element,
        {"REP:SOURCE:k2", "B", "S2"},
        {"REP:TARGET:k", "B", "U"}},
       LineOf(other) + LineOf({"REP:SOURCE:k2", "0000000000", "S2"}) + LineOf({"REP:TARGET:k2", "0000000000", "U2"}) +
           LineOf(element) + LineOf({"REP:SOURCE:k", "0000000000", "S"}) + LineOf({"REP:TARGET:k", "0000000000", "U"}),
       LineOf(other) + LineOf(element)},
      {"a representation without partner",
       {element, {"REP:SOURCE:k", "B", "S"}},
       LineOf(element) + LineOf({"REP:SOURCE:k", "0000000000", "S"}),
       LineOf(element)},
      {"a partner without representation is not written",
       {element, {"REP:TARGET:k", "B", "U"}},
       LineOf(element),
       LineOf(element)},
      {"a linked record without REP:SOURCE: is written twice",
       {element, {"REP:X", "B", "S"}},
       LineOf(element) + LineOf({"REP:X", "0000000000", "S"}) + LineOf({"REP:X", "0000000000", "S"}),
       LineOf(element)},
  };
}

class LifecycleFlag : public VersioningTableTest {
 protected:
  void TearDown() override {
    versioning_testing::SetEnvironment(kFlag, startedWithFlag ? "1" : nullptr);
    VersioningTableTest::TearDown();
  }

  // Writes each case's table, with the variable flipped from its value at load.
  void CheckCases(bool flagged) {
    versioning_testing::SetEnvironment(kFlag, flagged ? nullptr : "1");
    for (const LifecycleCase& c : LifecycleCases()) {
      SCOPED_TRACE(c.description);
      mapping_ = ORVMOVRVersioningMapping::CreateInstance();
      StoreAll(c.records);
      Close("table");
      EXPECT_EQ(flagged ? c.withFlag : c.withoutFlag, ReadFile("table.txt"));
    }
  }
};

TEST_F(LifecycleFlag, WritesLinkedRepresentationLinesWhenSetAtLoad) {
  if (!startedWithFlag) GTEST_SKIP() << kFlag << " was not set when the program started";
  CheckCases(true);
}

TEST_F(LifecycleFlag, WritesElementLinesOnlyWhenUnsetAtLoad) {
  if (startedWithFlag) GTEST_SKIP() << kFlag << " was set when the program started";
  CheckCases(false);
}

TEST_F(LifecycleFlag, RepresentationLinesReadBackAndWriteOutTheSame) {
  if (!startedWithFlag) GTEST_SKIP() << kFlag << " was not set when the program started";
  const std::string bytes = LineOf({"S", "B", "T"}) + LineOf({"REP:SOURCE:k", "0000000000", "S"}) +
                            LineOf({"REP:TARGET:k", "0000000000", "U"}) + LineOf({"S2", "B2", "T2"});
  WriteFile("table.txt", bytes);
  ASSERT_EQ(0, Read("table", "MOVR_DSP_STEP"));
  EXPECT_TRUE(Holds({"REP:TARGET:k", "0000000000", "U"}));
  Close("table");
  EXPECT_EQ(bytes, ReadFile("table.txt"));
}

TEST_F(LifecycleFlag, PerElementFilesCarryTheirOwnRepresentationLines) {
  if (!startedWithFlag) GTEST_SKIP() << kFlag << " was not set when the program started";
  StoreAll({{"S", "B", "T"}, {"REP:SOURCE:k", "B", "S"}, {"REP:TARGET:k", "B", "U"}, {"S2", "B2", "T2"}});
  Close("table", 1);
  EXPECT_EQ((std::vector<std::string>{"tableS.txt", "tableS2.txt"}), Tree());
  EXPECT_EQ(LineOf({"S", "B", "T"}) + LineOf({"REP:SOURCE:k", "0000000000", "S"}) +
                LineOf({"REP:TARGET:k", "0000000000", "U"}),
            ReadFile("tableS.txt"));
  EXPECT_EQ(LineOf({"S2", "B2", "T2"}), ReadFile("tableS2.txt"));
}

}  // namespace
