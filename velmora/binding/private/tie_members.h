// The members of the generic tie, its creation function and its registration function, written
// once for every tie of the module. Included by the source file that instantiates a tie class;
// private to the module.
#ifndef VELMORA_BINDING_PRIVATE_TIE_MEMBERS_H_
#define VELMORA_BINDING_PRIVATE_TIE_MEMBERS_H_

#include <atomic>
#include <new>

#include "velmora/binding/private/module_object.h"
#include "velmora/binding/tie.h"
#include "velmora/platform/runtime/object_model.h"
#include "velmora/platform/runtime/om_guard.h"

namespace velmora {
namespace binding {

// Process-wide state of one tie class: its meta-object cache, and the slot that the runtime
// receives by reference at every tie construction (the module never reads or writes it).
template <class Interface, class C>
struct TieClassState {
  static std::atomic<ORVMetaClass*> metaObject;
  static ORVBaseUnknown* slot;
};
template <class Interface, class C>
std::atomic<ORVMetaClass*> TieClassState<Interface, C>::metaObject{nullptr};
template <class Interface, class C>
ORVBaseUnknown* TieClassState<Interface, C>::slot = nullptr;

// The creation function of the tie class Tie (derived from an ORVTie<Interface, C>): a new tie
// forwarding to `implementation`, carrying one reference for the caller, or null when
// `implementation` is not a C (null included) or the memory cannot be had. An exception from the
// tie's construction propagates after the memory is given back.
template <class Tie>
ORVBaseUnknown* CreateTie(ORVBaseUnknown* implementation, ORVBaseUnknown* second) {
  typedef typename Tie::ImplementationClass C;
  // The tie calls C's operations on the object: anything else would be called through a wrong
  // operation table.
  if (dynamic_cast<C*>(implementation) == nullptr) return nullptr;
  void* memory = nullptr;
  try {
    memory = ORVBaseUnknown::operator new(sizeof(Tie));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  try {
    // A constructor that throws has already destroyed the bases it built.
    return ::new (memory) Tie(implementation, second);
  } catch (...) {
    ORVBaseUnknown::operator delete(memory);
    throw;
  }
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

}  // namespace binding
}  // namespace velmora

template <class Interface, class C>
ORVMetaClass* ORVTie<Interface, C>::MetaObject() {
  std::atomic<ORVMetaClass*>& cache = velmora::binding::TieClassState<Interface, C>::metaObject;
  ORVMetaClass* meta = cache.load(std::memory_order_acquire);
  if (meta != nullptr) return meta;
  qel::internal::om_guard guard;
  meta = cache.load(std::memory_order_relaxed);
  if (meta == nullptr) {
    ORVMetaClass* classMeta = C::MetaObject();
    ORVMetaClass* interfaceMeta = Interface::MetaObject();
    meta = qel::internal::Tie_InitMetaObject(Interface::ClassId(), interfaceMeta->GetName(), interfaceMeta, classMeta,
                                             TypeOfClassTie);
    cache.store(meta, std::memory_order_release);
  }
  return meta;
}

template <class Interface, class C>
ORVTie<Interface, C>::ORVTie(ORVBaseUnknown* implementation, ORVBaseUnknown* second) : Interface() {
  ORVMetaClass* classMeta = C::MetaObject();
  const ENUMTypeOfClass classType = classMeta->GetTypeOfClass();
  const GUID& classId = classMeta->GetClassId();
  ORVMetaClass* tieMeta = MetaObject();
  qel::internal::Tie_Construct(this, tieMeta, implementation, classId, classType,
                               velmora::binding::TieClassState<Interface, C>::slot, &C::CreateItself, second);
}

template <class Interface, class C>
HRESULT ORVTie<Interface, C>::QueryInterface(const GUID& iid, void** out) {
  return qel::internal::Tie_Query(this, MetaObject(), 1, iid, out);
}

template <class Interface, class C>
unsigned long ORVTie<Interface, C>::AddRef() {
  return qel::internal::Tie_AddRef(this->GetImpl(), MetaObject()->GetTypeOfClass(), this->TieCount());
}

template <class Interface, class C>
unsigned long ORVTie<Interface, C>::Release() {
  int mustDelete = 0;
  const unsigned long count = qel::internal::Tie_Release(&mustDelete, this, MetaObject()->GetTypeOfClass());
  if (mustDelete != 0) delete this;
  return count;
}

template <class Interface, class C>
ORVTie<Interface, C>::~ORVTie() {
  qel::internal::Tie_Destruct(this, MetaObject()->GetTypeOfClass());
}

template <class Interface, class C>
ORVMetaClass* ORVTie<Interface, C>::GetMetaObject() const {
  return MetaObject();
}

template <class Interface, class C>
C* ORVTie<Interface, C>::Element() const {
  return static_cast<C*>(this->GetImpl());
}

#endif  // VELMORA_BINDING_PRIVATE_TIE_MEMBERS_H_
