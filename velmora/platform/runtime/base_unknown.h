// SPDX-License-Identifier: Apache-2.0
// ORVBaseUnknown: the reference-counted base of every interface and implementation class of the
// object-model runtime. Its 16 virtual operations open the operation table of every class, in a
// fixed slot order; an interface's own operations follow from slot 16 on.
#ifndef VELMORA_PLATFORM_RUNTIME_BASE_UNKNOWN_H_
#define VELMORA_PLATFORM_RUNTIME_BASE_UNKNOWN_H_

#include <atomic>
#include <cstddef>

#include "velmora/platform/system/com_types.h"
#include "velmora/platform/system/platform_export.h"

class ORVMetaClass;
class ORVBaseUnknown;
// The runtime's name for the base interface pointer handed to casts.
typedef ORVBaseUnknown IUnknown_ORV;

// Identifier of the base interface: every object answers a query for it with its identity. C
// linkage, so that a program of any compiler finds it by its plain name.
extern "C" ORV_PLATFORM_API const GUID IID_ORVBaseUnknown;

namespace qel {
namespace internal {
struct tie_access;
}
}  // namespace qel

// Base object. A new object starts with one reference, owned by whoever created it; handles add
// and release their own. The last Release destroys the object through its virtual destructor.
// Copying an object copies no reference count: the copy starts with its own single reference.
class ORV_PLATFORM_API ORVBaseUnknown {
 public:
  /// A new object with one reference, its creator's.
  ORVBaseUnknown();
  /// A new object with one reference of its own: neither the count nor a tie target is copied.
  ORVBaseUnknown(const ORVBaseUnknown& other);
  /// Leaves this object's count and tie target as they are; returns this object.
  ORVBaseUnknown& operator=(const ORVBaseUnknown& other);

  // Slot 0. Answers the object's pointer for `iid`, with one reference for the caller, or sets
  // `*out` to null and fails (E_NOINTERFACE; E_FAIL for a null `out`). The base answers
  // IID_ORVBaseUnknown and its own class identifier itself and asks the runtime's dictionary for
  // the rest: a direct binding of the class (or a base class) casts this object, a tie binding
  // creates a tie on it.
  [[nodiscard]] virtual HRESULT QueryInterface(const GUID& iid, void** out);
  // Slot 1. Adds a reference; returns the new count.
  virtual unsigned long AddRef();
  // Slot 2. Releases a reference; returns the new count and destroys the object at zero.
  // Releasing an object that has no reference left aborts the process with a message.
  virtual unsigned long Release();
  ///@{
  // Slots 3 to 6: dispatch operations, not implemented by the runtime (E_NOTIMPL).
  [[nodiscard]] virtual HRESULT GetTypeInfoCount(unsigned int* count);
  [[nodiscard]] virtual HRESULT GetTypeInfo(unsigned int index, unsigned long locale, ITypeInfo** info);
  [[nodiscard]] virtual HRESULT GetIDsOfNames(const GUID& iid, wchar_t** names, unsigned int count,
                                              unsigned long locale, long* ids);
  [[nodiscard]] virtual HRESULT Invoke(long id, const GUID& iid, unsigned long locale, unsigned short flags,
                                       DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                       unsigned int* argError);
  ///@}
  // Slot 7. Query by interface name: the answer for the IID registered under `interfaceName`,
  // with one reference for the caller, or null.
  [[nodiscard]] virtual ORVBaseUnknown* QueryInterface(const char* interfaceName) const;
  // Slot 8.
  virtual ~ORVBaseUnknown();
  // Slot 9. The meta-object of the object's class; the base's own for classes that bind none.
  virtual ORVMetaClass* GetMetaObject() const;
  // Slot 10. The class name recorded in GetMetaObject().
  virtual const char* IsA() const;
  // Slot 11. Non-zero when the class, or one of its bases, is named `name`.
  virtual int IsAKindOf(const char* name) const;
  // Slot 12. The object that carries this one's identity: the implementation object for a tie,
  // the object itself otherwise. The argument is not used.
  virtual ORVBaseUnknown* GetImpl(int unused = 0) const;
  // Slot 13. 0: a live object is never the null object.
  virtual int IsNull() const;
  // Slot 14. Non-zero when `other` designates the same object (ties resolved).
  virtual int IsEqual(const ORVBaseUnknown* other) const;
  // Slot 15. Accepted and ignored by the base (S_OK).
  [[nodiscard]] virtual HRESULT ChangeComponentState(ComponentState from, ComponentState to,
                                                     const ORVSysChangeComponentStateContext* context);

  // The meta-object of ORVBaseUnknown itself, base of every other meta-object.
  static ORVMetaClass* MetaObject();

  ///@{
  // Objects of the runtime are allocated and freed through the runtime.
  static void* operator new(std::size_t size);
  static void operator delete(void* memory);
  ///@}

  // Current reference count, for diagnostics and tests.
  long ReferenceCount() const { return count_.load(std::memory_order_relaxed); }

 protected:
  // For tie objects: the count that the tie operations hand to the runtime.
  std::atomic<long>* TieCount() { return &count_; }

 private:
  friend struct qel::internal::tie_access;
  std::atomic<long> count_;
  ORVBaseUnknown* tieImplementation_;  // set by Tie_Construct on tie objects only
};

// Number of runtime objects alive in the process: tests check that it returns to where it was.
ORV_PLATFORM_API long ORVLiveObjectCount();

#endif  // VELMORA_PLATFORM_RUNTIME_BASE_UNKNOWN_H_
