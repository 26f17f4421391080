// SPDX-License-Identifier: Apache-2.0
// The registration function of a tie of the module, written once for every tie line of the
// catalogue; the tie itself and its creation function are public (velmora/binding/tie.h).
// Private to the module.
#ifndef VELMORA_BINDING_PRIVATE_TIE_MEMBERS_H_
#define VELMORA_BINDING_PRIVATE_TIE_MEMBERS_H_

#include "velmora/binding/private/module_object.h"
#include "velmora/binding/tie.h"
#include "velmora/platform/runtime/object_model.h"

namespace velmora {
namespace binding {

// The registration function of the binding of C to Interface through `create`. The runtime's
// answer is not needed: a refused binding leaves the class without its tie, nothing else.
template <class Interface, class C>
ORVOMModule* RegisterTie(ORVFillDictionary::TieCreationFunction create) {
  ORVMetaClass* interfaceMeta = Interface::MetaObject();
  ORVMetaClass* classMeta = C::MetaObject();
  ORVFillDictionary::Register(classMeta, interfaceMeta, create, nullptr, 1);
  return &ModuleObject;
}

}  // namespace binding
}  // namespace velmora

#endif  // VELMORA_BINDING_PRIVATE_TIE_MEMBERS_H_
