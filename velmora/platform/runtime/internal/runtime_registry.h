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

typedef std::unordered_map<BindingKey, Binding, BindingKeyHash> BindingTable;

// The class-to-interface bindings, read by every query without a lock: a write (under the
// registry's mutex) copies the current table, changes the copy and publishes it with one release
// store. A replaced table is kept, since a query may still be reading it; bindings are made at
// registration time, so the copies stay few.
class PublishedBindings {
 public:
  PublishedBindings() : _current(&_empty) {}
  // The binding of `key`, or null; lock-free.
  const Binding* Find(const BindingKey& key) const;
  // Sets the binding of `key`. The caller holds the registry's mutex.
  void Set(const BindingKey& key, const Binding& binding);

 private:
  const BindingTable _empty;
  std::atomic<const BindingTable*> _current;
  std::vector<std::unique_ptr<const BindingTable>> _published;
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
