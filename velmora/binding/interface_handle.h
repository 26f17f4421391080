// SPDX-License-Identifier: Apache-2.0
// ORVInterfaceVar: the handle pattern of every interface, written once. Each interface's handle
// class I_var is one line over it (VELMORA_DECLARE_HANDLE_CLASS); it derives from
// ORVBaseUnknown_var through it, holds one pointer that owns one reference, and adds no data.
//
//   ORVIExchangeReport_var report(object);  // asks `object` for IID_ORVIExchangeReport
//   if (!report) return E_FAIL;             // the object does not answer the interface
//   HRESULT result = report->Operation1(message);
#ifndef VELMORA_BINDING_INTERFACE_HANDLE_H_
#define VELMORA_BINDING_INTERFACE_HANDLE_H_

#include "velmora/platform/runtime/base_unknown.h"
#include "velmora/platform/runtime/base_unknown_var.h"

// Handle is the handle class (I_var), I its interface.
template <class Handle, class I>
class ORVInterfaceVar : public ORVBaseUnknown_var {
 public:
  // A null handle.
  ORVInterfaceVar() = default;
  // The object's answer for I; null when `object` is null or does not answer.
  ORVInterfaceVar(ORVBaseUnknown* object) { CastTo(object, I::ClassId()); }
  // The answer for I of the object that `other` holds, whatever interface that is: the base
  // handle's copy of other's pointer (one reference added), then the cast of that pointer to I.
  // A handle of the same interface is copied the same way, and so is one moved from, which
  // keeps its pointer: every handle made from another asks the object for I once.
  ///@{
  ORVInterfaceVar(const ORVBaseUnknown_var& other) : ORVBaseUnknown_var(other) { CastTo(_pointer, I::ClassId()); }
  ORVInterfaceVar(const ORVInterfaceVar& other) : ORVBaseUnknown_var(other) { CastTo(_pointer, I::ClassId()); }
  ORVInterfaceVar(ORVInterfaceVar&& other) : ORVInterfaceVar(static_cast<const ORVInterfaceVar&>(other)) {}
  ///@}
  // Assigning a handle casts what it holds as a handle made from it would; the source keeps its
  // pointer, also when it is moved from.
  ///@{
  ORVInterfaceVar& operator=(const ORVInterfaceVar& other) {
    CastTo(other._pointer, I::ClassId());
    return *this;
  }
  ORVInterfaceVar& operator=(ORVInterfaceVar&& other) { return *this = static_cast<const ORVInterfaceVar&>(other); }
  ///@}

  // Holds the answer for I of what `other` holds, or of `object`, as the constructors do.
  ///@{
  Handle& operator=(const ORVBaseUnknown_var& other) {
    CastTo(other.GetPointer(), I::ClassId());
    return static_cast<Handle&>(*this);
  }
  Handle& operator=(ORVBaseUnknown* object) {
    CastTo(object, I::ClassId());
    return static_cast<Handle&>(*this);
  }
  ///@}

  // Calls through a null handle raise ORVNullVarError.
  I* operator->() const {
    if (_pointer == nullptr) ThrowErrorNullVar();
    return static_cast<I*>(_pointer);
  }
  // The held interface pointer, or null; it stays owned by the handle.
  I* GetInterface() const { return static_cast<I*>(_pointer); }
};

template <class Handle>
class ORVHandleList;

// The handle class I_var of the interface I. Its only member of its own is the exported cast
// the typed handle lists use.
#define VELMORA_DECLARE_HANDLE_CLASS(I)                            \
  class VELMORA_API I##_var : public ORVInterfaceVar<I##_var, I> { \
    VELMORA_HANDLE_CLASS_MEMBERS                                   \
  };
/// The members of I_var: the handle's constructors and assignments, and the cast the typed
/// handle lists use.
#define VELMORA_HANDLE_CLASS_MEMBERS      \
 public:                                  \
  using ORVInterfaceVar::ORVInterfaceVar; \
  using ORVInterfaceVar::operator=;       \
                                          \
 private:                                 \
  template <class Handle>                 \
  friend class ORVHandleList;             \
  void __CastTo(IUnknown_ORV* object);

#endif  // VELMORA_BINDING_INTERFACE_HANDLE_H_
