// SPDX-License-Identifier: Apache-2.0
// The registration function of each tie of the effectivity elements: it binds an element class to
// ORVIExchangeEffectivityElement through the class's tie creation function.
#ifndef VELMORA_MODULE_TIE_REGISTRATIONS_H_
#define VELMORA_MODULE_TIE_REGISTRATIONS_H_

#include "velmora/platform/runtime/om_module.h"

namespace velmora {
namespace module {

#define VELMORA_TIE(C) ORVOMModule* RegisterTie_##C();
#include "velmora/effectivity/effectivity_element_ties.def"
#undef VELMORA_TIE

}  // namespace module
}  // namespace velmora

#endif  // VELMORA_MODULE_TIE_REGISTRATIONS_H_
