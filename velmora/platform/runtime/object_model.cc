// The dictionary: interface entries, class and tie meta-objects, bindings, tie objects, and the
// inspection functions over them.
#include "velmora/platform/runtime/object_model.h"

#include <cstring>
#include <mutex>
#include <string>

#include "velmora/platform/runtime/internal/runtime_registry.h"
#include "velmora/platform/runtime/om_guard.h"

using orv_runtime::GetRegistry;
using orv_runtime::Registry;

namespace qel {
namespace internal {
// The one place outside ORVBaseUnknown that reads and writes a tie's forwarding pointer.
struct tie_access {
  // Returns the field itself by reference, so Tie_Construct and Tie_Destruct can assign through
  // it.
  static ORVBaseUnknown*& Implementation(ORVBaseUnknown* tie) { return tie->_tieImplementation; }
  static std::atomic<long>& Count(ORVBaseUnknown* tie) { return tie->_count; }
};
}  // namespace internal
}  // namespace qel

namespace {

// A class identifier derived from a class name: two FNV-1a hashes over the name, shaped as a
// name-based identifier. The same name always gives the same identifier.
GUID IdentifierFromName(const char* name) {
  auto fnv = [name](std::uint64_t hash) {
    for (const char* c = name; *c != '\0'; ++c) {
      // Going through unsigned char keeps bytes above 0x7F from being sign-extended, which would
      // make the hash depend on whether the platform's char is signed.
      hash ^= static_cast<unsigned char>(*c);
      hash *= 0x100000001B3ull;
    }
    return hash;
  };
  const std::uint64_t high = fnv(0xCBF29CE484222325ull);
  // The starting value is the first one with its 32-bit halves swapped, so the same name yields a
  // second, different 64-bit value.
  const std::uint64_t low = fnv(0x84222325CBF29CE4ull);
  GUID id;
  id.Data1 = static_cast<std::uint32_t>(high >> 32);
  id.Data2 = static_cast<std::uint16_t>(high >> 16);
  // Keeps the low 12 bits and sets the top four to 5, the version of a name-based identifier:
  // 0xABCD becomes 0x5BCD.
  id.Data3 = static_cast<std::uint16_t>((high & 0x0FFF) | 0x5000);
  // Writes the most significant byte first: the shift is 56 for i = 0 and 0 for i = 7.
  for (int i = 0; i < 8; ++i) id.Data4[i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
  // Forces the top two bits to binary 10, the standard variant, so 0xFF becomes 0xBF. It must
  // follow the loop, which writes this byte too.
  id.Data4[0] = static_cast<std::uint8_t>((id.Data4[0] & 0x3F) | 0x80);
  return id;
}

// The meta-object already known under `name`, or the one `make` builds, entered under it.
template <class Make>
ORVMetaClass* FindOrMake(const std::string& name, Make make) {
  Registry& registry = GetRegistry();
  {
    // The lock ends with this block, so the mutex is never held while waiting for the guard; the
    // order is guard first, then mutex.
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.metaObjectsByName.find(name);
    if (found != registry.metaObjectsByName.end()) return found->second;
  }
  qel::internal::om_guard guard;  // one builder at a time; re-read under it
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.metaObjectsByName.find(name);
    if (found != registry.metaObjectsByName.end()) return found->second;
  }
  // Runs under the guard but without the registry's mutex, which is not recursive, so the builder
  // may use functions that lock it. If it throws, nothing has been entered.
  ORVMetaClass* meta = make();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.metaObjectsByName.emplace(name, meta);
  registry.everyMetaObject.push_back(meta);
  return meta;
}

}  // namespace

info_dic AddDictionary(const GUID* classId, const GUID*, const char* name, const char*, void*, ORVMetaClass* metaObject,
                       void*, void*, int, int, int, void*) {
  if (classId == nullptr || name == nullptr || metaObject == nullptr) return info_dic{0};
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // A later entry under the same name replaces the earlier one, and FindOrMake then returns the
  // new meta-object for that name.
  registry.metaObjectsByName[name] = metaObject;
  registry.everyMetaObject.push_back(metaObject);
  // A name not seen before starts at 0, so two calls for one name give 2.
  ++registry.dictionaryEntries[name];
  return info_dic{1};
}

