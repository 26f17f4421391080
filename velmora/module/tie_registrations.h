// SPDX-License-Identifier: Apache-2.0
// The registration function of each tie line of the catalogue: it binds an effectivity element
// class to ORVIExchangeEffectivityElement through the class's tie creation function.
#ifndef VELMORA_MODULE_TIE_REGISTRATIONS_H_
#define VELMORA_MODULE_TIE_REGISTRATIONS_H_

#include "velmora/platform/runtime/om_module.h"

namespace velmora {
namespace binding {

#define VELMORA_INTERFACE(...)
#define VELMORA_TIE(place, C) ORVOMModule* RegisterTie_##C();
#include "velmora/interfaces/interface_catalogue.def"
#undef VELMORA_INTERFACE
#undef VELMORA_TIE

}  // namespace binding
}  // namespace velmora

#endif  // VELMORA_MODULE_TIE_REGISTRATIONS_H_
