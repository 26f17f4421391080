// SPDX-License-Identifier: Apache-2.0
// Building an interface's meta-object.
#include "velmora/binding/private/meta_builders.h"

#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/object_model.h"

namespace velmora {
namespace binding {

ORVMetaClass* NewInterfaceMetaObject(const GUID& iid, const char* name) {
  // ORVMetaClass's own operator delete gives the memory back if the constructor throws.
  auto* meta = new ORVMetaClass(&iid, name, ORVBaseUnknown::MetaObject(), nullptr, TypeOfClassInterface);
  AddDictionary(&iid, &CLSID_ORVMetaClass, name, "MetaObject", nullptr, meta, nullptr, nullptr, 1, 0, 2, nullptr);
  meta->SetFWname(kFrameworkName);
  return meta;
}

}  // namespace binding
}  // namespace velmora
