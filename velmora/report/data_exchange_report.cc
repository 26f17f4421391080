// SPDX-License-Identifier: Apache-2.0
// The exchange report singleton: obtaining the component, handing messages and statuses on, and
// giving the component back at unload.
#include "velmora/report/data_exchange_report.h"

#include "velmora/binding/private/exit_registration.h"
#include "velmora/interfaces/exchange_interfaces.h"
#include "velmora/platform/runtime/base_unknown_var.h"
#include "velmora/platform/runtime/components.h"

namespace {

// The value the exit callback is registered with; DoExit ignores it.
constexpr int kExitCallbackValue = 3;

// Numbers 1 to 5 go on as they are; anything else means "no status".
int HandedOnStatus(int status) { return status >= 1 && status <= 5 ? status : 0; }

}  // namespace

ORVDataExchangeReport* ORVDataExchangeReport::_pInst = nullptr;

ORVDataExchangeReport* ORVDataExchangeReport::GetInstance() {
  if (_pInst != nullptr) return _pInst;
  _pInst = new ORVDataExchangeReport();
  velmora::binding::RegisterExitCallback(&DoExit, kExitCallbackValue);
  return _pInst;
}

ORVDataExchangeReport::ORVDataExchangeReport() : _pReport(nullptr) {
  void* component = nullptr;
  const HRESULT result = ORVInstantiateComponent(ORVReportComponentName, IID_ORVIExchangeReport, &component);
  if (SUCCEEDED(result) && component != nullptr) _pReport = static_cast<ORVBaseUnknown*>(component);
}

ORVDataExchangeReport::~ORVDataExchangeReport() {
  if (_pReport != nullptr) _pReport->Release();
  _pReport = nullptr;
}

bool ORVDataExchangeReport::HasReportComponent() const { return _pReport != nullptr; }

ORVDataExchangeReport& ORVDataExchangeReport::operator=(const ORVDataExchangeReport& other) {
  _pReport = other._pReport;
  return *this;
}

HRESULT ORVDataExchangeReport::PutMessageInReport(const ORVUnicodeString& message) {
  // The handle asks the component again, so one that stopped answering gets no call.
  ORVIExchangeReport_var report(_pReport);
  if (!report) return E_FAIL;
  return report->Operation1(message);
}

HRESULT ORVDataExchangeReport::PutReportStatus(const ORVUnicodeString& text, const ExchangeStatus& status, int value) {
  const int handedOn = HandedOnStatus(status);
  ORVIExchangeReport_var report(_pReport);
  if (!report) return E_FAIL;
  return report->Operation2(text, handedOn, value);
}

int ORVDataExchangeReport::DoExit(int) {
  delete _pInst;  // the destructor releases the component
  _pInst = nullptr;
  return 0;
}
