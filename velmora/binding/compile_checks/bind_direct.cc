// SPDX-License-Identifier: Apache-2.0
// Built by the BindDirect tests, never run: a class bound directly to one of its interfaces. With
// VELMORA_TWO_INTERFACES defined the class derives from two interfaces, so it holds two
// ORVBaseUnknown parts, and ORVBindDirect must refuse it when this file compiles.
#include "velmora/binding/class_identity.h"
#include "velmora/interfaces/exchange_interfaces.h"

class Bulb : public ORVIExchangeMaterialId
#if defined(VELMORA_TWO_INTERFACES)
    ,
             public ORVIExchangeVisualMaterialId
#endif
{
  VELMORA_CLASS_IDENTITY(Bulb, "BindingChecks")
  HRESULT GetMaterialUniqueId(ORVUnicodeString&) override { return S_OK; }
#if defined(VELMORA_TWO_INTERFACES)
  HRESULT Operation1(void*) override { return S_OK; }
#endif
};

int main() { return ORVBindDirect<Bulb, ORVIExchangeMaterialId>() ? 0 : 1; }
