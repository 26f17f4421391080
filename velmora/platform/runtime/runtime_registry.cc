// SPDX-License-Identifier: Apache-2.0
// The runtime's dictionary state, the registration runs of loaded modules, and the dictionary
// path of QueryInterface.
#include "velmora/platform/runtime/internal/runtime_registry.h"

#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace orv_internal {

std::size_t GuidHash::operator()(const GUID& id) const {
  std::uint64_t words[2];
  std::memcpy(words, &id, sizeof(words));
  return std::hash<std::uint64_t>()(words[0] * 0x9E3779B97F4A7C15ull ^ words[1]);
}

std::size_t BindingKeyHash::operator()(const BindingKey& key) const {
  return GuidHash()(key.iid) ^ (std::hash<const void*>()(key.classMeta) * 31u);
}

namespace {

// Room for one more element, so that the push that follows cannot fail; the capacity doubles
// when it runs out (reserve(size() + 1) would reallocate at every push).
template <class Vector>
void ReserveOneMore(Vector& vector) {
  if (vector.size() == vector.capacity()) vector.reserve(vector.empty() ? 16 : 2 * vector.size());
}

}  // namespace

std::size_t PublishedBindings::SlotOf(const Slots& slots, const BindingKey& key, const Entry*& entry) {
  std::size_t i = BindingKeyHash()(key) & slots.mask;
  for (;;) {
    // The entry read here is the one answered: a slot read again could meanwhile hold another
    // key's new entry.
    entry = slots.slots[i].load(std::memory_order_acquire);
    if (entry == nullptr || entry->key == key) return i;
    i = (i + 1) & slots.mask;
  }
}

const Binding* PublishedBindings::Find(const BindingKey& key) const {
  const Slots* slots = current_.load(std::memory_order_acquire);
  if (slots == nullptr) return nullptr;
  const Entry* entry = nullptr;
  SlotOf(*slots, key, entry);
  return entry == nullptr ? nullptr : &entry->binding;
}

void PublishedBindings::Set(const BindingKey& key, const Binding& binding) {
  // Everything that can fail comes first: the entry, room to keep it, and a larger array (with
  // room to keep that too) when this key would fill the current one past half.
  auto entry = std::make_unique<const Entry>(Entry{key, binding});
  ReserveOneMore(entries_);
  const Slots* current = current_.load(std::memory_order_relaxed);
  const Entry* replaced = nullptr;
  if (current != nullptr) SlotOf(*current, key, replaced);
  const bool bound = replaced != nullptr;
  std::unique_ptr<Slots> grown;
  if (current == nullptr || (!bound && 2 * (count_ + 1) > current->mask + 1)) {
    grown = std::make_unique<Slots>(current == nullptr ? 16 : 2 * (current->mask + 1));
    ReserveOneMore(arrays_);
    if (current != nullptr) {
      for (std::size_t i = 0; i <= current->mask; ++i) {
        const Entry* kept = current->slots[i].load(std::memory_order_relaxed);
        const Entry* none = nullptr;
        if (kept != nullptr) grown->slots[SlotOf(*grown, kept->key, none)].store(kept, std::memory_order_relaxed);
      }
    }
  }
  // Then the commit, which cannot fail: the entry goes into its slot, and a grown array is
  // published whole with it (a query sees the old array or the new one, both complete).
  const Slots* target = grown != nullptr ? grown.get() : current;
  const Entry* held = nullptr;
  target->slots[SlotOf(*target, key, held)].store(entry.get(), std::memory_order_release);
  if (!bound) ++count_;
  entries_.push_back(std::move(entry));
  if (grown != nullptr) {
    current_.store(grown.get(), std::memory_order_release);
    arrays_.push_back(std::move(grown));
  }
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
