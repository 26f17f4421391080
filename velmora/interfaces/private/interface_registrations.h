// SPDX-License-Identifier: Apache-2.0
// The registration function of each interface of the catalogue: it enters the interface's IID and
// meta-object in the runtime's dictionary. Private to the module; the module's start-up lists them.
#ifndef VELMORA_INTERFACES_PRIVATE_INTERFACE_REGISTRATIONS_H_
#define VELMORA_INTERFACES_PRIVATE_INTERFACE_REGISTRATIONS_H_

#include "velmora/platform/runtime/om_module.h"

namespace velmora {
namespace binding {

#define VELMORA_INTERFACE(place, I, ...) ORVOMModule* Register_##I();
#define VELMORA_TIE(place, C)
#include "velmora/interfaces/interface_catalogue.def"
#undef VELMORA_INTERFACE
#undef VELMORA_TIE

}  // namespace binding
}  // namespace velmora

#endif  // VELMORA_INTERFACES_PRIVATE_INTERFACE_REGISTRATIONS_H_
