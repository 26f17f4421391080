// `velmora report <message>...`: sends each message, then a final status, through the module's
// exchange report front to the tool's console report, which prints them on standard error.
#include <cstdio>
#include <string>

#include "tools/velmora/commands.h"
#include "tools/velmora/console_report.h"
#include "velmora/report/data_exchange_report.h"

namespace velmora_tool {

int RunReport(int count, char** messages) {
  if (FAILED(RegisterConsoleReport())) {
    std::fprintf(stderr, "velmora report: the console report cannot be registered\n");
    return 1;
  }
  ORVDataExchangeReport* report = ORVDataExchangeReport::GetInstance();
  int failures = 0;
  for (int index = 0; index < count; ++index) {
    if (FAILED(report->PutMessageInReport(messages[index]))) ++failures;
  }
  const std::string summary = std::to_string(count) + (count == 1 ? " message" : " messages") + " reported";
  const ORVDataExchangeReport::ExchangeStatus status =
      failures == 0 ? ORVDataExchangeReport::ExchangeSucceeded : ORVDataExchangeReport::ExchangeFailed;
  if (FAILED(report->PutReportStatus(summary.c_str(), status, count))) ++failures;
  return failures == 0 ? 0 : 1;
}

}  // namespace velmora_tool
