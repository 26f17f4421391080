// SPDX-License-Identifier: Apache-2.0
// The component factory registry and instantiation by name.
#include "velmora/platform/runtime/components.h"

#include <mutex>
#include <string>
#include <unordered_map>

#include "velmora/platform/runtime/internal/runtime_registry.h"

namespace {

// Maps names to factory functions and builds objects through them. Registration, removal and
// lookup share one map under one mutex. Instantiation copies the factory out under the lock, calls
// it unlocked, queries the new object and drops the creation reference.
struct ComponentRegistry {
  std::mutex mutex;
  std::unordered_map<std::string, ORVBaseUnknown* (*)()> factories;
};

ComponentRegistry& Components() {
  // Initialised once even under concurrent first calls, and never deleted, so calls made during
  // static destruction still find a live map and mutex.
  static ComponentRegistry* registry = new ComponentRegistry();
  return *registry;
}

}  // namespace

HRESULT ORVRegisterComponentFactory(const char* name, ORVBaseUnknown* (*factory)()) {
  if (name == nullptr || factory == nullptr) return E_FAIL;
  ComponentRegistry& registry = Components();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.factories[name] = factory;
  return S_OK;
}

HRESULT ORVUnregisterComponentFactory(const char* name) {
  if (name == nullptr) return S_FALSE;
  ComponentRegistry& registry = Components();
  std::lock_guard<std::mutex> lock(registry.mutex);
  return registry.factories.erase(name) != 0 ? S_OK : S_FALSE;
}

HRESULT ORVInstantiateComponent(const char* name, const GUID& iid, void** out) {
  if (out == nullptr) return E_FAIL;
  *out = nullptr;
  if (name == nullptr) return E_FAIL;
  // Runs before the mutex is taken: a pending list that registered a factory here would otherwise
  // deadlock.
  orv_internal::EnsureRegistrations();
  ORVBaseUnknown* (*factory)() = nullptr;
  {
    ComponentRegistry& registry = Components();
    std::lock_guard<std::mutex> lock(registry.mutex);
    auto found = registry.factories.find(name);
    if (found == registry.factories.end()) return E_FAIL;
    factory = found->second;
  }
  // The lock is already released, so a factory may itself register or instantiate components.
  ORVBaseUnknown* object = factory();
  if (object == nullptr) return E_FAIL;
  const HRESULT result = object->QueryInterface(iid, out);
  object->Release();  // the answer, if any, holds its own reference
  if (FAILED(result)) *out = nullptr;
  return result;
}
