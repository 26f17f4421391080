// SPDX-License-Identifier: Apache-2.0
// The default material identifier: not implemented.
#include "velmora/adapters/exchange_adapter_for_material_id.h"

#include "velmora/binding/private/meta_builders.h"

// Supplies the identity members, answered from a meta-object retrieved on first use and then
// cached, and a stateless fallback operation that fails the same way on every call.
VELMORA_DEFINE_CLASS_IDENTITY(ORVExchangeAdapterForMaterialId)

ORVExchangeAdapterForMaterialId::ORVExchangeAdapterForMaterialId() : ORVBaseUnknown() {}

ORVExchangeAdapterForMaterialId::~ORVExchangeAdapterForMaterialId() {}

HRESULT ORVExchangeAdapterForMaterialId::GetMaterialUniqueId(ORVUnicodeString&) { return E_NOTIMPL; }
