// Building interface meta-objects and retrieving implementation-class meta-objects.
#include "velmora/binding/private/meta_builders.h"

#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/object_model.h"
#include "velmora/platform/runtime/om_guard.h"

namespace velmora {
namespace binding {

ORVMetaClass* BuildInterfaceMetaObject(std::atomic<ORVMetaClass*>& cache, const GUID& iid, const char* name) {
  ORVMetaClass* meta = cache.load(std::memory_order_acquire);
  if (meta != nullptr) return meta;
  qel::internal::om_guard guard;
  meta = cache.load(std::memory_order_relaxed);
  if (meta == nullptr) {
    // ORVMetaClass's own operator delete gives the memory back if the constructor throws.
    meta = new ORVMetaClass(&iid, name, ORVBaseUnknown::MetaObject(), nullptr, TypeOfClassInterface);
    AddDictionary(&iid, &CLSID_ORVMetaClass, name, "MetaObject", nullptr, meta, nullptr, nullptr, 1, 0, 2, nullptr);
    meta->SetFWname(kFrameworkName);
    cache.store(meta, std::memory_order_release);
  }
  return meta;
}

ORVMetaClass* RetrieveClassMetaObject(std::atomic<ORVMetaClass*>& cache, const char* name, std::size_t objectSize) {
  ORVMetaClass* meta = cache.load(std::memory_order_acquire);
  if (meta != nullptr) return meta;
  qel::internal::om_guard guard;
  meta = cache.load(std::memory_order_relaxed);
  if (meta == nullptr) {
    meta = qel::internal::fct_RetrieveMetaObject(name, TypeOfClassImplementation, ORVBaseUnknown::MetaObject(),
                                                 "ORVNull", kFrameworkName, objectSize);
    cache.store(meta, std::memory_order_release);
  }
  return meta;
}

}  // namespace binding
}  // namespace velmora
