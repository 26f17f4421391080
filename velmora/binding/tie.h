// The generic tie: a small forwarding object through which an object of the implementation class
// C answers the interface `Interface` without deriving from it. The runtime creates one when such
// an object is queried for the interface, through the creation function that the module bound to
// C (see velmora/binding/internal/tie_members.h); the tie keeps the object alive and hands every
// call of the interface on to it.
//
// ORVTie holds what every tie does with the runtime (query, reference counting, destruction,
// meta-object); a class derived from it overrides the interface's own operations and forwards
// each one to Element(), the object it stands for.
#ifndef VELMORA_BINDING_TIE_H_
#define VELMORA_BINDING_TIE_H_

#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/system/com_types.h"
#include "velmora/platform/runtime/meta_class.h"

template <class Interface, class C>
class ORVTie : public Interface {
 public:
  typedef C ImplementationClass;

  // The tie class's meta-object (kind 6, named "TIE" + interface name + class name), built on
  // first use under the runtime's guard, once per class.
  static ORVMetaClass* MetaObject();

  // Slot 0: the tie answers its own interface with itself; any other query reaches the element,
  // so identity queries see the element. The runtime's HRESULT is passed through.
  using Interface::QueryInterface;
  HRESULT QueryInterface(const GUID& iid, void** out) override;
  // Slots 1 and 2: the tie's own count, kept by the runtime. The last Release deletes the tie,
  // which gives back its reference on the element.
  unsigned long AddRef() override;
  unsigned long Release() override;
  // Slot 8.
  ~ORVTie() override;
  // Slot 9: the tie class's meta-object.
  ORVMetaClass* GetMetaObject() const override;

  ORVTie(const ORVTie&) = delete;
  ORVTie& operator=(const ORVTie&) = delete;

 protected:
  // Makes the new tie forward to `implementation`, which must be a C. If anything here throws
  // (the runtime's meta-objects cannot be had), the exception propagates and nothing is kept.
  ORVTie(ORVBaseUnknown* implementation, ORVBaseUnknown* second);

  // The object the tie forwards to.
  C* Element() const;
};

#endif  // VELMORA_BINDING_TIE_H_
