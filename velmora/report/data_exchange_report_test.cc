// SPDX-License-Identifier: Apache-2.0
// Tests of the exchange report front against a counting report component registered under
// "ORVEExchangeReport": what reaches the component, what comes back, and how often the
// component is created and referenced.
//
// The singleton lives for the whole process, so each test needs a process of its own (CTest
// starts one per test); run together in one process, every test after the first skips itself.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>
#include <vector>

#include "velmora/interfaces/exchange_interfaces.h"
#include "velmora/platform/runtime/components.h"
#include "velmora/platform/runtime/exit_callback.h"
#include "velmora/report/data_exchange_report.h"
#include "velmora/testing/live_objects.h"

namespace {

constexpr char kComponentName[] = "ORVEExchangeReport";

// What the report components of this process saw. Only plain counters are touched from the
// components' destructors, which may run at process exit.
struct ComponentLog {
  int instantiations = 0;
  int destructions = 0;
  int messageCalls = 0;
  int statusCalls = 0;
  std::string message;
  std::string text;
  int status = INT_MIN;
  int value = INT_MIN;
  HRESULT answer = S_OK;      // what both operations answer
  bool answersReport = true;  // whether queries for IID_ORVIExchangeReport are answered
  ORVBaseUnknown* last = nullptr;
};
ComponentLog componentLog;

// A report component that records every call and answers componentLog.answer.
class CountingReport : public ORVIExchangeReport {
 public:
  using ORVIExchangeReport::QueryInterface;
  ~CountingReport() override { ++componentLog.destructions; }

  HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (iid == IID_ORVIExchangeReport) {
      if (!componentLog.answersReport) {
        *out = nullptr;
        return E_NOINTERFACE;
      }
      AddRef();
      *out = static_cast<ORVIExchangeReport*>(this);
      return S_OK;
    }
    return ORVIExchangeReport::QueryInterface(iid, out);
  }

  HRESULT Operation1(const ORVUnicodeString& message) override {
    ++componentLog.messageCalls;
    componentLog.message = message.ConvertToChar();
    return componentLog.answer;
  }

  HRESULT Operation2(const ORVUnicodeString& text, const int& status, int value) override {
    ++componentLog.statusCalls;
    componentLog.text = text.ConvertToChar();
    componentLog.status = status;
    componentLog.value = value;
    return componentLog.answer;
  }
};

// A component that knows nothing of reports.
class SilentComponent : public ORVBaseUnknown {
 public:
  ~SilentComponent() override { ++componentLog.destructions; }
};

ORVBaseUnknown* MakeCountingReport() {
  ++componentLog.instantiations;
  componentLog.last = new CountingReport();
  return componentLog.last;
}

ORVBaseUnknown* MakeSilentComponent() {
  ++componentLog.instantiations;
  return new SilentComponent();
}

ORVBaseUnknown* MakeNothing() {
  ++componentLog.instantiations;
  return nullptr;
}

class ReportFrontTest : public velmora_testing::LiveObjectsTest {
 protected:
  void SetUp() override {
    static bool processUsed = false;
    if (processUsed) GTEST_SKIP() << "needs a process of its own: the report singleton already exists";
    processUsed = true;
    componentLog = ComponentLog();
    LiveObjectsTest::SetUp();
  }

  // Registers `factory` and creates the singleton.
  ORVDataExchangeReport* CreateWith(ORVBaseUnknown* (*factory)()) {
    EXPECT_EQ(ORVRegisterComponentFactory(kComponentName, factory), S_OK);
    return ORVDataExchangeReport::GetInstance();
  }
};

TEST_F(ReportFrontTest, SingletonInstantiatesTheComponentOnce) {
  const int exitCallbacksBefore = ORVPendingExitCallbackCount();
  ORVDataExchangeReport* first = CreateWith(&MakeCountingReport);
  ORVDataExchangeReport* second = ORVDataExchangeReport::GetInstance();
  EXPECT_EQ(ORVPendingExitCallbackCount(), exitCallbacksBefore + 1);  // one exit callback for both
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(componentLog.instantiations, 1);
  ASSERT_NE(componentLog.last, nullptr);
  // The singleton holds the one reference left once the instantiation is done.
  EXPECT_EQ(componentLog.last->ReferenceCount(), 1);
  EXPECT_EQ(LiveSinceStart(), 1);  // the component, held by the singleton until unload
  ExpectKept(1);
  EXPECT_EQ(componentLog.destructions, 0);
}

