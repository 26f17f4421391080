// SPDX-License-Identifier: Apache-2.0
// The exchange report front's C functions, over ORVDataExchangeReport's singleton.
#include "velmora/c_api/internal/c_boundary.h"
#include "velmora/report/data_exchange_report.h"

using velmora::c_api::CheckTexts;
using velmora::c_api::Guarded;

extern "C" {

int32_t VELMORA_CALL velmora_report_has_component(void) {
  return Guarded("velmora_report_has_component",
                 [] { return ORVDataExchangeReport::GetInstance()->HasReportComponent() ? 1 : 0; });
}

int32_t VELMORA_CALL velmora_report_message(const char* message) {
  return Guarded("velmora_report_message", [&] {
    if (CheckTexts({message}) != VELMORA_S_OK) return VELMORA_E_INVALIDARG;
    return static_cast<int32_t>(ORVDataExchangeReport::GetInstance()->PutMessageInReport(message));
  });
}

int32_t VELMORA_CALL velmora_report_status(const char* text, int32_t status, int32_t value) {
  return Guarded("velmora_report_status", [&] {
    if (CheckTexts({text}) != VELMORA_S_OK) return VELMORA_E_INVALIDARG;
    // The status enumeration is based on int, so every number is one of its values.
    const auto handedOn = static_cast<ORVDataExchangeReport::ExchangeStatus>(status);
    return static_cast<int32_t>(ORVDataExchangeReport::GetInstance()->PutReportStatus(text, handedOn, value));
  });
}

}  // extern "C"
