// SPDX-License-Identifier: Apache-2.0
// ORVVersioningExchange: read on construction, written by Commit with the close's result, nothing
// written without it; the read with a constant exchange type; the removal by source id.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "velmora/versioning/versioning_exchange.h"
#include "velmora/versioning/versioning_mapping.h"
#include "velmora/versioning/versioning_testing.h"

namespace {

using versioning_testing::LineOf;
using versioning_testing::SetEnvironment;
using versioning_testing::VersioningTableTest;

// The fixture's own singleton is deleted: each exchange object makes and deletes one.
class ExchangeObjectTest : public VersioningTableTest {
 protected:
  void SetUp() override {
    VersioningTableTest::SetUp();
    ORVMOVRVersioningMapping::DeleteInstance();
    mapping_ = nullptr;
    ORVMOVRVersioningMapping::SetCountLineOutput(nullptr);
  }
  void TearDown() override {
    ORVMOVRVersioningMapping::SetCountLineOutput(stdout);
    VersioningTableTest::TearDown();
  }
};

TEST_F(ExchangeObjectTest, CommitWritesTheTableAndTheNextExchangeReadsIt) {
  {
    ORVVersioningExchange exchange("model", ORVExchangeTypeIfc);
    EXPECT_EQ(ENOENT, exchange.ReadResult());
    EXPECT_EQ(S_OK, exchange->StoreElementInVersioningTable("S", "D", "T"));
    EXPECT_EQ(S_OK, exchange.Commit());
    EXPECT_TRUE(exchange.Committed());
  }
  EXPECT_EQ(nullptr, ORVMOVRVersioningMapping::GetInstance());
  EXPECT_EQ(LineOf({"S", "D", "T"}), ReadFile("model.txt"));
  ORVVersioningExchange exchange("model", ORVExchangeTypeIfc);
  EXPECT_EQ(0, exchange.ReadResult());
  ORVUnicodeString target;
  EXPECT_EQ(S_OK, exchange->LocateInputElementInVersioningTable("S", "D", target));
  EXPECT_EQ(target, "T");
}

// Destroyed without Commit (an exception, an early return): nothing is written, and the next
// exchange finds the table as the last commit left it.
TEST_F(ExchangeObjectTest, WithoutCommitNothingIsWritten) {
  WriteFile("model.txt", LineOf({"S", "D", "T"}));
  {
    ORVVersioningExchange exchange("model", ORVExchangeTypeIfc);
    ASSERT_EQ(0, exchange.ReadResult());
    EXPECT_EQ(S_OK, exchange->RemoveElementBySourceId("S"));
    EXPECT_EQ(S_OK, exchange->StoreElementInVersioningTable("U", "D", "V"));
  }
  EXPECT_EQ(nullptr, ORVMOVRVersioningMapping::GetInstance());
  ORVVersioningExchange exchange("model", ORVExchangeTypeIfc);
  EXPECT_EQ(0, exchange.ReadResult());
  ORVUnicodeString target;
  EXPECT_EQ(S_OK, exchange->LocateInputElementInVersioningTable("S", "D", target));
  EXPECT_EQ(E_FAIL, exchange->LocateInputElementInVersioningTable("U", "D", target));
  EXPECT_EQ(S_OK, exchange.Commit());
  EXPECT_EQ(LineOf({"S", "D", "T"}), ReadFile("model.txt"));
}

// Commit answers the close's result, once: a second Commit writes nothing more.
TEST_F(ExchangeObjectTest, CommitAnswersTheFailureOnce) {
  ORVVersioningExchange exchange("model", ORVExchangeTypeStep, true);
  EXPECT_EQ(S_OK, exchange->StoreElementInVersioningTable("a/b", "D", "T"));
  const HRESULT failed = exchange.Commit();
  EXPECT_EQ(static_cast<HRESULT>(0x80070057L), failed);  // a source id that is no plain file name
  EXPECT_EQ(EINVAL, exchange->GetLastCloseErrno());
  EXPECT_EQ(S_OK, exchange->StoreElementInVersioningTable("S", "D", "T2"));
  EXPECT_EQ(failed, exchange.Commit());
  EXPECT_EQ(std::vector<std::string>{}, Tree());
}

// The exchange type as a constant or a literal reads as the contract's member does.
TEST_F(VersioningTableTest, ConstantExchangeTypeReadsTheTable) {
  WriteFile("model.txt", LineOf({"S", "D", "T"}));
  const ORVUnicodeString type(ORVExchangeTypeIfc);
  EXPECT_EQ(0, mapping_->CreateVersioningTable("model", type));
  EXPECT_TRUE(Holds({"S", "D", "T"}));
  EXPECT_EQ(ENOENT, mapping_->CreateVersioningTable("other", ORVExchangeTypeStep));
}

TEST_F(VersioningTableTest, RemovalBySourceIdTakesTheRecordOutOfBothIndexes) {
  StoreAll({{"S", "D", "T"}, {"U", "D", "V"}, {"W", "D", "X"}});
  // Found up to date: NeedToStore reports 0, and a removal leaves it so.
  ORVUnicodeString target;
  ASSERT_EQ(S_OK, mapping_->LocateInputElementInVersioningTable("W", "D", target));
  EXPECT_EQ(S_OK, mapping_->RemoveElementBySourceId("S"));
  unsigned char needToStore = 9;
  mapping_->NeedToStore(needToStore);
  EXPECT_EQ(0, needToStore);
  EXPECT_FALSE(HasSource("S"));
  EXPECT_FALSE(HasTarget("T"));
  EXPECT_TRUE(Holds({"U", "D", "V"}));
  EXPECT_EQ(S_FALSE, mapping_->RemoveElementBySourceId("S"));
  // A target id is no source id.
  EXPECT_EQ(S_FALSE, mapping_->RemoveElementBySourceId("V"));
  EXPECT_TRUE(HasTarget("V"));
  EXPECT_EQ(SourceIds(), (std::vector<std::string>{"U", "W"}));
}

}  // namespace
