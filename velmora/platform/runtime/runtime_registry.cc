// SPDX-License-Identifier: Apache-2.0
// The runtime's dictionary state, the registration runs of loaded modules, and the dictionary
// path of QueryInterface.
#include "velmora/platform/runtime/internal/runtime_registry.h"

#include <cstring>
#include <functional>

namespace orv_internal {

std::size_t GuidHash::operator()(const GUID& id) const {
  std::uint64_t words[2];
  std::memcpy(words, &id, sizeof(words));
  return std::hash<std::uint64_t>()(words[0] * 0x9E3779B97F4A7C15ull ^ words[1]);
}

std::size_t BindingKeyHash::operator()(const BindingKey& key) const {
  return GuidHash()(key.iid) ^ (std::hash<const void*>()(key.classMeta) * 31u);
}

const Binding* PublishedBindings::Find(const BindingKey& key) const {
  const BindingTable& table = *_current.load(std::memory_order_acquire);
  auto found = table.find(key);
  return found == table.end() ? nullptr : &found->second;
}

void PublishedBindings::Set(const BindingKey& key, const Binding& binding) {
  auto next = std::make_unique<BindingTable>(*_current.load(std::memory_order_relaxed));
  (*next)[key] = binding;
  _current.store(next.get(), std::memory_order_release);
  _published.push_back(std::move(next));
}

Registry& GetRegistry() {
  // Deliberately never destroyed: meta-objects must survive static destruction of any module.
  static Registry* registry = new Registry();
  return *registry;
}

void EnsureRegistrations() {
  Registry& registry = GetRegistry();
  if (!registry.registrationsPending.load(std::memory_order_acquire)) return;
  ORVRunModuleRegistrations();
}

HRESULT QueryThroughDictionary(ORVBaseUnknown* object, const GUID& iid, void** out) {
  EnsureRegistrations();
  Registry& registry = GetRegistry();
  for (ORVMetaClass* meta = object->GetMetaObject(); meta != nullptr; meta = meta->GetBaseMetaObject()) {
    // An object of a class, or of a class derived from an interface, is that class itself.
    if (meta->GetClassId() == iid) {
      object->AddRef();
      *out = object;
      return S_OK;
    }
    const Binding* found = registry.bindings.Find(BindingKey{meta, iid});
    if (found == nullptr || !found->active) continue;
    const Binding binding = *found;
    ORVBaseUnknown* answer = nullptr;
    if (binding.create != nullptr) {
      answer = binding.create(object, nullptr);  // a new tie carries the caller's reference
    } else {
      answer = binding.query(object, iid);
      if (answer != nullptr) answer->AddRef();
    }
    if (answer == nullptr) return E_NOINTERFACE;
    *out = answer;
    return S_OK;
  }
  return E_NOINTERFACE;
}

}  // namespace orv_internal
