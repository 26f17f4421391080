// SPDX-License-Identifier: Apache-2.0
// The console report component of the velmora tool.
#include "tools/velmora/console_report.h"

#include <cstdio>

#include "velmora/platform/runtime/components.h"
#include "velmora/report/data_exchange_report.h"

namespace velmora_tool {

namespace {

// The number comes from the caller and may be anything, so it is checked before it indexes the
// array: 2 gives "succeeded with warnings", while -1 and 6 give "unknown". A name added to the
// array needs the bound 5 raised with it.
const char* StatusName(int status) {
  static const char* const kNames[] = {"none",   "succeeded", "succeeded with warnings", "succeeded with errors",
                                       "failed", "cancelled"};
  return status >= 0 && status <= 5 ? kNames[status] : "unknown";
}

// The exact bytes of `text`, embedded NULs included.
bool WriteText(const ORVUnicodeString& text) {
  const auto length = static_cast<std::size_t>(text.GetLengthInChar());
  // With an item size of 1 the result counts bytes, so a short write is seen; an empty text gives
  // 0 == 0 and succeeds.
  return std::fwrite(text.ConvertToChar(), 1, length, stderr) == length;
}

ORVBaseUnknown* MakeConsoleReport() { return new ConsoleReport(); }

}  // namespace

HRESULT ConsoleReport::QueryInterface(const GUID& iid, void** out) {
  if (out != nullptr && iid == IID_ORVIExchangeReport) {
    // The pointer handed out carries its own reference, which the caller releases.
    AddRef();
    *out = static_cast<ORVIExchangeReport*>(this);
    return S_OK;
  }
  return ORVIExchangeReport::QueryInterface(iid, out);
}

HRESULT ConsoleReport::Operation1(const ORVUnicodeString& message) {
  const bool written = std::fputs("report: ", stderr) >= 0 && WriteText(message) && std::fputc('\n', stderr) != EOF;
  // Buffered output may fail only when flushed, so the flush counts towards the result.
  return written && std::fflush(stderr) == 0 ? S_OK : E_FAIL;
}

HRESULT ConsoleReport::Operation2(const ORVUnicodeString& text, const int& status, int value) {
  const bool written = std::fprintf(stderr, "report status %d (%s): ", status, StatusName(status)) >= 0 &&
                       WriteText(text) && std::fprintf(stderr, " [%d]\n", value) >= 0;
  return written && std::fflush(stderr) == 0 ? S_OK : E_FAIL;
}

HRESULT RegisterConsoleReport() { return ORVRegisterComponentFactory(ORVReportComponentName, &MakeConsoleReport); }

}  // namespace velmora_tool
