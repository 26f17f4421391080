// SPDX-License-Identifier: Apache-2.0
// The velmora tool's report component: a report that prints the messages and statuses it
// receives on standard error, so that a converter run from the tool shows its exchange report.
#ifndef TOOLS_VELMORA_CONSOLE_REPORT_H_
#define TOOLS_VELMORA_CONSOLE_REPORT_H_

#include "velmora/interfaces/exchange_interfaces.h"
#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/system/unicode_string.h"

namespace velmora_tool {

// Answers IID_ORVIExchangeReport with itself. Texts are written byte for byte; each line ends
// with a newline. Both operations answer S_OK, or E_FAIL when standard error cannot be written.
class ConsoleReport : public ORVIExchangeReport {
 public:
  using ORVIExchangeReport::QueryInterface;
  HRESULT QueryInterface(const GUID& iid, void** out) override;

  // Writes "report: <message>".
  HRESULT Operation1(const ORVUnicodeString& message) override;
  // Writes "report status <status> (<status name>): <text> [<value>]", the status names being
  // those of ORVDataExchangeReport::ExchangeStatus ("none" for 0, "unknown" beyond 5).
  HRESULT Operation2(const ORVUnicodeString& text, const int& status, int value) override;
};

// Makes the component name "ORVEExchangeReport" create console reports, in place of any other
// report this process registered. S_OK, or the runtime's failure.
HRESULT RegisterConsoleReport();

}  // namespace velmora_tool

#endif  // TOOLS_VELMORA_CONSOLE_REPORT_H_
