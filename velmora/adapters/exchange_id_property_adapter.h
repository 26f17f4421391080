// SPDX-License-Identifier: Apache-2.0
// ORVExchangeIdPropertyAdapter: the default element identifier of the exchange contracts, which
// builds an element's unique identifier from the object's own property answers. Other modules
// derive their element classes from it and bind those classes to ORVIExchangeIdProperty.
#ifndef VELMORA_ADAPTERS_EXCHANGE_ID_PROPERTY_ADAPTER_H_
#define VELMORA_ADAPTERS_EXCHANGE_ID_PROPERTY_ADAPTER_H_

#include "velmora/binding/class_identity.h"
#include "velmora/binding/export.h"
#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/system/unicode_string.h"

// Set when the module is loaded (any value): element unique identifiers are joined with "-" in
// place of "#".
constexpr char ORVEnvGenericNaming[] = "ORVDXSTEPPemraGenericNaming";

// Derives from ORVBaseUnknown alone, not from the interface: its two operations follow the
// base's 16 in the order of ORVIExchangeIdProperty, so that a binding made by the deriving
// module (a tie, or its own QueryInterface) reaches the same operation in the same slot. It
// exists only as the base of such a class.
class VELMORA_API ORVExchangeIdPropertyAdapter : public ORVBaseUnknown {
  VELMORA_DECLARE_CLASS_IDENTITY(ORVExchangeIdPropertyAdapter)

 public:
  // The property's string, a separator and the property's integer in decimal ("Pad.1#3"), read
  // from the object's own ORVIExchangeProperty: its integer query (operation 7) and then its
  // string query (operation 4), both always made. The separator is "-" when the module was
  // loaded with ORVDXSTEPPemraGenericNaming set (whatever its value), "#" otherwise.
  // `id` is emptied first, whatever the outcome. S_OK with the identifier; E_NOTIMPL when the
  // object does not answer ORVIExchangeProperty; E_FAIL when either query answers a failure.
  virtual HRESULT GetElementUniqueId(ORVUnicodeString& id);
  // Not supported by the default: sets `version` to 0 and answers E_NOTIMPL.
  virtual HRESULT GetElementVersionNumber(int& version);

 protected:
  ORVExchangeIdPropertyAdapter();
  // Copying copies the base part only: the adapter has no state. Protected like the default
  // constructor, so that no bare adapter can be made from a derived object either.
  ORVExchangeIdPropertyAdapter(const ORVExchangeIdPropertyAdapter& other);
  /// Assigns the base part only; returns this adapter.
  ORVExchangeIdPropertyAdapter& operator=(const ORVExchangeIdPropertyAdapter& other);
  ~ORVExchangeIdPropertyAdapter() override;
};

#endif  // VELMORA_ADAPTERS_EXCHANGE_ID_PROPERTY_ADAPTER_H_