bool ORVFillDictionary::Register(const GUID& iid, ORVMetaClass* interfaceMeta) {
  if (interfaceMeta == nullptr) return false;
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.interfaces[iid] = interfaceMeta;
  // The map keeps one entry per identifier but the log grows with each accepted call, so
  // registering a pair twice gives two records. A refused call leaves none.
  registry.log.push_back({0, interfaceMeta->GetName(), "", iid});
  return true;
}

bool ORVFillDictionary::Register(ORVMetaClass* classMeta, ORVMetaClass* interfaceMeta, TieCreationFunction create,
                                 DirectQueryFunction query, int active) {
  if (classMeta == nullptr || interfaceMeta == nullptr || (create == nullptr && query == nullptr)) return false;
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const GUID& iid = interfaceMeta->GetClassId();
  // The key is the class meta-object's address with the interface's identifier, so a binding
  // belongs to that very meta-object and not to its name.
  registry.bindings.Set(orv_runtime::BindingKey{classMeta, iid}, orv_runtime::Binding{create, query, active});
  registry.log.push_back({1, interfaceMeta->GetName(), classMeta->GetName(), iid});
  return true;
}

namespace qel {
namespace internal {

ORVMetaClass* fct_RetrieveMetaObject(const char* name, int typeOfClass, ORVMetaClass* base, const char*,
                                     const char* frameworkName, std::size_t objectSize) {
  if (name == nullptr) return nullptr;
  // The base, kind, framework name and size count only when the object is built; a later call with
  // the same name gets the existing meta-object whatever it passes.
  return FindOrMake(name, [&] {
    const GUID id = IdentifierFromName(name);
    ORVMetaClass* meta = new ORVMetaClass(&id, name, base, nullptr, static_cast<ENUMTypeOfClass>(typeOfClass));
    meta->SetFWname(frameworkName);
    meta->SetObjectSize(objectSize);
    return meta;
  });
}

ORVMetaClass* Tie_InitMetaObject(const GUID& iid, const char* interfaceName, ORVMetaClass* interfaceMeta,
                                 ORVMetaClass* classMeta, int typeOfClass) {
  if (interfaceName == nullptr || classMeta == nullptr) return nullptr;
  // For example, interface "IShape" and class "Circle" give "TIEIShapeCircle".
  const std::string name = std::string("TIE") + interfaceName + classMeta->GetName();
  {
    // Counts each request, also those answered with an existing object. The lock must end before
    // FindOrMake, which takes the same mutex.
    Registry& registry = GetRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    ++registry.tieMetaObjectRequests[name];
  }
  return FindOrMake(name, [&] {
    // The interface becomes the base and the class the second meta-object; iid becomes the
    // identifier that Tie_Query compares with.
    return new ORVMetaClass(&iid, name.c_str(), interfaceMeta, classMeta, static_cast<ENUMTypeOfClass>(typeOfClass));
  });
}

void Tie_Construct(ORVBaseUnknown* tie, ORVMetaClass*, ORVBaseUnknown* implementation, const GUID&, int,
                   ORVBaseUnknown*&, ORVBaseUnknown* (*)(), ORVBaseUnknown*) {
  // A null implementation is accepted: such a tie answers its own interface only, and Tie_Destruct
  // then has nothing to release.
  if (implementation != nullptr) implementation->AddRef();
  tie_access::Implementation(tie) = implementation;
  // This first reference belongs to whoever creates the tie. Relaxed order is enough while no
  // other thread can know the tie.
  tie_access::Count(tie).store(1, std::memory_order_relaxed);
}

HRESULT Tie_Query(ORVBaseUnknown* tie, ORVMetaClass* tieMeta, int, const GUID& iid, void** out) {
  if (out == nullptr) return E_FAIL;
  *out = nullptr;
  // Tested before forwarding, so that the tie answers for its own interface; the caller receives a
  // new reference on the tie.
  if (tieMeta != nullptr && iid == tieMeta->GetClassId()) {
    tie->AddRef();
    *out = tie;
    return S_OK;
  }
  ORVBaseUnknown* implementation = tie_access::Implementation(tie);
  if (implementation == nullptr) return E_NOINTERFACE;
  // No reference is added to the tie here, since the answer comes from the implementation.
  return implementation->QueryInterface(iid, out);
}

unsigned long Tie_AddRef(ORVBaseUnknown*, int, std::atomic<long>* count) {
  // fetch_add returns the old value, hence the + 1. Relaxed order is enough because the caller
  // already holds a reference.
  return static_cast<unsigned long>(count->fetch_add(1, std::memory_order_relaxed) + 1);
}

unsigned long Tie_Release(int* mustDelete, ORVBaseUnknown* tie, int) {
  // From 2, the first release leaves 1 and the second 0, which alone sets mustDelete.
  // Acquire-release order lets the thread that reaches 0 see what the others wrote before letting
  // go.
  const long remaining = tie_access::Count(tie).fetch_sub(1, std::memory_order_acq_rel) - 1;
  if (mustDelete != nullptr) *mustDelete = remaining == 0 ? 1 : 0;
  return static_cast<unsigned long>(remaining < 0 ? 0 : remaining);
}

void Tie_Destruct(ORVBaseUnknown* tie, int) {
  ORVBaseUnknown* implementation = tie_access::Implementation(tie);
  // Cleared before the release, so the tie no longer points at an object that Release may destroy,
  // and a repeated call releases nothing.
  tie_access::Implementation(tie) = nullptr;
  if (implementation != nullptr) implementation->Release();
}

}  // namespace internal
}  // namespace qel

