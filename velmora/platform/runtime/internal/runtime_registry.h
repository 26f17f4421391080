// SPDX-License-Identifier: Apache-2.0
// Process-wide state of the object-model runtime: the dictionary of meta-objects, interface
// entries and bindings, the loaded modules and the registration log. Private to the platform.
#ifndef VELMORA_PLATFORM_RUNTIME_INTERNAL_RUNTIME_REGISTRY_H_
#define VELMORA_PLATFORM_RUNTIME_INTERNAL_RUNTIME_REGISTRY_H_

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "velmora/platform/runtime/object_model.h"
#include "velmora/platform/runtime/om_module.h"

namespace orv_internal {

struct GuidHash {
  std::size_t operator()(const GUID& id) const;
};

struct BindingKey {
  const ORVMetaClass* classMeta;
  GUID iid;
  bool operator==(const BindingKey& other) const { return classMeta == other.classMeta && iid == other.iid; }
};
struct BindingKeyHash {
  std::size_t operator()(const BindingKey& key) const;
};

struct Binding {
  ORVFillDictionary::TieCreationFunction create = nullptr;
  ORVFillDictionary::DirectQueryFunction query = nullptr;
  int active = 0;
};

struct LoggedRegistration {
  int isBinding;
  std::string interfaceName;
  std::string className;
  GUID iid;
};

// The class-to-interface bindings, read by every query without a lock and written under the
// registry's mutex. An open-addressing array of pointers to immutable entries: a write places a
// new entry's pointer with one release store (over the entry it replaces, for a key already
// bound), and a growth publishes a doubled array holding the same pointers. Nothing a query may
// still read is ever freed: replaced entries and arrays are kept, so n writes cost O(n) memory
// (the arrays double, so all of them together hold at most twice the last one's slots). Each
// write allocates everything it needs before it publishes anything: when memory runs out the
// bindings stay as they were, and the exception goes on.
class PublishedBindings {
 public:
  PublishedBindings() = default;
  PublishedBindings(const PublishedBindings&) = delete;
  PublishedBindings& operator=(const PublishedBindings&) = delete;

  // The binding of `key`, or null; lock-free.
  const Binding* Find(const BindingKey& key) const;
  // Sets the binding of `key`. The caller holds the registry's mutex. Throws std::bad_alloc,
  // the bindings then unchanged.
  void Set(const BindingKey& key, const Binding& binding);

 private:
  struct Entry {
    BindingKey key;
    Binding binding;
  };
  struct Slots {
    explicit Slots(std::size_t count) : mask(count - 1), slots(new std::atomic<const Entry*>[count]()) {}
    std::size_t mask;  // slot count - 1, the count a power of two
    std::unique_ptr<std::atomic<const Entry*>[]> slots;
  };

  // The slot of key in slots: the one holding its entry (set in entry), or the free one where it
  // goes (entry null).
  static std::size_t SlotOf(const Slots& slots, const BindingKey& key, const Entry*& entry);

  std::atomic<const Slots*> _current{nullptr};
  std::size_t _count = 0;  // keys bound, under the mutex
  std::vector<std::unique_ptr<const Slots>> _arrays;
  std::vector<std::unique_ptr<const Entry>> _entries;
};

struct LoadedModule {
  ORVOMModule* module;
  bool ran;
};

// Everything below but `bindings` (written under it, read without it) is guarded by `mutex`. Meta-objects are owned
// here and never freed: the registry itself is never destroyed, so they outlive every module that uses them.
struct Registry {
  std::mutex mutex;
  std::unordered_map<std::string, ORVMetaClass*> metaObjectsByName;
  // Every meta-object ever entered, including those a reloaded module replaced by name.
  std::vector<ORVMetaClass*> everyMetaObject;
  std::unordered_map<std::string, int> dictionaryEntries;
  std::unordered_map<std::string, int> tieMetaObjectRequests;
  std::unordered_map<GUID, ORVMetaClass*, GuidHash> interfaces;
  PublishedBindings bindings;
  std::deque<LoggedRegistration> log;
  std::vector<LoadedModule> modules;
  std::atomic<bool> registrationsPending{false};
};

Registry& GetRegistry();

// Runs pending registration lists; cheap when none is pending.
void EnsureRegistrations();

// Answers a query on `object` through the dictionary (bindings of its class and base classes).
HRESULT QueryThroughDictionary(ORVBaseUnknown* object, const GUID& iid, void** out);

// The meta-object already known under `name`, or the one `make` builds (one builder at a time,
// under the runtime's guard), entered under it.
ORVMetaClass* FindOrMakeMetaObject(const std::string& name, const std::function<ORVMetaClass*()>& make);

}  // namespace orv_internal

#endif  // VELMORA_PLATFORM_RUNTIME_INTERNAL_RUNTIME_REGISTRY_H_
