// SPDX-License-Identifier: Apache-2.0
// ORVExchangeAdapterForMaterialId: the default material identifier of the exchange contracts,
// which supplies none. Other modules derive from it and bind their class to
// ORVIExchangeMaterialId.
#ifndef VELMORA_ADAPTERS_EXCHANGE_ADAPTER_FOR_MATERIAL_ID_H_
#define VELMORA_ADAPTERS_EXCHANGE_ADAPTER_FOR_MATERIAL_ID_H_

#include "velmora/binding/class_identity.h"
#include "velmora/binding/export.h"
#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/system/unicode_string.h"

// Derives from ORVBaseUnknown alone, not from the interface: its operation follows the base's 16,
// in the slot of ORVIExchangeMaterialId's only operation.
class VELMORA_API ORVExchangeAdapterForMaterialId : public ORVBaseUnknown {
  VELMORA_DECLARE_CLASS_IDENTITY(ORVExchangeAdapterForMaterialId)

 public:
  ORVExchangeAdapterForMaterialId();
  ~ORVExchangeAdapterForMaterialId() override;

  // Not supported by the default: answers E_NOTIMPL and leaves `id` as it was.
  virtual HRESULT GetMaterialUniqueId(ORVUnicodeString& id);
};

#endif  // VELMORA_ADAPTERS_EXCHANGE_ADAPTER_FOR_MATERIAL_ID_H_
