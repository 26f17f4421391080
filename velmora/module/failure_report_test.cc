// SPDX-License-Identifier: Apache-2.0
// The versioning table's failures reach the exchange report: with a report component registered
// before the front's first use, a failed close and a failed read each send one message naming
// the table, the failure and what was kept on disk; a first exchange (no table yet) and a close
// that wrote everything send none. The front asks for its component once per process, which
// CTest's one process per test gives.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "velmora/testing/scratch_testing.h"
#include "velmora/velmora.h"
#include "velmora/velmora_c.h"

namespace {

std::vector<std::string> received;

class RecordingReport : public ORVImplements<RecordingReport, ORVIExchangeReport> {
  VELMORA_CLASS_IDENTITY(RecordingReport, "ModuleTests")

  HRESULT Operation1(const ORVUnicodeString& message) override {
    received.push_back(message.ConvertToChar());
    return S_OK;
  }
  HRESULT Operation2(const ORVUnicodeString&, const int&, int) override { return S_OK; }
};

class FailureReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ORVRegisterComponent<RecordingReport>(ORVReportComponentName), S_OK);
    ASSERT_TRUE(ORVDataExchangeReport::GetInstance()->HasReportComponent());
    directory_ = scratch_testing::MakeTemporaryDirectory("velmora-report");
    ASSERT_FALSE(directory_.empty());
    ASSERT_TRUE(scratch_testing::SetEnvironment("ORVTemp", directory_.c_str()));
    mapping_ = ORVMOVRVersioningMapping::CreateInstance();
    received.clear();
  }
  void TearDown() override {
    ORVMOVRVersioningMapping::DeleteInstance();
    scratch_testing::SetEnvironment("ORVTemp", nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }

  std::string directory_;
  ORVMOVRVersioningMapping* mapping_ = nullptr;
};

TEST_F(FailureReportTest, AFailedCloseSendsOneMessageAndASuccessfulOneNone) {
  ORVMOVRVersioningMapping::SetCountLineOutput(nullptr);
  EXPECT_EQ(mapping_->CreateVersioningTable("model", ORVExchangeTypeIfc), 0 + ENOENT);
  EXPECT_TRUE(received.empty()) << "no table yet is no failure";
  ASSERT_EQ(mapping_->StoreElementInVersioningTable("S", "D", "T"), S_OK);
  mapping_->CloseVersioningTable("model", 0);
  ASSERT_EQ(mapping_->GetLastCloseResult(), S_OK);
  EXPECT_TRUE(received.empty());

  ASSERT_TRUE(scratch_testing::SetEnvironment("ORVTemp", (directory_ + "/missing").c_str()));
  mapping_->CloseVersioningTable("model", 0);
  EXPECT_LT(mapping_->GetLastCloseResult(), 0);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], mapping_->GetLastCloseMessage());
  EXPECT_NE(received[0].find("\"model\""), std::string::npos) << received[0];
  EXPECT_NE(received[0].find("no such file or folder"), std::string::npos) << received[0];
  EXPECT_NE(received[0].find("Kept on disk: "), std::string::npos) << received[0];
}

TEST_F(FailureReportTest, AFailedReadSendsOneMessageFromCppAndFromC) {
  // A folder at the table file's name: the read is refused.
  ASSERT_TRUE(std::filesystem::create_directory(directory_ + "/model.txt"));
  EXPECT_NE(mapping_->CreateVersioningTable("model", ORVExchangeTypeIfc), 0);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_NE(received[0].find("\"model\" in the folder \"" + directory_ + "\" could not be read"), std::string::npos)
      << received[0];
  EXPECT_NE(received[0].find("Kept on disk: every file as it was"), std::string::npos) << received[0];

  received.clear();
  ASSERT_EQ(velmora_versioning_create(), VELMORA_S_OK);
  EXPECT_LT(velmora_versioning_read("model", "MOVR_DSP_IFC"), 0);
  ASSERT_EQ(received.size(), 1u);
  // The C caller reads the same text, after the function's name.
  EXPECT_EQ(std::string(velmora_last_error_message()), "velmora_versioning_read: " + received[0]);
}

}  // namespace
