// SPDX-License-Identifier: Apache-2.0
// The ties' registration: each effectivity element class of the catalogue bound to
// ORVIExchangeEffectivityElement through its exported tie creation function.
#include "velmora/module/tie_registrations.h"

#include "velmora/binding/private/tie_members.h"
#include "velmora/effectivity/effectivity_element_ties.h"

#define VELMORA_INTERFACE(...)
#define VELMORA_TIE(place, C)                                                                           \
  ORVOMModule* velmora::binding::RegisterTie_##C() {                                                    \
    return RegisterTie<ORVIExchangeEffectivityElement, C>(&CreateTIEORVIExchangeEffectivityElement##C); \
  }
#include "velmora/interfaces/interface_catalogue.def"
