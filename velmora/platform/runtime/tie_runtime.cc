// SPDX-License-Identifier: Apache-2.0
// The tie runtime: tie meta-objects, and the construction, queries, counts and destruction of tie
// objects on behalf of their classes.
#include <atomic>
#include <mutex>
#include <string>

#include "velmora/platform/runtime/internal/runtime_registry.h"
#include "velmora/platform/runtime/object_model.h"

using orv_internal::GetRegistry;
using orv_internal::Registry;

namespace qel {
namespace internal {

// The one place outside ORVBaseUnknown that reads and writes a tie's forwarding pointer.
// The one place outside ORVBaseUnknown that reads and writes a tie's forwarding pointer.
struct tie_access {
  // Both accessors return references, so the functions below can replace the pointer or update the
  // counter in place.
  static ORVBaseUnknown*& Implementation(ORVBaseUnknown* tie) { return tie->tieImplementation_; }
  static std::atomic<long>& Count(ORVBaseUnknown* tie) { return tie->count_; }
};

ORVMetaClass* Tie_InitMetaObject(const GUID& iid, const char* interfaceName, ORVMetaClass* interfaceMeta,
                                 ORVMetaClass* classMeta, int typeOfClass) {
  if (interfaceName == nullptr || classMeta == nullptr) return nullptr;
  // The name doubles as the lookup key: interface "IFoo" on a class named "Bar" gives
  // "TIEIFooBar", so the same pair maps to the same key on each call.
  const std::string name = std::string("TIE") + interfaceName + classMeta->GetName();
  {
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    // Counted before the lookup, so a request that finds an existing meta-object counts too. The
    // lock ends with this block and is not held while FindOrMakeMetaObject runs.
    ++registry.tieMetaObjectRequests[name];
  }
  return orv_internal::FindOrMakeMetaObject(name, [&] {
    return new ORVMetaClass(&iid, name.c_str(), interfaceMeta, classMeta, static_cast<ENUMTypeOfClass>(typeOfClass));
  });
}

void Tie_Construct(ORVBaseUnknown* tie, ORVMetaClass*, ORVBaseUnknown* implementation, const GUID&, int,
                   ORVBaseUnknown*&, ORVBaseUnknown* (*)(), ORVBaseUnknown*) {
  // The tie keeps one reference to its implementation until Tie_Destruct gives it back. A null
  // implementation is accepted and leaves the tie answering for its own interface only.
  if (implementation != nullptr) implementation->AddRef();
  tie_access::Implementation(tie) = implementation;
  // The count starts at 1 for the creator's own reference, so a single Tie_Release without a
  // further Tie_AddRef brings it to 0.
  tie_access::Count(tie).store(1, std::memory_order_relaxed);
}

HRESULT Tie_Query(ORVBaseUnknown* tie, ORVMetaClass* tieMeta, int, const GUID& iid, void** out) {
  if (out == nullptr) return E_FAIL;
  *out = nullptr;
  // The tie's own interface is answered by the tie itself, with a reference added for the caller;
  // other identifiers go to the implementation, whose result is returned unchanged.
  if (tieMeta != nullptr && iid == tieMeta->GetClassId()) {
    tie->AddRef();
    *out = tie;
    return S_OK;
  }
  ORVBaseUnknown* implementation = tie_access::Implementation(tie);
  if (implementation == nullptr) return E_NOINTERFACE;
  return implementation->QueryInterface(iid, out);
}

unsigned long Tie_AddRef(ORVBaseUnknown*, int, std::atomic<long>* count) {
  // fetch_add returns the value before the addition, hence the + 1. Relaxed order is enough
  // because a caller adding a reference already holds one.
  return static_cast<unsigned long>(count->fetch_add(1, std::memory_order_relaxed) + 1);
}

unsigned long Tie_Release(int* mustDelete, ORVBaseUnknown* tie, int) {
  // acq_rel makes what other threads did before dropping their references visible to the thread
  // that reaches 0 and has to destroy the tie.
  const long remaining = tie_access::Count(tie).fetch_sub(1, std::memory_order_acq_rel) - 1;
  // Deletion is left to the caller: from a count of 2 the flag is 0 and 1 is returned, from 1 the
  // flag is 1 and 0 is returned.
  if (mustDelete != nullptr) *mustDelete = remaining == 0 ? 1 : 0;
  return static_cast<unsigned long>(remaining < 0 ? 0 : remaining);
}

void Tie_Destruct(ORVBaseUnknown* tie, int) {
  ORVBaseUnknown* implementation = tie_access::Implementation(tie);
  // Cleared before Release, so code that Release runs, or a second Tie_Destruct, finds null and
  // cannot release the implementation twice.
  tie_access::Implementation(tie) = nullptr;
  if (implementation != nullptr) implementation->Release();
}

}  // namespace internal
}  // namespace qel
