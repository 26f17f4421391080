// SPDX-License-Identifier: Apache-2.0
// The dictionary: interface entries, class meta-objects retrieved by name, and the bindings of
// classes to interfaces.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "velmora/platform/runtime/internal/runtime_registry.h"
#include "velmora/platform/runtime/object_model.h"
#include "velmora/platform/runtime/om_guard.h"

using orv_internal::GetRegistry;
using orv_internal::Registry;

namespace {

// A class identifier derived from a class name: two FNV-1a hashes over the name, shaped as a
// name-based identifier. The same name always gives the same identifier.
GUID IdentifierFromName(const char* name) {
  // Walks the bytes of the name, so the caller must rule out null first. An empty name gives back
  // the seed. Two walks from different seeds supply the 128 bits of the identifier.
  auto fnv = [name](std::uint64_t hash) {
    for (const char* c = name; *c != '\0'; ++c) {
      hash ^= static_cast<unsigned char>(*c);
      hash *= 0x100000001B3ull;
    }
    return hash;
  };
  const std::uint64_t high = fnv(0xCBF29CE484222325ull);
  const std::uint64_t low = fnv(0x84222325CBF29CE4ull);
  GUID id;
  id.Data1 = static_cast<std::uint32_t>(high >> 32);
  id.Data2 = static_cast<std::uint16_t>(high >> 16);
  // Keeps twelve bits and sets the top digit to 5, the version of a name-based identifier: 0xABCD
  // becomes 0x5BCD.
  id.Data3 = static_cast<std::uint16_t>((high & 0x0FFF) | 0x5000);
  // Stores the highest byte first: the shift is 56 for index 0 and 0 for index 7.
  for (int i = 0; i < 8; ++i) id.Data4[i] = static_cast<std::uint8_t>(low >> (56 - 8 * i));
  // Forces the two top bits to 10, the standard variant: 0xFF becomes 0xBF.
  id.Data4[0] = static_cast<std::uint8_t>((id.Data4[0] & 0x3F) | 0x80);
  return id;
}

}  // namespace

namespace orv_internal {

// Looks up, takes the guard, looks up again, and only then builds. The registry mutex is held for
// the map accesses but not across make, which would deadlock if it used the registry itself.
ORVMetaClass* FindOrMakeMetaObject(const std::string& name, const std::function<ORVMetaClass*()>& make) {
  Registry& registry = GetRegistry();
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.metaObjectsByName.find(name);
    if (found != registry.metaObjectsByName.end()) return found->second;
  }
  // Taken while the mutex is free, so the order is guard first, mutex second; keep that order to
  // avoid a deadlock.
  qel::internal::om_guard guard;  // one builder at a time; re-read under it
  {
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.metaObjectsByName.find(name);
    // A thread that waited for the guard finds here what the earlier builder entered, and builds
    // nothing.
    if (found != registry.metaObjectsByName.end()) return found->second;
  }
  ORVMetaClass* meta = make();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.metaObjectsByName.emplace(name, meta);
  registry.everyMetaObject.push_back(meta);
  return meta;
}

}  // namespace orv_internal

// Enters a meta-object built by the caller. The result holds 1 on success and 0 when the
// identifier, name or meta-object is null.
info_dic AddDictionary(const GUID* classId, const GUID*, const char* name, const char*, void*, ORVMetaClass* metaObject,
                       void*, void*, int, int, int, void*) {
  if (classId == nullptr || name == nullptr || metaObject == nullptr) return info_dic{0};
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // Assignment lets a reloaded module take the name over. The earlier meta-object stays listed in
  // everyMetaObject.
  registry.metaObjectsByName[name] = metaObject;
  registry.everyMetaObject.push_back(metaObject);
  // A new name starts from zero, so its second entry gives 2.
  ++registry.dictionaryEntries[name];
  return info_dic{1};
}

bool ORVFillDictionary::Register(const GUID& iid, ORVMetaClass* interfaceMeta) {
  if (interfaceMeta == nullptr) return false;
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.interfaces[iid] = interfaceMeta;
  registry.log.push_back({0, interfaceMeta->GetName(), "", iid});
  return true;
}

// A binding needs at least one way to answer, a tie creator or a direct query; with neither it is
// refused.
bool ORVFillDictionary::Register(ORVMetaClass* classMeta, ORVMetaClass* interfaceMeta, TieCreationFunction create,
                                 DirectQueryFunction query, int active) {
  if (classMeta == nullptr || interfaceMeta == nullptr || (create == nullptr && query == nullptr)) return false;
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  const GUID& iid = interfaceMeta->GetClassId();
  // Set comes before the log entry, so when it runs out of memory nothing is logged for a binding
  // that was not made.
  registry.bindings.Set(orv_internal::BindingKey{classMeta, iid}, orv_internal::Binding{create, query, active});
  registry.log.push_back({1, interfaceMeta->GetName(), classMeta->GetName(), iid});
  return true;
}

namespace qel {
namespace internal {

ORVMetaClass* fct_RetrieveMetaObject(const char* name, int typeOfClass, ORVMetaClass* base, const char*,
                                     const char* frameworkName, std::size_t objectSize) {
  if (name == nullptr) return nullptr;
  // For a known name the builder does not run, and the base, framework name and size given here
  // are ignored.
  return orv_internal::FindOrMakeMetaObject(name, [&] {
    const GUID id = IdentifierFromName(name);
    ORVMetaClass* meta = new ORVMetaClass(&id, name, base, nullptr, static_cast<ENUMTypeOfClass>(typeOfClass));
    meta->SetFWname(frameworkName);
    meta->SetObjectSize(objectSize);
    return meta;
  });
}

}  // namespace internal
}  // namespace qel
