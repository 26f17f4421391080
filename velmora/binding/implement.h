// SPDX-License-Identifier: Apache-2.0
// Implementing the module's interfaces in a module of your own: the classes of another module
// answer queries, are created by name and carry their own identity through what this header
// gathers.
//
// A report component, which ORVDataExchangeReport then hands every message and status to:
//
//   #include <cstdio>
//   #include <velmora/velmora.h>
//
//   class MyReport : public ORVImplements<MyReport, ORVIExchangeReport> {
//     VELMORA_CLASS_IDENTITY(MyReport, "MyConverters")  // class name, meta-object, IsAKindOf
//
//     HRESULT Operation1(const ORVUnicodeString& message) override {
//       std::printf("%s\n", message.ConvertToChar());
//       return S_OK;
//     }
//     HRESULT Operation2(const ORVUnicodeString& text, const int& status, int value) override {
//       std::printf("%s (status %d, %d)\n", text.ConvertToChar(), status, value);
//       return S_OK;
//     }
//   };
//
//   int main() {
//     // Before the first ORVDataExchangeReport::GetInstance, which asks for the component once.
//     if (FAILED(ORVRegisterComponent<MyReport>(ORVReportComponentName))) return 1;
//     ORVDataExchangeReport* report = ORVDataExchangeReport::GetInstance();
//     if (!report->HasReportComponent()) return 1;
//     return FAILED(report->PutMessageInReport("exchange started")) ? 1 : 0;
//   }
//
// The pieces:
// - Identity: VELMORA_CLASS_IDENTITY(C, framework) in the class body (velmora/binding/class_identity.h)
//   gives C its class name, meta-object, ClassId, IsA and IsAKindOf.
// - One interface or several: ORVImplements<C, I1, I2, ...> derives C from each interface and
//   answers each one's queries with the matching part of the object, with one identity and one
//   reference count for all of them. It needs no registration.
// - One interface by a direct binding: derive C from I and call ORVBindDirect<C, I>() once
//   (velmora/platform/runtime/object_model.h). It refuses at compile time a class that derives
//   from two interfaces, whose two ORVBaseUnknown parts would be two objects to the runtime.
// - An interface that a class cannot derive from (it derives from an adapter of this module, for
//   example): a tie, ORVTie<I, C>, bound with ORVBindTie (velmora/binding/tie.h). The object keeps
//   one identity and one count; the tie is a small forwarding object of its own.
// - Creation by name: ORVRegisterComponent<C>(name) registers a factory that the runtime's
//   ORVInstantiateComponent(name, iid, &out) uses.
#ifndef VELMORA_BINDING_IMPLEMENT_H_
#define VELMORA_BINDING_IMPLEMENT_H_

#include <type_traits>

#include "velmora/binding/class_identity.h"
#include "velmora/binding/tie.h"
#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/components.h"
#include "velmora/platform/runtime/object_model.h"
#include "velmora/platform/system/com_types.h"

namespace velmora {
namespace binding {

/// The first type of a list of types.
template <class First, class... Rest>
struct FirstOf {
  /// The first type.
  typedef First type;
};

}  // namespace binding
}  // namespace velmora

// D implements every interface of Interfaces (at least one). D derives from each of them; the
// part of the first one carries the object's identity and its one reference count, which every
// part's AddRef and Release use. A query for one of the interfaces answers that part; any other
// query goes the runtime's way (the object's class identifier, ties bound to D, ...).
template <class D, class... Interfaces>
class ORVImplements : public Interfaces... {
  static_assert(sizeof...(Interfaces) >= 1, "ORVImplements: name at least one interface");
  typedef typename velmora::binding::FirstOf<Interfaces...>::type First;

 public:
  // The object as the runtime sees it: the part that carries its identity and count.
  ORVBaseUnknown* AsUnknown() { return static_cast<First*>(this); }
  /// The same, read-only.
  const ORVBaseUnknown* AsUnknown() const { return static_cast<const First*>(this); }
  // The object's one count.
  long ReferenceCount() const { return AsUnknown()->ReferenceCount(); }

  // Slot 0: one of the interfaces answers with its part and one more reference; anything else
  // as the runtime answers for the object.
  [[nodiscard]] HRESULT QueryInterface(const GUID& iid, void** out) override {
    if (out == nullptr) return E_FAIL;
    ORVBaseUnknown* part = nullptr;
    const bool own = ((iid == Interfaces::ClassId() ? (part = static_cast<Interfaces*>(this), true) : false) || ...);
    if (!own) return AsUnknown()->ORVBaseUnknown::QueryInterface(iid, out);
    AddRef();
    *out = part;
    return S_OK;
  }
  // Slot 7: by interface name, through slot 0.
  [[nodiscard]] ORVBaseUnknown* QueryInterface(const char* interfaceName) const override {
    return AsUnknown()->ORVBaseUnknown::QueryInterface(interfaceName);
  }
  // Slots 1 and 2: the first part's count, whichever part is asked. The last Release destroys
  // the whole object.
  ///@{
  unsigned long AddRef() override { return AsUnknown()->ORVBaseUnknown::AddRef(); }
  unsigned long Release() override { return AsUnknown()->ORVBaseUnknown::Release(); }
  ///@}

 protected:
  ORVImplements() = default;
  // Copying copies no count, as for every runtime object: the copy starts with its own one.
  ///@{
  ORVImplements(const ORVImplements&) = default;
  ORVImplements& operator=(const ORVImplements&) = default;
  ///@}
  ~ORVImplements() override = default;
};

namespace velmora {
namespace binding {

// The object as ORVBaseUnknown, for a class of one ORVBaseUnknown part or an ORVImplements one.
///@{
inline ORVBaseUnknown* UnknownOf(ORVBaseUnknown* object) { return object; }
template <class D, class... Interfaces>
ORVBaseUnknown* UnknownOf(ORVImplements<D, Interfaces...>* object) {
  return object->AsUnknown();
}
///@}

}  // namespace binding
}  // namespace velmora

// The factory ORVRegisterComponent registers for C: a new C with one reference.
template <class C>
ORVBaseUnknown* ORVNewComponent() {
  return velmora::binding::UnknownOf(new C());
}

// Makes the runtime create a C for the component `name` (ORVInstantiateComponent), in place of
// any earlier factory of that name. S_OK, or E_FAIL for a null name.
template <class C>
[[nodiscard]] HRESULT ORVRegisterComponent(const char* name) {
  return ORVRegisterComponentFactory(name, &ORVNewComponent<C>);
}

#endif  // VELMORA_BINDING_IMPLEMENT_H_