int ORVRegistrationCount() {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return static_cast<int>(registry.log.size());
}

bool ORVRegistrationAt(int index, ORVRegistrationRecord& record) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // Checked while index is still signed, as a negative value would turn into a huge one in the
  // cast below. On false, record stays untouched.
  if (index < 0 || index >= static_cast<int>(registry.log.size())) return false;
  const orv_runtime::LoggedRegistration& logged = registry.log[static_cast<std::size_t>(index)];
  // The names point into the log's own strings, so the caller must not free them.
  record = ORVRegistrationRecord{logged.isBinding, logged.interfaceName.c_str(), logged.className.c_str(), logged.iid};
  return true;
}

namespace {

// The value that `map` (one of the registry's) holds under `key`, or `absent`, read under the
// registry's lock.
template <class Map, class Key>
typename Map::mapped_type LookUp(Map Registry::*map, const Key& key, typename Map::mapped_type absent) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const Map& entries = registry.*map;
  // Uses find and not operator[], so asking for an unknown key doesn't add an entry. The value is
  // copied out while the lock is held.
  auto found = entries.find(key);
  return found == entries.end() ? absent : found->second;
}

}  // namespace

int ORVDictionaryCountEntries(const char* name) {
  // Null is answered before a std::string is built from it, as in the other lookups by name.
  return name == nullptr ? 0 : LookUp(&Registry::dictionaryEntries, std::string(name), 0);
}

int ORVTieMetaObjectRequests(const char* tieName) {
  return tieName == nullptr ? 0 : LookUp(&Registry::tieMetaObjectRequests, std::string(tieName), 0);
}

ORVMetaClass* ORVDictionaryFindMetaObject(const char* name) {
  return name == nullptr ? nullptr
                         : LookUp(&Registry::metaObjectsByName, std::string(name), static_cast<ORVMetaClass*>(nullptr));
}

ORVMetaClass* ORVDictionaryFindInterface(const GUID& iid) {
  // Finds only what the interface form of Register entered; binding a class to an interface
  // doesn't add the interface here.
  return LookUp(&Registry::interfaces, iid, static_cast<ORVMetaClass*>(nullptr));
}
