// The module object and the declarations of every registration function of the module's
// registration list. Private to the module.
#ifndef VELMORA_BINDING_INTERNAL_MODULE_OBJECT_H_
#define VELMORA_BINDING_INTERNAL_MODULE_OBJECT_H_

#include "velmora/platform/om_module.h"

namespace velmora {
namespace binding {

// The one module object, alive while the module is loaded; every registration function returns
// its address.
extern ORVOMModule ModuleObject;

#define VELMORA_INTERFACE(place, I, ...) ORVOMModule* Register_##I();
#define VELMORA_TIE(place, C) ORVOMModule* RegisterTie_##C();
#include "velmora/interfaces/interface_catalogue.def"
#undef VELMORA_INTERFACE
#undef VELMORA_TIE

}  // namespace binding
}  // namespace velmora

#endif  // VELMORA_BINDING_INTERNAL_MODULE_OBJECT_H_
