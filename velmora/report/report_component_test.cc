// SPDX-License-Identifier: Apache-2.0
// A report component written the way velmora/binding/implement.h shows, from the public headers
// alone, registered before the report front's first use: the front finds it and hands it every
// message and status. Each test needs a process of its own (the front asks for its component
// once per process), which CTest gives it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/velmora.h"

namespace {

std::vector<std::string> received;

class MyReport : public ORVImplements<MyReport, ORVIExchangeReport> {
  VELMORA_CLASS_IDENTITY(MyReport, "ReportTests")

  HRESULT Operation1(const ORVUnicodeString& message) override {
    received.push_back(message.ConvertToChar());
    return S_OK;
  }
  HRESULT Operation2(const ORVUnicodeString& text, const int& status, int value) override {
    received.push_back(std::string(text.ConvertToChar()) + " " + std::to_string(status) + " " + std::to_string(value));
    return S_FALSE;
  }
};

class ReportComponent : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool processUsed = false;
    if (processUsed) GTEST_SKIP() << "needs a process of its own: the report front already exists";
    processUsed = true;
  }
};

TEST_F(ReportComponent, RegisteredBeforeFirstUseReceivesMessagesAndStatuses) {
  ASSERT_EQ(ORVRegisterComponent<MyReport>(ORVReportComponentName), S_OK);
  ORVDataExchangeReport* report = ORVDataExchangeReport::GetInstance();
  ASSERT_TRUE(report->HasReportComponent());
  EXPECT_EQ(report->PutMessageInReport("exchange started"), S_OK);
  EXPECT_EQ(report->PutReportStatus("done", ORVDataExchangeReport::ExchangeSucceededWithWarnings, 12), S_FALSE)
      << "the component's answer comes back";
  EXPECT_EQ(received, (std::vector<std::string>{"exchange started", "done 2 12"}));
}

TEST_F(ReportComponent, WithoutAComponentTheFrontSaysSoAndPutsFail) {
  ORVDataExchangeReport* report = ORVDataExchangeReport::GetInstance();
  EXPECT_FALSE(report->HasReportComponent());
  EXPECT_EQ(report->PutMessageInReport("lost"), E_FAIL);
  EXPECT_EQ(report->PutReportStatus("lost", ORVDataExchangeReport::ExchangeFailed, 0), E_FAIL);
  // Registering after the first use does not give the front a component.
  ASSERT_EQ(ORVRegisterComponent<MyReport>(ORVReportComponentName), S_OK);
  EXPECT_FALSE(ORVDataExchangeReport::GetInstance()->HasReportComponent());
  EXPECT_TRUE(received.empty());
}

}  // namespace
