// SPDX-License-Identifier: Apache-2.0
// A converter's own report component: it writes every message and the final status of an
// exchange to standard output. Registered under ORVReportComponentName before the report front is
// first used, it receives what the converter hands to ORVDataExchangeReport.
#include <cstdio>

#include <velmora/velmora.h>

namespace {

class ConsoleReport : public ORVImplements<ConsoleReport, ORVIExchangeReport> {
  VELMORA_CLASS_IDENTITY(ConsoleReport, "ExampleConverters")

  // A message.
  HRESULT Operation1(const ORVUnicodeString& message) override {
    std::printf("report: %s\n", message.ConvertToChar());
    return S_OK;
  }
  // The final status (0 to 5) with a number that goes with it.
  HRESULT Operation2(const ORVUnicodeString& text, const int& status, int value) override {
    std::printf("report: status %d, %d %s\n", status, value, text.ConvertToChar());
    return S_OK;
  }
};

}  // namespace

int main() {
  // The front asks for its component once, at its first GetInstance: register before that.
  if (FAILED(ORVRegisterComponent<ConsoleReport>(ORVReportComponentName))) return 1;

  ORVDataExchangeReport* report = ORVDataExchangeReport::GetInstance();
  if (!report->HasReportComponent()) {
    std::fprintf(stderr, "no report component\n");
    return 1;
  }
  const int written = 3;
  ORVUnicodeString count;
  count.BuildFromNum(written, "%d");
  int failures = 0;
  if (FAILED(report->PutMessageInReport("IFC export started"))) ++failures;
  if (FAILED(report->PutMessageInReport(count + " elements written"))) ++failures;
  if (FAILED(report->PutReportStatus("elements", ORVDataExchangeReport::ExchangeSucceededWithWarnings, written)))
    ++failures;
  return failures == 0 ? 0 : 1;
}
