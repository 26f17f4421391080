// SPDX-License-Identifier: Apache-2.0
// ORVDataExchangeReport: the process-wide front through which converters write the messages and
// the final status of an exchange into the host's exchange report, a component of another module
// created by name (ORVReportComponentName, "ORVEExchangeReport") through the object-model runtime.
//
// The component is asked for once, by the first GetInstance: a module that supplies it registers
// its factory before that (see velmora/binding/implement.h), and HasReportComponent tells which
// happened.
#ifndef VELMORA_REPORT_DATA_EXCHANGE_REPORT_H_
#define VELMORA_REPORT_DATA_EXCHANGE_REPORT_H_

#include "velmora/binding/export.h"
#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/system/unicode_string.h"

// The component that ORVDataExchangeReport asks the runtime for, once, by this name and
// IID_ORVIExchangeReport. A module that supplies the report registers its factory under it:
//   ORVRegisterComponent<MyReport>(ORVReportComponentName);
constexpr char ORVReportComponentName[] = "ORVEExchangeReport";

// A singleton: callers reach it through GetInstance and can neither create nor destroy it. It
// asks for the report component once, when it is created, and gives it back when the module is
// unloaded. Not locked: create and use it from one thread at a time.
class VELMORA_API ORVDataExchangeReport {
 public:
  // The final status of an exchange, as handed on to the report component. The underlying type
  // is fixed so that any number a caller passes is a valid value: numbers other than 1 to 5 are
  // handed on as 0 ("no status").
  enum ExchangeStatus : int {
    ExchangeSucceeded = 1,
    ExchangeSucceededWithWarnings = 2,
    ExchangeSucceededWithErrors = 3,
    ExchangeFailed = 4,
    ExchangeCancelled = 5,
  };

  // The singleton, created on the first call: the report component is instantiated then and the
  // singleton's release is arranged for the module's unload. Never null; a singleton whose
  // component could not be obtained stays without one.
  static ORVDataExchangeReport* GetInstance();

  // Hands `message` on to the report component (its operation 1) and answers exactly what the
  // component answers; E_FAIL, without any call, when there is no component or it no longer
  // answers IID_ORVIExchangeReport.
  [[nodiscard]] HRESULT PutMessageInReport(const ORVUnicodeString& message);

  // Hands `text`, the status and `value` on to the report component (its operation 2): the
  // status as its number when it is 1 to 5, as 0 otherwise; `value` unchanged. Answers exactly
  // what the component answers, or E_FAIL as PutMessageInReport does.
  [[nodiscard]] HRESULT PutReportStatus(const ORVUnicodeString& text, const ExchangeStatus& status, int value);

  // True when the front obtained a report component when it was created; false when none could
  // be instantiated (no factory was registered under ORVReportComponentName by then, the factory
  // made nothing, or the object did not answer IID_ORVIExchangeReport). A front without a
  // component stays without one for the life of the process, and both Put... operations then
  // answer E_FAIL. Asks the component nothing.
  [[nodiscard]] bool HasReportComponent() const;

  // Copies the component pointer without adding or releasing a reference. Only the singleton
  // exists, so this can only ever assign it to itself.
  ORVDataExchangeReport& operator=(const ORVDataExchangeReport& other);

  // A copy would be a second front sharing one unowned reference.
  ORVDataExchangeReport(const ORVDataExchangeReport&) = delete;

 private:
  // Obtains the component; null when the runtime cannot provide it.
  ORVDataExchangeReport();
  // Releases the component, if any.
  ~ORVDataExchangeReport();

  // Run when the module is unloaded: frees the singleton (and so releases the component) and
  // leaves no singleton, so that a later GetInstance starts afresh. The argument is not used;
  // always 0.
  static int DoExit(int unused);

  ORVBaseUnknown* _pReport;  // the component's answer for IID_ORVIExchangeReport; one reference
  static ORVDataExchangeReport* _pInst;
};

#endif  // VELMORA_REPORT_DATA_EXCHANGE_REPORT_H_
