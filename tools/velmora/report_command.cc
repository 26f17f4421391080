// SPDX-License-Identifier: Apache-2.0
// `velmora report [MESSAGE...]`: sends each message, then a final status, through the module's
// exchange report front to the tool's console report, which prints them on standard error.
#include <cstdio>
#include <string>

#include "tools/velmora/commands.h"
#include "tools/velmora/console_report.h"
#include "tools/velmora/text_output.h"
#include "velmora/report/data_exchange_report.h"

namespace velmora_tool {

int RunReport(const std::vector<std::string>& messages) {
  if (FAILED(RegisterConsoleReport())) {
    std::fprintf(stderr, "velmora report: the console report cannot be registered\n");
    return kExitFound;
  }
  ORVDataExchangeReport* report = ORVDataExchangeReport::GetInstance();
  int failures = 0;
  for (const std::string& message : messages) {
    if (FAILED(report->PutMessageInReport(message.c_str()))) ++failures;
  }
  const std::string summary = CountOf(messages.size(), "message", "messages") + " reported";
  const ORVDataExchangeReport::ExchangeStatus status =
      failures == 0 ? ORVDataExchangeReport::ExchangeSucceeded : ORVDataExchangeReport::ExchangeFailed;
  if (FAILED(report->PutReportStatus(summary.c_str(), status, static_cast<int>(messages.size())))) ++failures;
  return failures == 0 ? kExitSuccess : kExitFound;
}

}  // namespace velmora_tool
