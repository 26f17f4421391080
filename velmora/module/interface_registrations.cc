// SPDX-License-Identifier: Apache-2.0
// The registration functions of the 63 interfaces, one line of the catalogue each.
#include "velmora/module/interface_registrations.h"

#include "velmora/interfaces/exchange_interfaces.h"
#include "velmora/module/module_object.h"

#define VELMORA_INTERFACE(place, I, ...) \
  ORVOMModule* velmora::module::Register_##I() { return RegisterInterface<I>(); }
#include "velmora/interfaces/interface_catalogue.def"
