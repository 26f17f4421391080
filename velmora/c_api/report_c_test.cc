// SPDX-License-Identifier: Apache-2.0
// The report functions of the C surface with a report component of another module registered
// before the front's first use: texts arrive as given, statuses are handed on as the front
// hands them on, and the component's answers come back unchanged. The C test covers the front
// without a component; the front asks for its component once per process, which CTest's one
// process per test gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/velmora.h"
#include "velmora/velmora_c.h"

namespace {

std::vector<std::string> received;

class RecordingReport : public ORVImplements<RecordingReport, ORVIExchangeReport> {
  VELMORA_CLASS_IDENTITY(RecordingReport, "CSurfaceTests")

  HRESULT Operation1(const ORVUnicodeString& message) override {
    received.push_back(message.ConvertToChar());
    return S_FALSE;
  }
  HRESULT Operation2(const ORVUnicodeString& text, const int& status, int value) override {
    received.push_back(std::string(text.ConvertToChar()) + " " + std::to_string(status) + " " + std::to_string(value));
    return status == 0 ? E_FAIL : S_OK;
  }
};

TEST(CSurfaceReport, HandsMessagesAndStatusesOnAndAnswersWhatTheComponentAnswers) {
  ASSERT_EQ(ORVRegisterComponent<RecordingReport>(ORVReportComponentName), S_OK);
  ASSERT_EQ(velmora_report_has_component(), 1);
  EXPECT_EQ(velmora_report_message("Wand \xC3\xA9tage 2"), VELMORA_S_FALSE);
  struct Case {
    int32_t status;
    int32_t value;
    int32_t answer;
    const char* received;
  };
  const Case cases[] = {
      {3, 12, VELMORA_S_OK, "done 3 12"},
      {1, -4, VELMORA_S_OK, "done 1 -4"},
      {5, 0, VELMORA_S_OK, "done 5 0"},
      {0, 7, VELMORA_E_FAIL, "done 0 7"},
      {6, 7, VELMORA_E_FAIL, "done 0 7"},
      {-1, 7, VELMORA_E_FAIL, "done 0 7"},
      {INT32_MIN, 2147483647, VELMORA_E_FAIL, "done 0 2147483647"},
  };
  for (const Case& c : cases) {
    received.clear();
    EXPECT_EQ(velmora_report_status("done", c.status, c.value), c.answer) << c.status;
    EXPECT_EQ(received, std::vector<std::string>{c.received}) << c.status;
  }
  received.clear();
  const std::string overlong(VELMORA_MAX_TEXT_BYTES + 1, 'a');
  EXPECT_EQ(velmora_report_message(overlong.c_str()), VELMORA_E_INVALIDARG);
  EXPECT_EQ(velmora_report_status(nullptr, 1, 0), VELMORA_E_INVALIDARG);
  EXPECT_TRUE(received.empty()) << "a refused text reaches no component";
  // A message that is not UTF-8 arrives byte for byte.
  EXPECT_EQ(velmora_report_message("Wand-\xE9tage"), VELMORA_S_FALSE);
  EXPECT_EQ(received, std::vector<std::string>{"Wand-\xE9tage"});
}

}  // namespace
