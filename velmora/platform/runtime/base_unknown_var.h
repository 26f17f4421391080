// SPDX-License-Identifier: Apache-2.0
// ORVBaseUnknown_var: the handle that every interface handle class derives from. It holds one
// interface pointer and owns one reference on it; it is null when it holds nothing.
#ifndef VELMORA_PLATFORM_RUNTIME_BASE_UNKNOWN_VAR_H_
#define VELMORA_PLATFORM_RUNTIME_BASE_UNKNOWN_VAR_H_

#include <stdexcept>

#include "velmora/platform/runtime/base_unknown.h"

// Thrown by ORVBaseUnknown_var::ThrowErrorNullVar when an operation is called through a null
// handle. It is the only exception that the runtime raises for handles.
class ORV_PLATFORM_API ORVNullVarError : public std::logic_error {
 public:
  ORVNullVarError();
};

/// The handle of any object of the runtime: one pointer, one reference owned.
class ORV_PLATFORM_API ORVBaseUnknown_var {
 public:
  // A null handle.
  ORVBaseUnknown_var();
  // Holds `object` as it is (no query), adding one reference when it is not null.
  ORVBaseUnknown_var(ORVBaseUnknown* object);
  // Holds the other handle's pointer, adding one reference.
  ORVBaseUnknown_var(const ORVBaseUnknown_var& other);
  /// Takes over other's pointer and reference; other becomes null.
  ORVBaseUnknown_var(ORVBaseUnknown_var&& other) noexcept;
  // Releases the held pointer, if any.
  ~ORVBaseUnknown_var();

  /// Holds other's pointer with a reference of its own, then releases the earlier one.
  ORVBaseUnknown_var& operator=(const ORVBaseUnknown_var& other);
  /// Takes over other's pointer and reference (other becomes null); releases the earlier one.
  ORVBaseUnknown_var& operator=(ORVBaseUnknown_var&& other) noexcept;
  /// Holds object as it is (no query) with a reference of its own; releases the earlier one.
  ORVBaseUnknown_var& operator=(ORVBaseUnknown* object);

  // Non-zero when the handle is null.
  int operator!() const { return _pointer == nullptr; }
  // The held pointer, which stays owned by the handle.
  ORVBaseUnknown* GetPointer() const { return _pointer; }
  // Calls through the handle; a null handle raises ORVNullVarError first.
  ORVBaseUnknown* operator->() const;

  // After the call the handle holds `object`'s answer for `iid`, owning its reference, or is null
  // when `object` is null or does not answer. The earlier pointer is released after the query,
  // so casting a handle's own pointer is safe. A failed cast is silent.
  void CastTo(ORVBaseUnknown* object, const GUID& iid);

  // Non-zero when the two pointers designate the same object: both null, or the same identity
  // once ties are resolved to the objects they forward to.
  static int equal_to(const ORVBaseUnknown* first, const ORVBaseUnknown* second);
  // The same comparison; equal_to_symmetric(nullptr, p) is non-zero exactly when p is null.
  static int equal_to_symmetric(const ORVBaseUnknown* first, const ORVBaseUnknown* second);

  // Raises ORVNullVarError; never returns.
  [[noreturn]] static void ThrowErrorNullVar();

 protected:
  // Replaces the held pointer by one that already carries a reference for this handle.
  void Adopt(ORVBaseUnknown* referencedPointer);

  /// The held pointer, or null; the handle owns one reference on it.
  ORVBaseUnknown* _pointer;
};

#endif  // VELMORA_PLATFORM_RUNTIME_BASE_UNKNOWN_VAR_H_
