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

#include <utility>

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
  // The answer for I of the object that `other` holds, whatever interface that is.
  ORVInterfaceVar(const ORVBaseUnknown_var& other) : ORVBaseUnknown_var(other) { CastTo(_pointer, I::ClassId()); }
  // A handle of the same interface already holds an answer for I: copying and moving run the
  // base handle's copy and move only, without asking the object again.
  ///@{
  ORVInterfaceVar(const ORVInterfaceVar& other) : ORVBaseUnknown_var(other) {}
  ORVInterfaceVar(ORVInterfaceVar&& other) noexcept : ORVBaseUnknown_var(std::move(other)) {}
  ORVInterfaceVar& operator=(const ORVInterfaceVar& other) = default;
  ORVInterfaceVar& operator=(ORVInterfaceVar&& other) noexcept = default;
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
