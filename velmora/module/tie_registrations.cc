// SPDX-License-Identifier: Apache-2.0
// The ties' registration: each effectivity element class bound to ORVIExchangeEffectivityElement
// through its exported tie creation function.
#include "velmora/module/tie_registrations.h"

#include "velmora/effectivity/effectivity_element_ties.h"
#include "velmora/module/module_object.h"

#define VELMORA_TIE(C)                                                                                  \
  ORVOMModule* velmora::module::RegisterTie_##C() {                                                     \
    return RegisterTie<ORVIExchangeEffectivityElement, C>(&CreateTIEORVIExchangeEffectivityElement##C); \
  }
#include "velmora/effectivity/effectivity_element_ties.def"
