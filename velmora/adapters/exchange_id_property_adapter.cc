// SPDX-License-Identifier: Apache-2.0
// The default element identifier: the property's string and integer joined by the separator
// that the generic naming flag selects.
#include "velmora/adapters/exchange_id_property_adapter.h"

#include "velmora/adapters/private/generic_naming_flag.h"
#include "velmora/binding/private/meta_builders.h"
#include "velmora/interfaces/exchange_interfaces.h"
#include "velmora/platform/runtime/base_unknown_var.h"

// Builds an identifier by asking the object itself for its property interface, collecting both
// answers in locals and appending them to the caller's string only once both have succeeded. The
// adapter keeps no state, so each call queries again and reads the process-wide naming flag.
VELMORA_DEFINE_CLASS_IDENTITY(ORVExchangeIdPropertyAdapter)

namespace {

const char* IdentifierSeparator() { return velmora::adapters::GenericNamingFlag() != 0 ? "-" : "#"; }

}  // namespace

ORVExchangeIdPropertyAdapter::ORVExchangeIdPropertyAdapter() : ORVBaseUnknown() {}

ORVExchangeIdPropertyAdapter::ORVExchangeIdPropertyAdapter(const ORVExchangeIdPropertyAdapter& other)
    : ORVBaseUnknown(other) {}

ORVExchangeIdPropertyAdapter& ORVExchangeIdPropertyAdapter::operator=(const ORVExchangeIdPropertyAdapter& other) {
  ORVBaseUnknown::operator=(other);
  return *this;
}

ORVExchangeIdPropertyAdapter::~ORVExchangeIdPropertyAdapter() {}

HRESULT ORVExchangeIdPropertyAdapter::GetElementUniqueId(ORVUnicodeString& id) {
  id = "";
  // Queries this object through its virtual QueryInterface, so the deriving class chooses the
  // property; the handle releases its reference on every return.
  ORVIExchangeProperty_var property(this);
  if (ORVBaseUnknown_var::equal_to_symmetric(nullptr, property.GetPointer())) return E_NOTIMPL;

  ORVUnicodeString prefix;
  int number = 0;  // a property that succeeds without writing it yields 0
  const HRESULT numberResult = property->Operation7(number);
  const HRESULT prefixResult = property->Operation4(prefix);
  // FAILED tests only the sign: S_FALSE passes, while any specific failure code is replaced by
  // E_FAIL.
  if (FAILED(numberResult) || FAILED(prefixResult)) return E_FAIL;

  ORVUnicodeString digits;
  digits.BuildFromNum(number, "%d");
  // The prefix goes in unescaped and the number keeps its sign: "A" and -5 give "A#-5", or "A--5"
  // with the dash.
  id.Append(prefix).Append(IdentifierSeparator()).Append(digits);
  return S_OK;
}

HRESULT ORVExchangeIdPropertyAdapter::GetElementVersionNumber(int& version) {
  version = 0;
  return E_NOTIMPL;
}
