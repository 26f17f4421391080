// SPDX-License-Identifier: Apache-2.0
// The module object, built by the module's start-up from its registration list, and the two
// kinds of registration function, each of which returns its address.
#ifndef VELMORA_MODULE_MODULE_OBJECT_H_
#define VELMORA_MODULE_MODULE_OBJECT_H_

#include "velmora/platform/runtime/object_model.h"
#include "velmora/platform/runtime/om_module.h"

namespace velmora {
namespace module {

extern ORVOMModule ModuleObject;

// The registration function of the interface I: enters its IID and meta-object in the runtime's
// dictionary. A refused entry leaves the interface out of the dictionary, nothing else.
template <class I>
ORVOMModule* RegisterInterface() {
  ORVFillDictionary::Register(I::ClassId(), I::MetaObject());
  return &ModuleObject;
}

// The registration function of the binding of C to Interface through `create`. The runtime's
// answer is not needed: a refused binding leaves the class without its tie, nothing else.
template <class Interface, class C>
ORVOMModule* RegisterTie(ORVFillDictionary::TieCreationFunction create) {
  ORVMetaClass* interfaceMeta = Interface::MetaObject();
  ORVMetaClass* classMeta = C::MetaObject();
  ORVFillDictionary::Register(classMeta, interfaceMeta, create, nullptr, 1);
  return &ModuleObject;
}

}  // namespace module
}  // namespace velmora

#endif  // VELMORA_MODULE_MODULE_OBJECT_H_
