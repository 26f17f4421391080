// SPDX-License-Identifier: Apache-2.0
// How the module builds the meta-object of each of its interfaces: one cache per interface, the
// build itself written once. Private to the module.
#ifndef VELMORA_BINDING_PRIVATE_META_BUILDERS_H_
#define VELMORA_BINDING_PRIVATE_META_BUILDERS_H_

#include "velmora/platform/runtime/meta_class.h"
#include "velmora/platform/runtime/meta_object_cache.h"
#include "velmora/platform/system/com_types.h"

namespace velmora {
namespace binding {

// The framework name carried by every meta-object of the module.
constexpr const char kFrameworkName[] = "Velmora";

// A new meta-object for the interface `iid` named `name`: kind 8 over ORVBaseUnknown's, entered
// in the dictionary and named for the module. If its construction throws, nothing is entered and
// the exception propagates.
ORVMetaClass* NewInterfaceMetaObject(const GUID& iid, const char* name);

// The meta-object of the interface I, built on first use under the runtime's guard, once.
template <class I>
ORVMetaClass* InterfaceMetaObject(const char* name) {
  static ORVMetaObjectCache cache;
  return cache.Get([name] { return NewInterfaceMetaObject(I::ClassId(), name); });
}

}  // namespace binding
}  // namespace velmora

#endif  // VELMORA_BINDING_PRIVATE_META_BUILDERS_H_
