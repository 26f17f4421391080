// SPDX-License-Identifier: Apache-2.0
// The module object: alive while the module is loaded, built by the module's start-up from its
// registration list. Every registration function returns its address. Private to the module.
#ifndef VELMORA_BINDING_PRIVATE_MODULE_OBJECT_H_
#define VELMORA_BINDING_PRIVATE_MODULE_OBJECT_H_

#include "velmora/platform/runtime/object_model.h"
#include "velmora/platform/runtime/om_module.h"

namespace velmora {
namespace binding {

extern ORVOMModule ModuleObject;

// The registration function of the interface I: enters its IID and meta-object in the runtime's
// dictionary. A refused entry leaves the interface out of the dictionary, nothing else.
template <class I>
ORVOMModule* RegisterInterface() {
  ORVFillDictionary::Register(I::ClassId(), I::MetaObject());
  return &ModuleObject;
}

}  // namespace binding
}  // namespace velmora

#endif  // VELMORA_BINDING_PRIVATE_MODULE_OBJECT_H_
