// SPDX-License-Identifier: Apache-2.0
// ORVBaseUnknown: reference counting, the base's answers to the identity questions, and the
// runtime's default query path.
#include "velmora/platform/runtime/base_unknown.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

#include "velmora/platform/runtime/base_unknown_var.h"
#include "velmora/platform/runtime/internal/runtime_registry.h"
#include "velmora/platform/runtime/meta_class.h"
#include "velmora/platform/runtime/meta_object_cache.h"

// {00000000-0000-0000-C000-000000000046}: the usual identifier of the base interface.
const GUID IID_ORVBaseUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

// Goes up in every constructor and down in the destructor. Relaxed order is enough because no
// other data is published through this number.
std::atomic<long> g_liveObjects{0};

// A count far from zero, set while an object is destroyed, so that an AddRef/Release pair made
// during destruction cannot destroy it a second time.
constexpr long kPinnedCount = 1L << 30;

}  // namespace

long ORVLiveObjectCount() { return g_liveObjects.load(std::memory_order_relaxed); }

ORVBaseUnknown::ORVBaseUnknown() : count_(1), tieImplementation_(nullptr) {
  g_liveObjects.fetch_add(1, std::memory_order_relaxed);
}

// Delegating to the default constructor gives the copy a count of 1 and a null tie target, and
// also counts it as a live object, so that the destructor's decrement stays balanced.
ORVBaseUnknown::ORVBaseUnknown(const ORVBaseUnknown&) : ORVBaseUnknown() {}

// An object's count and tie target are its own: assignment copies neither.
ORVBaseUnknown& ORVBaseUnknown::operator=(const ORVBaseUnknown&) { return *this; }

ORVBaseUnknown::~ORVBaseUnknown() { g_liveObjects.fetch_sub(1, std::memory_order_relaxed); }

HRESULT ORVBaseUnknown::QueryInterface(const GUID& iid, void** out) {
  if (out == nullptr) return E_FAIL;
  *out = nullptr;
  if (iid == IID_ORVBaseUnknown) {
    AddRef();
    *out = this;
    return S_OK;
  }
  return orv_internal::QueryThroughDictionary(this, iid, out);
}

unsigned long ORVBaseUnknown::AddRef() {
  return static_cast<unsigned long>(count_.fetch_add(1, std::memory_order_relaxed) + 1);
}

unsigned long ORVBaseUnknown::Release() {
  // The release order makes this thread's writes to the object visible to whichever thread drops
  // the last reference. The acquire fence before the delete is the other half of that pairing.
  const long remaining = count_.fetch_sub(1, std::memory_order_release) - 1;
  // A count already at 0 gives -1 here, and the process stops rather than go on with a wrong
  // count.
  if (remaining < 0) {
    std::fprintf(stderr, "ORVBaseUnknown::Release: object %p released past zero (%s)\n", static_cast<void*>(this),
                 IsA());
    std::abort();
  }
  if (remaining == 0) {
    std::atomic_thread_fence(std::memory_order_acquire);
    // Must come before the delete. With the count at 1073741824, an AddRef and Release made by a
    // destructor go to 1073741825 and back, so the zero test above does not hold a second time.
    count_.store(kPinnedCount, std::memory_order_relaxed);
    delete this;
  }
  // Reads the local value, not count_, since the object may be gone by now.
  return static_cast<unsigned long>(remaining);
}

HRESULT ORVBaseUnknown::GetTypeInfoCount(unsigned int*) { return E_NOTIMPL; }
HRESULT ORVBaseUnknown::GetTypeInfo(unsigned int, unsigned long, ITypeInfo**) { return E_NOTIMPL; }
HRESULT ORVBaseUnknown::GetIDsOfNames(const GUID&, wchar_t**, unsigned int, unsigned long, long*) { return E_NOTIMPL; }
HRESULT ORVBaseUnknown::Invoke(long, const GUID&, unsigned long, unsigned short, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                               unsigned int*) {
  return E_NOTIMPL;
}

ORVBaseUnknown* ORVBaseUnknown::QueryInterface(const char* interfaceName) const {
  if (interfaceName == nullptr) return nullptr;
  orv_internal::EnsureRegistrations();
  ORVMetaClass* meta = ORVDictionaryFindMetaObject(interfaceName);
  // A name registered for anything other than an interface answers null, just like an unknown
  // name.
  if (meta == nullptr || meta->GetTypeOfClass() != TypeOfClassInterface) return nullptr;
  void* answer = nullptr;
  // The reference taken by a successful query passes to the caller, who must release it.
  if (FAILED(const_cast<ORVBaseUnknown*>(this)->QueryInterface(meta->GetClassId(), &answer))) return nullptr;
  return static_cast<ORVBaseUnknown*>(answer);
}

ORVMetaClass* ORVBaseUnknown::GetMetaObject() const { return MetaObject(); }

const char* ORVBaseUnknown::IsA() const { return GetMetaObject()->GetName(); }

int ORVBaseUnknown::IsAKindOf(const char* name) const { return GetMetaObject()->IsAKindOf(name); }

// Adds no reference: the caller must not release the result, and must keep this object alive while
// using it.
ORVBaseUnknown* ORVBaseUnknown::GetImpl(int) const {
  return tieImplementation_ != nullptr ? tieImplementation_ : const_cast<ORVBaseUnknown*>(this);
}

int ORVBaseUnknown::IsNull() const { return 0; }

// A null argument gives 0, because this object is never null.
int ORVBaseUnknown::IsEqual(const ORVBaseUnknown* other) const { return ORVBaseUnknown_var::equal_to(this, other); }

HRESULT ORVBaseUnknown::ChangeComponentState(ComponentState, ComponentState, const ORVSysChangeComponentStateContext*) {
  return S_OK;
}

ORVMetaClass* ORVBaseUnknown::MetaObject() {
  // A function-local static is built on the first call, so the cache is ready even when a static
  // initialiser of another source file asks for the meta-object.
  static ORVMetaObjectCache cache;
  return cache.Get([] {
    auto* meta = new ORVMetaClass(&IID_ORVBaseUnknown, "ORVBaseUnknown", nullptr, nullptr, TypeOfClassInterface);
    meta->SetFWname("ORVPlatform");
    AddDictionary(&IID_ORVBaseUnknown, &CLSID_ORVMetaClass, "ORVBaseUnknown", "MetaObject", nullptr, meta, nullptr,
                  nullptr, 1, 0, 2, nullptr);
    return meta;
  });
}

// Inherited by derived classes, where it hides the global nothrow and placement forms. Failure
// throws std::bad_alloc.
void* ORVBaseUnknown::operator new(std::size_t size) { return ::operator new(size); }

void ORVBaseUnknown::operator delete(void* memory) { ::operator delete(memory); }
