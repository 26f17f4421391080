// SPDX-License-Identifier: Apache-2.0
// Queries on the runtime's registry: the registration log and the dictionary's entries, for
// tools and tests.
#include <mutex>
#include <string>

#include "velmora/platform/runtime/internal/runtime_registry.h"
#include "velmora/platform/runtime/object_model.h"

using orv_internal::GetRegistry;
using orv_internal::Registry;

// Answers questions about the shared registry by taking its mutex, reading one value and returning
// it, so a count can be out of date as soon as the caller has it. The dictionary lookups share
// LookUp, which selects a map through a member pointer and returns a given default for a missing
// key. None of these functions runs pending module registrations, so entries from a list that has
// not run yet do not show up.
int ORVRegistrationCount() {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return static_cast<int>(registry.log.size());
}

bool ORVRegistrationAt(int index, ORVRegistrationRecord& record) {
  Registry& registry = GetRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // With two logged entries, indexes 0 and 1 succeed, while -1 and 2 return false and leave record
  // untouched.
  if (index < 0 || index >= static_cast<int>(registry.log.size())) return false;
  const orv_internal::LoggedRegistration& logged = registry.log[static_cast<std::size_t>(index)];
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
  auto found = entries.find(key);
  return found == entries.end() ? absent : found->second;
}

}  // namespace

int ORVDictionaryCountEntries(const char* name) {
  // Null is answered before the std::string is built, because constructing one from a null pointer
  // is undefined.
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
  return LookUp(&Registry::interfaces, iid, static_cast<ORVMetaClass*>(nullptr));
}
