// SPDX-License-Identifier: Apache-2.0
// The generic tie: a small forwarding object through which an object of the implementation class
// C answers the interface `Interface` without deriving from it. The runtime creates one when such
// an object is queried for the interface, through the creation function bound to C; the tie
// keeps the object alive, answers its own interface with itself and hands every other query, and
// every call of the interface, on to the object, so that the object keeps one identity and one
// count however many interfaces it answers through ties.
//
// ORVTie holds what every tie does with the runtime (query, reference counting, destruction,
// meta-object); a class derived from it overrides the interface's own operations and forwards
// each one to Element(), the object it stands for. ORVBindTie binds it to C:
//
//   class PadAsIdProperty final : public ORVTie<ORVIExchangeIdProperty, Pad> {
//    public:
//     using ORVTie::ORVTie;
//     HRESULT GetElementUniqueId(ORVUnicodeString& id) override { return Element()->GetElementUniqueId(id); }
//     HRESULT GetElementVersionNumber(int& version) override { return Element()->GetElementVersionNumber(version); }
//   };
//   ORVBindTie<PadAsIdProperty>();  // once, before the first query
#ifndef VELMORA_BINDING_TIE_H_
#define VELMORA_BINDING_TIE_H_

#include <new>
#include <type_traits>

#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/meta_class.h"
#include "velmora/platform/runtime/meta_object_cache.h"
#include "velmora/platform/runtime/object_model.h"
#include "velmora/platform/system/com_types.h"

/// The generic tie of the interface Interface for objects of the class C.
template <class Interface, class C>
class ORVTie : public Interface {
 public:
  /// The interface the tie answers.
  typedef Interface InterfaceClass;
  /// The class of the objects the tie forwards to.
  typedef C ImplementationClass;

  // The tie class's meta-object (kind 6, named "TIE" + interface name + class name), built on
  // first use under the runtime's guard, once per class.
  static ORVMetaClass* MetaObject();

  // Slot 0: the tie answers its own interface with itself (directly, as the runtime would);
  // any other query reaches the element through the runtime, so identity queries see the
  // element. The runtime's HRESULT is passed through.
  using Interface::QueryInterface;
  /// The tie for its own interface, the element's answer for any other.
  [[nodiscard]] HRESULT QueryInterface(const GUID& iid, void** out) override;
  // Slots 1 and 2: the tie's own count, kept by the runtime. The last Release deletes the tie,
  // which gives back its reference on the element.
  unsigned long AddRef() override;
  /// Releases one of the tie's references; the last one deletes the tie.
  unsigned long Release() override;
  // Slot 8.
  ~ORVTie() override;
  // Slot 9: the tie class's meta-object.
  ORVMetaClass* GetMetaObject() const override;

  // Makes the new tie forward to `implementation`, which must be a C: the runtime builds ties
  // through their creation function (velmora::binding::CreateTie), which checks it. If anything
  // here throws (the runtime's meta-objects cannot be had), the exception propagates and nothing
  // is kept.
  ORVTie(ORVBaseUnknown* implementation, ORVBaseUnknown* second);
  ORVTie(const ORVTie&) = delete;
  ORVTie& operator=(const ORVTie&) = delete;

 protected:
  // The object the tie forwards to.
  C* Element() const;
};

namespace velmora {
namespace binding {

// Process-wide state of one tie class: its meta-object cache, and the slot that the runtime
// receives by reference at every tie construction (the binding never reads or writes it).
template <class Interface, class C>
struct TieClassState {
  /// The tie class's meta-object, built once.
  static ORVMetaObjectCache metaObject;
  /// The slot handed to the runtime.
  static ORVBaseUnknown* slot;
};
template <class Interface, class C>
ORVMetaObjectCache TieClassState<Interface, C>::metaObject;
template <class Interface, class C>
ORVBaseUnknown* TieClassState<Interface, C>::slot = nullptr;

// True when C* converts to ORVBaseUnknown* unambiguously: C has exactly one ORVBaseUnknown part,
// so one identity and one count.
template <class C>
constexpr bool HasOneBaseUnknown() {
  return std::is_base_of<ORVBaseUnknown, C>::value && std::is_convertible<C*, ORVBaseUnknown*>::value;
}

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

}  // namespace binding
}  // namespace velmora

// Binds the tie class Tie to its implementation class: from then on a query of a C object for
// Tie's interface creates a Tie on it. A later binding of the same pair replaces the earlier one.
// False when the runtime refuses it (no meta-object). C must have a single ORVBaseUnknown part.
template <class Tie>
bool ORVBindTie() {
  typedef typename Tie::InterfaceClass I;
  typedef typename Tie::ImplementationClass C;
  static_assert(velmora::binding::HasOneBaseUnknown<C>(),
                "ORVBindTie: the implementation class has more than one ORVBaseUnknown part");
  ORVMetaClass* interfaceMeta = I::MetaObject();
  return ORVFillDictionary::Register(C::MetaObject(), interfaceMeta, &velmora::binding::CreateTie<Tie>, nullptr, 1);
}

template <class Interface, class C>
ORVMetaClass* ORVTie<Interface, C>::MetaObject() {
  return velmora::binding::TieClassState<Interface, C>::metaObject.Get([] {
    ORVMetaClass* classMeta = C::MetaObject();
    ORVMetaClass* interfaceMeta = Interface::MetaObject();
    return qel::internal::Tie_InitMetaObject(Interface::ClassId(), interfaceMeta->GetName(), interfaceMeta, classMeta,
                                             TypeOfClassTie);
  });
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
  // The tie's own interface, which a copy of a handle on it asks for each time, is answered
  // here as the runtime answers it (the tie itself, one reference more), without the call.
  if (out != nullptr && iid == Interface::ClassId()) {
    AddRef();
    *out = static_cast<Interface*>(this);
    return S_OK;
  }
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

#endif  // VELMORA_BINDING_TIE_H_