TEST_F(ReportFrontTest, MessageAndStatusReachTheComponentUnchanged) {
  ORVDataExchangeReport* report = CreateWith(&MakeCountingReport);
  const struct {
    const char* text;
    int value;
  } cases[] = {{"Pad.1 exported", 0}, {"", -7}, {"d\xC3\xA9j\xC3\xA0 vu", INT_MAX}, {"line\nbreak", INT_MIN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    componentLog.messageCalls = componentLog.statusCalls = 0;
    EXPECT_EQ(report->PutMessageInReport(c.text), S_OK);
    EXPECT_EQ(report->PutReportStatus(c.text, ORVDataExchangeReport::ExchangeSucceededWithWarnings, c.value), S_OK);
    EXPECT_EQ(componentLog.messageCalls, 1);
    EXPECT_EQ(componentLog.statusCalls, 1);
    EXPECT_EQ(componentLog.message, c.text);
    EXPECT_EQ(componentLog.text, c.text);
    EXPECT_EQ(componentLog.status, 2);
    EXPECT_EQ(componentLog.value, c.value);
  }
  // Each call's handle gave its reference back.
  EXPECT_EQ(componentLog.last->ReferenceCount(), 1);
  EXPECT_EQ(LiveSinceStart(), 1);  // the component, held by the singleton until unload
  ExpectKept(1);
}

TEST_F(ReportFrontTest, StatusesOneToFiveGoOnAndAnyOtherAsZero) {
  ORVDataExchangeReport* report = CreateWith(&MakeCountingReport);
  ExpectKept(1);  // the component, held by the singleton until unload
  const struct {
    int status;
    int handedOn;
  } cases[] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {0, 0}, {6, 0}, {-1, 0}, {INT_MAX, 0}, {INT_MIN, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    componentLog.status = INT_MIN + 1;
    const auto status = static_cast<ORVDataExchangeReport::ExchangeStatus>(c.status);
    EXPECT_EQ(report->PutReportStatus("done", status, 9), S_OK);
    EXPECT_EQ(componentLog.status, c.handedOn);
    EXPECT_EQ(componentLog.value, 9);
  }
  EXPECT_EQ(componentLog.statusCalls, static_cast<int>(sizeof(cases) / sizeof(cases[0])));
}

TEST_F(ReportFrontTest, ComponentAnswerComesBackUnchanged) {
  ORVDataExchangeReport* report = CreateWith(&MakeCountingReport);
  ExpectKept(1);  // the component, held by the singleton until unload
  for (HRESULT answer : {S_OK, S_FALSE, static_cast<HRESULT>(2), E_FAIL, E_NOTIMPL, static_cast<HRESULT>(0x80070057)}) {
    SCOPED_TRACE(answer);
    componentLog.answer = answer;
    EXPECT_EQ(report->PutMessageInReport("message"), answer);
    EXPECT_EQ(report->PutReportStatus("text", ORVDataExchangeReport::ExchangeFailed, 1), answer);
  }
}

// Ways of ending up without a usable component; each must make both operations fail without
// calling anything and leave no reference behind.
struct MissingComponentCase {
  const char* name;
  ORVBaseUnknown* (*factory)();  // null: nothing registered under the name
  bool stopsAnsweringAfterCreation;
  long heldBySingleton;  // live objects the singleton keeps
};

void PrintTo(const MissingComponentCase& c, std::ostream* out) { *out << c.name; }

class ReportWithoutComponent : public ReportFrontTest, public ::testing::WithParamInterface<MissingComponentCase> {};

TEST_P(ReportWithoutComponent, BothOperationsFailWithoutACall) {
  const MissingComponentCase& c = GetParam();
  if (c.factory == nullptr) ORVUnregisterComponentFactory(kComponentName);
  ORVDataExchangeReport* report = c.factory != nullptr ? CreateWith(c.factory) : ORVDataExchangeReport::GetInstance();
  ASSERT_NE(report, nullptr);
  EXPECT_EQ(ORVDataExchangeReport::GetInstance(), report);
  if (c.stopsAnsweringAfterCreation) componentLog.answersReport = false;

  EXPECT_EQ(report->PutMessageInReport("message"), E_FAIL);
  EXPECT_EQ(report->PutReportStatus("text", ORVDataExchangeReport::ExchangeSucceeded, 3), E_FAIL);
  EXPECT_EQ(componentLog.messageCalls, 0);
  EXPECT_EQ(componentLog.statusCalls, 0);
  // The component is asked for once only, even though the first attempt failed.
  EXPECT_EQ(componentLog.instantiations, c.factory != nullptr ? 1 : 0);
  EXPECT_EQ(LiveSinceStart(), c.heldBySingleton);
  ExpectKept(c.heldBySingleton);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportWithoutComponent,
                         ::testing::Values(MissingComponentCase{"NothingRegistered", nullptr, false, 0},
                                           MissingComponentCase{"ComponentMadeNothing", &MakeNothing, false, 0},
                                           MissingComponentCase{"ComponentIsNoReport", &MakeSilentComponent, false, 0},
                                           MissingComponentCase{"ReportRefusedLater", &MakeCountingReport, true, 1}),
                         [](const ::testing::TestParamInfo<MissingComponentCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
