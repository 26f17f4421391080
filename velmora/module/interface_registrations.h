// SPDX-License-Identifier: Apache-2.0
// The registration function of each interface of the catalogue: it enters the interface's IID and
// meta-object in the runtime's dictionary. The module's start-up lists them.
#ifndef VELMORA_MODULE_INTERFACE_REGISTRATIONS_H_
#define VELMORA_MODULE_INTERFACE_REGISTRATIONS_H_

#include "velmora/platform/runtime/om_module.h"

namespace velmora {
namespace module {

#define VELMORA_INTERFACE(place, I, ...) ORVOMModule* Register_##I();
#include "velmora/interfaces/interface_catalogue.def"
#undef VELMORA_INTERFACE

}  // namespace module
}  // namespace velmora

#endif  // VELMORA_MODULE_INTERFACE_REGISTRATIONS_H_
